// Spray gates on their own: the spray's tint, and what a pant leaving the gate looks like (material,
// effects, trail) whichever colour flags are set. The money of painting is in the column tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "framework/support/flow_fixture.h"
#include "game/game_types.h"
#include "pants/pant_script.h"
#include "pants/spray_gate_script.h"

namespace {

// Builds a small scene of one gate and one loose pant, without player or manager, and walks the
// pant through the gate to compare its look before and after. loadGate adds the wanted flags to
// the gate, passGate moves the pant in small steps with a frame after each, and the checks read
// its material, effects and trail. Painting happens on leaving the gate, so the walk has to go all
// the way out before a result can be judged. Tests that try several cases drop the app after each
// one and load the scene again.
class SprayGateTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // The game's types must be registered and the asset files written before a scene is
        // loaded, since the scene names both: PantScript and SprayGateScript as types; clean,
        // spray, star and trail as assets.
        game::registerGameTypes();
        testsupport::writeFile(assetsDir / "tags.json", R"(["Pants"])");
        testsupport::writeFile(assetsDir / "materials/clean.json", R"({"type": "Material", "color": "#3d63b8"})");
        // The shared spray material is white, so a red tint on a copy is easy to tell from a
        // change to the shared one.
        testsupport::writeFile(assetsDir / "materials/spray.json", R"({"type": "Material", "color": "#ffffff"})");
        testsupport::writeFile(assetsDir / "sprites/star.json", R"({"type": "Sprite"})");
        testsupport::writeFile(assetsDir / "templates/trail.json", R"({"name": "TrailSprite",
            "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
            "children": [{"name": "Image", "components": [{"type": "UiRect"}, {"type": "Image"}]}]})");
    }

    // A gate volume at z 5 with the given flags, and a loose pant (no player root) at z 0 whose mud and
    // water effects are on.
    void loadGate(const std::string& flags) {
        // Makes one child object per effect, with Mud and Water active and the five paint effects
        // off. Painting must therefore turn two off and at most one on.
        std::string effects;
        for (const char* e : {"Mud", "Water", "Yellow", "Red", "Pink", "Orange", "Green"})
            effects += std::string(effects.empty() ? "" : ",") + R"({"name": ")" + e + R"(", "active": )" +
                       (std::string(e) == "Mud" || std::string(e) == "Water" ? "true" : "false") + "}";
        // The flags go in right behind the gate's last property, so a non-empty text must start
        // with a comma, as in , "isRed": true. An empty text leaves every colour flag out.
        loadScene(R"({"objects": [
            {"name": "Gate", "position": [0, 0, 5], "components": [
                {"type": "BoxCollider", "size": [6, 3, 1], "isTrigger": true},
                {"type": "SprayGateScript", "sprayMats": ["#left", "#right"], "color": [1, 0, 0, 1],
                 "emissionColor": [0.2, 0, 0, 1], "sprites": ["star"])" + flags + R"(}],
             "children": [
                {"id": "left", "name": "SprayLeft", "components": [{"type": "ParticleRenderer", "sharedMaterial": "spray"}]},
                {"id": "right", "name": "SprayRight", "components": [{"type": "ParticleRenderer", "sharedMaterial": "spray"}]}]},
            {"name": "Pant", "tag": "Pants", "components": [
                {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                {"type": "BoxCollider", "size": [0.8, 1, 0.8], "isTrigger": true},
                {"type": "PantScript", "cleanMat": "clean", "jeanRenderer": "#jeans", "SpriteCanvas": "template:trail",
                 "mudVFX": "#Mud", "waterVFX": "#Water", "yellowVFX": "#Yellow", "redVFX": "#Red",
                 "pinkVFX": "#Pink", "orangeVFX": "#Orange", "greenVFX": "#Green"}],
             "children": [{"id": "jeans", "name": "Jeans", "components": [{"type": "MeshRenderer"}]}, )" +
                  effectsWithIds(effects) + R"(]}]})");
    }
    static std::string effectsWithIds(std::string effects) {
        // Puts an id in front of each name, so {"name": "Mud" becomes {"id": "Mud", "name": "Mud"
        // and the pant's "#Mud" can refer to it. Every name in this list must occur in the text,
        // spelled and spaced as loadGate writes it, because the result of find goes straight into
        // replace.
        for (const char* e : {"Mud", "Water", "Yellow", "Red", "Pink", "Orange", "Green"}) {
            std::string from = R"({"name": ")" + std::string(e) + "\"";
            auto at = effects.find(from);
            effects.replace(at, from.size(), R"({"id": ")" + std::string(e) + R"(", "name": ")" + e + "\"");
        }
        return effects;
    }
    // Moves the pant along +z, by default through the gate and out of it.
    void passGate(int steps = 40) {
        // The pant starts at z 0 and moves 0.25 a step, so 40 steps end at z 10. The gate reaches
        // from 4.5 to 5.5 and the pant 0.4 to each side, so they overlap between 4.1 and 5.9. That
        // covers seven steps, from 4.25 to 5.75, and physics sees the pant both inside and gone
        // again.
        for (int i = 0; i < steps; ++i) {
            auto& t = object("Pant").transform();
            t.setPosition(t.position() + engine::Vector3{0, 0, 0.25f});
            frames(1);
        }
    }
    // Reads the effect's own switch. The effects are direct children of Pant, which the path
    // relies on.
    bool on(const char* effect) { return object("Pant/" + std::string(effect)).activeSelf(); }
};

TEST_F(SprayGateTest, TheSprayTakesTheGateColourOnItsOwnMaterials) {
    loadGate("");
    // A frame has to run before the tint is looked for.
    frames(1);
    for (const char* spray : {"Gate/SprayLeft", "Gate/SprayRight"}) {
        auto& renderer = component<engine::ParticleRenderer>(spray);
        EXPECT_TRUE(renderer.hasOwnMaterial()) << spray;
        EXPECT_EQ(renderer.sharedMaterial->color, engine::Color(1, 0, 0, 1)) << spray;
    }
    std::string error;
    // Fetches the material by name from the asset store, not through a renderer, because the
    // renderers now hold tinted copies.
    auto spray = std::dynamic_pointer_cast<engine::Material>(app->assets().asset("Material", "spray", error));
    ASSERT_TRUE(spray) << error;
    EXPECT_EQ(spray->color, engine::Color::white()) << "the shared spray material is untouched";
}

TEST_F(SprayGateTest, APantLeavingTheGateTakesItsColourOneEffectAndItsTrail) {
    struct Case {
        const char* flags;
        const char* shown;  // the one paint effect turned on, or nullptr
    };
    // The flags are tried in a fixed order and the first one set wins: yellow comes before red,
    // and pink before both orange and green, whatever their order in the scene. With no flag the
    // pant still takes the tint and loses its mud and water, but no paint effect shows.
    const Case cases[] = {
        {R"(, "isYellow": true)", "Yellow"},
        {R"(, "isRed": true)", "Red"},
        {R"(, "isPink": true)", "Pink"},
        {R"(, "isOrange": true)", "Orange"},
        {R"(, "isGreen": true)", "Green"},
        {R"(, "isYellow": true, "isRed": true)", "Yellow"},
        {R"(, "isGreen": true, "isOrange": true, "isPink": true)", "Pink"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        loadGate(c.flags);
        PantScript& pant = component<PantScript>("Pant");
        // Switched off first, so that finding it on afterwards proves that the gate did it.
        pant.isAllowedToCreateSprite = false;
        // Twenty steps of 0.25 put the pant at z 5, the middle of the gate, where it is touching
        // but has not left.
        passGate(20);
        EXPECT_TRUE(on("Mud")) << "inside the gate nothing happens yet";
        // The scene gives the jeans no material, so an empty one means that the pant is not
        // painted yet.
        EXPECT_FALSE(component<engine::MeshRenderer>("Pant/Jeans").sharedMaterial);
        passGate(20);

        auto& jeans = component<engine::MeshRenderer>("Pant/Jeans");
        ASSERT_TRUE(jeans.hasOwnMaterial()) << "a copy of the clean material, tinted";
        EXPECT_EQ(jeans.sharedMaterial->color, engine::Color(1, 0, 0, 1));
        EXPECT_EQ(jeans.sharedMaterial->getColor("_EmissionColor"), engine::Color(0.2f, 0, 0, 1));
        // The expected colour is the file's #3d63b8 with each byte divided by 255.
        EXPECT_EQ(pant.cleanMat->color, (engine::Color{0x3d / 255.0f, 0x63 / 255.0f, 0xb8 / 255.0f, 1}))
            << "the shared clean material is untouched";
        EXPECT_FALSE(on("Mud"));
        EXPECT_FALSE(on("Water"));
        for (const char* paint : {"Yellow", "Red", "Pink", "Orange", "Green"})
            EXPECT_EQ(on(paint), c.shown && std::string(paint) == c.shown) << paint;
        EXPECT_TRUE(pant.isVFXActive);
        EXPECT_TRUE(pant.isAllowedToCreateSprite);
        EXPECT_EQ(pant.sprites, component<SprayGateScript>("Gate").sprites) << "the gate's own list, not a copy";
        EXPECT_EQ(pant.runningSequenceCount(), 1u) << "one trail";
        EXPECT_FALSE(pant.isPainted) << "a pant with no run controller is painted but not paid";
        // Ends this case's app before the next loadGate. The references pant and jeans point into
        // its world and must not be used after this.
        app.reset();
    }
}

TEST_F(SprayGateTest, OnlyPantsLeavingAnEnabledGateArePainted) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // Each case takes away one thing the gate needs. The functions look objects up in the loaded
    // scene, so they can run only after loadGate.
    const Case cases[] = {
        {"an object not tagged Pants", [this] { object("Pant").setTag("Untagged"); }},
        {"a disabled gate", [this] { component<SprayGateScript>("Gate").setEnabled(false); }},
        {"a pant-tagged object without a PantScript", [this] {
             engine::Ref<engine::SceneObject> other(&object("Pant"));
             // Pant gives up its tag, so the bare object is the only one tagged Pants that passes
             // the gate.
             object("Pant").setTag("Untagged");
             engine::SceneObject& bare = world().createObject("Bare", nullptr);
             bare.setTag("Pants");
             // The bare object gets a kinematic body and a trigger of its own, like the pant's, so
             // that the gate meets it as a separate object.
             bare.addComponent<engine::Rigidbody>().setKinematic(true);
             bare.addComponent<engine::BoxCollider>().setTrigger(true);
             // passGate moves only Pant, so the bare object is made its child to be carried
             // through.
             bare.transform().setParent(&other->transform(), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadGate(R"(, "isRed": true)");
        c.prepare();
        // The full 40 steps take the pant out of the far side, where a working gate would have
        // painted it. Stopping inside would pass the checks without proving anything.
        passGate();
        // Nothing may have changed from the loaded scene: no material, mud still on, no red effect
        // and no trail running.
        EXPECT_FALSE(component<engine::MeshRenderer>("Pant/Jeans").sharedMaterial);
        EXPECT_TRUE(on("Mud"));
        EXPECT_FALSE(on("Red"));
        EXPECT_EQ(component<PantScript>("Pant").runningSequenceCount(), 0u);
        app.reset();
    }
}

}  // namespace
