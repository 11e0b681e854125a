// Dump entries of a run report: the whole transform, the material a renderer draws with its colours,
// whether particles play, an animator's state and the triggers fired on it.
#include <gtest/gtest.h>

#include "app/run_report.h"
#include "engine/anim/animator.h"
#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/engine_types.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/timing/tween.h"
#include "support/app_fixture.h"

namespace {

using engine::Json;

// Numbers compare within a small tolerance (transforms are floats), everything else exactly.
bool near(const Json& actual, const Json& expected) {
    // Integers and floats meet here as doubles, so an expected 1 matches 0.99999 and 1.4 matches
    // the float 1.4f.
    if (expected.is_number() && actual.is_number())
        return std::abs(actual.get<double>() - expected.get<double>()) < 1e-4;
    if (expected.is_array() && actual.is_array()) {
        // Comparing sizes first keeps the index inside both arrays and stops a longer actual array
        // from passing on its leading elements.
        if (expected.size() != actual.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!near(actual[i], expected[i])) return false;
        return true;
    }
    if (expected.is_object() && actual.is_object()) {
        // Equal sizes plus every expected key being found means the two key sets are the same, so
        // an extra colour in a dump is an error.
        if (expected.size() != actual.size()) return false;
        for (auto& [k, v] : expected.items())
            if (!actual.contains(k) || !near(actual[k], v)) return false;
        return true;
    }
    // Strings, booleans, nulls and values of different kinds end up here; a null never matches a
    // number.
    return actual == expected;
}

// Sets up one small scene for the dumps. Player is moved, turned and scaled so that local and
// world values differ for Pant and Model below it. Spray, Idle and Bare cover a shared material,
// an inactive object and a renderer without a material. The engine types are registered and the
// material file is written before the scene text that names them is loaded.
class RunReportTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::registerEngineTypes();
        // The dump is expected to show "color" as _BaseColor, and both three-part colours with an
        // alpha of 1.
        testsupport::writeFile(assetsDir / "materials/Jean.json",
                               R"({"type": "Material", "color": [0, 0, 1], "colors": {"_EmissionColor": [0, 0, 0]}})");
        start();
        auto err = loadSceneText(R"({"objects": [
            {"name": "Player", "position": [0, 0, 10], "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
                {"name": "Pant", "tag": "Untagged", "position": [1, 0, 0],
                 "components": [{"type": "MeshRenderer", "sharedMaterial": "Jean"}],
                 "children": [{"name": "Model", "components": [{"type": "Animator"}]}]}]},
            {"name": "Spray", "components": [{"type": "ParticleRenderer", "sharedMaterial": "Jean"}]},
            {"name": "Idle", "active": false, "components": [{"type": "ParticleRenderer"}]},
            {"name": "Bare", "components": [{"type": "MeshRenderer"}]}
        ]})");
        ASSERT_FALSE(err) << *err;
    }
};

TEST_F(RunReportTest, EntriesShowWhatThePlayerSees) {
    engine::SceneObject& pant = object("Player/Pant");
    auto& renderer = *pant.getComponent<engine::MeshRenderer>();
    auto& animator = *object("Player/Pant/Model").getComponent<engine::Animator>();
    // A pickup pulse, a turn to face the camera, a jean painted red, the run started and stopped.
    engine::tween::scale(renderer, pant, {1.4f, 1.4f, 1.4f}, 0.05f);
    // The 150 is a world angle: Player is already turned by 90, so Pant's local angle ends at 60.
    engine::tween::rotateY(renderer, pant, 150, 0.05f);
    // The change goes to this renderer's own instance, dumped as "Jean (Instance)". Spray keeps
    // drawing the shared Jean, whose emission must still be black.
    renderer.material()->setColor("_EmissionColor", {1, 0, 0, 1});
    frames(3);
    // Three frames have run, numbered 0 to 2, so this trigger is expected at frame 2, and the one
    // three frames later at frame 5.
    animator.setTrigger("run");
    frames(3);
    animator.setTrigger("default");
    frames(4);  // both tweens have ended

    struct Case {
        const char* path;
        const char* key;
        Json expected;
    };
    // Pant's world position comes from its local (1, 0, 0): doubled by Player's scale to (2, 0,
    // 0), turned by 90 degrees about y to (0, 0, -2), then added to (0, 0, 10) for (0, 0, 8). Its
    // scale of 1.4 times 2 gives 2.8, and Model inherits both scale and turn while its own angles
    // stay 0.
    const Case cases[] = {
        {"Player/Pant", "localPosition", {1, 0, 0}},
        {"Player/Pant", "position", {0, 0, 8}},
        {"Player/Pant", "localScale", {1.4, 1.4, 1.4}},
        {"Player/Pant", "lossyScale", {2.8, 2.8, 2.8}},
        {"Player/Pant", "localEulerAngles", {0, 60, 0}},
        {"Player/Pant", "eulerAngles", {0, 150, 0}},
        {"Player/Pant", "material", "Jean (Instance)"},
        {"Player/Pant", "colors", {{"_BaseColor", {0, 0, 1, 1}}, {"_EmissionColor", {1, 0, 0, 1}}}},
        {"Player/Pant/Model", "lossyScale", {2.8, 2.8, 2.8}},
        {"Player/Pant/Model", "eulerAngles", {0, 150, 0}},
        {"Player/Pant/Model", "localEulerAngles", {0, 0, 0}},
        {"Player/Pant/Model", "state", "default"},
        {"Player/Pant/Model", "triggers",
         Json::array({{{"frame", 2}, {"name", "run"}}, {{"frame", 5}, {"name", "default"}}})},
        {"Spray", "material", "Jean"},
        {"Spray", "colors", {{"_BaseColor", {0, 0, 1, 1}}, {"_EmissionColor", {0, 0, 0, 1}}}},
        {"Spray", "playing", true},
        {"Idle", "playing", false},
        {"Idle", "material", nullptr},
        {"Bare", "colors", Json::object()},
    };
    for (const Case& c : cases) {
        engine::SceneObject& o = object(c.path);
        // The scene gives each of these objects a single component, and back() takes the last one
        // on the object.
        Json entry = app::dumpComponent(*o.components().back());
        // The key must be checked first: indexing a missing key adds a null, and the Idle material
        // case, which expects null, would then pass without any entry.
        ASSERT_TRUE(entry.contains(c.key)) << c.path << " " << c.key << "\n" << entry.dump(1);
        EXPECT_TRUE(near(entry[c.key], c.expected)) << c.path << " " << c.key << ": " << entry[c.key] << ", expected "
                                                    << c.expected;
    }

    Json meshes = app::dumpType(world(), "MeshRenderer");
    // Pant and Bare hold the two mesh renderers; the particle renderers on Spray and Idle must not
    // be counted under this type.
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]["path"], "Player/Pant") << "in creation order";
    EXPECT_EQ(meshes[0]["fields"]["mesh"], "cube") << "beside the reflected fields";
    EXPECT_FALSE(app::dumpType(world(), "Animator")[0].contains("material")) << "only renderers draw";
    EXPECT_FALSE(meshes[0].contains("playing")) << "only particle renderers play";
}

}  // namespace
