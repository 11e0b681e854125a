#pragma once
// The application: the layer above every other part of the engine that ties them together. Game
// components do not include it; they use engine/runtime/game.h. It owns the world, the timing machinery, the settings store, assets and modules,
// runs the frame in the fixed order of docs/engine.md, loads scenes and quits.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/runtime/game.h"
#include "engine/core/module.h"
#include "engine/core/recent_list.h"
#include "engine/core/world.h"
#include "engine/io/asset_database.h"
#include "engine/io/scene_list.h"
#include "engine/io/settings_store.h"
#include "engine/platform/input.h"
#include "engine/timing/scheduler.h"
#include "engine/timing/tween.h"

namespace engine {

struct AppConfig {
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
    bool headless = true;
};


class Application {
public:
    explicit Application(AppConfig config);
    ~Application();
    Application(const Application&) = delete;

    static Application& current();
    static Application* currentOrNull();

    World& world() { return world_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenManager& tweens() { return tweens_; }
    SettingsStore& settings() { return settings_; }
    AssetDatabase& assets() { return *assets_; }
    Input& input() { return input_; }
    const AppConfig& config() const { return config_; }

    // Installs a module on the world (which hands it out by its type M) and runs it in the frame's steps.
    template <class M>
    M& addModule(std::unique_ptr<M> m) {
        M& ref = *m;
        modules_.push_back(std::move(m));
        world_.install(ref);
        return ref;
    }
    template <class M>
    M* module() const {
        return world_.service<M>();
    }

    // The scene list (scenes.json): {"scenes": [{"name": "...", "file": "scenes/x.json"}, ...]}.
    // Returns an error message, or nothing on success.
    [[nodiscard]] std::optional<std::string> loadSceneList(const std::filesystem::path& file);
    const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
    int buildIndexOf(std::string_view name) const;

    // Loads a scene at once (start-up and tests). Returns an error message on failure; the current
    // scene then stays as it was. From a hook (during a frame or another load) it is refused: the
    // engine is still walking the objects it would free; requestSceneLoad is the way.
    [[nodiscard]] std::optional<std::string> loadSceneNow(int buildIndex);
    [[nodiscard]] std::optional<std::string> loadSceneFileNow(const std::filesystem::path& file);
    // The scene loads of the run (the newest ones kept; total() counts all, the first included), with
    // the frame at whose end each happened (0 for loads before the first frame) and the error of a load
    // that failed (the scene then stayed as it was). A request naming no scene of the list counts as a
    // failed load.
    struct SceneLoadRecord {
        int64_t frame = 0;
        std::string scene;
        int buildIndex = -1;
        std::optional<std::string> error;
        bool reload = false;  // a live reload from edited files (reloadActiveSceneFromFiles)
    };
    const RecentList<SceneLoadRecord>& sceneLoads() const { return sceneLoads_; }
    // Failed loads, failed live reloads excepted (after those the scene plays on as it was).
    size_t failedSceneLoads() const { return failedLoads_; }
    // Counts the scenes made live: what follows the scene (and not the records of loads) keys on it.
    uint64_t sceneSerial() const { return sceneSerial_; }
    // Scene loads asked for during a frame happen at its end. Unknown names and indices are logged
    // warnings and load nothing.
    void requestSceneLoad(std::string_view name);
    void requestSceneLoad(int buildIndex);
    // Loads the active scene again at the end of the frame, from the file it came from: a scene of the
    // list by its build index, a scene started from a file (build index -1) from that file.
    void requestSceneReload();
    // The scene just loaded cannot be played (its level names nothing to play, its lists name no scene):
    // recorded as a failed load of it, which ends a run without a window and is shown in a window.
    void failActiveScene(const std::string& error);
    const std::string& activeSceneName() const { return activeName_; }
    int activeBuildIndex() const { return activeIndex_; }
    // The file the active scene was read from (empty before the first load).
    const std::filesystem::path& activeSceneFile() const { return activeFile_; }
    // Loads the active scene again, at once, from its file and every template and asset file as they
    // are now (the asset database reads them anew): a live reload, recorded as one. Between frames only
    // (refused from a hook). A reload that fails leaves the scene as it was and running, and is not a
    // failed load of the run; what the old scene was made of stays until a scene load replaces it.
    // `beforeLive` runs once the old scene is gone and before the new one is made live (a reload that
    // works only).
    [[nodiscard]] std::optional<std::string> reloadActiveSceneFromFiles(const std::function<void()>& beforeLive = {});

    // One frame of `dt` seconds (ignored when asked for from inside a frame). A frame that is not
    // `drawn` runs every step, but the renderer draws no picture in it (FrameClock::drawn).
    void frame(float dt, bool drawn = true);
    int64_t frameIndex() const { return frameIndex_; }
    int64_t framesRun() const { return framesRun_; }
    double time() const { return time_; }
    float deltaTime() const { return dt_; }

    // Quit: asked for by game code, carried out by the loop owner through quit().
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The game can no longer progress (a level that can never end): the reason is warned about and
    // kept, and the run ends as a quit would end it; a headless run then fails, naming it.
    void endStuckRun(std::string why);
    const std::optional<std::string>& stuckReason() const { return stuckReason_; }
    // onQuit on every component, then the settings store is saved, then `beforeDestroy` runs (the
    // report's dumps), then every object is destroyed. Asked for from a hook (inside a frame or a
    // load), it only requests the quit (the loop owner carries it out after the frame).
    void quit(const std::function<void()>& beforeDestroy = {});
    bool hasQuit() const { return quit_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Edits a reflected field by name (inspector, tests) and calls onEdit. References are object paths.
    [[nodiscard]] std::optional<std::string> editField(Component& c, std::string_view field, const nlohmann::json& value);

private:
    void performSceneLoad();
    [[nodiscard]] std::optional<std::string> replaceScene(const std::filesystem::path& file, const std::string& name, int index,
                                                          bool reload = false, const std::function<void()>& beforeLive = {});

    AppConfig config_;
    Scheduler scheduler_;
    TweenManager tweens_;
    SettingsStore settings_;
    Input input_;
    std::unique_ptr<AssetDatabase> assets_;
    // Templates and assets of the files before live reloads, kept while the scene made of them lives.
    std::vector<AssetDatabase::Retired> retired_;
    std::vector<std::unique_ptr<Module>> modules_;
    World world_;  // declared last: destroyed first, while the scheduler and modules still exist

    std::vector<SceneEntry> sceneList_;
    RecentList<SceneLoadRecord> sceneLoads_;
    size_t failedLoads_ = 0;
    uint64_t sceneSerial_ = 0;
    void recordLoad(const std::string& scene, int index, std::optional<std::string> error, bool reload = false);
    std::string activeName_;
    int activeIndex_ = -1;
    std::filesystem::path activeFile_;
    // The load asked for during a frame (the last request wins): a build index, or a scene file.
    std::optional<int> pendingLoad_;
    std::optional<std::filesystem::path> pendingFile_;
    int64_t frameIndex_ = 0;
    int64_t framesRun_ = 0;
    double time_ = 0;
    float dt_ = 0;
    bool quitRequested_ = false;
    bool quit_ = false;
    std::optional<std::string> stuckReason_;
    bool busy_ = false;  // a frame or a scene load is running hooks over the world
    int targetFrameRate_ = -1;
};

}  // namespace engine
