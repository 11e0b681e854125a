// The examples of docs/ cannot drift from the loader: every JSON example that is a scene, a scene
// list, an asset or an input timeline loads with the game's own types and assets; every other JSON
// example (an object node, a component entry) at least parses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/asset_database.h"
#include "engine/io/input_timeline.h"
#include "engine/io/json_file.h"
#include "engine/io/scene_list.h"
#include "engine/io/scene_loader.h"
#include "game/game_types.h"
#include "support/app_fixture.h"

namespace {

struct Example {
    std::string file;
    // Counted from 1 and used to name the example in a failure: the opening fence line of a fenced
    // block, the first text line of an indented one.
    int line;
    std::string text;
    bool fenced;  // a ```json block (an indented block may be any kind of text)
};

// The ```json blocks and the indented blocks that start with "{" of a Markdown file.
std::vector<Example> examplesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<Example> out;
    std::string line;
    int number = 0;
    // An empty `open` means outside any example; `indented` matters only while one is open and
    // tells which rule ends it.
    std::optional<Example> open;
    bool indented = false;
    auto close = [&] {
        if (open) out.push_back(*open);
        open.reset();
        indented = false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Inside a fence everything up to the closing marker is text, so this comes before the
        // checks for a new example.
        if (open && !indented) {
            if (line.rfind("```", 0) == 0) close();
            else open->text += line + "\n";
            continue;
        }
        if (open && indented) {
            // A blank line does not end an indented block; the first non-blank line indented by
            // less than four spaces does.
            if (line.rfind("    ", 0) == 0 || line.empty()) {
                open->text += line + "\n";
                continue;
            }
            // No continue here: the line that ends an indented block may itself open a fenced one,
            // so it goes on to the checks below.
            close();
        }
        if (line == "```json") open = Example{file.filename().string(), number, "", true};
        else if (line.rfind("    {", 0) == 0) {
            open = Example{file.filename().string(), number, line + "\n", false};
            indented = true;
        }
    }
    // Keeps an example that runs to the end of the file; does nothing when none is open.
    close();
    return out;
}

TEST(DocsExamplesTest, EveryJsonExampleOfTheDocsLoads) {
    engine::Log::setEcho(false);
    game::registerGameTypes();
    // Takes docs/ to be beside the assets directory.
    const std::filesystem::path docs = std::filesystem::path(INDIGO_SOURCE_ASSETS).parent_path() / "docs";
    engine::AssetDatabase assets(INDIGO_SOURCE_ASSETS);
    const auto scratch = testsupport::makeTempDir("docs");
    int loaded = 0;
    for (auto& entry : std::filesystem::directory_iterator(docs)) {
        if (entry.path().extension() != ".md") continue;
        for (const Example& ex : examplesOf(entry.path())) {
            SCOPED_TRACE(ex.file + ":" + std::to_string(ex.line));
            engine::Json doc;
            auto err = engine::parseJsonText(ex.text, doc);
            if (err) {
                EXPECT_FALSE(ex.fenced) << "a ```json example that is not JSON: " << *err << "\n" << ex.text;
                continue;
            }
            if (!doc.is_object()) continue;
            engine::SceneLoader loader(assets);
            // The keys decide the kind and the first match wins: a document with both "objects"
            // and "type" is loaded as a scene.
            if (doc.contains("objects")) {
                auto staged = loader.loadScene(doc, ex.file, ex.text);
                EXPECT_TRUE(staged.ok()) << *staged.error;
                ++loaded;
            } else if (doc.contains("events") || doc.contains("screen")) {
                engine::InputTimeline t;
                auto e = engine::InputTimeline::parse(doc, t);
                EXPECT_FALSE(e) << *e;
                ++loaded;
            } else if (doc.contains("scenes")) {
                // The list reader takes a path, so the text goes through a scratch file that each
                // such example overwrites.
                testsupport::writeFile(scratch / "scenes.json", ex.text);
                std::vector<engine::SceneEntry> list;
                auto e = engine::readSceneList(scratch / "scenes.json", list);
                EXPECT_FALSE(e) << *e;
                for (auto& s : list) EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(INDIGO_SOURCE_ASSETS) / s.file)) << s.file;
                ++loaded;
            } else if (doc.contains("type") && doc["type"].is_string()) {
                const engine::TypeInfo* t = engine::TypeRegistry::instance().find(doc["type"].get<std::string>());
                EXPECT_TRUE(t) << "an example of an unknown type: " << doc["type"];
                // A component type has to be known but is not loaded alone: only types with
                // createAsset go through the loader here and count.
                if (t && t->createAsset) {
                    std::string error;
                    EXPECT_TRUE(loader.loadAsset(doc, "example", ex.file, error, ex.text)) << error;
                    ++loaded;
                }
            }
        }
    }
    // Only examples handed to a loader are counted, so a run that merely parsed fragments does not
    // pass.
    EXPECT_GT(loaded, 0) << "no example found: has docs/ moved?";
    std::filesystem::remove_all(scratch);
}

}  // namespace
