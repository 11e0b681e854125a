// Every reader stays bounded: nesting counted across template chains, an object budget per load,
// files that are too large or not files refused before they are read. Each bound gives its message
// and leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/io/scene_loader.h"
#include "engine/runtime/application.h"
#include "support/app_fixture.h"

namespace {

class LoaderBoundsTest : public testsupport::AppFixture {
protected:
    engine::StagedScene loadText(const std::string& text) {
        testsupport::writeFile(assetsDir / "scenes/s.json", text);
        engine::SceneLoader loader(app->assets());
        return loader.loadFile(assetsDir / "scenes/s.json");
    }
};

// `depth` nested objects whose innermost node is `inner`.
std::string nestedNode(int depth, const std::string& inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"children": [)";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

TEST_F(LoaderBoundsTest, NestingCountsAcrossTheWholeTemplateChain) {
    // Forty templates, each 250 levels deep and valid on its own, each ending in a copy of the one before.
    testsupport::writeFile(assetsDir / "templates/t0.json", nestedNode(250, R"({"name": "Leaf"})"));
    for (int i = 1; i < 40; ++i)
        testsupport::writeFile(assetsDir / ("templates/t" + std::to_string(i) + ".json"),
                               nestedNode(249, R"({"template": "t)" + std::to_string(i - 1) + R"("})"));
    start();
    size_t before = engine::Object::liveCount();
    auto chained = loadText(R"({"objects": [{"template": "t39"}]})");
    ASSERT_FALSE(chained.ok());
    EXPECT_NE(chained.error->find("more than 256 levels deep"), std::string::npos) << *chained.error;
    EXPECT_TRUE(chained.objects.empty());
    auto alone = loadText(R"({"objects": [{"template": "t0"}]})");
    EXPECT_TRUE(alone.ok()) << *alone.error;
    // A template loaded shallow and copied deep is held to the same bound.
    auto deepCopy = loadText(R"({"objects": [)" + nestedNode(10, R"({"template": "t0"})") + "]}");
    ASSERT_FALSE(deepCopy.ok());
    EXPECT_NE(deepCopy.error->find("would nest objects more than 256 levels deep"), std::string::npos) << *deepCopy.error;
    alone.objects.clear();
    EXPECT_EQ(engine::Object::liveCount(), before + 251) << "only the cached prototype of t0 (250 levels and its leaf) stays";
}

TEST_F(LoaderBoundsTest, OneLoadMakesAtMostItsObjectBudget) {
    // Ten copies of the level below, four levels: 11,110 objects from a few hundred bytes.
    testsupport::writeFile(assetsDir / "templates/b0.json", R"({"name": "B"})");
    for (int level = 1; level <= 4; ++level) {
        std::string copies;
        for (int i = 0; i < 10; ++i) copies += std::string(i ? ", " : "") + R"({"template": "b)" + std::to_string(level - 1) + R"("})";
        testsupport::writeFile(assetsDir / ("templates/b" + std::to_string(level) + ".json"), R"({"children": [)" + copies + "]}");
    }
    start();
    EXPECT_EQ(app->assets().objectLimit(), 500'000) << "the documented budget of one load";
    app->assets().setObjectLimit(5000);
    auto staged = loadText(R"({"objects": [{"template": "b4"}]})");
    ASSERT_FALSE(staged.ok());
    EXPECT_NE(staged.error->find("/children/3: the scene makes more than 5000 objects"), std::string::npos) << *staged.error;
    EXPECT_TRUE(staged.objects.empty());
    auto fits = loadText(R"({"objects": [{"template": "b3"}, {"template": "b3"}]})");
    EXPECT_TRUE(fits.ok()) << *fits.error;
    EXPECT_EQ(fits.objects.size(), 2u * 1111u);
}

TEST_F(LoaderBoundsTest, FilesAreCheckedBeforeTheyAreRead) {
    start();
    std::filesystem::create_directories(assetsDir / "scenes/folder.json");
    testsupport::writeFile(assetsDir / "big.json", "[" + std::string(4000, ' ') + "]");
    struct Case {
        std::filesystem::path file;
        std::uintmax_t limit;
        const char* error;
    };
    for (const Case& c : {Case{assetsDir / "scenes/folder.json", engine::kMaxJsonFileBytes, "folder.json: is a directory, not a file"},
                          Case{"/dev/zero", engine::kMaxJsonFileBytes, "/dev/zero: is not a regular file"},
                          Case{assetsDir / "big.json", 1000, "big.json: is 0.0 MB, larger than the limit of 0.0 MB"},
                          Case{assetsDir / "none.json", engine::kMaxJsonFileBytes, "none.json: no such file"}}) {
        engine::Json j;
        auto err = engine::readJsonFile(c.file, j, nullptr, c.limit);
        ASSERT_TRUE(err) << c.file;
        EXPECT_NE(err->find(c.error), std::string::npos) << *err;
    }
    // The application's loads go through the same reader.
    auto err = app->loadSceneFileNow(assetsDir / "scenes/folder.json");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("is a directory, not a file"), std::string::npos) << *err;
}

}  // namespace
