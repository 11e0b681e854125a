// Configuration assets load from their files with every field, and GameConfigBehaviour hands them out.
#include <gtest/gtest.h>

#include "framework/config/boolean_list.h"
#include "framework/config/color_list.h"
#include "framework/config/game_config_behaviour.h"
#include "framework/config/game_object_list.h"
#include "framework/support/flow_fixture.h"

namespace {

using namespace Reusable;

// The fixture writes a set of asset files, and the tests read them back along two paths: through
// the fields of a GameConfigBehaviour in a scene, and straight from the app's asset store. An
// asset is asked for by its file name without folder or extension, so "touch" finds
// config/touch.json, and the store also takes the type name. Files have to exist before the app
// starts or a scene is loaded, which is why SetUp writes them and the tests start the app
// themselves.
class ConfigAssetsTest : public testsupport::FlowFixture {
protected:
    // The base SetUp runs first because the paths below are built on the assetsDir it prepares.
    void SetUp() override {
        FlowFixture::SetUp();
        testsupport::writeFile(assetsDir / "templates/sparkle.json", R"({"name": "Sparkle"})");
        testsupport::writeFile(assetsDir / "config/game-config.json",
                               R"({"type": "GameConfig", "playerMovementSpeed": 8,
            "indicatorMoveLeftSpeed": 1.5, "indicatorPushPerTap": 0.25, "indicatorPushMoveDuration": 0.1,
            "redOnStayFailTime": 2})");
        testsupport::writeFile(
            assetsDir / "config/touch.json",
            R"({"type": "RunnerTouchConfig", "sensitivity": 1.25, "horizontalClampValue": 2.5})");
        testsupport::writeFile(assetsDir / "config/swipe.json",
                               R"({"type": "SwipeConfig", "dragDistanceThreshold": 40})");
        testsupport::writeFile(assetsDir / "config/prefabs.json",
                               R"({"type": "PrefabHolder", "winParticle": "template:sparkle"})");
        // One colour in each accepted notation, a hex string and an array of components, so both
        // parsers are covered by one list.
        testsupport::writeFile(assetsDir / "config/colors.json",
                               R"({"type": "ColorList", "items": ["#ff0000", [0, 0, 1]]})");
        testsupport::writeFile(assetsDir / "config/flags.json",
                               R"({"type": "BooleanList", "items": [true, false, true]})");
        // The null entry checks that an empty reference keeps its place in the list.
        testsupport::writeFile(assetsDir / "config/things.json",
                               R"({"type": "GameObjectList", "items": ["template:sparkle", null]})");
    }
};

TEST_F(ConfigAssetsTest, GameConfigBehaviourHandsOutTheTuningAssets) {
    loadScene(R"({"objects": [{"name": "Config", "components": [{"type": "GameConfigBehaviour",
        "cfg": "game-config", "runnerTouchCfg": "touch", "swipeConfig": "swipe", "prefabs": "prefabs"}]}]})");
    GameConfigBehaviour* config = GameConfigBehaviour::Instance.get();
    // Checks all four references at once, since the lines below dereference them without a further
    // test.
    ASSERT_TRUE(config && config->cfg && config->runnerTouchCfg && config->swipeConfig && config->prefabs);
    // The numbers within one asset differ from each other, so a value loaded into the wrong field
    // would show up.
    EXPECT_FLOAT_EQ(config->cfg->playerMovementSpeed, 8);
    EXPECT_FLOAT_EQ(config->cfg->indicatorMoveLeftSpeed, 1.5f);
    EXPECT_FLOAT_EQ(config->cfg->indicatorPushPerTap, 0.25f);
    EXPECT_FLOAT_EQ(config->cfg->indicatorPushMoveDuration, 0.1f);
    EXPECT_FLOAT_EQ(config->cfg->redOnStayFailTime, 2);
    EXPECT_FLOAT_EQ(config->runnerTouchCfg->sensitivity, 1.25f);
    EXPECT_FLOAT_EQ(config->runnerTouchCfg->horizontalClampValue, 2.5f);
    EXPECT_FLOAT_EQ(config->swipeConfig->dragDistanceThreshold, 40);
    ASSERT_TRUE(config->prefabs->winParticle);
    // The name comes from inside the template file, "Sparkle", and not from the reference
    // "template:sparkle".
    EXPECT_EQ(config->prefabs->winParticle->name(), "Sparkle");
}

TEST_F(ConfigAssetsTest, ListAssetsLoadTheirItems) {
    // No scene is needed here: a started app can hand out assets directly.
    start();
    std::string error;
    // The store returns a general asset pointer. The cast gives null both when loading failed and
    // when the type is another one, so the assertion after it covers both and prints the error
    // text.
    auto colors = std::dynamic_pointer_cast<ColorList>(app->assets().asset("ColorList", "colors", error));
    ASSERT_TRUE(colors) << error;
    ASSERT_EQ(colors->items.size(), 2u);
    // Hex ff is 255 of 255, which loads as 1.
    EXPECT_FLOAT_EQ(colors->items[0].r, 1);
    EXPECT_FLOAT_EQ(colors->items[1].b, 1);
    auto flags = std::dynamic_pointer_cast<BooleanList>(app->assets().asset("BooleanList", "flags", error));
    ASSERT_TRUE(flags) << error;
    EXPECT_EQ(flags->items, (std::vector<bool>{true, false, true}));
    // Dumping the fields must give back the same list that the file held.
    EXPECT_EQ(flags->typeInfo().dumpFields(*flags), (engine::Json{{"items", {true, false, true}}}));
    auto things =
        std::dynamic_pointer_cast<GameObjectList>(app->assets().asset("GameObjectList", "things", error));
    ASSERT_TRUE(things) << error;
    ASSERT_EQ(things->items.size(), 2u);
    EXPECT_EQ(things->items[0]->name(), "Sparkle");
    EXPECT_FALSE(things->items[1]);
}

TEST_F(ConfigAssetsTest, AWrongEntryInABooleanListNamesItsPlace) {
    // Written before start(), like the files from SetUp. The number 1 is not taken as true.
    testsupport::writeFile(assetsDir / "config/bad-flags.json",
                           R"({"type": "BooleanList", "items": [true, 1]})");
    start();
    std::string error;
    EXPECT_FALSE(app->assets().asset("BooleanList", "bad-flags", error));
    // The place is a path with a zero-based index, so /items/1 is the second entry.
    EXPECT_NE(error.find("/items/1: expected true or false"), std::string::npos) << error;
}

}  // namespace
