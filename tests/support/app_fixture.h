#pragma once
// A deterministic application for tests: temporary assets and data directories, a fixed frame time,
// the log kept in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace testsupport {

inline std::filesystem::path makeTempDir(const std::string& label) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("indigo-" + label + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        engine::Random::seed(1);
        root = makeTempDir("test");
        assetsDir = root / "assets";
        dataDir = root / "data";
        std::filesystem::create_directories(assetsDir);
    }
    void TearDown() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Creates the application (after the test has written the asset files it needs).
    engine::Application& start() {
        engine::AppConfig c;
        c.assetsDir = assetsDir;
        c.dataDir = dataDir;
        app = std::make_unique<engine::Application>(c);
        return *app;
    }
    // Writes a scene file into the test's assets and makes it the running scene (the application must
    // have been started). Returns the load error, if any.
    std::optional<std::string> loadSceneText(const std::string& json) {
        writeFile(assetsDir / "scenes/s.json", json);
        return app->loadSceneFileNow(assetsDir / "scenes/s.json");
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            app->input().beginFrame({});
            app->frame(dt);
        }
    }
    engine::World& world() { return app->world(); }

    std::filesystem::path root, assetsDir, dataDir;
    std::unique_ptr<engine::Application> app;
};

}  // namespace testsupport
