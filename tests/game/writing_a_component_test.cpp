// The example of docs/engine.md "Writing a component": two components that refer to each other
// through forward declarations only, with a flow subscription, a sequence, a tween and a trigger
// hook; and the page's snippets are the example's code, so they cannot drift from what compiles.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/support/flow_fixture.h"
#include "game/example/follower.h"
#include "game/example/leader.h"
#include "game/game_types.h"

namespace {

class WritingAComponentTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        game::registerGameTypes();
        engine::TypeRegistry::instance().add<Leader>();
        engine::TypeRegistry::instance().add<Follower>();
        testsupport::writeFile(assetsDir / "tags.json", R"(["Pants"])");
        loadScene(R"({"objects": [
            {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
            {"id": "root", "name": "Root", "components": [
                {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                {"type": "Leader", "followers": ["#a", "#b"]}],
             "children": [
                {"id": "a", "name": "A", "components": [
                    {"type": "BoxCollider", "size": [0.8, 1, 0.8], "isTrigger": true},
                    {"type": "Follower", "leader": "#root"}]},
                {"id": "b", "name": "B", "position": [2, 0, 0], "components": [
                    {"type": "BoxCollider", "size": [0.8, 1, 0.8], "isTrigger": true},
                    {"type": "Follower", "leader": "#root", "ahead": "#a"}]}]},
            {"name": "Loose", "tag": "Pants", "position": [0, 0, 1.5], "components": [
                {"type": "BoxCollider", "size": [0.8, 1, 0.8], "isTrigger": true}]}]})");
    }
    Leader& leader() { return component<Leader>("Root"); }
    engine::SceneObject& obj(const char* path) { return *world().findByPath(path); }
};

TEST_F(WritingAComponentTest, TheExampleWorksAsThePageSays) {
    frames(1, 1.0f / 60.0f);
    // B follows A at z + 1.5 and glides towards its x (half the way at 1/60 s).
    EXPECT_FLOAT_EQ(obj("Root/B").transform().localPosition().z, 1.5f);
    EXPECT_FLOAT_EQ(obj("Root/B").transform().localPosition().x, 1.0f);
    frames(1, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(obj("Root/B").transform().localPosition().x, 0.5f);
    EXPECT_EQ(leader().picked, 0) << "B stood clear of the loose piece at this step's physics";
    // B now overlaps the loose piece: the next physics step reports it, the leader counts and destroys it.
    frames(1, 1.0f / 60.0f);
    EXPECT_EQ(leader().picked, 1);
    EXPECT_EQ(world().findByPath("Loose"), nullptr);

    Reusable::GameFlowActions::Instance->LevelStarted();
    EXPECT_TRUE(leader().started);
    frames(3, 1.0f / 60.0f);
    EXPECT_GT(obj("Root/A").transform().localScale().x, 1.0f) << "the pulse scales A up";
    frames(20, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(obj("Root/A").transform().localScale().x, 1.0f) << "and back";
    EXPECT_FLOAT_EQ(obj("Root/B").transform().localScale().x, 1.0f);
}

using testsupport::readText;

// Whitespace-insensitive containment: the page may wrap and indent lines its own way.
std::string squash(const std::string& s) {
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

TEST(WritingAComponentPage, EverySnippetIsTheExamplesCode) {
    const std::filesystem::path src = std::filesystem::path(INDIGO_SOURCE_ASSETS).parent_path();
    const std::string page = readText(src / "docs/engine.md");
    const size_t from = page.find("## Writing a component");
    ASSERT_NE(from, std::string::npos);
    std::string code;
    for (const char* f : {"follower.h", "follower.cpp", "leader.h", "leader.cpp"})
        code += squash(readText(src / "tests/game/example" / f));
    code += squash(readText(src / "tests/game/writing_a_component_test.cpp"));
    int snippets = 0;
    for (size_t at = page.find("```cpp\n", from); at != std::string::npos; at = page.find("```cpp\n", at)) {
        at += 7;
        const size_t end = page.find("```", at);
        ASSERT_NE(end, std::string::npos);
        std::string snippet = page.substr(at, end - at);
        // "// ..." lines stand for code left out of the page: the pieces between them appear in order.
        std::vector<std::string> pieces(1);
        std::istringstream lines(snippet);
        for (std::string line; std::getline(lines, line);) {
            if (squash(line) == "//...")
                pieces.emplace_back();
            else
                pieces.back() += squash(line);
        }
        size_t pos = 0;
        bool found = true;
        for (const std::string& piece : pieces) {
            pos = code.find(piece, pos);
            if (pos == std::string::npos) {
                found = false;
                break;
            }
            pos += piece.size();
        }
        EXPECT_TRUE(found) << "not in the example's code:\n" << snippet;
        ++snippets;
        at = end + 3;
    }
    EXPECT_GT(snippets, 0);
}

}  // namespace
