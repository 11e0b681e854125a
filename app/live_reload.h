#pragma once
// --watch: the level being played restarts from its files as soon as one of them is saved.
//
// Between frames, every kLookEvery seconds of wall time, it looks (one stat each, nothing read) at the
// files the active scene was made of: its scene file and every template and asset file (materials,
// configuration assets, ...) that the asset database resolved for it. Once a change has stood still
// for one look (an editor that writes a file in two steps is not caught half way), the scene is loaded
// again from the files as they are now (Application::reloadActiveSceneFromFiles), so that a save shows
// within about a quarter of a second. A file that fails to load leaves the level running as it was: the
// error goes to the log and onto the screen, in a panel of the game's UI over everything else, until a
// reload (or any scene load) succeeds. While it is shown, the files that the failed load read and the
// asset folders are watched too: a template the scene names and lacks counts once it is created.
// A scene load of the game's own that fails (a won level's next, a restart) is shown and watched the
// same way, the level it left playing on; a fix saved then restarts that level.
//
// A restart plays the same level again from where it began: the settings store (the level reached, the
// banked total, ...) and its file are put back as they stood when the scene went live, so a level won a
// moment ago, its progress already moved on, is not followed by the next level's content in this level's
// scene, nor kept on disk by a run that ends after the restart.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/io/file_stamps.h"

namespace engine {
class Application;
class SceneObject;
}  // namespace engine

namespace app {

class LiveReload {
public:
    static constexpr double kLookEvery = 0.1;

    struct Setup {
        std::function<double()> clock;  // seconds of wall time; a steady clock when empty
        bool console = true;            // say what it does on standard error (the log has it either way)
    };
    LiveReload(engine::Application& app, Setup setup);
    explicit LiveReload(engine::Application& app) : LiveReload(app, Setup{}) {}

    // Called before every frame, never inside one: looks at the files when a look is due and reloads.
    void betweenFrames();
    // The paths watched now.
    const std::vector<std::filesystem::path>& watched() const { return stamps_.paths(); }
    // The panel that shows the last failed reload, or nullptr.
    engine::SceneObject* errorPanel() const;

    // A run without a window that watches ends at SIGINT or SIGTERM as it ends at its last frame (the
    // report written); a second one ends it at once.
    static void endRunOnInterrupt();
    static bool interrupted();

private:
    void watchActiveScene(bool reloaded);
    void reload(const std::vector<engine::FileStamps::Stamp>& look);
    // Watches what the scene was made of, what a failed load read (and `also`) and the asset folders.
    void watchWhileBroken(const std::set<std::filesystem::path>& before, const std::filesystem::path& also);
    void showError(const std::string& title, const std::string& error);
    std::string shortName(const std::filesystem::path& p) const;
    void say(const std::string& line) const;

    engine::Application& app_;
    Setup setup_;
    engine::FileStamps stamps_;
    uint64_t sceneSerial_ = 0;
    uint64_t loadsSeen_ = 0;  // scene load records looked at
    double nextLook_ = 0;
    std::optional<std::vector<engine::FileStamps::Stamp>> settling_;  // a change seen, waiting to stand still
    engine::Ref<engine::SceneObject> panel_;
    // The settings store when the scene went live: its values, and what its file held then.
    std::map<std::string, int32_t> levelStart_, levelStartSaved_;
};

}  // namespace app
