// Designer slips that used to read silently: each is warned about at load, at its field, and the
// column that names a pant twice still plays as a column.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "pants/pant_script.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// Each test builds a run scene as text, plants one slip in it with `edited` or an appended object,
// loads it, and counts the matching warnings in the engine's global log.
class DesignerChecksTest : public testsupport::GameFixture {
protected:
    // The load warnings that contain `text`.
    static int warningsWith(const std::string& text) {
        int n = 0;
        // The comparison adds 0 or 1 per log entry, so an entry that holds the text twice still
        // counts once.
        for (const auto& e : engine::Log::entries())
            n += e.level == engine::LogLevel::Warning && e.text.find(text) != std::string::npos;
        return n;
    }
    // The run scene with one text edit.
    static std::string edited(std::string scene, const std::string& from, const std::string& to) {
        const auto at = scene.find(from);
        // An edit that no longer matches the scene text fails here; otherwise the unedited scene
        // would load and the missing warning would look like the checker's fault. Only the first
        // match is replaced.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) scene.replace(at, from.size(), to);
        return scene;
    }
};

TEST_F(DesignerChecksTest, EachSlipIsWarnedAboutAtItsField) {
    const std::string plain = runScene(testsupport::column(2).speed(9));
    // Appended objects come last in the scene, and the expected path `/objects/8` relies on that
    // position: another object in the base run scene would shift it.
    const std::string pool = R"(, {"name": "Pool", "tag": "MudEnter", "components": [{"type": "PoolScript", "minClamp": 2, "maxClamp": -2}]})";
    const std::string platform =
        R"(, {"name": "Platform", "tag": "Hang", "components": [{"type": "BoxCollider", "isTrigger": true},
             {"type": "EndPlatformScript", "placeHolders": ["#holder", null]}], "children": [{"id": "holder", "name": "Holder"}]})";
    const struct {
        const char* name;
        std::string scene;
        // A part of the logged text, starting at the field's path. Indices count from 0: in
        // `#pant0, #pant1, #pant1`, entry 2 repeats entry 1.
        const char* warning;
    } cases[] = {
        {"pool bounds the wrong way round", runScene(testsupport::column(2).speed(9).with(pool)),
         "/objects/8/components/0/minClamp: minClamp 2.0 is above maxClamp -2.0"},
        {"a steering camera in perspective", edited(plain, R"("orthographic": true)", R"("orthographic": false)"),
         "/components/0/OrtoCam: OrtoCam is not orthographic"},
        {"a column naming a pant twice", edited(plain, R"("#pant0", "#pant1")", R"("#pant0", "#pant1", "#pant1")"),
         "/components/0/pants: pant 2 of the column is pant 1 again"},
        {"a placeholder that refers to nothing", runScene(testsupport::column(2).speed(9).with(platform)),
         "/placeHolders: placeholder 1 refers to nothing"},
        {"no template for the collection label",
         edited(plain, R"("CollectedTotalMoneyCanvasPrefab": "template:collection-label")", R"("instantCollectionMoneyCanvas": null)"),
         "/CollectedTotalMoneyCanvasPrefab: \"CollectedTotalMoneyCanvasPrefab\" is required: PlayerScript cannot work "
         "without it, and it is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture by hand so that no case sees the last one's world; the log is
        // cleared after that, so only this load's warnings are counted.
        TearDown();
        SetUp();
        engine::Log::clear();
        loadScene(c.scene);
        EXPECT_EQ(warningsWith(c.warning), 1);
    }
    // The plain scene warns of none of them.
    TearDown();
    SetUp();
    engine::Log::clear();
    loadScene(plain);
    // Guards against a check that fires on a correct scene too.
    for (const auto& c : cases) EXPECT_EQ(warningsWith(c.warning), 0) << c.name;
}

TEST_F(DesignerChecksTest, AColumnNamingAPantTwiceKeepsItAtItsFirstPlace) {
    // Covers a repeat right after its first place and one further on: 0, 1, 1, 0 must shrink to 0,
    // 1.
    loadScene(edited(runScene(testsupport::column(2)), R"("#pant0", "#pant1")", R"("#pant0", "#pant1", "#pant1", "#pant0")"));
    frames(1);
    auto& column = component<PlayerScript>("Player");
    ASSERT_EQ(column.pants.size(), 2u);
    EXPECT_EQ(component<PantScript>("Player/Pant1").prevPant.get(), &object("Player/Pant0")) << "not itself";
}

}  // namespace
