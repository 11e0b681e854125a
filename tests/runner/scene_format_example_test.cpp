// The first example of docs/scene-format.md, a player root with two pants, loads as the page writes
// it and its column is linked and follows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pants/pant_script.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// The first ```json block after "## A scene".
std::string firstSceneExample() {
    std::string page = testsupport::readText(std::filesystem::path(INDIGO_SOURCE_ASSETS) / ".." / "docs" / "scene-format.md");
    size_t section = page.find("## A scene");
    size_t start = page.find("```json\n", section);
    size_t end = page.find("```", start + 8);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos) return "";
    return page.substr(start + 8, end - start - 8);
}

class SceneFormatExampleTest : public testsupport::GameFixture {};

TEST_F(SceneFormatExampleTest, PlayerRootWithTwoPantsLoadsAsWritten) {
    std::string example = firstSceneExample();
    ASSERT_NE(example.find("\"PlayerScript\""), std::string::npos) << example;
    loadScene(example);
    frames(2);
    PlayerScript& player = component<PlayerScript>("Player");
    ASSERT_EQ(player.pants.size(), 2u);
    PantScript& second = *player.pants[1]->getComponent<PantScript>();
    EXPECT_EQ(second.prevPant, player.pants[0]);
    EXPECT_TRUE(second.isAllowedToFollow);
    EXPECT_FLOAT_EQ(second.transform().localPosition().z, 1.5f);
    // Without a run controller the column waits, and says why.
    EXPECT_EQ(warnings("PlayerScript: no GameManager on an object tagged \"GameManager\""), 1);
}

}  // namespace
