#include "app/live_reload.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/scene_loader.h"
#include "engine/runtime/application.h"
#include "engine/ui/text.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int signal) {
    g_interrupted = 1;
    std::signal(signal, SIG_DFL);  // a second one ends the run at once
}

// The panel, in the look of the level's own layers (a dark blue plate, white bold text, a coral title),
// on a canvas above all of them. Its texts are filled in by showError.
const char* const kPanel = R"({ "objects": [
  { "name": "LiveReloadError",
    "components": [ { "type": "Canvas", "screenMatchMode": "Expand", "sortingOrder": 1000 } ],
    "children": [
      { "name": "Panel",
        "components": [ { "type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                          "anchoredPosition": [0, -40], "sizeDelta": [-60, 620] },
                        { "type": "Image", "color": "#10142aeb", "raycastTarget": false } ],
        "children": [
          { "name": "Title",
            "components": [ { "type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                              "anchoredPosition": [0, -30], "sizeDelta": [-80, 90] },
                            { "type": "Text", "text": "", "fontSize": 64, "color": "#ff7a6b", "bestFit": true, "minFontSize": 36,
                              "alignment": "MiddleLeft" } ] },
          { "name": "Message",
            "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                              "anchoredPosition": [0, -5], "sizeDelta": [-80, -250] },
                            { "type": "Text", "text": "", "fontSize": 44, "color": "#ffffff", "bestFit": true, "minFontSize": 20,
                              "alignment": "UpperLeft" } ] },
          { "name": "Hint",
            "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                              "anchoredPosition": [0, 30], "sizeDelta": [-80, 60] },
                            { "type": "Text", "text": "The level plays on as it was. Save a fix to reload it.", "fontSize": 36,
                              "color": "#aab4d8", "bestFit": true, "minFontSize": 20, "alignment": "MiddleLeft" } ] } ] } ] } ] })";

engine::Text* textOf(engine::SceneObject& panel, const char* path) {
    for (size_t i = 0; i < panel.childCount(); ++i) {
        engine::SceneObject* plate = panel.child(i);
        for (size_t j = 0; j < plate->childCount(); ++j)
            if (plate->child(j)->name() == path) return plate->child(j)->getComponent<engine::Text>();
    }
    return nullptr;
}

}  // namespace

LiveReload::LiveReload(engine::Application& app, Setup setup) : app_(app), setup_(std::move(setup)) {
    if (!setup_.clock) {
        const auto t0 = std::chrono::steady_clock::now();
        setup_.clock = [t0] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    }
    nextLook_ = setup_.clock() + kLookEvery;
}

void LiveReload::endRunOnInterrupt() {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool LiveReload::interrupted() { return g_interrupted != 0; }

engine::SceneObject* LiveReload::errorPanel() const { return panel_.get(); }

void LiveReload::say(const std::string& line) const {
    engine::Log::info(line);
    // The log echoes its information lines only when verbose; a designer at the console wants these.
    if (setup_.console && !engine::Log::verbose()) std::fprintf(stderr, "indigo-run: %s\n", line.c_str());
}

std::string LiveReload::shortName(const std::filesystem::path& p) const {
    std::error_code ec;
    const std::filesystem::path rel = std::filesystem::relative(p, app_.assets().root(), ec);
    return ec || rel.empty() || *rel.begin() == ".." ? p.string() : rel.generic_string();
}

void LiveReload::watchActiveScene(bool reloaded) {
    // A scene the game loaded itself is a level beginning; a reload begins that level again.
    if (!reloaded) {
        levelStart_ = app_.settings().values();
        levelStartSaved_ = app_.settings().savedValues();
    }
    sceneSerial_ = app_.sceneSerial();
    std::set<std::filesystem::path> files = app_.assets().usedFiles();
    files.insert(app_.activeSceneFile());
    stamps_.watch(files);
    settling_.reset();
    say("--watch: watching the " + std::to_string(files.size()) + " files of \"" + app_.activeSceneName() + "\"");
}

void LiveReload::betweenFrames() {
    if (interrupted()) app_.requestQuit();
    // A scene went live (the first, a won level's next, a reload): its files are the ones to watch.
    if (app_.sceneSerial() != sceneSerial_) watchActiveScene(false);
    // One of the game's own loads failed (the files were saved broken before it read them): the level
    // it left plays on, as after a failed reload.
    if (app_.sceneLoads().total() != loadsSeen_) {
        loadsSeen_ = app_.sceneLoads().total();
        const auto& l = app_.sceneLoads().back();
        if (l.error && !l.reload) {
            std::filesystem::path file;
            if (l.buildIndex >= 0 && l.buildIndex < static_cast<int>(app_.sceneList().size()))
                file = app_.assets().root() / app_.sceneList()[static_cast<size_t>(l.buildIndex)].file;
            const std::vector<std::filesystem::path>& watched = stamps_.paths();
            watchWhileBroken({watched.begin(), watched.end()}, file);
            showError("\"" + l.scene + "\" did not load", *l.error);
        }
    }
    const double now = setup_.clock();
    if (now < nextLook_) return;
    nextLook_ = now + kLookEvery;
    std::vector<engine::FileStamps::Stamp> look = stamps_.look();
    if (look == stamps_.baseline()) {
        settling_.reset();
        return;
    }
    // Still being written, or written just now: once more before it counts.
    if (!settling_ || *settling_ != look) {
        settling_ = std::move(look);
        return;
    }
    settling_.reset();
    reload(look);
}

void LiveReload::reload(const std::vector<engine::FileStamps::Stamp>& look) {
    std::string what;
    for (const auto& p : stamps_.differing(look)) what += (what.empty() ? "" : ", ") + shortName(p);
    const std::string scene = app_.activeSceneName();
    const std::vector<std::filesystem::path> watched = stamps_.paths();
    const std::set<std::filesystem::path> before(watched.begin(), watched.end());
    auto restart = [this] {
        engine::SettingsStore& store = app_.settings();
        // Its file too: a win saves the next level's progress at once, and a run that ends (or dies)
        // after the restart would keep it, as would what reads the saved total (the banked money).
        if (store.savedValues() != levelStartSaved_) {
            store.deleteAll();
            for (const auto& [key, value] : levelStartSaved_) store.setInt(key, value);
            store.save();
        }
        store.deleteAll();
        for (const auto& [key, value] : levelStart_) store.setInt(key, value);
    };
    if (auto err = app_.reloadActiveSceneFromFiles(restart)) {
        engine::Log::warning("--watch: \"" + scene + "\" was not reloaded (" + what + " changed): " + *err);
        loadsSeen_ = app_.sceneLoads().total();
        watchWhileBroken(before, {});
        stamps_.assume(watched, look);
        showError("\"" + app_.activeSceneName() + "\" was not reloaded", *err);
        return;
    }
    say("--watch: reloaded \"" + scene + "\" (" + what + " changed)");
    loadsSeen_ = app_.sceneLoads().total();
    // The files as they were looked at before the load read them: a save during the load still counts.
    watchActiveScene(true);
    stamps_.assume(watched, look);
}

void LiveReload::watchWhileBroken(const std::set<std::filesystem::path>& before, const std::filesystem::path& also) {
    // The scene plays on as it was. What it was made of stays watched, with what the failed load
    // read and the asset folders (a file it named may be created next).
    std::set<std::filesystem::path> files = before;
    files.insert(app_.assets().usedFiles().begin(), app_.assets().usedFiles().end());
    if (!also.empty()) files.insert(also);
    std::error_code ec;
    files.insert(app_.assets().root());
    for (auto it = std::filesystem::recursive_directory_iterator(app_.assets().root(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) files.insert(it->path());
    // What was watched keeps its baseline: a save not yet taken still counts (the game's own loads read
    // through the asset cache and its index, not the files as they are now). A change under way settles on.
    const std::vector<std::filesystem::path> watched = stamps_.paths();
    const std::vector<engine::FileStamps::Stamp> baseline = stamps_.baseline();
    stamps_.watch(files);
    stamps_.assume(watched, baseline);
}

void LiveReload::showError(const std::string& title, const std::string& error) {
    // Paths inside the assets are shown from there: the place in the file is what a designer needs.
    std::string message = error;
    const std::string root = app_.assets().root().string() + "/";
    for (size_t at; (at = message.find(root)) != std::string::npos;) message.erase(at, root.size());
    if (!panel_) {
        engine::SceneLoader loader(app_.assets());
        engine::StagedScene staged = loader.loadScene(engine::Json::parse(kPanel), "the live reload's error panel");
        if (!staged.ok()) {
            engine::Log::warning("--watch: the error panel cannot be made: " + *staged.error);
            return;
        }
        panel_ = engine::Ref<engine::SceneObject>(app_.world().adopt(std::move(staged.objects)));
    }
    if (engine::Text* t = textOf(*panel_, "Title")) t->setText(title);
    if (engine::Text* t = textOf(*panel_, "Message")) t->setText(message);
}

}  // namespace app
