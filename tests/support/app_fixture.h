#pragma once
// A deterministic application for tests: temporary assets and data directories, a fixed frame time,
// the log kept in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"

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

// The whole text of a file ("" when it cannot be read).
inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A test with a temporary directory of its own (`dir`), removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    explicit TempDirTest(std::string label) : label_(std::move(label)) {}
    void SetUp() override { dir = makeTempDir(label_); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;

private:
    std::string label_;
};

// The frame time of test frames: the game's fixed headless frame.
inline constexpr float kFrame = 1.0f / 60.0f;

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
    // Reads the game's own assets where they stand (a test of what the player gets). TearDown removes
    // only the test's own folder, so they are never touched.
    void useShippedAssets() { assetsDir = INDIGO_SOURCE_ASSETS; }
    // Creates the application (after the test has written the asset files it needs).
    engine::Application& start() {
        engine::AppConfig c;
        c.assetsDir = assetsDir;
        c.dataDir = dataDir;
        app.reset();  // one application at a time: a test that starts again ends the last one first
        app = std::make_unique<engine::Application>(c);
        return *app;
    }
    // Writes a scene file into the test's assets and makes it the running scene (the application must
    // have been started). Returns the load error, if any.
    std::optional<std::string> loadSceneText(const std::string& json) {
        writeFile(assetsDir / "scenes/s.json", json);
        return app->loadSceneFileNow(assetsDir / "scenes/s.json");
    }
    // Runs n frames of `dt` (the fixture's frameTime unless given) with no input.
    void frames(int n) { frames(n, frameTime); }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) frameWith({}, dt);
    }
    // One frame in which `events` arrive.
    void frameWith(const std::vector<engine::InputEvent>& events) { frameWith(events, frameTime); }
    void frameWith(const std::vector<engine::InputEvent>& events, float dt) {
        app->input().beginFrame(events);
        app->frame(dt);
    }
    engine::World& world() { return app->world(); }

    // The object at `path` ("Root/Child"). A missing one fails the test where it is asked for (the
    // helper throws, so the test does not go on with a null object).
    engine::SceneObject& object(const std::string& path) {
        engine::SceneObject* o = world().findByPath(path);
        if (!o) throw std::runtime_error("no object at \"" + path + "\"");
        return *o;
    }
    // The first component of type T on the object at `path`; a missing object or component fails the
    // test as object() does.
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("the object at \"" + path + "\" has no " + std::string(T::kTypeName));
        return *c;
    }

    std::filesystem::path root, assetsDir, dataDir;
    std::unique_ptr<engine::Application> app;
    // The frame time of frames() and frameWith(): the game's own headless frame, unless a fixture whose
    // cases are written in other steps sets its own.
    float frameTime = kFrame;
};

}  // namespace testsupport
