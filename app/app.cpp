#include "app/app.h"

#include <charconv>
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
#include "app/balance.h"
#include "app/frame_loop.h"
#include "app/run_report.h"
#include "app/run_summary.h"
#include "app/inspector.h"
#include "app/level_results.h"
#include "app/screen.h"
#include "engine/platform/browser.h"
#include "engine/platform/display.h"
#include "engine/render/gl/render_module.h"
#include "engine/runtime/application.h"
#include "engine/runtime/standard_modules.h"
#include "game/game_types.h"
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

constexpr const char* kUsage = R"(usage: indigo-run [options]

Plays Indigo Run from the first scene of the scene list.

  --headless             run without a window at a fixed frame time (no picture, no GL)
  --offscreen            run at the fixed frame time and draw every frame with no display
                         (EGL, Mesa's surfaceless platform): same run as --headless, with a picture
  --size WxH             the offscreen picture in pixels (default: the input's screen, 1080x1920);
                         without an --input naming a screen, also the screen the game lays out for
  --safe-area T,R,B,L    lay the UI out clear of insets of T, R, B and L pixels from the top, right,
                         bottom and left edges (a phone's notch and home indicator; 0 or more each),
                         instead of the ones the platform reports (none on a desktop)
  --capture FRAME:FILE   offscreen: write the picture after FRAME frames as a PNG (repeatable)
  --msaa N               offscreen: N samples per pixel for smooth edges (default 0: none)
  --dt SECONDS           frame time of a headless or offscreen run (default 1/60)
  --frames N             stop after N frames (default: none; the run ends as --until-complete says)
  --until-complete       stop 5 simulated seconds after the first level-completed event, or after an
                         hour of game time (the default without a window when --frames is not given;
                         --frames still bounds the run)
  --seed N               seed of the random generator (default 1; same seed and input: same run)
  --data-dir DIR         where settings.json, analytics.jsonl and screenshots live
                         (default $XDG_DATA_HOME/indigo-run or ~/.local/share/indigo-run)
  --scene NAME           start at this scene of the scene list (default: the first)
  --scene-file PATH      start with a scene file that is not in the scene list
  --scenes FILE          use this scene list (default: scenes.json of the assets directory)
  --autoplay             play by itself: steer like a player, through touches on the touch surface
                         (towards loose pants and gates, away from obstacles and drops), tap the
                         next-level button after a win; recordable and replayable like a person's play
  --summary              without a window: print one line at the end, the level played, how it
                         ended, its money at the finish line, the multiplier reached, the banked total
  --input FILE           replay a JSON input timeline (default: no input)
  --record FILE          write the input of the run as a JSON input timeline (default: none)
  --levels N             without a window, with --autoplay: play N levels back to back through the
                         next-level button, then stop; every 100 levels (and at the end) print the
                         peak memory and the live objects and components (a soak run)
  --report FILE          write a JSON summary of the run (default: none)
  --dump TYPE            add every live component of TYPE to the report (repeatable)
  --assets DIR           the assets directory (default: the game's own)
  --check                load every scene of the scene list, every other scene file and every
                         template and asset; list every error and warning; exit 1 on any error
  --help                 show this help

A scene that fails to load during a run ends it: the error is printed and the exit status is 1.
The last line of every run says the scene, the frames run and the warnings and errors counted.

  --bench-column N [--frames F] [--seed S]   time the engine on a column of N pants (set-up excluded)
  --bench-statics N [--frames F]             time a track of N static triggers, nothing moving
  --bench-game N [--frames F] [--seed S]     the --bench-column workload played by the game's components

  --balance LEVEL [--runs N] [--jobs J] [--out DIR]
                                             play N autoplay runs of level LEVEL headless (seeds 1 to N,
                                             default 100; J worker processes at once, default one per
                                             core) and write DIR/level-LEVEL.md (default DIR: balance)
                                             with SVG charts of what the runs earned
)";

struct Options {
    bool headless = false;
    bool offscreen = false;
    std::optional<std::pair<int, int>> size;
    std::optional<engine::ScreenInsets> safeArea;
    std::vector<Capture> captures;
    int msaa = 0;
    float dt = 1.0f / 60.0f;
    std::optional<int64_t> frames;
    bool untilComplete = false;
    bool autoplay = false;
    bool summary = false;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> sceneFile;
    std::optional<std::filesystem::path> scenes;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> report;
    std::vector<std::string> dumps;
    std::optional<std::filesystem::path> assets;
    bool check = false;
    bool help = false;
    std::optional<int> levels;
    std::optional<int> balance;
    std::optional<int> runs;
    int jobs = 0;
    std::optional<std::filesystem::path> out;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "indigo-run: %s\n", message.c_str());
    return 2;
}

template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = engine::compat::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "T,R,B,L": four finite numbers of pixels, none negative.
std::optional<engine::ScreenInsets> parseInsets(const std::string& text) {
    float v[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = i < 3 ? text.find(',', at) : text.size();
        if (end == std::string::npos || !parseNumber(text.substr(at, end - at), v[i]) || !std::isfinite(v[i]) || v[i] < 0)
            return std::nullopt;
        at = end + 1;
    }
    return engine::ScreenInsets{v[0], v[1], v[2], v[3]};
}

std::optional<std::string> parseOptions(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--check") o.check = true;
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--summary") o.summary = true;
        else if (a == "--size") {
            int w = 0, h = 0;
            size_t x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w < 1 || h < 1 ||
                w > 8192 || h > 8192)
                return "--size expects WIDTHxHEIGHT in pixels (1 to 8192 each)";
            o.size = {w, h};
        } else if (a == "--safe-area") {
            if (!value(v) || !(o.safeArea = parseInsets(v)))
                return "--safe-area expects TOP,RIGHT,BOTTOM,LEFT in pixels (0 or more each)";
        } else if (a == "--msaa") {
            if (!value(v) || !parseNumber(v, o.msaa) || o.msaa < 0 || o.msaa > 16) return "--msaa expects samples per pixel, 0 to 16";
        } else if (a == "--capture") {
            std::optional<Capture> c;
            if (!value(v) || !(c = parseCapture(v))) return "--capture expects FRAME:FILE";
            o.captures.push_back(*c);
        } else if (a == "--until-complete") o.untilComplete = true;
        else if (a == "--dt") {
            if (!value(v) || !parseNumber(v, o.dt) || !(o.dt > 0) || o.dt > 1)
                return "--dt expects a frame time in seconds, above 0 and at most 1";
        } else if (a == "--frames") {
            int64_t n;
            if (!value(v) || !parseNumber(v, n) || n < 0) return "--frames expects a number of frames (0 or more)";
            o.frames = n;
        } else if (a == "--seed") {
            uint64_t n;
            if (!value(v) || !parseNumber(v, n)) return "--seed expects a non-negative integer";
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return "--data-dir expects a directory";
            o.dataDir = v;
        } else if (a == "--scene") {
            if (!value(v)) return "--scene expects a scene name";
            o.scene = v;
        } else if (a == "--scene-file") {
            if (!value(v)) return "--scene-file expects a file";
            o.sceneFile = v;
        } else if (a == "--scenes") {
            if (!value(v)) return "--scenes expects a file";
            o.scenes = v;
        } else if (a == "--input") {
            if (!value(v)) return "--input expects a file";
            o.input = v;
        } else if (a == "--record") {
            if (!value(v)) return "--record expects a file";
            o.record = v;
        } else if (a == "--report") {
            if (!value(v)) return "--report expects a file";
            o.report = v;
        } else if (a == "--dump") {
            if (!value(v) || v.empty()) return "--dump expects a component type name";
            o.dumps.push_back(v);
        } else if (a == "--levels") {
            int n;
            if (!value(v) || !parseNumber(v, n) || n < 1) return "--levels expects a number of levels (1 or more)";
            o.levels = n;
        } else if (a == "--balance") {
            int n;
            if (!value(v) || !parseNumber(v, n) || n < 1) return "--balance expects a level number (1 or more)";
            o.balance = n;
        } else if (a == "--runs") {
            int n;
            if (!value(v) || !parseNumber(v, n) || n < 1) return "--runs expects a number of runs (1 or more)";
            o.runs = n;
        } else if (a == "--jobs") {
            if (!value(v) || !parseNumber(v, o.jobs) || o.jobs < 1) return "--jobs expects a number of workers (1 or more)";
        } else if (a == "--out") {
            if (!value(v) || v.empty()) return "--out expects a directory";
            o.out = v;
        } else if (a == "--assets") {
            if (!value(v)) return "--assets expects a directory";
            o.assets = v;
        } else {
            return "unknown option \"" + a + "\" (see --help)";
        }
    }
    if (o.scene && o.sceneFile) return "--scene and --scene-file cannot be used together";
    if (o.headless && o.offscreen) return "--headless and --offscreen cannot be used together";
    if (!o.offscreen && (o.size || !o.captures.empty() || o.msaa)) return "--size, --capture and --msaa need --offscreen";
    if (o.levels && !o.autoplay) return "--levels needs --autoplay";
    if ((o.runs || o.jobs || o.out) && !o.balance) return "--runs, --jobs and --out need --balance";
    return std::nullopt;
}

// Whether a file could be written where a flag names it, asked before the run so that a typo does not
// cost the whole run: the path is not a directory, its directory exists, and both allow writing.
std::optional<std::string> writableFile(const std::string& flag, const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return flag + ": " + file.string() + " is a directory, not a file";
    std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!std::filesystem::is_directory(dir, ec)) return flag + ": the directory " + dir.string() + " does not exist";
    if (std::filesystem::exists(file, ec) ? ::access(file.c_str(), W_OK) != 0 : ::access(dir.c_str(), W_OK) != 0)
        return flag + ": " + file.string() + " cannot be written (" + std::error_code(errno, std::generic_category()).message() + ")";
    return std::nullopt;
}

std::string typeList(bool components) {
    std::string list;
    for (auto& n : engine::TypeRegistry::instance().names()) {
        const engine::TypeInfo* t = engine::TypeRegistry::instance().find(n);
        if (t && static_cast<bool>(t->createComponent) == components) list += (list.empty() ? "" : ", ") + n;
    }
    return list;
}

size_t warningCount() { return static_cast<size_t>(engine::Log::total(engine::LogLevel::Warning)); }

bool writeJson(const std::filesystem::path& file, const engine::Json& j) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << j.dump(2) << '\n';
    return static_cast<bool>(out);
}

// --check: every scene, template and asset loaded, every error and warning listed.
int runCheck(const std::filesystem::path& assetsDir, const std::optional<std::filesystem::path>& scenesFile) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assetsDir, ec)) return fail("the assets directory " + assetsDir.string() + " does not exist");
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
    for (auto& f : sceneFiles) {
        engine::SceneLoader loader(assets);
        engine::StagedScene staged = loader.loadFile(f);
        ++scenes;
        if (staged.error) errors.push_back(*staged.error);
        for (auto& w : staged.warnings) warnings.push_back(w);
    }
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
    std::unique_ptr<Inspector> inspector;
    std::unique_ptr<WindowLoop> loop;
    std::vector<std::string> captureErrors;
    std::optional<AutoPlayer> autoplayer;  // made once the seed is known
    RunSummary summary;
    LevelResults levelResults;
    int soakReported = 0;  // levels won when the soak last looked

    FixedStepLimits limits() { return {o.dt, o.frames, o.untilComplete, o.autoplay && autoplayer ? &*autoplayer : nullptr}; }
};

// Sets a run up to its first frame; an exit code when it ends before one (help, check, a bad flag).
std::optional<int> start(Session& s, const std::vector<std::string>& args) {
    Options& o = s.o;
    if (auto err = parseOptions(args, o)) return fail(*err);
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.balance) {
        BalanceOptions b;
        b.level = *o.balance;
        b.runs = o.runs.value_or(100);
        b.jobs = o.jobs;
        if (o.out) b.outDir = *o.out;
        b.assetsDir = std::filesystem::absolute(o.assets ? *o.assets : std::filesystem::path(INDIGO_SOURCE_ASSETS));
        return runBalance(b);
    }
    if (o.check) return runCheck(o.assets ? *o.assets : std::filesystem::path(INDIGO_SOURCE_ASSETS), o.scenes);
    if (o.report)
        if (auto err = writableFile("--report", *o.report)) return fail(*err);
    if (o.record)
        if (auto err = writableFile("--record", *o.record)) return fail(*err);
    bool& window = s.window;
    window = !o.headless && !o.offscreen;
    if (window && !displayAvailable()) {
        std::fprintf(stderr, "indigo-run: no display to open a window on; running headless\n");
        window = false;
        o.headless = true;
    }
    // A window plays on until it is closed; runs without one end with the level (or the levels asked for,
    // within three minutes of game time each).
    if (!window && o.levels) {
        o.untilComplete = false;
        if (!o.frames) o.frames = static_cast<int64_t>(*o.levels) * 60 * 180;
    } else if (!window && !o.frames && !o.untilComplete) {
        o.untilComplete = true;
    }

    std::filesystem::path assetsDir = o.assets ? *o.assets : std::filesystem::path(INDIGO_SOURCE_ASSETS);
    std::error_code ec;
    if (!std::filesystem::is_directory(assetsDir, ec)) return fail("the assets directory " + assetsDir.string() + " does not exist");

    engine::InputTimeline& timeline = s.timeline;
    if (o.input)
        if (auto err = engine::InputTimeline::load(*o.input, timeline)) return fail(*err);

    game::registerGameTypes();
    for (auto& t : o.dumps)
        if (!engine::TypeRegistry::instance().find(t))
            return fail("--dump: no component type named \"" + t + "\"" +
                        engine::didYouMean(t, engine::TypeRegistry::instance().names()) + " (types: " + typeList(true) + ")");
    engine::Random::seed(o.seed ? *o.seed : 1);
    s.autoplayer.emplace(o.seed ? *o.seed : 1);

    std::unique_ptr<engine::Display>& display = s.display;
    std::string displayError;
    if (window) {
        display = engine::openWindow({}, displayError);
        if (!display) {
            std::fprintf(stderr, "indigo-run: %s; running headless\n", displayError.c_str());
            window = false;
            o.headless = true;
        }
    }
    if (o.offscreen) {
        engine::Vector2 logical = timeline.screen() ? *timeline.screen() : engine::Vector2{1080, 1920};
        std::pair<int, int> px = o.size ? *o.size : std::pair<int, int>{static_cast<int>(logical.x), static_cast<int>(logical.y)};
        display = engine::openOffscreen(px.first, px.second, displayError);
        if (!display) return fail("cannot render offscreen: " + displayError);
    }

    engine::AppConfig config;
    config.assetsDir = assetsDir;
    config.dataDir = engine::resolveDataDirectory(o.dataDir);
    config.headless = !window;
    s.application = std::make_unique<engine::Application>(config);
    engine::Application& application = *s.application;
    // Saves last where the file system needs a flush of its own (a browser's storage).
    application.settings().onSaved = engine::browser::persistFiles;
    // Named references, not a structured binding: lambdas below capture them (clang 14, the web build's
    // compiler, cannot capture structured bindings).
    engine::StandardModules services = engine::installStandardModules(application, config.dataDir / "analytics.jsonl");
    engine::Haptics& haptics = services.haptics;
    s.haptics = &haptics;
    s.sound = &services.sound;
    s.analytics = &services.analytics;
    services.sound.setMuted(application.settings().getInt(engine::Sound::kMutedKey, 0) != 0);
    // Sound plays in the window only: headless and offscreen runs record what the game asked for.
    if (window) {
        std::string audioError;
        s.audio = engine::openAudio(audioError);
        if (engine::AudioOutput* a = s.audio.get())
            services.sound.setBackend({[a](engine::SoundEffect e) { a->play(e); }, [a](bool m) { a->setMuted(m); }});
        else
            std::fprintf(stderr, "indigo-run: no sound (%s)\n", audioError.c_str());
    }
    if (display) {
        s.render = &application.addModule(std::make_unique<engine::gl::RenderModule>(application, *display, o.msaa));
        if (window) haptics.setBackend([d = display.get()](engine::HapticKind k) { d->rumble(k); });
    }
    if (timeline.screen()) application.input().setScreenSize(*timeline.screen());
    // Without a timeline's screen, an offscreen picture of a given size is the screen the game lays out
    // for (a phone-shaped picture is a phone's layout, not a stretched 1080 x 1920 one).
    else if (o.offscreen && o.size)
        application.input().setScreenSize({static_cast<float>(o.size->first), static_cast<float>(o.size->second)});
    // A window's pointer is in its own pixels: the UI is laid out, and input recorded, for them.
    if (window) application.input().setScreenSize(display->drawableSize());
    if (o.safeArea) application.input().setSafeArea(*o.safeArea);
    else if (window) application.input().setSafeArea(display->safeArea());
    else if (timeline.safeArea()) application.input().setSafeArea(*timeline.safeArea());

    std::filesystem::path sceneList = o.scenes ? *o.scenes : assetsDir / "scenes.json";
    bool needList = !o.sceneFile || o.scenes;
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
    return std::nullopt;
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
    if (won == s.soakReported) return;
    s.soakReported = won;
    if (won % 100 == 0 || won >= *s.o.levels) printSoakLine(*s.application, won);
    if (won >= *s.o.levels) s.application->requestQuit();
}

// Runs the frames of a run without a window, headless or drawn offscreen.
void runWithoutWindow(Session& s) {
    engine::Application& application = *s.application;
    const FixedStepLimits limits = s.limits();
    // Input is kept only to be written out: a long soak run without --record keeps none.
    engine::InputTimeline* recorded = s.o.record ? &s.recorded : nullptr;
    if (s.render) {
        OffscreenStats stats;
        auto draw = offscreenAfterFrame(application, *s.render, s.o.captures, s.captureErrors, stats);
        runFixedStep(application, s.timeline, recorded, *s.analytics, limits, [&] {
            draw();
            s.summary.afterFrame(application, *s.analytics);
            s.levelResults.observe(application, *s.analytics);
            soakAfterFrame(s);
        });
        engine::Vector2 px = s.render->renderer().screenPixels();
        std::fprintf(stderr, "indigo-run: %s\n", describe(stats, static_cast<int>(px.x), static_cast<int>(px.y)).c_str());
    } else {
        runFixedStep(application, s.timeline, recorded, *s.analytics, limits, [&] {
            s.summary.afterFrame(application, *s.analytics);
            s.levelResults.observe(application, *s.analytics);
            soakAfterFrame(s);
        });
    }
    if (s.o.summary) std::printf("%s\n", s.summary.line().c_str());
}

// After the last frame, as closing the window would end it: the application quits, then the record
// and report are written and the closing line printed. Returns the exit code.
int finish(Session& s) {
    s.loop.reset();
    s.inspector.reset();
    const Options& o = s.o;
    engine::Application& application = *s.application;
    engine::Haptics& haptics = *s.haptics;
    engine::AnalyticsService& analytics = *s.analytics;
    engine::InputTimeline& recorded = s.recorded;
    std::vector<std::string>& captureErrors = s.captureErrors;
    for (auto& e : captureErrors) std::fprintf(stderr, "indigo-run: %s\n", e.c_str());
    std::optional<std::string> failedLoad;
    for (auto& l : application.sceneLoads())
        if (l.error) failedLoad = l.error;
    engine::Json dump = engine::Json::object();
    application.quit([&] {
        for (auto& t : o.dumps) dump[t] = dumpType(application.world(), t);
    });

    if (o.record && !writeJson(*o.record, recorded.toJson())) return fail("cannot write " + o.record->string());
    if (o.report) {
        engine::Json report;
        report["frames"] = application.framesRun();
        report["scene"] = application.activeSceneName();
        report["buildIndex"] = application.activeBuildIndex();
        report["settings"] = application.settings().savedJson();
        engine::Json a = engine::Json::array();
        for (auto& e : analytics.events())
            a.push_back({{"frame", e.frame}, {"event", engine::analyticsEventName(e.event)}, {"level", e.level}});
        report["analytics"] = a;
        engine::Json h = engine::Json::array();
        for (auto& p : haptics.pulses()) h.push_back({{"frame", p.frame}, {"kind", engine::hapticKindName(p.kind)}});
        report["haptics"] = h;
        engine::Json sounds = engine::Json::array();
        for (auto& e : s.sound->started()) sounds.push_back({{"frame", e.frame}, {"name", engine::soundEffectName(e.effect)}});
        report["sounds"] = sounds;
        engine::Json log = engine::Json::array();
        for (auto& e : engine::Log::entries())
            log.push_back({{"frame", e.frame}, {"level", e.level == engine::LogLevel::Warning ? "warning" : "info"}, {"text", e.text}});
        report["log"] = log;
        report["dump"] = dump;
        engine::Json loads = engine::Json::array();
        for (auto& l : application.sceneLoads()) {
            engine::Json entry = {{"frame", l.frame}, {"scene", l.scene}, {"buildIndex", l.buildIndex},
                                  {"outcome", l.error ? "failed" : "loaded"}};
            if (l.error) entry["error"] = *l.error;
            loads.push_back(entry);
        }
        report["sceneLoads"] = loads;
        report["levels"] = s.levelResults.toJson();
        // A session of hours keeps the newest entries of each list only: how many came before them.
        engine::Json dropped = engine::Json::object();
        auto note = [&](const char* list, uint64_t n) {
            if (n) dropped[list] = n;
        };
        note("analytics", analytics.events().dropped());
        note("haptics", haptics.pulses().dropped());
        note("sounds", s.sound->started().dropped());
        note("log", engine::Log::entries().dropped());
        note("sceneLoads", application.sceneLoads().dropped());
        note("levels", s.levelResults.results().dropped());
        if (!dropped.empty()) report["dropped"] = dropped;
        shortenFloats(report);
        if (!writeJson(*o.report, report)) return fail("cannot write " + o.report->string());
    }
    // One line that says how the run went, whatever else scrolled by.
    const size_t errors = application.failedSceneLoads();
    std::fprintf(stderr, "indigo-run: scene \"%s\", %lld frames, %zu warnings, %zu errors\n", application.activeSceneName().c_str(),
                 static_cast<long long>(application.framesRun()), warningCount(), errors);
    if (failedLoad) {
        std::fprintf(stderr, "indigo-run: a scene failed to load: %s\n", failedLoad->c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int run(const std::vector<std::string>& args) {
    auto s = std::make_unique<Session>();
    if (auto code = start(*s, args)) return *code;
    if (!s->window) {
        runWithoutWindow(*s);
        return finish(*s);
    }
    s->inspector = std::make_unique<Inspector>(*s->application, *s->display);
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
