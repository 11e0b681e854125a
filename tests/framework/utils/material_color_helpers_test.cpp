// The level-number colour helpers: a shared material's colour per level (and the editor step), and a
// background material every few levels.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/engine_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "framework/save/save_system.h"
#include "framework/support/flow_fixture.h"
#include "framework/utils/shared_material_color_changer.h"

namespace {

using Reusable::SharedMaterialColorChanger;
constexpr const char* kNoHolder = "Shared material holder is null! Assign an object with a mesh renderer component!";

class MaterialColorTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        engine::registerEngineTypes();
        // Colour k has red k / 10, so a colour names its position in the list.
        testsupport::writeFile(assetsDir / "config/level-colors.json",
                               R"({"type": "ColorList", "items": [[0, 0, 0], [0.1, 0, 0], [0.2, 0, 0], [0.3, 0, 0]]})");
        // White is not in the colour list: a changer that left the track alone would read back as
        // position 10, which the tests never expect.
        testsupport::writeFile(assetsDir / "materials/track.json", R"({"type": "Material", "color": [1, 1, 1]})");
        for (int k = 0; k < 4; ++k)
            testsupport::writeFile(assetsDir / ("materials/bg" + std::to_string(k) + ".json"),
                                   R"({"type": "Material"})");
        // Background starts with this one, so a test can tell "left alone" from "bg0 chosen".
        testsupport::writeFile(assetsDir / "materials/designed.json", R"({"type": "Material"})");
    }
    // Loads the scene and plays its first frame with the save system at `level`.
    void play(const std::string& objects, int level) {
        // `objects` is pasted in after a trailing comma, so it must hold at least one object and
        // start without a comma. Track and Rail name the same material, which lets shownColor()
        // check that a change reaches both.
        loadScene(R"({"objects": [{"name": "Save", "components": [{"type": "SaveSystem"}]},
            {"name": "Track", "components": [{"type": "MeshRenderer", "sharedMaterial": "track"}]},
            {"name": "Rail", "components": [{"type": "MeshRenderer", "sharedMaterial": "track"}]},
            {"name": "Background", "components": [{"type": "MeshRenderer", "sharedMaterial": "designed"}]},)" +
                  objects + "]}");
        // The scene has to be loaded first, as it brings the SaveSystem, and the level has to be
        // set before the first frame runs.
        Reusable::SaveSystem::Instance->currentLevel = level;
        frames(1);
    }
    // `holder` is raw JSON: a path brings its own quotes, while null without them means no holder.
    void playColors(int level, const char* holder = "\"/Track\"") {
        play(std::string(R"({"name": "Changer", "components": [{"type": "SharedMaterialColorChanger",
             "sharedMaterialHolder": )") + holder + R"(, "colors": "level-colors"}]})", level);
        changer = &component<SharedMaterialColorChanger>("Changer");
    }
    // The position in the colour list of the colour both track renderers show.
    int shownColor() {
        engine::Color c = component<engine::MeshRenderer>("Track").sharedMaterial->getColor("_BaseColor");
        EXPECT_EQ(component<engine::MeshRenderer>("Rail").sharedMaterial->color.r, c.r) << "the material is shared";
        // Adding 0.5 rounds to the nearest position, since tenths are inexact as floats: red 0.3
        // gives about 3.5, cut to 3.
        return static_cast<int>(c.r * 10 + 0.5f);
    }
    std::string background() { return component<engine::MeshRenderer>("Background").sharedMaterial->assetName(); }

    SharedMaterialColorChanger* changer = nullptr;
};

TEST_F(MaterialColorTest, FourColoursCycleWithTheLevel) {
    const std::pair<int, int> cases[] = {{0, 0}, {4, 0}, {8, 0}, {6, 2}, {1, 1}, {3, 3}};
    for (auto [level, color] : cases) {
        SCOPED_TRACE("level " + std::to_string(level));
        playColors(level);
        EXPECT_EQ(shownColor(), color);
        // The counter keeps the level itself and only the colour wraps: at level 6 the counter is
        // 6 and the colour 6 % 4 = 2.
        EXPECT_EQ(changer->colorCounter, level);
    }
}

TEST_F(MaterialColorTest, UpdateColorInTheEditorStepsOneColourOnAndClearsItself) {
    playColors(1);
    // Level 1 starts at colour 1, so two edits must show 2 and then 3. The flag works like a
    // button: it is false again after each edit, ready for the next.
    for (int expected : {2, 3}) {
        ASSERT_FALSE(app->editField(*changer, "updateColor", true));
        EXPECT_FALSE(changer->updateColor);
        EXPECT_EQ(shownColor(), expected);
    }
    ASSERT_FALSE(app->editField(*changer, "colors", "level-colors"));  // another field: no step
    EXPECT_EQ(shownColor(), 3);
}

TEST_F(MaterialColorTest, UpdateColorWithoutAHolderWarnsAndKeepsTheCounter) {
    playColors(2, "null");
    // The edit itself is still accepted: the missing holder gives a warning, the flag clears as
    // usual and no step is counted.
    ASSERT_FALSE(app->editField(*changer, "updateColor", true));
    EXPECT_EQ(warnings(kNoHolder), 1);
    EXPECT_FALSE(changer->updateColor);
    EXPECT_EQ(changer->colorCounter, 2);
}

TEST_F(MaterialColorTest, BackgroundChangesMaterialEveryThreeLevels) {
    for (int level = 0; level <= 14; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(R"({"name": "Bg", "components": [{"type": "BackgroundColorChange", "levelCountToChangeColor": 3,
                 "mr": "/Background", "bgMaterials": ["bg0", "bg1", "bg2", "bg3"]}]})",
             level);
        // Integer division groups the levels in threes and the remainder wraps over the four
        // materials: level 7 gives 7 / 3 = 2, bg2, and level 12 gives 4 % 4 = 0, bg0 again.
        EXPECT_EQ(background(), "bg" + std::to_string(level / 3 % 4));
    }
}

TEST_F(MaterialColorTest, BackgroundEdgeCounts) {
    struct Case {
        const char* fields;
        const char* material;
    };
    const Case cases[] = {
        {R"("levelCountToChangeColor": 3, "bgMaterials": [])", "designed"},  // nothing to choose: as designed
        {R"("levelCountToChangeColor": 0, "bgMaterials": ["bg0", "bg1"])", "bg0"},
        {R"("levelCountToChangeColor": -2, "bgMaterials": ["bg0", "bg1"])", "bg0"},
    };
    // Level 7 makes the odd counts matter: 7 / 0 is undefined, and 7 / -2 is -3, whose remainder
    // by 2 is -1, no valid index. Both are expected to give the first material.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        play(std::string(R"({"name": "Bg", "components": [{"type": "BackgroundColorChange", "mr": "/Background", )") +
                 c.fields + "}]}",
             7);
        EXPECT_EQ(background(), c.material);
    }
}

}  // namespace
