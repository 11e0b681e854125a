// Makes the game's models (assets/models/*.glb) from primitive shapes: each model below is a list of
// parts (a primitive placed, turned and scaled in the model, with its colour rule). Parts that move
// together (a leg, a wheel) become one node named for its motion, with its origin at the joint; parts
// of one colour rule within a node become one primitive, so a model draws in a few calls.
// Run by scripts/make-models.sh; the same program writes the same bytes every time.
//   indigo-make-models <folder>            writes every model into <folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/matrix4.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_data.h"
#include "tools/glb/glb_writer.h"

namespace {

using engine::Color;
using engine::Vector3;

enum class Tint { Material, Shade, Fixed };
enum class Motion { None, LegA, LegB, ArmA, ArmB, Wheel };

struct Part {
    std::string mesh;  // a primitive name
    Vector3 position;
    Vector3 scale{1, 1, 1};
    Tint tint = Tint::Material;
    Color color = Color::white();
    Vector3 euler;  // degrees, Z then X then Y
    Motion motion = Motion::None;
    Vector3 pivot;  // the joint a moving part turns about
    bool emissive = false;  // glows in its own colour (lamps, the buckle's shine)
};

struct ModelDef {
    std::string name;
    std::vector<Part> parts;
};

Part part(std::string mesh, Vector3 pos, Vector3 scale, Tint tint = Tint::Material, Color color = Color::white(), Vector3 euler = {}) {
    Part p;
    p.mesh = std::move(mesh);
    p.position = pos;
    p.scale = scale;
    p.tint = tint;
    p.color = color;
    p.euler = euler;
    return p;
}

Part moving(Part p, Motion m, Vector3 pivot) {
    p.motion = m;
    p.pivot = pivot;
    return p;
}

Part glowing(Part p) {
    p.emissive = true;
    return p;
}

constexpr float kPi = engine::kPi;
constexpr Color kSkin{0.96f, 0.76f, 0.62f};
constexpr Color kGold{1.0f, 0.78f, 0.2f};
constexpr Color kSteel{0.62f, 0.66f, 0.72f};
constexpr Color kDarkSteel{0.25f, 0.27f, 0.32f};
constexpr Color kTyre{0.12f, 0.12f, 0.14f};
constexpr Color kStitch{0.98f, 0.62f, 0.2f};
constexpr Color kCream{0.95f, 0.93f, 0.8f};
constexpr Color kWhite{0.97f, 0.97f, 0.97f};
constexpr Color kShoe{0.2f, 0.2f, 0.24f};
constexpr Color kSeam{0.78f, 0.78f, 0.82f};  // a shade: a darker tone of the cloth

// A pair of jeans, standing, 1 unit tall (y from -0.5 to 0.5), 0.8 wide, the waist at the top and
// the back pockets facing -z (the camera behind the column sees them).
ModelDef jeans() {
    ModelDef m{"jeans", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0.43f, 0}, {0.8f, 0.14f, 0.34f}, Tint::Shade, kSeam));  // waistband
    p.push_back(part("cube", {0, 0.24f, 0}, {0.8f, 0.26f, 0.33f}));                       // seat
    p.push_back(glowing(part("cube", {0, 0.44f, 0.172f}, {0.09f, 0.08f, 0.02f}, Tint::Fixed, kGold)));  // button
    for (float x : {-0.2f, 0.2f}) {
        p.push_back(part("cube", {x, 0.25f, -0.17f}, {0.24f, 0.18f, 0.02f}, Tint::Shade, kSeam));  // back pocket
        p.push_back(part("cube", {x, 0.335f, -0.181f}, {0.24f, 0.012f, 0.005f}, Tint::Fixed, kStitch));
        p.push_back(part("cube", {x * 2.0f, 0.43f, 0}, {0.04f, 0.16f, 0.36f}, Tint::Shade, kSeam));  // belt loop
    }
    const Motion legs[2] = {Motion::LegA, Motion::LegB};
    for (int i = 0; i < 2; ++i) {
        float x = (i == 0 ? -0.2f : 0.2f) * 1.05f;
        Vector3 hip{x, 0.14f, 0};
        p.push_back(moving(part("cube", {x, -0.17f, 0}, {0.33f, 0.62f, 0.3f}), legs[i], hip));
        p.push_back(moving(part("cube", {x, -0.46f, 0}, {0.35f, 0.09f, 0.32f}, Tint::Shade, kSeam), legs[i], hip));
        p.push_back(moving(part("cube", {x + (i == 0 ? -0.166f : 0.166f), -0.16f, 0}, {0.012f, 0.6f, 0.08f}, Tint::Fixed, kStitch),
                           legs[i], hip));
    }
    return m;
}

// A person 2 units tall, feet at y = 0, facing +z; the shirt takes the material's colour.
ModelDef human() {
    ModelDef m{"human", {}};
    auto& p = m.parts;
    p.push_back(part("capsule", {0, 1.3f, 0}, {0.62f, 0.34f, 0.4f}));                        // torso (shirt)
    p.push_back(part("sphere", {0, 1.82f, 0}, {0.36f, 0.4f, 0.36f}, Tint::Fixed, kSkin));    // head
    p.push_back(part("sphere", {0, 1.93f, -0.02f}, {0.38f, 0.24f, 0.38f}, Tint::Fixed, {0.22f, 0.15f, 0.1f}));  // hair
    const Motion legs[2] = {Motion::LegA, Motion::LegB};
    const Motion arms[2] = {Motion::ArmA, Motion::ArmB};
    for (int i = 0; i < 2; ++i) {
        float s = i == 0 ? -1.0f : 1.0f;
        Vector3 hip{0.15f * s, 0.95f, 0};
        p.push_back(moving(part("capsule", {0.15f * s, 0.5f, 0}, {0.2f, 0.45f, 0.2f}, Tint::Fixed, {0.85f, 0.85f, 0.88f}), legs[i], hip));
        p.push_back(moving(part("cube", {0.15f * s, 0.05f, 0.06f}, {0.2f, 0.1f, 0.32f}, Tint::Fixed, kShoe), legs[i], hip));
        Vector3 shoulder{0.4f * s, 1.55f, 0};
        p.push_back(moving(part("capsule", {0.42f * s, 1.25f, 0}, {0.14f, 0.3f, 0.14f}), arms[i], shoulder));
        p.push_back(moving(part("sphere", {0.42f * s, 0.92f, 0}, {0.14f, 0.14f, 0.14f}, Tint::Fixed, kSkin), arms[i], shoulder));
    }
    return m;
}

// A small ride-on machine 1.6 long (z), 1 wide, 0.9 high, wheels on the ground at y = 0.
ModelDef machine() {
    ModelDef m{"machine", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0.42f, 0}, {1.0f, 0.34f, 1.6f}));                                      // body
    p.push_back(part("cube", {0, 0.62f, -0.35f}, {0.7f, 0.1f, 0.5f}, Tint::Fixed, kDarkSteel));         // seat
    p.push_back(part("cube", {0, 0.66f, 0.55f}, {0.9f, 0.2f, 0.4f}, Tint::Shade, {0.8f, 0.8f, 0.8f}));  // hood
    p.push_back(glowing(part("cube", {0, 0.63f, 0.81f}, {0.7f, 0.08f, 0.02f}, Tint::Fixed, {1, 0.95f, 0.6f})));  // lamp strip
    p.push_back(part("cylinder", {0, 0.9f, 0.3f}, {0.06f, 0.5f, 0.06f}, Tint::Fixed, kSteel, {-20, 0, 0}));  // steering
    p.push_back(part("torus", {0, 1.15f, 0.2f}, {0.35f, 0.35f, 0.35f}, Tint::Fixed, kTyre, {-70, 0, 0}));
    for (float x : {-0.52f, 0.52f})
        for (float z : {-0.5f, 0.5f}) {
            Vector3 c{x, 0.22f, z};
            p.push_back(moving(part("cylinder", c, {0.44f, 0.18f, 0.44f}, Tint::Fixed, kTyre, {0, 0, 90}), Motion::Wheel, c));
            p.push_back(moving(part("cylinder", c + Vector3{x > 0 ? 0.02f : -0.02f, 0, 0}, {0.22f, 0.19f, 0.22f}, Tint::Fixed, kSteel, {0, 0, 90}),
                               Motion::Wheel, c));
        }
    return m;
}

// A bundle of bank notes, 1 x 0.3 x 0.5, centred, with a paper band.
ModelDef moneyBundle() {
    ModelDef m{"money-bundle", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0, 0}, {1.0f, 0.3f, 0.5f}));
    p.push_back(part("cube", {0, 0.152f, 0}, {0.9f, 0.004f, 0.4f}, Tint::Shade, {0.75f, 0.85f, 0.75f}));
    p.push_back(part("cube", {0, 0, 0}, {0.22f, 0.31f, 0.51f}, Tint::Fixed, kCream));
    p.push_back(part("cylinder", {0, 0.156f, 0}, {0.16f, 0.01f, 0.16f}, Tint::Fixed, kGold));
    return m;
}

// An arrow flat on the ground pointing +z, 1 long, 0.6 wide.
ModelDef arrow() {
    ModelDef m{"arrow", {}};
    m.parts.push_back(part("cube", {0, 0, -0.18f}, {0.24f, 0.06f, 0.64f}));
    m.parts.push_back(part("cone", {0, 0, 0.3f}, {0.6f, 0.4f, 0.06f}, Tint::Material, Color::white(), {90, 0, 0}));
    return m;
}

// A pointing hand for the tutorial, about 1 unit tall, the index fingertip at the top (y = 0.5),
// palm facing -z (the viewer).
ModelDef hand() {
    ModelDef m{"hand", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, -0.12f, 0}, {0.42f, 0.4f, 0.16f}));         // palm
    p.push_back(part("capsule", {-0.12f, 0.22f, 0}, {0.11f, 0.16f, 0.11f}));  // index, pointing up
    for (int i = 0; i < 3; ++i)                                                // curled fingers
        p.push_back(part("sphere", {-0.01f + 0.11f * static_cast<float>(i), 0.08f, -0.04f}, {0.12f, 0.13f, 0.14f}));
    p.push_back(part("capsule", {-0.25f, -0.1f, -0.02f}, {0.1f, 0.12f, 0.1f}, Tint::Material, Color::white(), {0, 0, -40}));
    p.push_back(part("cube", {0.0f, -0.4f, 0}, {0.36f, 0.16f, 0.18f}, Tint::Fixed, kWhite));  // cuff
    return m;
}

// The spinning end platform: a disc 1 across and 0.2 thick (scale it), a gold rim and hanger posts.
ModelDef endPlatform() {
    ModelDef m{"end-platform", {}};
    auto& p = m.parts;
    p.push_back(part("cylinder", {0, 0, 0}, {1, 0.2f, 1}));
    p.push_back(part("cylinder", {0, 0.11f, 0}, {0.9f, 0.02f, 0.9f}, Tint::Shade, {0.85f, 0.85f, 0.9f}));
    p.push_back(part("ring", {0, 0.1f, 0}, {1.02f, 1.5f, 1.02f}, Tint::Fixed, kGold));
    p.push_back(part("cylinder", {0, -0.6f, 0}, {0.15f, 1.0f, 0.15f}, Tint::Fixed, kDarkSteel));
    for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 8;
        p.push_back(glowing(part("sphere", {std::cos(a) * 0.46f, 0.14f, std::sin(a) * 0.46f}, {0.04f, 0.04f, 0.04f}, Tint::Fixed, kGold)));
    }
    return m;
}

// A spray gate 1 wide and 1 high (scale it to the track): two posts, a beam in the paint's colour
// and nozzles under it.
ModelDef sprayGate() {
    ModelDef m{"spray-gate", {}};
    auto& p = m.parts;
    for (float x : {-0.47f, 0.47f}) {
        p.push_back(part("cube", {x, 0.5f, 0}, {0.06f, 1.0f, 0.08f}, Tint::Fixed, kSteel));
        p.push_back(part("cube", {x, 0.02f, 0}, {0.1f, 0.04f, 0.14f}, Tint::Fixed, kDarkSteel));
    }
    p.push_back(glowing(part("cube", {0, 0.97f, 0}, {1.0f, 0.1f, 0.12f})));
    p.push_back(part("cube", {0, 0.9f, 0}, {0.98f, 0.04f, 0.1f}, Tint::Fixed, kDarkSteel));
    for (int i = 0; i < 5; ++i)
        p.push_back(part("cone", {-0.36f + 0.18f * static_cast<float>(i), 0.85f, 0}, {0.06f, 0.06f, 0.06f}, Tint::Fixed, kSteel, {180, 0, 0}));
    return m;
}

// An obstacle: a barrier 1 wide, 1 high, 0.3 deep, feet at y = -0.5, striped in the material's
// colour and white.
ModelDef barrier() {
    ModelDef m{"barrier", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0.15f, 0}, {1.0f, 0.5f, 0.3f}));
    for (int i = 0; i < 3; ++i)
        p.push_back(part("cube", {-0.33f + 0.33f * static_cast<float>(i), 0.15f, 0}, {0.14f, 0.502f, 0.302f}, Tint::Fixed, kWhite, {0, 0, 35}));
    for (float x : {-0.4f, 0.4f}) p.push_back(part("cube", {x, -0.3f, 0}, {0.1f, 0.4f, 0.12f}, Tint::Fixed, kDarkSteel));
    p.push_back(part("cube", {0, -0.48f, 0}, {1.0f, 0.04f, 0.36f}, Tint::Fixed, kDarkSteel));
    return m;
}

// The finish line: a checkered strip 1 x 1 (x, z), flat.
ModelDef finishLine() {
    ModelDef m{"finish-line", {}};
    const int nx = 8, nz = 2;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            bool dark = (i + j) % 2 == 0;
            m.parts.push_back(part("cube", {-0.5f + (static_cast<float>(i) + 0.5f) / nx, 0, -0.5f + (static_cast<float>(j) + 0.5f) / nz},
                                   {1.0f / nx, 1, 1.0f / nz}, dark ? Tint::Fixed : Tint::Material, dark ? Color{0.08f, 0.08f, 0.1f} : Color::white()));
        }
    return m;
}

// A step of the money tower's scale: a block with a lighter face towards the camera.
ModelDef multiplierStep() {
    ModelDef m{"multiplier-step", {}};
    m.parts.push_back(part("cube", {0, 0, 0}, {1, 1, 1}));
    m.parts.push_back(part("cube", {0, 0, -0.501f}, {0.9f, 0.8f, 0.002f}, Tint::Shade, {1.25f, 1.25f, 1.25f}));
    return m;
}

// A track piece: a road 1 x 1 x 1 with kerbs along both sides.
ModelDef trackPiece() {
    ModelDef m{"track", {}};
    m.parts.push_back(part("cube", {0, 0, 0}, {1, 1, 1}));
    for (float x : {-0.49f, 0.49f}) m.parts.push_back(part("cube", {x, 0.52f, 0}, {0.02f, 0.04f, 1}, Tint::Fixed, kWhite));
    return m;
}

// A pool surface (mud or water) of 1 x 1, flat, with a rim.
ModelDef pool() {
    ModelDef m{"pool", {}};
    m.parts.push_back(part("cube", {0, 0, 0}, {1, 0.1f, 1}));
    m.parts.push_back(part("cube", {0, 0.051f, 0}, {0.7f, 0.001f, 0.6f}, Tint::Shade, {1.15f, 1.15f, 1.15f}));
    for (float x : {-0.5f, 0.5f}) m.parts.push_back(part("cube", {x, 0.03f, 0}, {0.04f, 0.14f, 1.0f}, Tint::Shade, {0.6f, 0.6f, 0.6f}));
    return m;
}

// A round tree, 1 across and about 2.2 tall, the trunk's foot at the origin; the crown takes the
// material's colour.
ModelDef tree() {
    ModelDef m{"tree", {}};
    m.parts.push_back(part("cylinder", {0, 0.45f, 0}, {0.18f, 0.9f, 0.18f}, Tint::Fixed, {0.45f, 0.3f, 0.18f}));
    m.parts.push_back(part("sphere", {0, 1.45f, 0}, {1.0f, 1.1f, 1.0f}));
    m.parts.push_back(part("sphere", {0.18f, 1.85f, -0.1f}, {0.6f, 0.6f, 0.6f}, Tint::Shade, {1.12f, 1.12f, 1.05f}));
    return m;
}

// A low bush 1 across, on the origin's plane.
ModelDef bush() {
    ModelDef m{"bush", {}};
    m.parts.push_back(part("sphere", {0, 0.25f, 0}, {0.8f, 0.55f, 0.7f}));
    m.parts.push_back(part("sphere", {0.28f, 0.2f, 0.1f}, {0.5f, 0.4f, 0.5f}, Tint::Shade, {1.1f, 1.1f, 1.05f}));
    m.parts.push_back(part("sphere", {-0.3f, 0.18f, -0.05f}, {0.45f, 0.36f, 0.45f}, Tint::Shade, {0.9f, 0.9f, 0.9f}));
    return m;
}

// The machine that makes the humans: a cabinet 1 x 1 x 1 (centred) with a hatch high on its -x side
// where the humans come out, a roof and a lamp.
ModelDef humanMachine() {
    ModelDef m{"human-machine", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0, 0}, {1, 1, 1}));
    p.push_back(part("cube", {0, -0.46f, 0}, {1.02f, 0.08f, 1.02f}, Tint::Shade, {0.6f, 0.6f, 0.6f}));  // plinth
    p.push_back(part("cube", {0, 0.53f, 0}, {1.08f, 0.06f, 1.08f}, Tint::Shade, {1.2f, 1.2f, 1.2f}));   // roof
    p.push_back(part("cube", {-0.501f, 0.3f, 0}, {0.01f, 0.32f, 0.5f}, Tint::Fixed, {0.1f, 0.1f, 0.14f}));  // hatch
    p.push_back(part("cube", {-0.505f, 0.49f, 0}, {0.02f, 0.04f, 0.56f}, Tint::Fixed, kGold));
    p.push_back(part("cube", {0, 0.05f, -0.501f}, {0.6f, 0.3f, 0.01f}, Tint::Shade, {1.3f, 1.3f, 1.3f}));  // panel
    for (float x : {-0.15f, 0.0f, 0.15f})
        p.push_back(glowing(part("sphere", {x, 0.05f, -0.51f}, {0.07f, 0.07f, 0.02f}, Tint::Fixed, {1.0f, 0.85f, 0.3f})));
    p.push_back(glowing(part("sphere", {0, 0.62f, 0}, {0.16f, 0.16f, 0.16f}, Tint::Fixed, {1.0f, 0.3f, 0.25f})));  // lamp
    return m;
}

// Coordinates on a grid of 2^-16: the files then hold the same numbers whatever the compiler made of
// the last bit of a sine.
float snap(float v) { return std::round(v * 65536.0f) / 65536.0f; }
Vector3 snap(Vector3 v) { return {snap(v.x), snap(v.y), snap(v.z)}; }

std::string nodeName(Motion m, int wheel) {
    switch (m) {
        case Motion::None: return "Body";
        case Motion::LegA: return "LegA";
        case Motion::LegB: return "LegB";
        case Motion::ArmA: return "ArmA";
        case Motion::ArmB: return "ArmB";
        case Motion::Wheel: return "Wheel" + std::to_string(wheel);
    }
    return "Body";
}

// The glTF material of a part's colour rule: the renderer's colour times a tint, or a fixed colour;
// a glowing part shines at a third of its own colour.
indigo::glb::Material materialOf(const Part& p) {
    indigo::glb::Material m;
    Color own = p.tint == Tint::Fixed ? p.color : p.tint == Tint::Shade ? p.color : Color::white();
    if (p.tint == Tint::Fixed) {
        m.color = p.color;
        char buf[64];
        std::snprintf(buf, sizeof buf, "fixed-%02x%02x%02x", static_cast<int>(std::lround(p.color.r * 255)),
                      static_cast<int>(std::lround(p.color.g * 255)), static_cast<int>(std::lround(p.color.b * 255)));
        m.name = buf;
    } else {
        m.tint = p.tint == Tint::Shade ? p.color : Color::white();
        m.color = Color::white();
        char buf[64];
        std::snprintf(buf, sizeof buf, "tinted-%03d", static_cast<int>(std::lround((p.color.r + p.color.g + p.color.b) / 3 * 100)));
        m.name = p.tint == Tint::Material ? "tinted" : buf;
    }
    if (p.emissive) {
        m.emission = {own.r * 0.35f, own.g * 0.35f, own.b * 0.35f, 0};
        m.name += "-glow";
    }
    return m;
}

bool sameMaterial(const indigo::glb::Material& a, const indigo::glb::Material& b) {
    return a.color == b.color && a.emission == b.emission && a.tint.has_value() == b.tint.has_value() && (!a.tint || *a.tint == *b.tint);
}

indigo::glb::File build(const ModelDef& def) {
    indigo::glb::File file;
    file.generator = "Indigo Run make-models";
    file.quantised = true;
    struct Group {
        Motion motion;
        Vector3 pivot;
        std::vector<int> materials;                  // in order of first use
        std::map<int, engine::MeshData> byMaterial;  // merged parts
    };
    std::vector<Group> groups;
    int wheels = 0;
    std::vector<std::string> names;
    for (const Part& p : def.parts) {
        Group* g = nullptr;
        for (Group& q : groups)
            if (q.motion == p.motion && q.pivot == p.pivot) g = &q;
        if (!g) {
            groups.push_back({p.motion, p.pivot, {}, {}});
            g = &groups.back();
            names.push_back(nodeName(p.motion, p.motion == Motion::Wheel ? ++wheels : 0));
        }
        indigo::glb::Material mat = materialOf(p);
        int mi = -1;
        for (size_t i = 0; i < file.materials.size(); ++i)
            if (sameMaterial(file.materials[i], mat)) mi = static_cast<int>(i);
        if (mi < 0) {
            file.materials.push_back(mat);
            mi = static_cast<int>(file.materials.size()) - 1;
        }
        if (!g->byMaterial.count(mi)) g->materials.push_back(mi);
        engine::MeshData& out = g->byMaterial[mi];
        // The part placed in its node: turned, scaled and moved, less the joint the node stands on.
        engine::Quaternion q = engine::Quaternion::fromEuler(p.euler);
        engine::Matrix4 local = engine::Matrix4::trs(p.position - p.pivot, q, p.scale);
        // A round part no more than a tenth of a unit across (a lamp, a nozzle) covers a few pixels:
        // half the rings and segments look the same there, at a fraction of the download.
        const bool small = std::max({p.scale.x, p.scale.y, p.scale.z}) <= 0.1f;
        engine::MeshData shape = engine::makePrimitive(p.mesh, small);
        auto base = static_cast<uint32_t>(out.vertices.size());
        for (const engine::MeshVertex& v : shape.vertices) {
            Vector3 n = q * Vector3{v.normal.x / p.scale.x, v.normal.y / p.scale.y, v.normal.z / p.scale.z};
            float l = n.length();
            out.vertices.push_back({snap(local.multiplyPoint(v.position)), snap(l > 0 ? n / l : Vector3{0, 1, 0}), {snap(v.uv.x), snap(v.uv.y)}});
        }
        for (uint32_t i : shape.indices) out.indices.push_back(base + i);
    }
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        Group& g = groups[gi];
        indigo::glb::Mesh mesh;
        mesh.name = def.name + "-" + names[gi];
        for (int mi : g.materials) mesh.primitives.push_back({std::move(g.byMaterial[mi]), mi});
        file.meshes.push_back(std::move(mesh));
        indigo::glb::Node node;
        node.name = names[gi];
        node.position = snap(g.pivot);
        node.mesh = static_cast<int>(gi);
        file.nodes.push_back(node);
        file.roots.push_back(static_cast<int>(gi));
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: indigo-make-models <folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const ModelDef models[] = {jeans(), human(),   machine(), moneyBundle(), arrow(),          hand(),       endPlatform(), sprayGate(), barrier(),
                               finishLine(), multiplierStep(), trackPiece(), pool(), tree(), bush(), humanMachine()};
    for (const ModelDef& m : models) {
        std::vector<uint8_t> bytes = indigo::glb::write(build(m));
        std::filesystem::path file = dir / (m.name + ".glb");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "indigo-make-models: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
