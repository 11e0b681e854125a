/*
 * Turns the argument list into an Options and draws the help text, both from one static table of
 * rows. parseOptions walks the arguments from left to right, finds the row by name and calls its
 * setter, which checks the value and writes it into the Options, or returns false so that the
 * row's error text is reported. Once the arguments are read, the rules about combinations are
 * tested on the finished Options. Plain fields get their setter from a small factory (sets,
 * integer, text); values with a syntax of their own have a function or a lambda.
 */
#include "app/options.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autoplay.h"
#include "engine/core/compat.h"

namespace app {
namespace {

// The number has to fill the whole text: from_chars stops at the first character it cannot use, so
// "12x" leaves p short of the end and is refused. An empty text and a value that does not fit T
// come back as an error code.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = engine::compat::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "T,R,B,L": four finite numbers of pixels, none negative.
std::optional<engine::ScreenInsets> parseInsets(const std::string& text) {
    float v[4];
    size_t at = 0;
    // The first three numbers end at a comma and the fourth at the end of the text, so a fifth
    // number is not overlooked: in "1,2,3,4,5" the last piece is "4,5", which parseNumber refuses.
    for (int i = 0; i < 4; ++i) {
        size_t end = i < 3 ? text.find(',', at) : text.size();
        // A missing comma has to be caught before `end` is used as a length. The isfinite test is
        // there because from_chars reads "inf" and "nan" as numbers, and a nan would pass the sign
        // test, nan < 0 being false.
        if (end == std::string::npos || !parseNumber(text.substr(at, end - at), v[i]) || !std::isfinite(v[i]) || v[i] < 0)
            return std::nullopt;
        at = end + 1;
    }
    // Filled by position, so the order of the option's numbers depends on the order of
    // ScreenInsets' members.
    return engine::ScreenInsets{v[0], v[1], v[2], v[3]};
}

// What a row sets, by the kind of its field.
using Setter = std::function<bool(Options&, const std::string&)>;

// The returned expression is an assignment, not a comparison: it sets the field and yields true. A
// switch therefore cannot fail, which is why its row has no error text.
Setter sets(bool Options::*field) {
    return [field](Options& o, const std::string&) { return o.*field = true; };
}

// An integer from lo to hi, into a plain or an optional field.
template <class Field, class T>
Setter integer(Field Options::*field, T lo, T hi = std::numeric_limits<T>::max()) {
    // T is deduced from the bounds, not from the field, so a row writes its lower bound in the
    // field's own number type: int64_t{0} for frames, uint64_t{0} for seed. The bounds are
    // captured by value because the setter outlives this call.
    return [field, lo, hi](Options& o, const std::string& v) {
        T n{};
        // Both bounds are allowed values: with 0 and 16, as for --msaa, 16 passes and 17 is
        // refused. The field is written only after the test, so a refused value leaves it as it
        // was. For an unsigned T a minus sign already fails in parseNumber.
        if (!parseNumber(v, n) || n < lo || n > hi) return false;
        o.*field = n;
        return true;
    };
}

// Serves string and path fields alike, since both can be assigned from a string. Where an empty
// value is allowed, it leaves the optional set and holding an empty text, which is not the same as
// the option not being given.
template <class Field>
Setter text(Field Options::*field, bool emptyAllowed = true) {
    return [field, emptyAllowed](Options& o, const std::string& v) {
        if (v.empty() && !emptyAllowed) return false;
        o.*field = v;
        return true;
    };
}

bool setSize(Options& o, const std::string& v) {
    int w = 0, h = 0;
    size_t x = v.find('x');
    // The npos test has to come first: x + 1 would wrap round to 0 and the whole text would be
    // read as the height. "1080x1920" splits into 1080 and 1920; in "1080x1920x2" the second piece
    // is "1920x2", which is no number.
    if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w < 1 || h < 1 || w > 8192 ||
        h > 8192)
        return false;
    o.size = {w, h};
    return true;
}

bool setDt(Options& o, const std::string& v) {
    float dt = 0;
    // Written as !(dt > 0) rather than dt <= 0 so that a nan is refused too, as every comparison
    // with it is false. Infinity falls to the upper limit.
    if (!parseNumber(v, dt) || !(dt > 0) || dt > 1) return false;
    o.dt = dt;
    return true;
}

// "L" or "L-M": levels from 1, the last not before the first.
bool setBalance(Options& o, const std::string& v) {
    const size_t dash = v.find('-');
    int first = 0, last = 0;
    // Without a dash the length is npos and substr gives the whole text, so "7" is read here in
    // full. With a leading dash, as in "-3", the first piece is empty and the value is refused.
    if (!parseNumber(v.substr(0, dash), first)) return false;
    if (dash == std::string::npos) last = first;
    else if (!parseNumber(v.substr(dash + 1), last)) return false;
    // "7" gives {7, 7} and "3-5" gives {3, 5}, while "5-3" and "0-2" are refused. Whether the game
    // has that many levels is not checked here.
    if (first < 1 || last < first) return false;
    o.balance = {first, last};
    return true;
}

// "good,novice": names of player models, each once.
bool setPlayers(Options& o, const std::string& v) {
    // Collected on the side, so that a list with a bad name in it leaves the options untouched.
    std::vector<std::string> names;
    // With "good,novice" (11 characters) the first comma is at 4 and `at` moves to 5; no further
    // comma is found, min turns npos into 11, and `at` becomes 12, which ends the loop. The <=
    // gives a text ending in a comma one more round, its empty last piece looked up like any other
    // name.
    for (size_t at = 0; at <= v.size();) {
        const size_t comma = std::min(v.find(',', at), v.size());
        std::string name = v.substr(at, comma - at);
        if (!findPlayerModel(name) || std::find(names.begin(), names.end(), name) != names.end()) return false;
        names.push_back(std::move(name));
        at = comma + 1;
    }
    // A second --players replaces the list of the first, unlike --capture and --dump, which add to
    // theirs.
    o.players = std::move(names);
    return true;
}

constexpr OptionGroup Run = OptionGroup::Run, Bench = OptionGroup::Bench, Balance = OptionGroup::Balance,
                      Unlisted = OptionGroup::Unlisted;

// Options that only mean something together with others: the message when they are given wrongly.
struct Rule {
    // Returns true when the combination is wrong. It is a plain function pointer, so the rules'
    // lambdas cannot capture anything and judge by the options alone.
    bool (*broken)(const Options&);
    const char* message;
};
// Tested in this order, and only the first broken rule is reported. A rule sees values, not what
// was typed: a plain field still at its default counts as not given, so "--msaa 0" passes without
// --offscreen. A value that a rule must tell from its default needs an optional field.
const Rule kRules[] = {
    {[](const Options& o) { return o.scene && o.sceneFile; }, "--scene and --scene-file cannot be used together"},
    {[](const Options& o) { return o.headless && o.offscreen; }, "--headless and --offscreen cannot be used together"},
    {[](const Options& o) { return !o.offscreen && (o.size || !o.captures.empty() || o.msaa); }, "--size, --capture and --msaa need --offscreen"},
    {[](const Options& o) { return o.levels && !o.autoplay; }, "--levels needs --autoplay"},
    {[](const Options& o) { return o.player && !o.autoplay; }, "--player needs --autoplay"},
    {[](const Options& o) { return o.balance && o.plan; }, "--balance and --plan cannot be used together"},
    {[](const Options& o) { return o.plan && !o.out; }, "--plan needs --out FILE, the picture to write"},
    {[](const Options& o) { return (o.runs || o.jobs || o.out || !o.players.empty()) && !o.balance && !o.plan; },
     "--runs, --jobs, --players and --out need --balance or --plan"},
};

const char* const kIntro = "usage: indigo-run [options]\n\nPlays Indigo Run from the first scene of the scene list.\n\n";
const char* const kAfterRun =
    "\nA scene that fails to load during a run ends it: the error is printed and the exit status is 1.\n"
    "A run whose last save of the progress failed, or that left a --capture unwritten, exits with 1 too.\n"
    "The last line of every run says the scene, the frames run and the warnings and errors counted.\n\n";

}  // namespace

// Built on the first call and kept until the process ends, so pointers to rows stay valid. Within
// a group the order of the rows is their order in --help. A row without a setter is there for the
// help only. A row with both an argument and a setter must have an error text, because
// parseOptions makes a string of it; nullptr would be undefined behaviour there.
const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = {
        {"--headless", nullptr, nullptr, "run without a window at a fixed frame time (no picture, no GL)", Run, sets(&Options::headless),
         nullptr},
        {"--offscreen", nullptr, nullptr,
         "run at the fixed frame time and draw every frame with no display\n"
         "(EGL, Mesa's surfaceless platform): same run as --headless, with a picture",
         Run, sets(&Options::offscreen), nullptr},
        {"--size", "WxH", "the input's screen, 1080x1920",
         "the offscreen picture in pixels (default: {default});\n"
         "without an --input naming a screen, also the screen the game lays out for",
         Run, setSize, "--size expects WIDTHxHEIGHT in pixels (1 to 8192 each)"},
        {"--safe-area", "T,R,B,L", nullptr,
         "lay the UI out clear of insets of T, R, B and L pixels from the top, right,\n"
         "bottom and left edges (a phone's notch and home indicator; 0 or more each),\n"
         "instead of the ones the platform reports (none on a desktop)",
         Run, [](Options& o, const std::string& v) { return static_cast<bool>(o.safeArea = parseInsets(v)); },
         "--safe-area expects TOP,RIGHT,BOTTOM,LEFT in pixels (0 or more each)"},
        {"--capture", "FRAME:FILE", nullptr,
         "offscreen: write the picture after FRAME frames (1 or more) as a PNG (repeatable);\n"
         "a run that ends before FRAME fails",
         Run,
         [](Options& o, const std::string& v) {
             std::optional<Capture> c = parseCapture(v);
             // Added to the list, so the option can be repeated for several frames.
             if (c) o.captures.push_back(*c);
             return c.has_value();
         },
         "--capture expects FRAME:FILE, FRAME 1 or more (the picture after that many frames)"},
        {"--msaa", "N", "0: none", "offscreen: N samples per pixel for smooth edges (default {default})", Run, integer(&Options::msaa, 0, 16),
         "--msaa expects samples per pixel, 0 to 16"},
        {"--dt", "SECONDS", "1/60", "frame time of a headless or offscreen run (default {default})", Run, setDt,
         "--dt expects a frame time in seconds, above 0 and at most 1"},
        {"--frames", "N", "none; the run ends as --until-complete says", "stop after N frames (default: {default})", Run,
         integer(&Options::frames, int64_t{0}), "--frames expects a number of frames (0 or more)"},
        {"--until-complete", nullptr, nullptr,
         "stop 5 simulated seconds after the first level-completed event, or after an\n"
         "hour of game time (the default without a window when --frames is not given;\n"
         "--frames still bounds the run)",
         Run, sets(&Options::untilComplete), nullptr},
        {"--until-outcome", nullptr, nullptr,
         "stop when the first level played has ended: 5 simulated seconds after it\n"
         "was completed (its money still lands), at once when it failed (its restart\n"
         "is not played); --frames still bounds the run",
         Run, sets(&Options::untilOutcome), nullptr},
        {"--seed", "N", "1", "seed of the random generator (default {default}; same seed and input: same run)", Run,
         integer(&Options::seed, uint64_t{0}), "--seed expects a non-negative integer"},
        {"--data-dir", "DIR", "$XDG_DATA_HOME/indigo-run or ~/.local/share/indigo-run",
         "where settings.json, analytics.jsonl and screenshots live\n"
         "(default {default})",
         Run, text(&Options::dataDir, false), "--data-dir expects a directory"},
        {"--scene", "NAME", "the first", "start at this scene of the scene list (default: {default})", Run, text(&Options::scene),
         "--scene expects a scene name"},
        {"--scene-file", "PATH", nullptr, "start with a scene file that is not in the scene list (the list is still\n"
         "read: the next level loads from it)", Run, text(&Options::sceneFile),
         "--scene-file expects a file"},
        {"--scenes", "FILE", "scenes.json of the assets directory", "use this scene list (default: {default})", Run,
         text(&Options::scenes), "--scenes expects a file"},
        {"--autoplay", nullptr, nullptr,
         "play by itself: steer like a player, through touches on the touch surface\n"
         "(towards loose pants and gates, away from obstacles and drops), tap the\n"
         "next-level button after a win; recordable and replayable like a person's play",
         Run, sets(&Options::autoplay), nullptr},
        {"--player", "P", "expert",
         "with --autoplay: who plays (default {default}): expert, or the expert's aim\n"
         "seen through a good, average or novice person (late, off by a drifting\n"
         "error, with lapses; drawn from --seed), or idle (touches to start, never steers)",
         Run,
         [](Options& o, const std::string& v) {
             // Looked up here so that a misspelt name ends in this row's error while parsing; just
             // the name is stored.
             if (!findPlayerModel(v)) return false;
             o.player = v;
             return true;
         },
         "--player expects one of expert, good, average, novice, idle"},
        {"--summary", nullptr, nullptr,
         "without a window: print one line at the end, the level played, how it\n"
         "ended, its money at the finish line, the tower step reached, the money it banked\n"
         "(the report's first `levels` entry)",
         Run, sets(&Options::summary), nullptr},
        {"--verbose", nullptr, nullptr,
         "show every log line on the console: the game's informational lines and the\n"
         "placeholders' fixed reminders too (by default only warnings and errors, and the\n"
         "summary; the report and the inspector have every line either way)",
         Run, sets(&Options::verbose), nullptr},
        {"--input", "FILE", "no input", "replay a JSON input timeline (default: {default})", Run, text(&Options::input),
         "--input expects a file"},
        {"--record", "FILE", "none", "write the input of the run as a JSON input timeline (default: {default})", Run,
         text(&Options::record), "--record expects a file"},
        {"--levels", "N", nullptr,
         "without a window, with --autoplay: play N levels back to back through the\n"
         "next-level button, then stop; every 100 levels (and at the end) print the\n"
         "peak memory and the live objects and components (a soak run)",
         Run, integer(&Options::levels, 1), "--levels expects a number of levels (1 or more)"},
        {"--report", "FILE", "none", "write a JSON summary of the run (default: {default})", Run, text(&Options::report),
         "--report expects a file"},
        {"--trace", "FILE", "none",
         "without a window: write what the plan view draws of the first level\n"
         "as JSON: its pieces from above, the lead pant's path and where pants\n"
         "were lost (default: {default})",
         Run, text(&Options::trace, false), "--trace expects a file"},
        {"--dump", "TYPE", nullptr, "add every live component of TYPE to the report (repeatable)", Run,
         [](Options& o, const std::string& v) {
             if (v.empty()) return false;
             o.dumps.push_back(v);
             return true;
         },
         "--dump expects a component type name"},
        {"--assets", "DIR", "the game's own", "the assets directory (default: {default})", Run, text(&Options::assets),
         "--assets expects a directory"},
        {"--watch", nullptr, nullptr,
         "desktop: restart the level from its files within a moment of saving one it\n"
         "uses (its scene, a template, a material, a configuration asset); a file that\n"
         "fails to load leaves the level playing, with the error on screen; without a\n"
         "window the run goes on until --frames or an interrupt (Ctrl-C) ends it",
         Run, sets(&Options::watch), nullptr},
        {"--check", nullptr, nullptr,
         "load every scene of the scene list, every other scene file and every\n"
         "template and asset; list every error and warning; exit 1 on any error",
         Run, sets(&Options::check), nullptr},
        {"--help", nullptr, nullptr, "show this help", Run, sets(&Options::help), nullptr},
        {"-h", nullptr, nullptr, "", Unlisted, sets(&Options::help), nullptr},

        {"--bench-column", "N [--frames F] [--seed S]", nullptr, "time the engine on a column of N pants (set-up excluded)", Bench,
         nullptr, nullptr},
        {"--bench-statics", "N [--frames F]", nullptr, "time a track of N static triggers, nothing moving", Bench, nullptr, nullptr},
        {"--bench-game", "N [--frames F] [--seed S]", nullptr, "the --bench-column workload played by the game's components", Bench,
         nullptr, nullptr},

        {"--balance", "LEVEL|FIRST-LAST [--players LIST] [--runs N] [--jobs J] [--out DIR]", nullptr,
         "play each level headless by every player of LIST (default:\n"
         "expert,good,average,novice,idle), N seeds each (1 to N,\n"
         "default 12), J worker processes at once (default one per\n"
         "core); write DIR/balance.md and balance.json (default DIR:\n"
         "balance): per level and player the completion rate, money\n"
         "at the finish, banked per attempt, where runs failed, the\n"
         "level's and the finale's length; SVG charts over the levels;\n"
         "each level's plan (as --plan draws it): DIR/plan-LEVEL.png",
         Balance, setBalance, "--balance expects a level number or a range FIRST-LAST (from 1)"},
        {"--plan", "LEVEL --out FILE.png [--players LIST] [--runs N] [--jobs J]", nullptr,
         "draw the level from above into a PNG (no display needed):\n"
         "road, drops, pools, gates in their paint, barriers, loose\n"
         "pants, finish line and finale, a ruler of z, the lead pant's\n"
         "path in the first player's first run (the expert's, seed 1),\n"
         "and where the runs of every player of LIST (played as by\n"
         "--balance, N seeds each, default 12) lost pants",
         Balance, integer(&Options::plan, 1), "--plan expects a level number (1 or more)"},
        {"--players", "LIST", "every player", "", Unlisted, setPlayers,
         "--players expects player names separated by commas (expert, good, average, novice, idle)"},
        {"--runs", "N", "12", "", Unlisted, integer(&Options::runs, 1), "--runs expects a number of runs (1 or more)"},
        {"--jobs", "J", "one per core", "", Unlisted, integer(&Options::jobs, 1), "--jobs expects a number of workers (1 or more)"},
        {"--out", "DIR", "balance", "", Unlisted, text(&Options::out, false), "--out expects a directory (--balance) or a file (--plan)"},
    };
    return table;
}

// Returns nullopt when all is well. On a fault, the options read before it have already been
// written into `o`, so its content is then only partly filled in.
std::optional<std::string> parseOptions(const std::vector<std::string>& args, Options& o) {
    const auto& table = optionTable();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionSpec* spec = nullptr;
        // Names must match in full, so "--frames=10" is unknown: the value has to be the next
        // argument. Rows without a setter are skipped, which makes a --bench option that gets this
        // far unknown as well. The loop does not stop at a match, so with two rows of one name the
        // later would win.
        for (const OptionSpec& s : table)
            if (s.set && a == s.name) spec = &s;
        if (!spec) return "unknown option \"" + a + "\" (see --help)";
        // A switch takes nothing from the list; the word after it is read as an option of its own.
        if (!spec->argument) {
            spec->set(o, {});
            continue;
        }
        // The bounds test comes first, so an option at the very end of the list does not read past
        // it; a missing and an invalid value share one message. The next word is taken whatever it
        // looks like: "--report --summary" writes the report to a file named "--summary".
        if (i + 1 >= args.size() || !spec->set(o, args[i + 1])) return std::string(spec->error);
        ++i;
    }
    // Tested only now, when the options are complete, so their order does not matter: --size may
    // stand before the --offscreen it needs.
    for (const Rule& r : kRules)
        if (r.broken(o)) return std::string(r.message);
    return std::nullopt;
}

std::string usageText() {
    // The column where a group's help text starts; a longer name and argument have theirs on a line of their own.
    auto rows = [](OptionGroup group, size_t column) {
        std::string out;
        for (const OptionSpec& s : optionTable()) {
            if (s.group != group) continue;
            std::string label = std::string("  ") + s.name + (s.argument ? std::string(" ") + s.argument : "");
            std::string help = s.help;
            // Replaces the first "{default}" only, 9 being the length of that placeholder; a
            // second one in the same text would be printed as it stands. A row without a default
            // text gets nothing in its place.
            if (size_t at = help.find("{default}"); at != std::string::npos) help.replace(at, 9, s.defaultText ? s.defaultText : "");
            out += label;
            // At least one space must remain between label and help. With column 25, "  --capture
            // FRAME:FILE" has 22 characters and gets 3 spaces; a label of 24 still fits, and one
            // of 25 sends the help to the next line. The test also keeps the unsigned subtraction
            // in the other branch from wrapping round.
            if (label.size() + 1 > column) out += "\n" + std::string(column, ' ');
            else out += std::string(column - label.size(), ' ');
            // Each line break in a help text is followed by the indent, so the rows hold no
            // padding themselves and a column can be changed in one place, the call of rows.
            for (char c : help) {
                out += c;
                if (c == '\n') out += std::string(column, ' ');
            }
            out += '\n';
        }
        return out;
    };
    // Benchmarks and balance options have long argument texts, hence their wider column. Unlisted
    // is not drawn, so -h, --players, --runs, --jobs and --out get no line of their own; the last
    // four have to be explained in the rows of --balance and --plan.
    return kIntro + rows(Run, 25) + kAfterRun + rows(Bench, 45) + "\n" + rows(Balance, 45);
}

}  // namespace app
