/*
 * Runs the game frame by frame and swaps the scenes under it. frame() sets the clocks, takes
 * modules, world, scheduler and tweens through a fixed order, then carries out a scene load if one
 * is pending. Scene loads go through replaceScene, which reads the new scene in full before it
 * touches the old one. frame, replaceScene and quit share busy_: while it is set, hooks that call
 * back into them are refused, ignored or put off. The free functions at the end forward to the one
 * live Application held in g_app.
 */
#include "engine/runtime/application.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/io/scene_loader.h"
#include "engine/physics/physics_module.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sound.h"

namespace engine {
namespace {
Application* g_app = nullptr;

// Marks the world as being walked by the engine for as long as it lives (also when a hook throws).
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag instead of restoring its earlier value, so scopes must not nest: an inner
    // one would end the outer one's protection. Users therefore check busy_ before they make a
    // scope.
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;

private:
    bool& flag_;
};
}  // namespace

Application::Application(AppConfig config) : config_(std::move(config)) {
    assert(!g_app && "one application at a time");
    g_app = this;
    // Made current before a scene can be loaded, because a wait() in a sequence started by a
    // component finds its scheduler through Scheduler::current().
    Scheduler::setCurrent(&scheduler_);
    TweenManager::setCurrent(&tweens_);
    assets_ = std::make_unique<AssetDatabase>(config_.assetsDir);
    settings_.setDirectory(config_.dataDir);
    settings_.load();
    world_.provide(input_);
}

Application::~Application() {
    // Objects go first, while the scheduler, tweens and modules they unregister from still exist.
    world_.clearWithoutHooks();
    tweens_.killAll();
    // Each global is cleared only if it still points at this application's own object, so one that
    // was since pointed elsewhere is left alone.
    if (g_app == this) g_app = nullptr;
    if (Scheduler::current() == &scheduler_) Scheduler::setCurrent(nullptr);
    if (TweenManager::current() == &tweens_) TweenManager::setCurrent(nullptr);
}

Application& Application::current() {
    assert(g_app && "no running application");
    return *g_app;
}

Application* Application::currentOrNull() { return g_app; }

std::optional<std::string> Application::loadSceneList(const std::filesystem::path& file) {
    return readSceneList(file, sceneList_);
}

// With duplicate names the first entry wins; -1 means the name is not in the list.
int Application::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> Application::replaceScene(const std::filesystem::path& file, const std::string& name, int index,
                                                     bool reload, const std::function<void()>& beforeLive) {
    if (busy_) {
        std::string error = "Scene \"" + name + "\" not loaded: a scene cannot be replaced from a hook (request the load)";
        Log::warning(error);
        return error;
    }
    assets_->forgetUsedFiles();
    SceneLoader loader(*assets_);
    // Staged apart from the live world: a file that fails to load returns below with the old
    // scene, its name and sceneSerial_ unchanged.
    StagedScene staged = loader.loadFile(file);
    // Recorded before the error check, so that failed loads are counted as well. The refusal for
    // busy_ above leaves no record.
    recordLoad(name, index, staged.error, reload);
    if (!staged.ok()) return staged.error;
    for (auto& w : staged.warnings) Log::warning(w);
    BusyScope busy(busy_);
    // Modules hear of the unload while the old objects still exist, so they can let go of them in
    // good order.
    for (auto& m : modules_) m->beforeSceneUnload();
    world_.destroyAllExceptSurvivors();
    // Nothing made of the files as they were before a live reload is live any more.
    retired_.clear();
    if (beforeLive) beforeLive();
    // The name, index, file and serial change before the objects are adopted, so code that runs
    // during the adoption already reads the new scene's values.
    activeName_ = name;
    activeIndex_ = index;
    activeFile_ = file;
    ++sceneSerial_;
    world_.adopt(std::move(staged.objects));
    return std::nullopt;
}

std::optional<std::string> Application::reloadActiveSceneFromFiles(const std::function<void()>& beforeLive) {
    if (busy_) {
        std::string error = "Scene \"" + activeName_ + "\" not reloaded: a live reload runs between frames, never from a hook";
        Log::warning(error);
        return error;
    }
    if (activeFile_.empty()) return std::string("no scene is active; there is nothing to reload");
    // The live scene still points at the prototypes and assets read before: they stay until it goes.
    if (AssetDatabase::Retired old = assets_->reopen(); !old.empty()) retired_.push_back(std::move(old));
    auto error = replaceScene(activeFile_, activeName_, activeIndex_, true, beforeLive);
    // What the failed load read is referred to by nothing (its staged objects are gone): freed now
    // rather than kept with each broken save until a load works. The next lookups read the files again.
    if (error) (void)assets_->reopen();
    return error;
}

std::optional<std::string> Application::loadSceneNow(int buildIndex) {
    // A list of three scenes accepts 0 to 2. This check also keeps the indexing below within
    // bounds.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size()))
        return "Scene index " + std::to_string(buildIndex) + " is not in the scene list";
    const SceneEntry& e = sceneList_[buildIndex];
    return replaceScene(config_.assetsDir / e.file, e.name, buildIndex);
}

std::optional<std::string> Application::loadSceneFileNow(const std::filesystem::path& file) {
    // The scene is named after the file without folder or extension: scenes/level3.json becomes
    // "level3". Index -1 marks it as not from the list, which requestSceneReload relies on to go
    // back to the file.
    return replaceScene(file, file.stem().string(), -1);
}

void Application::recordLoad(const std::string& scene, int index, std::optional<std::string> error, bool reload) {
    if (error && !reload) ++failedLoads_;
    // framesRun_ goes up only after performSceneLoad, so a load at the end of the third frame is
    // recorded as 2, that frame's own index; one made between that frame and the next is recorded
    // as 3.
    sceneLoads_.push_back({framesRun_, scene, index, std::move(error), reload});
}

void Application::failActiveScene(const std::string& error) {
    // Not marked as a reload, so it adds to failedLoads_. The scene itself stays active.
    recordLoad(activeName_, activeIndex_, error);
}

void Application::requestSceneLoad(std::string_view name) {
    int index = buildIndexOf(name);
    // Checked at the time of the request, so an unknown name is recorded at once and leaves an
    // earlier valid request pending.
    if (index < 0) {
        std::string error = "Scene \"" + std::string(name) + "\" is not in the scene list";
        Log::warning(error);
        recordLoad(std::string(name), -1, error);
        return;
    }
    pendingLoad_ = index;
    // Setting one kind of request clears the other, so at most one of pendingLoad_ and
    // pendingFile_ holds a value.
    pendingFile_.reset();
}

void Application::requestSceneLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        std::string error = "Scene index " + std::to_string(buildIndex) + " is not in the scene list";
        Log::warning(error);
        // There is no name to record for an index outside the list, so index 7 is recorded as
        // "#7".
        recordLoad("#" + std::to_string(buildIndex), buildIndex, error);
        return;
    }
    pendingLoad_ = buildIndex;
    pendingFile_.reset();
}

void Application::requestSceneReload() {
    // A scene of the list is requested by index, which keeps its list name and build index; the
    // file path below would give it the file's stem and -1.
    if (activeIndex_ >= 0) {
        requestSceneLoad(activeIndex_);
        return;
    }
    if (activeFile_.empty()) {
        Log::warning("No scene is active; there is nothing to reload");
        return;
    }
    pendingFile_ = activeFile_;
    pendingLoad_.reset();
}

void Application::performSceneLoad() {
    std::optional<std::string> err;
    if (pendingLoad_) {
        const int index = *pendingLoad_;
        // Cleared before the load, not after: hooks of the incoming scene may request another
        // load, and clearing afterwards would lose it. Such a request waits for the end of the
        // next frame.
        pendingLoad_.reset();
        err = loadSceneNow(index);
    } else if (pendingFile_) {
        const std::filesystem::path file = std::move(*pendingFile_);
        pendingFile_.reset();
        err = loadSceneFileNow(file);
    }
    if (err) Log::warning("Scene load failed: " + *err);
}

void Application::frame(float dt, bool drawn) {
    // Does nothing once quit() has begun, or when a hook asks for a frame inside a frame or load;
    // time and frame counts then stay as they are.
    if (quit_ || busy_) return;
    {
        BusyScope busy(busy_);
        frameIndex_ = framesRun_;
        dt_ = dt;
        time_ += dt;
        world_.setClock({frameIndex_, time_, dt_, drawn});
        Log::setFrame(frameIndex_);
        world_.beginFrame();
        scheduler_.setTime(time_);
        // Time and frame must be set before anything can begin a wait. resumeDue takes only
        // entries from earlier frames, so a wait begun in the updates of frame 4 resumes in frame
        // 5 at the earliest, even with zero seconds.
        scheduler_.setFrame(frameIndex_);
        tweens_.setFrame(frameIndex_ + 1);
        // 1. input (already sampled by the loop owner into input_) and its routing
        for (auto& m : modules_) m->frameInput(dt);
        // 2. pending starts
        world_.runPendingStarts();
        // 3. physics and contacts
        for (auto& m : modules_) m->framePhysics(dt);
        // 4. updates
        world_.runUpdates();
        // 5. sequences and delayed calls
        scheduler_.resumeDue();
        // 6. tweens
        tweens_.advance(dt);
        // 7. cameras and rendering
        for (auto& m : modules_) m->frameRender(dt);
        // 8. destructions, then a requested scene load (which guards itself, as a load between frames does)
        world_.processDestroys();
    }
    // Must stay outside the block above: with busy_ still set, replaceScene would refuse the load.
    performSceneLoad();
    ++framesRun_;
}

void Application::quit(const std::function<void()>& beforeDestroy) {
    // Marked first: a hook that asks to quit again (or runs a frame) while quitting does nothing.
    if (quit_) return;
    if (busy_) {
        // quit_ stays false here, so the loop owner's later call still does the whole work.
        requestQuit();
        return;
    }
    quit_ = true;
    BusyScope busy(busy_);
    world_.runQuitHooks();
    // Saved after the quit hooks, so that settings they change are written too.
    settings_.save();
    if (beforeDestroy) beforeDestroy();
    for (auto& m : modules_) m->beforeSceneUnload();
    world_.destroyAll();
}

std::optional<std::string> Application::editField(Component& c, std::string_view field, const Json& value) {
    const FieldInfo* f = c.typeInfo().field(field);
    if (!f) return c.typeInfo().name + " has no field \"" + std::string(field) + "\"";
    // On an error onEdit is not called. Object paths in the value are looked up among the world's
    // current objects.
    if (auto err = loadFieldLive(c, *f, value, world_.objects(), *assets_)) return err;
    c.onEdit();
    return std::nullopt;
}

void Application::endStuckRun(std::string why) {
    // Only the first reason is kept and warned about, so a component may report the same dead end
    // every frame.
    if (stuckReason_) return;
    Log::warning(why);
    stuckReason_ = std::move(why);
    requestQuit();
}

namespace Time {
float deltaTime() { return Application::current().deltaTime(); }
double time() { return Application::current().time(); }
int64_t frameCount() { return Application::current().frameIndex(); }
}  // namespace Time

namespace SceneManager {
void loadScene(std::string_view name) { Application::current().requestSceneLoad(name); }
void loadScene(int buildIndex) { Application::current().requestSceneLoad(buildIndex); }
int activeSceneBuildIndex() { return Application::current().activeBuildIndex(); }
const std::string& activeSceneName() { return Application::current().activeSceneName(); }
void reloadActiveScene() { Application::current().requestSceneReload(); }
void failActiveScene(const std::string& error) { Application::current().failActiveScene(error); }
}  // namespace SceneManager

SceneObject& instantiate(const SceneObject& source, std::optional<Vector3> position, std::optional<Quaternion> rotation,
                         SceneObject* parent) {
    return Application::current().world().instantiate(source, position, rotation, parent);
}
void destroy(SceneObject& object) { Application::current().world().destroy(object); }
void dontDestroyOnLoad(SceneObject& object) { Application::current().world().dontDestroyOnLoad(object); }
SceneObject* findWithTag(std::string_view tag) { return Application::current().world().findWithTag(tag); }
SettingsStore& settings() { return Application::current().settings(); }
void requestQuit() { Application::current().requestQuit(); }
void endStuckRun(const std::string& why) { Application::current().endStuckRun(why); }
const std::filesystem::path& persistentDataPath() { return Application::current().config().dataDir; }
void setTargetFrameRate(int fps) {
    // Unlike most of its neighbours this may be called with no application, and then does nothing.
    if (Application* app = Application::currentOrNull()) app->setTargetFrameRate(fps);
}

Input& input() { return Application::current().input(); }
Haptics* haptics() {
    Application* app = Application::currentOrNull();
    return app ? app->module<Haptics>() : nullptr;
}
Sound* sound() {
    Application* app = Application::currentOrNull();
    return app ? app->module<Sound>() : nullptr;
}
AnalyticsService* analytics() {
    Application* app = Application::currentOrNull();
    if (!app) return nullptr;
    // Modules are found by the type they were added as, so a file-backed service is not found
    // under its base type and has to be asked for by its own.
    if (auto* f = app->module<FileAnalyticsService>()) return f;
    return app->module<AnalyticsService>();
}
void playSound(SoundEffect effect) {
    if (Sound* s = sound()) s->play(effect);
}

namespace Physics {
bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit) {
    Application* app = Application::currentOrNull();
    PhysicsModule* m = app ? app->module<PhysicsModule>() : nullptr;
    // Without an application or a physics module the result is false and hit is left untouched.
    return m && m->raycast(origin, direction, length, hit);
}
}  // namespace Physics

}  // namespace engine
