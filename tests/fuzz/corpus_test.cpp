// Every kept fuzz input (seeds and the inputs that once crashed a reader) runs through its target on
// every test run, with the ordinary compiler and the sanitizers of the test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_targets.h"

namespace {

void runCorpus(const char* name, void (*target)(const uint8_t*, size_t)) {
    const auto dir = std::filesystem::path(INDIGO_FUZZ_CORPUS) / name;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    size_t inputs = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(e.path().string());
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0u) << "the corpus of " << name << " is empty";
}

TEST(FuzzCorpusTest, KeptInputsOfEveryReaderRunClean) {
    runCorpus("scene", fuzz::sceneLoader);
    runCorpus("timeline", fuzz::inputTimeline);
    runCorpus("settings", fuzz::settingsStore);
}

}  // namespace
