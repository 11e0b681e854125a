#include "engine/render/model_library.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace engine {
namespace {


ModelPart part(std::string_view mesh, Vector3 pos, Vector3 scale, PartTint tint = PartTint::Material,
               Color color = Color::white(), Vector3 euler = {}) {
    ModelPart p;
    p.mesh = mesh;
    p.position = pos;
    p.scale = scale;
    p.tint = tint;
    p.color = color;
    p.euler = euler;
    return p;
}

ModelPart moving(ModelPart p, PartMotion m, Vector3 pivot) {
    p.motion = m;
    p.pivot = pivot;
    return p;
}

constexpr Color kSkin{0.96f, 0.76f, 0.62f};
constexpr Color kDarkSkin{0.55f, 0.38f, 0.27f};
constexpr Color kGold{1.0f, 0.78f, 0.2f};
constexpr Color kSteel{0.62f, 0.66f, 0.72f};
constexpr Color kDarkSteel{0.25f, 0.27f, 0.32f};
constexpr Color kTyre{0.12f, 0.12f, 0.14f};
constexpr Color kStitch{0.98f, 0.62f, 0.2f};
constexpr Color kCream{0.95f, 0.93f, 0.8f};
constexpr Color kWhite{0.97f, 0.97f, 0.97f};
constexpr Color kShoe{0.2f, 0.2f, 0.24f};
const Color kSeam{0.78f, 0.78f, 0.82f};  // Shade factor: a darker tone of the cloth

// A pair of jeans, standing, 1 unit tall (y from -0.5 to 0.5), 0.8 wide, the waist at the top and
// the back pockets facing -z (the camera behind the column sees them).
Model jeans() {
    Model m{"jeans", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0.43f, 0}, {0.8f, 0.14f, 0.34f}, PartTint::Shade, kSeam));   // waistband
    p.push_back(part("cube", {0, 0.24f, 0}, {0.8f, 0.26f, 0.33f}));                            // seat
    p.push_back(part("cube", {0, 0.44f, 0.172f}, {0.09f, 0.08f, 0.02f}, PartTint::Fixed, kGold));  // button
    p.back().emissive = true;
    for (float x : {-0.2f, 0.2f}) {
        p.push_back(part("cube", {x, 0.25f, -0.17f}, {0.24f, 0.18f, 0.02f}, PartTint::Shade, kSeam));  // back pocket
        p.push_back(part("cube", {x, 0.335f, -0.181f}, {0.24f, 0.012f, 0.005f}, PartTint::Fixed, kStitch));
        p.push_back(part("cube", {x * 2.0f, 0.43f, 0}, {0.04f, 0.16f, 0.36f}, PartTint::Shade, kSeam));  // belt loop
    }
    const PartMotion legs[2] = {PartMotion::LegA, PartMotion::LegB};
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -0.2f : 0.2f;
        x *= 1.05f;
        Vector3 hip{x, 0.14f, 0};
        p.push_back(moving(part("cube", {x, -0.17f, 0}, {0.33f, 0.62f, 0.3f}), legs[i], hip));
        p.push_back(moving(part("cube", {x, -0.46f, 0}, {0.35f, 0.09f, 0.32f}, PartTint::Shade, kSeam), legs[i], hip));
        p.push_back(moving(part("cube", {x + (i == 0 ? -0.166f : 0.166f), -0.16f, 0}, {0.012f, 0.6f, 0.08f},
                                PartTint::Fixed, kStitch),
                           legs[i], hip));
    }
    return m;
}

// A person 2 units tall, feet at y = 0, facing +z; the shirt takes the material's colour.
Model human(Color skin) {
    Model m{"human", {}};
    auto& p = m.parts;
    p.push_back(part("capsule", {0, 1.3f, 0}, {0.62f, 0.34f, 0.4f}));                          // torso (shirt)
    p.push_back(part("sphere", {0, 1.82f, 0}, {0.36f, 0.4f, 0.36f}, PartTint::Fixed, skin));    // head
    p.push_back(part("sphere", {0, 1.93f, -0.02f}, {0.38f, 0.24f, 0.38f}, PartTint::Fixed, {0.22f, 0.15f, 0.1f}));  // hair
    const PartMotion legs[2] = {PartMotion::LegA, PartMotion::LegB};
    const PartMotion arms[2] = {PartMotion::ArmA, PartMotion::ArmB};
    for (int i = 0; i < 2; ++i) {
        float s = i == 0 ? -1.0f : 1.0f;
        Vector3 hip{0.15f * s, 0.95f, 0};
        p.push_back(moving(part("capsule", {0.15f * s, 0.5f, 0}, {0.2f, 0.45f, 0.2f}, PartTint::Fixed, {0.85f, 0.85f, 0.88f}),
                           legs[i], hip));
        p.push_back(moving(part("cube", {0.15f * s, 0.05f, 0.06f}, {0.2f, 0.1f, 0.32f}, PartTint::Fixed, kShoe), legs[i], hip));
        Vector3 shoulder{0.4f * s, 1.55f, 0};
        p.push_back(moving(part("capsule", {0.42f * s, 1.25f, 0}, {0.14f, 0.3f, 0.14f}), arms[i], shoulder));
        p.push_back(moving(part("sphere", {0.42f * s, 0.92f, 0}, {0.14f, 0.14f, 0.14f}, PartTint::Fixed, skin), arms[i], shoulder));
    }
    return m;
}

// A small ride-on machine 1.6 long (z), 1 wide, 0.9 high, wheels on the ground at y = 0.
Model machine() {
    Model m{"machine", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0.42f, 0}, {1.0f, 0.34f, 1.6f}));                                           // body
    p.push_back(part("cube", {0, 0.62f, -0.35f}, {0.7f, 0.1f, 0.5f}, PartTint::Fixed, kDarkSteel));          // seat
    p.push_back(part("cube", {0, 0.66f, 0.55f}, {0.9f, 0.2f, 0.4f}, PartTint::Shade, {0.8f, 0.8f, 0.8f}));   // hood
    p.push_back(part("cube", {0, 0.63f, 0.81f}, {0.7f, 0.08f, 0.02f}, PartTint::Fixed, {1, 0.95f, 0.6f}));   // lamp strip
    p.back().emissive = true;
    p.push_back(part("cylinder", {0, 0.9f, 0.3f}, {0.06f, 0.5f, 0.06f}, PartTint::Fixed, kSteel, {-20, 0, 0}));  // steering
    p.push_back(part("torus", {0, 1.15f, 0.2f}, {0.35f, 0.35f, 0.35f}, PartTint::Fixed, kTyre, {-70, 0, 0}));
    for (float x : {-0.52f, 0.52f})
        for (float z : {-0.5f, 0.5f}) {
            Vector3 c{x, 0.22f, z};
            p.push_back(moving(part("cylinder", c, {0.44f, 0.18f, 0.44f}, PartTint::Fixed, kTyre, {0, 0, 90}), PartMotion::Wheel, c));
            p.push_back(moving(part("cylinder", c + Vector3{x > 0 ? 0.02f : -0.02f, 0, 0}, {0.22f, 0.19f, 0.22f},
                                    PartTint::Fixed, kSteel, {0, 0, 90}),
                               PartMotion::Wheel, c));
        }
    return m;
}

// A bundle of bank notes, 1 x 0.3 x 0.5, centred, with a paper band.
Model moneyBundle() {
    Model m{"money-bundle", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0, 0}, {1.0f, 0.3f, 0.5f}));
    p.push_back(part("cube", {0, 0.152f, 0}, {0.9f, 0.004f, 0.4f}, PartTint::Shade, {0.75f, 0.85f, 0.75f}));
    p.push_back(part("cube", {0, 0, 0}, {0.22f, 0.31f, 0.51f}, PartTint::Fixed, kCream));
    p.push_back(part("cylinder", {0, 0.156f, 0}, {0.16f, 0.01f, 0.16f}, PartTint::Fixed, kGold));
    return m;
}

// An arrow flat on the ground pointing +z, 1 long, 0.6 wide.
Model arrow() {
    Model m{"arrow", {}};
    m.parts.push_back(part("cube", {0, 0, -0.18f}, {0.24f, 0.06f, 0.64f}));
    m.parts.push_back(part("cone", {0, 0, 0.3f}, {0.6f, 0.4f, 0.06f}, PartTint::Material, Color::white(), {90, 0, 0}));
    return m;
}

// A pointing hand for the tutorial, about 1 unit tall, the index fingertip at the top (y = 0.5),
// palm facing -z (the viewer).
Model hand() {
    Model m{"hand", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, -0.12f, 0}, {0.42f, 0.4f, 0.16f}));                                 // palm
    p.push_back(part("capsule", {-0.12f, 0.22f, 0}, {0.11f, 0.16f, 0.11f}));                          // index, pointing up
    for (int i = 0; i < 3; ++i)                                                                        // curled fingers
        p.push_back(part("sphere", {-0.01f + 0.11f * static_cast<float>(i), 0.08f, -0.04f}, {0.12f, 0.13f, 0.14f}));
    p.push_back(part("capsule", {-0.25f, -0.1f, -0.02f}, {0.1f, 0.12f, 0.1f}, PartTint::Material, Color::white(), {0, 0, -40}));
    p.push_back(part("cube", {0.0f, -0.4f, 0}, {0.36f, 0.16f, 0.18f}, PartTint::Fixed, kWhite));        // cuff
    return m;
}

// The spinning end platform: a disc 1 across and 0.2 thick (scale it), a gold rim and hanger posts.
Model endPlatform() {
    Model m{"end-platform", {}};
    auto& p = m.parts;
    p.push_back(part("cylinder", {0, 0, 0}, {1, 0.2f, 1}));
    p.push_back(part("cylinder", {0, 0.11f, 0}, {0.9f, 0.02f, 0.9f}, PartTint::Shade, {0.85f, 0.85f, 0.9f}));
    p.push_back(part("ring", {0, 0.1f, 0}, {1.02f, 1.5f, 1.02f}, PartTint::Fixed, kGold));
    p.push_back(part("cylinder", {0, -0.6f, 0}, {0.15f, 1.0f, 0.15f}, PartTint::Fixed, kDarkSteel));
    for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 8;
        p.push_back(part("sphere", {std::cos(a) * 0.46f, 0.14f, std::sin(a) * 0.46f}, {0.04f, 0.04f, 0.04f},
                         PartTint::Fixed, kGold));
        p.back().emissive = true;
    }
    return m;
}

// A spray gate 1 wide and 1 high (scale it to the track): two posts, a beam in the paint's colour
// and nozzles under it.
Model sprayGate() {
    Model m{"spray-gate", {}};
    auto& p = m.parts;
    for (float x : {-0.47f, 0.47f}) {
        p.push_back(part("cube", {x, 0.5f, 0}, {0.06f, 1.0f, 0.08f}, PartTint::Fixed, kSteel));
        p.push_back(part("cube", {x, 0.02f, 0}, {0.1f, 0.04f, 0.14f}, PartTint::Fixed, kDarkSteel));
    }
    p.push_back(part("cube", {0, 0.97f, 0}, {1.0f, 0.1f, 0.12f}));
    p.back().emissive = true;
    p.push_back(part("cube", {0, 0.9f, 0}, {0.98f, 0.04f, 0.1f}, PartTint::Fixed, kDarkSteel));
    for (int i = 0; i < 5; ++i)
        p.push_back(part("cone", {-0.36f + 0.18f * static_cast<float>(i), 0.85f, 0}, {0.06f, 0.06f, 0.06f},
                         PartTint::Fixed, kSteel, {180, 0, 0}));
    return m;
}

// An obstacle: a barrier 1 wide, 1 high, 0.3 deep, feet at y = -0.5, striped in the material's
// colour and white.
Model barrier() {
    Model m{"barrier", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0.15f, 0}, {1.0f, 0.5f, 0.3f}));
    for (int i = 0; i < 3; ++i)
        p.push_back(part("cube", {-0.33f + 0.33f * static_cast<float>(i), 0.15f, 0}, {0.14f, 0.502f, 0.302f},
                         PartTint::Fixed, kWhite, {0, 0, 35}));
    for (float x : {-0.4f, 0.4f}) p.push_back(part("cube", {x, -0.3f, 0}, {0.1f, 0.4f, 0.12f}, PartTint::Fixed, kDarkSteel));
    p.push_back(part("cube", {0, -0.48f, 0}, {1.0f, 0.04f, 0.36f}, PartTint::Fixed, kDarkSteel));
    return m;
}

// The finish line: a checkered strip 1 x 1 (x, z), flat.
Model finishLine() {
    Model m{"finish-line", {}};
    const int nx = 8, nz = 2;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            bool dark = (i + j) % 2 == 0;
            m.parts.push_back(part("cube",
                                   {-0.5f + (static_cast<float>(i) + 0.5f) / nx, 0, -0.5f + (static_cast<float>(j) + 0.5f) / nz},
                                   {1.0f / nx, 1, 1.0f / nz}, dark ? PartTint::Fixed : PartTint::Material,
                                   dark ? Color{0.08f, 0.08f, 0.1f} : Color::white()));
        }
    return m;
}

// A step of the money tower's scale: a block with a lighter face towards the camera.
Model multiplierStep() {
    Model m{"multiplier-step", {}};
    m.parts.push_back(part("cube", {0, 0, 0}, {1, 1, 1}));
    m.parts.push_back(part("cube", {0, 0, -0.501f}, {0.9f, 0.8f, 0.002f}, PartTint::Shade, {1.25f, 1.25f, 1.25f}));
    return m;
}

// A track piece: a road 1 x 1 x 1 with kerbs along both sides.
Model trackPiece() {
    Model m{"track", {}};
    m.parts.push_back(part("cube", {0, 0, 0}, {1, 1, 1}));
    for (float x : {-0.49f, 0.49f}) m.parts.push_back(part("cube", {x, 0.52f, 0}, {0.02f, 0.04f, 1}, PartTint::Fixed, kWhite));
    return m;
}

// A pool surface (mud or water) of 1 x 1, flat, with a rim.
Model pool() {
    Model m{"pool", {}};
    m.parts.push_back(part("cube", {0, 0, 0}, {1, 0.1f, 1}));
    m.parts.push_back(part("cube", {0, 0.051f, 0}, {0.7f, 0.001f, 0.6f}, PartTint::Shade, {1.15f, 1.15f, 1.15f}));
    for (float x : {-0.5f, 0.5f})
        m.parts.push_back(part("cube", {x, 0.03f, 0}, {0.04f, 0.14f, 1.0f}, PartTint::Shade, {0.6f, 0.6f, 0.6f}));
    return m;
}

// A round tree, 1 across and about 2.2 tall, the trunk's foot at the origin; the crown takes the
// material's colour.
Model tree() {
    Model m{"tree", {}};
    m.parts.push_back(part("cylinder", {0, 0.45f, 0}, {0.18f, 0.9f, 0.18f}, PartTint::Fixed, {0.45f, 0.3f, 0.18f}));
    m.parts.push_back(part("sphere", {0, 1.45f, 0}, {1.0f, 1.1f, 1.0f}));
    m.parts.push_back(part("sphere", {0.18f, 1.85f, -0.1f}, {0.6f, 0.6f, 0.6f}, PartTint::Shade, {1.12f, 1.12f, 1.05f}));
    return m;
}

// A low bush 1 across, on the origin's plane.
Model bush() {
    Model m{"bush", {}};
    m.parts.push_back(part("sphere", {0, 0.25f, 0}, {0.8f, 0.55f, 0.7f}));
    m.parts.push_back(part("sphere", {0.28f, 0.2f, 0.1f}, {0.5f, 0.4f, 0.5f}, PartTint::Shade, {1.1f, 1.1f, 1.05f}));
    m.parts.push_back(part("sphere", {-0.3f, 0.18f, -0.05f}, {0.45f, 0.36f, 0.45f}, PartTint::Shade, {0.9f, 0.9f, 0.9f}));
    return m;
}

// The machine that makes the humans: a cabinet 1 x 1 x 1 (centred) with a hatch high on its -x side
// where the humans come out, a roof and a lamp.
Model humanMachine() {
    Model m{"human-machine", {}};
    auto& p = m.parts;
    p.push_back(part("cube", {0, 0, 0}, {1, 1, 1}));
    p.push_back(part("cube", {0, -0.46f, 0}, {1.02f, 0.08f, 1.02f}, PartTint::Shade, {0.6f, 0.6f, 0.6f}));  // plinth
    p.push_back(part("cube", {0, 0.53f, 0}, {1.08f, 0.06f, 1.08f}, PartTint::Shade, {1.2f, 1.2f, 1.2f}));   // roof
    p.push_back(part("cube", {-0.501f, 0.3f, 0}, {0.01f, 0.32f, 0.5f}, PartTint::Fixed, {0.1f, 0.1f, 0.14f}));  // hatch
    p.push_back(part("cube", {-0.505f, 0.49f, 0}, {0.02f, 0.04f, 0.56f}, PartTint::Fixed, kGold));
    p.push_back(part("cube", {0, 0.05f, -0.501f}, {0.6f, 0.3f, 0.01f}, PartTint::Shade, {1.3f, 1.3f, 1.3f}));  // panel
    for (float x : {-0.15f, 0.0f, 0.15f}) {
        p.push_back(part("sphere", {x, 0.05f, -0.51f}, {0.07f, 0.07f, 0.02f}, PartTint::Fixed, {1.0f, 0.85f, 0.3f}));
        p.back().emissive = true;
    }
    p.push_back(part("sphere", {0, 0.62f, 0}, {0.16f, 0.16f, 0.16f}, PartTint::Fixed, {1.0f, 0.3f, 0.25f}));  // lamp
    p.back().emissive = true;
    return m;
}

const std::vector<Model>& library() {
    static const std::vector<Model> models = [] {
        std::vector<Model> v;
        v.push_back(jeans());
        v.push_back(human(kSkin));
        Model h2 = human(kDarkSkin);
        h2.name = "human-b";
        v.push_back(h2);
        v.push_back(machine());
        v.push_back(moneyBundle());
        v.push_back(arrow());
        v.push_back(hand());
        v.push_back(endPlatform());
        v.push_back(sprayGate());
        v.push_back(barrier());
        v.push_back(finishLine());
        v.push_back(multiplierStep());
        v.push_back(trackPiece());
        v.push_back(pool());
        v.push_back(tree());
        v.push_back(bush());
        v.push_back(humanMachine());
        return v;
    }();
    return models;
}

}  // namespace

const Model* findModel(std::string_view name) {
    for (const Model& m : library())
        if (m.name == name) return &m;
    return nullptr;
}

std::vector<std::string_view> modelNames() {
    std::vector<std::string_view> out;
    for (const Model& m : library()) out.push_back(m.name);
    return out;
}

float legSwingDegrees(std::string_view state, float time, bool phaseB) {
    float s = phaseB ? -1.0f : 1.0f;
    if (state == "run") return s * 38.0f * std::sin(2 * kPi * 2.4f * time);
    if (state.empty()) return 0;
    // Hanging or standing: a slow, small sway so a hung pant does not look frozen.
    return s * 2.5f * std::sin(2 * kPi * 0.6f * time);
}

Color partColor(const ModelPart& part, Color base) {
    switch (part.tint) {
        case PartTint::Material: return base;
        case PartTint::Shade:
            return {std::min(1.0f, base.r * part.color.r), std::min(1.0f, base.g * part.color.g),
                    std::min(1.0f, base.b * part.color.b), base.a};
        case PartTint::Fixed: return part.color.withAlpha(part.color.a * base.a);
    }
    return base;
}

void poseModel(const Model& model, std::string_view state, float time, std::vector<Matrix4>& out) {
    out.clear();
    out.reserve(model.parts.size());
    for (const ModelPart& p : model.parts) {
        Matrix4 local = Matrix4::trs(p.position, Quaternion::fromEuler(p.euler), p.scale);
        float angle = 0;
        Vector3 axis{1, 0, 0};
        switch (p.motion) {
            case PartMotion::None: break;
            case PartMotion::LegA: angle = -legSwingDegrees(state, time, false); break;
            case PartMotion::LegB: angle = -legSwingDegrees(state, time, true); break;
            // Arms swing against the leg on their side.
            case PartMotion::ArmA: angle = 0.8f * legSwingDegrees(state, time, false); break;
            case PartMotion::ArmB: angle = 0.8f * legSwingDegrees(state, time, true); break;
            case PartMotion::Wheel: angle = state == "run" ? time * 540.0f : 0; break;
            case PartMotion::Spin:
                angle = time * 90.0f;
                axis = {0, 1, 0};
                break;
        }
        if (angle != 0) {
            // Turn about the joint: to the joint, rotate, back.
            Matrix4 joint = Matrix4::translation(p.pivot) * Matrix4::rotation(Quaternion::angleAxis(angle, axis)) *
                            Matrix4::translation(-p.pivot);
            local = joint * local;
        }
        out.push_back(local);
    }
}

}  // namespace engine
