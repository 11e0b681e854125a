#include "app/app.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/balance.h"
#include "app/frame_loop.h"
#include "app/run_report.h"
#if INDIGO_INSPECTOR
#include "app/inspector.h"
#endif
#include "app/level_results.h"
#include "app/live_reload.h"
#include "app/plan.h"
#include "app/screen.h"
#include "engine/platform/browser.h"
#include "engine/platform/display.h"
#include "engine/render/gl/render_module.h"
#include "engine/runtime/application.h"
#include "engine/runtime/standard_modules.h"
#include "game/game_types.h"
#include "game/level_order.h"
#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/scene_object.h"
#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/io/data_dir.h"
#include "engine/io/input_timeline.h"
#include "engine/io/scene_list.h"
#include "engine/io/scene_loader.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/audio_output.h"
#include "engine/platform/sound.h"
#include "engine/core/reflection.h"

namespace app {
namespace {

// Prints the message to stderr and hands back exit code 2, so that callers can write "return
// fail(...)". Code 1 is kept for a failed check or a scene that did not load.
int fail(const std::string& message) {
    std::fprintf(stderr, "indigo-run: %s\n", message.c_str());
    return 2;
}

// Whether a file could be written where a flag names it, asked before the run so that a typo does not
// cost the whole run: the path is not a directory, its directory exists, and both allow writing.
std::optional<std::string> writableFile(const std::string& flag, const std::filesystem::path& file) {
    // The calls below take an error code so that a path that cannot be examined gives an answer of
    // false instead of throwing out of the set-up.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return flag + ": " + file.string() + " is a directory, not a file";
    std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!std::filesystem::is_directory(dir, ec)) return flag + ": the directory " + dir.string() + " does not exist";
    // An existing file is opened for overwriting and needs write permission itself; a new one
    // needs write permission on the directory it will be created in. A bare file name has an empty
    // parent path, hence the "." above.
    if (std::filesystem::exists(file, ec) ? ::access(file.c_str(), W_OK) != 0 : ::access(dir.c_str(), W_OK) != 0)
        return flag + ": " + file.string() + " cannot be written (" + std::error_code(errno, std::generic_category()).message() + ")";
    return std::nullopt;
}

// The assets directory named by --assets (or the game's own): what is wrong with it, if anything.
std::optional<std::string> assetsDirProblem(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return std::nullopt;
    if (std::filesystem::exists(dir, ec)) return "the assets directory " + dir.string() + " is a file, not a directory";
    return "the assets directory " + dir.string() + " does not exist";
}

// The data directory a run saves its progress in, made if it is not there yet: asked before the run, as
// for the files above, so that a run does not play to its end to find that nothing could be saved.
std::optional<std::string> usableDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
        return "--data-dir: " + dir.string() + " is a file, not a directory";
    if (!std::filesystem::is_directory(dir, ec) && !std::filesystem::create_directories(dir, ec))
        return "--data-dir: cannot make " + dir.string() + " (" + ec.message() + ")";
    if (::access(dir.c_str(), W_OK) != 0)
        return "--data-dir: " + dir.string() + " cannot be written (" + std::error_code(errno, std::generic_category()).message() + ")";
    return std::nullopt;
}

// Names the registered types as "A, B, C". A type counts as a component when it has a
// createComponent function; true lists those, false lists the rest.
std::string typeList(bool components) {
    std::string list;
    for (auto& n : engine::TypeRegistry::instance().names()) {
        const engine::TypeInfo* t = engine::TypeRegistry::instance().find(n);
        if (t && static_cast<bool>(t->createComponent) == components) list += (list.empty() ? "" : ", ") + n;
    }
    return list;
}

// Asks the log for its total instead of counting entries(), since that list can drop old entries
// in a long run.
size_t warningCount() { return static_cast<size_t>(engine::Log::total(engine::LogLevel::Warning)); }

// Opening empties an existing file, so its old content is gone even if the write then fails.
// Returns false if the file does not open or the stream reports an error after the output.
bool writeJson(const std::filesystem::path& file, const engine::Json& j) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << j.dump(2) << '\n';
    return static_cast<bool>(out);
}

// --check: every scene, template and asset loaded, every error and warning listed.
int runCheck(const std::filesystem::path& assetsDir, const std::optional<std::filesystem::path>& scenesFile) {
    std::error_code ec;
    if (auto err = assetsDirProblem(assetsDir)) return fail(*err);
    game::registerGameTypes();
    engine::Log::setEcho(false);
    engine::Log::clear();
    std::vector<std::string> errors, warnings;
    engine::AssetDatabase assets(assetsDir);
    for (auto& p : assets.problems()) errors.push_back(p);

    std::vector<engine::SceneEntry> list;
    std::filesystem::path listFile = scenesFile ? *scenesFile : assetsDir / "scenes.json";
    if (auto err = engine::readSceneList(listFile, list)) errors.push_back(*err);
    std::vector<std::filesystem::path> sceneFiles;
    for (auto& e : list) sceneFiles.push_back(assetsDir / e.file);
    // Scene files that the list does not name are checked too: they are a level in the making.
    std::vector<std::filesystem::path> unlisted;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir / "scenes", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) unlisted.push_back(it->path());
    std::sort(unlisted.begin(), unlisted.end());
    for (auto& f : unlisted) {
        bool listed = false;
        for (auto& s : sceneFiles) listed = listed || std::filesystem::equivalent(s, f, ec);
        if (!listed) sceneFiles.push_back(f);
    }
    size_t scenes = 0;
    // The listed scenes stay staged: the level order is checked across them.
    std::vector<engine::StagedScene> listedScenes;
    for (auto& f : sceneFiles) {
        engine::SceneLoader loader(assets);
        engine::StagedScene staged = loader.loadFile(f);
        ++scenes;
        if (staged.error) errors.push_back(*staged.error);
        for (auto& w : staged.warnings) warnings.push_back(w);
        if (listedScenes.size() < list.size()) listedScenes.push_back(std::move(staged));
    }
    std::vector<game::CheckedScene> levelOrder;
    for (size_t i = 0; i < list.size(); ++i)
        levelOrder.push_back({list[i].name, sceneFiles[i], listedScenes[i].ok() ? &listedScenes[i] : nullptr});
    for (auto& e : game::checkLevelOrder(assets, levelOrder, listFile)) errors.push_back(e);
    size_t templates = 0, assetCount = 0;
    for (auto& name : assets.templateNames()) {
        std::string error;
        ++templates;
        if (!assets.templateFor(name, error)) errors.push_back(error);
    }
    for (auto& name : assets.assetNames()) {
        std::string error;
        ++assetCount;
        if (!assets.asset("", name, error)) errors.push_back(error);
    }
    // Lint findings of templates (and anything else the loaders warned about) went to the log.
    for (auto& e : engine::Log::entries())
        if (e.level == engine::LogLevel::Warning) warnings.push_back(e.text);
    // An error met twice (an asset a scene refers to, then on its own) is listed once.
    auto unique = [](std::vector<std::string>& v) {
        std::vector<std::string> out;
        std::set<std::string> seen;
        for (auto& s : v)
            if (seen.insert(s).second) out.push_back(s);
        v = std::move(out);
    };
    unique(errors);
    unique(warnings);
    for (auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    for (auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    std::fprintf(stderr, "indigo-run --check: %zu scenes, %zu templates, %zu assets: %zu errors, %zu warnings\n", scenes,
                 templates, assetCount, errors.size(), warnings.size());
    return errors.empty() ? 0 : 1;
}

// Everything a run holds from its set-up to its report. A browser runs a window's frames from its own
// loop after main has given control back, so the session lives on the heap, never in run()'s frame.
struct Session {
    Options o;
    bool window = false;
    engine::InputTimeline timeline;
    engine::InputTimeline recorded;
    // The display outlives the application: the renderer's GL objects die with the application's
    // modules, while the context is still current.
    std::unique_ptr<engine::Display> display;
    // The audio device outlives the application too: the sound module's backend points at it.
    std::unique_ptr<engine::AudioOutput> audio;
    std::unique_ptr<engine::Application> application;
    engine::Haptics* haptics = nullptr;
    engine::Sound* sound = nullptr;
    engine::AnalyticsService* analytics = nullptr;
    engine::gl::RenderModule* render = nullptr;
    std::unique_ptr<WindowOverlay> inspector;
    std::unique_ptr<WindowLoop> loop;
    std::vector<std::string> captureErrors;
    std::filesystem::path assetsDir;
    std::optional<AutoPlayer> autoplayer;  // made once the seed is known
    std::unique_ptr<LiveReload> watch;      // --watch
    LevelResults levelResults;
    std::optional<PlanRecorder> plan;  // with --trace
    int soakReported = 0;  // levels won when the soak last looked

    RunLimits limits() {
        RunLimits l{o.dt, o.frames, o.untilComplete, o.untilOutcome, o.autoplay && autoplayer ? &*autoplayer : nullptr, {}};
        if (watch) {
            l.beforeFrame = [w = watch.get()] { w->betweenFrames(); };
            l.playOnFailedLoads = true;
        }
        return l;
    }
};

// A window plays on until it is closed; runs without one end with the level (or the levels asked for,
// within three minutes of game time each). One that watches its files plays on as a window does, until
// --frames or an interrupt.
void endWithoutWindow(Options& o) {
    o.headless = o.headless || !o.offscreen;
    if (o.levels) {
        o.untilComplete = false;
        if (!o.frames) o.frames = static_cast<int64_t>(*o.levels) * 60 * 180;
    } else if (!o.frames && !o.untilComplete && !o.untilOutcome && !o.watch) {
        o.untilComplete = true;
    }
}

// What a run does before any set-up: --help, --balance and --check end here; a flag's bad argument,
// a file that could not be written, an unreadable input or an unknown --dump type end the run here too.
std::optional<int> readCommandLine(Session& s, const std::vector<std::string>& args) {
    Options& o = s.o;
    if (auto err = parseOptions(args, o)) return fail(*err);
    engine::Log::setVerbose(o.verbose);
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.balance || o.plan) {
        BalanceOptions b;
        b.firstLevel = o.balance ? o.balance->first : *o.plan;
        b.lastLevel = o.balance ? o.balance->second : *o.plan;
        b.players = o.players;
        b.runs = o.runs.value_or(12);
        b.jobs = o.jobs;
        if (o.out) b.outDir = *o.out;
        b.assetsDir = std::filesystem::absolute(o.assets ? *o.assets : std::filesystem::path(INDIGO_SOURCE_ASSETS));
        if (o.balance) return runBalance(b);
        if (auto err = writableFile("--out", *o.out)) return fail(*err);
        if (auto err = assetsDirProblem(b.assetsDir)) return fail(*err);
        return runPlan(b, *o.out);
    }
    if (o.check) return runCheck(o.assets ? *o.assets : std::filesystem::path(INDIGO_SOURCE_ASSETS), o.scenes);
    // A page's files are packed into it: nothing there is saved while it plays.
    if (o.watch && engine::browser::hostRunsFrames()) return fail("--watch needs a desktop run: a page's files never change");
    if (o.report)
        if (auto err = writableFile("--report", *o.report)) return fail(*err);
    if (o.record)
        if (auto err = writableFile("--record", *o.record)) return fail(*err);
    if (o.trace)
        if (auto err = writableFile("--trace", *o.trace)) return fail(*err);
    for (const Capture& c : o.captures)
        if (auto err = writableFile("--capture", c.file)) return fail(*err);
    if (o.dataDir)
        if (auto err = usableDataDir(*o.dataDir)) return fail(*err);
    s.window = !o.headless && !o.offscreen;
    if (s.window && !displayAvailable()) {
        std::fprintf(stderr, "indigo-run: no display to open a window on; running headless\n");
        s.window = false;
        o.headless = true;
    }
    if (!s.window) endWithoutWindow(o);

    s.assetsDir = o.assets ? *o.assets : std::filesystem::path(INDIGO_SOURCE_ASSETS);
    if (auto err = assetsDirProblem(s.assetsDir)) return fail(*err);
    if (o.input)
        if (auto err = engine::InputTimeline::load(*o.input, s.timeline)) return fail(*err);

    game::registerGameTypes();
    for (auto& t : o.dumps)
        if (!engine::TypeRegistry::instance().find(t))
            return fail("--dump: no component type named \"" + t + "\"" +
                        engine::didYouMean(t, engine::TypeRegistry::instance().names()) + " (types: " + typeList(true) + ")");
    engine::Random::seed(o.seed ? *o.seed : 1);
    s.autoplayer.emplace(o.seed ? *o.seed : 1, *findPlayerModel(o.player.value_or("expert")));
    if (o.trace && s.window) return fail("--trace needs a run without a window (--headless or --offscreen)");
    if (o.trace) s.plan.emplace();
    return std::nullopt;
}

// The window or the offscreen picture, and the window's sound device. A window that cannot be opened
// falls back to a headless run; an offscreen picture that cannot be made ends the run.
std::optional<int> openDisplayAndAudio(Session& s) {
    Options& o = s.o;
    std::string displayError;
    if (s.window) {
        s.display = engine::openWindow({}, displayError);
        if (!s.display) {
            std::fprintf(stderr, "indigo-run: %s; running headless\n", displayError.c_str());
            s.window = false;
            endWithoutWindow(o);
        }
    }
    if (o.offscreen) {
        engine::Vector2 logical = s.timeline.screen() ? *s.timeline.screen() : engine::Vector2{1080, 1920};
        std::pair<int, int> px = o.size ? *o.size : std::pair<int, int>{static_cast<int>(logical.x), static_cast<int>(logical.y)};
        s.display = engine::openOffscreen(px.first, px.second, displayError);
        if (!s.display) return fail("cannot render offscreen: " + displayError);
    }
    // Sound plays in the window only: headless and offscreen runs record what the game asked for.
    if (s.window) {
        std::string audioError;
        s.audio = engine::openAudio(audioError);
        if (!s.audio) std::fprintf(stderr, "indigo-run: no sound (%s)\n", audioError.c_str());
    }
    return std::nullopt;
}

// The application and its modules, wired to the display and the sound device; the screen the game lays
// out for.
// An exit code when the game cannot run (a renderer that cannot start).
std::optional<int> installModules(Session& s) {
    const Options& o = s.o;
    engine::AppConfig config;
    config.assetsDir = s.assetsDir;
    config.dataDir = engine::resolveDataDirectory(o.dataDir);
    config.headless = !s.window;
    s.application = std::make_unique<engine::Application>(config);
    engine::Application& application = *s.application;
    // Saves last where the file system needs a flush of its own (a browser's storage).
    application.settings().onSaved = engine::browser::persistFiles;
    engine::StandardModules services = engine::installStandardModules(application, config.dataDir / "analytics.jsonl");
    s.haptics = &services.haptics;
    s.sound = &services.sound;
    s.analytics = &services.analytics;
    services.sound.setMuted(application.settings().getInt(engine::Sound::kMutedKey, 0) != 0);
    if (engine::AudioOutput* a = s.audio.get())
        services.sound.setBackend({[a](engine::SoundEffect e) { a->play(e); }, [a](bool m) { a->setMuted(m); }});
    if (s.display) {
        try {
            s.render = &application.addModule(std::make_unique<engine::gl::RenderModule>(application.assets(), *s.display, o.msaa));
        } catch (const engine::gl::GlStartupError& e) {
            std::fprintf(stderr, "indigo-run: the renderer cannot start: %s\n", e.what());
            return 1;
        }
        if (s.window) services.haptics.setBackend([d = s.display.get()](engine::HapticKind k) { d->rumble(k); });
    }
    engine::Input& input = application.input();
    if (s.timeline.screen()) input.setScreenSize(*s.timeline.screen());
    // Without a timeline's screen, an offscreen picture of a given size is the screen the game lays out
    // for (a phone-shaped picture is a phone's layout, not a stretched 1080 x 1920 one).
    else if (o.offscreen && o.size)
        input.setScreenSize({static_cast<float>(o.size->first), static_cast<float>(o.size->second)});
    // A window's pointer is in its own pixels: the UI is laid out, and input recorded, for them.
    if (s.window) input.setScreenSize(s.display->drawableSize());
    if (o.safeArea) input.setSafeArea(*o.safeArea);
    else if (s.window) input.setSafeArea(s.display->safeArea());
    else if (s.timeline.safeArea()) input.setSafeArea(*s.timeline.safeArea());
    return std::nullopt;
}

// The scene the run starts with: --scene-file, --scene of the list, or the list's first.
std::optional<int> loadFirstScene(Session& s) {
    const Options& o = s.o;
    engine::Application& application = *s.application;
    std::filesystem::path sceneList = o.scenes ? *o.scenes : s.assetsDir / "scenes.json";
    // A scene started from its file still has the list to go on with (a won level's Next loads from it);
    // only an assets folder that has no list at all may start a lone scene file.
    std::error_code ec;
    bool needList = !o.sceneFile || o.scenes || std::filesystem::exists(sceneList, ec);
    if (needList)
        if (auto err = application.loadSceneList(sceneList)) return fail(*err);

    std::optional<std::string> err;
    if (o.sceneFile) {
        err = application.loadSceneFileNow(*o.sceneFile);
    } else if (o.scene) {
        int index = application.buildIndexOf(*o.scene);
        if (index < 0) return fail("no scene named \"" + *o.scene + "\" in " + sceneList.string());
        err = application.loadSceneNow(index);
    } else {
        if (application.sceneList().empty()) return fail(sceneList.string() + ": the scene list is empty");
        err = application.loadSceneNow(0);
    }
    if (err) return fail(*err);

    s.recorded.setScreen(application.input().screenSize());
    s.recorded.setSafeArea(application.input().safeArea());
    if (o.watch) {
        s.watch = std::make_unique<LiveReload>(application);
        if (!s.window) LiveReload::endRunOnInterrupt();
    }
    return std::nullopt;
}

// Sets a run up to its first frame; an exit code when it ends before one (help, check, a bad flag).
std::optional<int> start(Session& s, const std::vector<std::string>& args) {
    if (auto code = readCommandLine(s, args)) return code;
    if (auto code = openDisplayAndAudio(s)) return code;
    if (auto code = installModules(s)) return code;
    return loadFirstScene(s);
}

// A soak run's line: levels played so far, the peak resident memory, what lives in the world and, where
// the C library tells, the heap in use now (peak RSS only ever rises; this shows what is held).
void printSoakLine(engine::Application& app, int levels) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    size_t components = 0;
    for (const engine::Component* c : app.world().components()) components += c->sceneObject().isLive();
    // Objects that outlive a scene load (those under a root kept with dontDestroyOnLoad): the same
    // number after any level, while the live objects above depend on the level's track.
    size_t kept = 0;
    for (const auto& o : app.world().objects()) {
        const engine::SceneObject* root = o.get();
        while (root->parent()) root = root->parent();
        kept += o->isLive() && root->survivesSceneLoad();
    }
    char heap[48] = "";
#if defined(__GLIBC__)
    const struct mallinfo2 m = ::mallinfo2();  // blocks of the arena and those mapped on their own
    std::snprintf(heap, sizeof heap, ", heap in use %.2f MB", static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0));
#endif
    std::fprintf(stderr, "soak: %d levels, peak RSS %.1f MB, %zu live objects (%zu kept across scene loads), %zu live components%s\n",
                 levels, static_cast<double>(usage.ru_maxrss) / 1024.0, app.world().objects().size(), kept, components, heap);
}

// After each frame of a soak run: a line every 100 levels, and the end once enough are won.
void soakAfterFrame(Session& s) {
    if (!s.o.levels) return;
    const int won = static_cast<int>(s.levelResults.completed());
    // Most frames complete no level. Without this return the line for level 100 would be printed
    // again on every frame until level 101 is won.
    if (won == s.soakReported) return;
    s.soakReported = won;
    // With --levels 250 this prints at 100, 200 and 250, and the last one also asks the
    // application to quit.
    if (won % 100 == 0 || won >= *s.o.levels) printSoakLine(*s.application, won);
    if (won >= *s.o.levels) s.application->requestQuit();
}

// Runs the frames of a run without a window, headless or drawn offscreen.
void runWithoutWindow(Session& s) {
    engine::Application& application = *s.application;
    const RunLimits limits = s.limits();
    // Input is kept only to be written out: a long soak run without --record keeps none.
    engine::InputTimeline* recorded = s.o.record ? &s.recorded : nullptr;
    if (s.render) {
        OffscreenStats stats;
        auto draw = offscreenAfterFrame(application, *s.render, s.o.captures, s.captureErrors, stats);
        runFixedStep(application, s.timeline, recorded, *s.analytics, limits, [&] {
            draw();
            s.levelResults.observe(application, *s.analytics);
            if (s.plan) s.plan->observe(application, s.levelResults);
            soakAfterFrame(s);
        });
        engine::Vector2 px = s.render->renderer().screenPixels();
        std::fprintf(stderr, "indigo-run: %s\n", describe(stats, static_cast<int>(px.x), static_cast<int>(px.y)).c_str());
    } else {
        runFixedStep(application, s.timeline, recorded, *s.analytics, limits, [&] {
            s.levelResults.observe(application, *s.analytics);
            if (s.plan) s.plan->observe(application, s.levelResults);
            soakAfterFrame(s);
        });
    }
}

// After the last frame, as closing the window would end it: the application quits, then the record
// and report are written and the closing line printed. Returns the exit code.
int finish(Session& s) {
    s.loop.reset();
    s.inspector.reset();
    const Options& o = s.o;
    engine::Application& application = *s.application;
    std::optional<std::string> failedLoad, failedReload;
    for (auto& l : application.sceneLoads()) {
        if (l.error && !l.reload) failedLoad = l.error;
        // A run that watches plays on through a failed load: a later one that worked clears it.
        else if (!l.error && o.watch) failedLoad.reset();
        // The files as they were left at the end do not load (a later load that worked clears it).
        failedReload = l.reload && l.error ? l.error : std::nullopt;
    }
    engine::Json dump = engine::Json::object();
    application.quit([&] {
        for (auto& t : o.dumps) dump[t] = dumpType(application.world(), t);
    });
    s.levelResults.afterQuit(application.settings());
    if (o.summary && !s.window) std::printf("%s\n", s.levelResults.summaryLine().c_str());

    if (o.record && !writeJson(*o.record, s.recorded.toJson())) return fail("cannot write " + o.record->string());
    if (s.plan)
        if (auto err = writePlanTrace(*o.trace, s.plan->trace())) return fail(*err);
    if (o.report) {
        engine::Json report = runReport({application, *s.analytics, *s.haptics, *s.sound, s.levelResults, std::move(dump)});
        if (!writeJson(*o.report, report)) return fail("cannot write " + o.report->string());
    }
    // What the run did not do that it was asked to: each is an error, and the run fails.
    std::vector<std::string> errors = s.captureErrors;
    for (const Capture& c : o.captures)
        if (c.frame > application.framesRun())
            errors.push_back("--capture " + std::to_string(c.frame) + ":" + c.file.string() + " was not written: the run ended after " +
                             std::to_string(application.framesRun()) + " frames");
    if (!application.settings().lastSaveError().empty())
        errors.push_back("the progress was not saved: " + application.settings().lastSaveError());
    if (failedLoad) errors.push_back("a scene failed to load: " + *failedLoad);
    if (failedReload) errors.push_back("the last live reload failed, the files do not load as they are: " + *failedReload);
    if (application.stuckReason()) errors.push_back("the run was stuck: " + *application.stuckReason());
    // One line that says how the run went, whatever else scrolled by.
    const uint64_t placeholders = engine::Log::placeholderTotal();
    const std::string hidden = placeholders && !engine::Log::verbose()
                                   ? " (" + std::to_string(placeholders) + " of them placeholders' fixed reminders, shown with --verbose)"
                                   : "";
    for (const std::string& e : errors) std::fprintf(stderr, "indigo-run: %s\n", e.c_str());
    std::fprintf(stderr, "indigo-run: scene \"%s\", %lld frames, %zu warnings%s, %zu errors\n", application.activeSceneName().c_str(),
                 static_cast<long long>(application.framesRun()), warningCount(), hidden.c_str(), errors.size());
    return errors.empty() ? 0 : 1;
}

}  // namespace

int run(const std::vector<std::string>& args) {
    auto s = std::make_unique<Session>();
    if (auto code = start(*s, args)) return *code;
    if (!s->window) {
        runWithoutWindow(*s);
        return finish(*s);
    }
#if INDIGO_INSPECTOR
    s->inspector = std::make_unique<Inspector>(*s->application, *s->display, s->render ? &s->render->renderer() : nullptr);
#endif
    // As without a window: a player's hours of touches are kept only when --record will write them.
    s->loop = std::make_unique<WindowLoop>(*s->application, *s->display, s->timeline, s->o.record ? &s->recorded : nullptr,
                                           *s->analytics, s->limits(), s->inspector.get());
    if (s->o.safeArea) s->loop->overrideSafeArea(*s->o.safeArea);
    // The session goes to the loop: in a browser the frames run after this call has returned.
    auto code = std::make_shared<int>(0);
    Session* session = s.release();
    engine::browser::runFrameLoop([session] { return session->loop->step(); },
                                  [session, code] {
                                      *code = finish(*session);
                                      delete session;
                                  });
    return *code;
}

}  // namespace app
