#include "app/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/autoplay.h"
#include "engine/core/reflection.h"
#include "engine/io/asset_database.h"
#include "engine/render/font.h"
#include "engine/render/image_file.h"

extern char** environ;

namespace app {
namespace {

// The frame time of every worker (the default of a headless run): report frames become seconds by it.
constexpr double kFrameSeconds = 1.0 / 60.0;
// Three minutes of game time: a level should end well within 90 s; a run that has not ended by then
// is cut off and counted unfinished.
constexpr int kMaxFrames = 60 * 180;

struct Job {
    int level = 0;
    std::string player;
    int seed = 0;
};

struct Worker {
    pid_t pid = -1;
    Job job;
    std::filesystem::path dir;
};

std::optional<Worker> spawnRun(const BalanceOptions& o, const std::filesystem::path& root, const Job& job, std::string& error) {
    Worker w;
    w.job = job;
    w.dir = root / ("run-" + std::to_string(job.level) + "-" + job.player + "-" + std::to_string(job.seed));
    std::error_code ec;
    std::filesystem::create_directories(w.dir / "data", ec);
    if (ec) {
        error = "cannot make " + w.dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Saved progress that opens the level: the boot scene dispatches to it as it would for a player.
    if (job.level > 1) {
        std::ofstream s(w.dir / "data" / "settings.json");
        s << "{\"CURRENT_LEVEL\": " << job.level << ", \"GAME_TYPE_0\": " << job.level << "}\n";
    }
    std::vector<std::string> args = {"indigo-run", "--headless", "--autoplay", "--player", job.player, "--until-outcome", "--frames",
                                     std::to_string(kMaxFrames), "--seed", std::to_string(job.seed), "--data-dir",
                                     (w.dir / "data").string(), "--report", (w.dir / "report.json").string(),
                                     "--assets", o.assetsDir.string(), "--verbose", "--trace", (w.dir / "trace.json").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (w.dir / "log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&w.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = std::string("cannot start a worker: ") + std::strerror(rc);
        return std::nullopt;
    }
    return w;
}

std::optional<double> seconds(const engine::Json& frame) {
    if (!frame.is_number()) return std::nullopt;
    return frame.get<double>() * kFrameSeconds;
}

BalanceRun readRun(const Worker& w) {
    BalanceRun r;
    r.level = w.job.level;
    r.player = w.job.player;
    r.seed = w.job.seed;
    std::ifstream in(w.dir / "report.json");
    engine::Json report = engine::Json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.contains("levels") || !report["levels"].is_array()) return r;
    r.played = true;
    // The first level played is the one asked for; what follows is a restart or the next level.
    if (report["levels"].empty()) return r;
    const engine::Json& l = report["levels"][0];
    r.outcome = l.value("outcome", "unfinished");
    r.track = l.value("track", "");
    if (l.contains("moneyAtFinish") && l["moneyAtFinish"].is_number()) r.moneyAtFinish = l["moneyAtFinish"].get<double>();
    r.banked = l.value("banked", 0.0);
    r.multiplierStep = l.value("multiplierStep", -1);
    r.humansMet = l.value("humansMet", 0);
    r.pantsHung = l.value("pantsHung", 0);
    r.startSeconds = seconds(l.value("startFrame", engine::Json(0))).value_or(0);
    if (l.contains("finishFrame")) r.finishSeconds = seconds(l["finishFrame"]);
    if (l.contains("endFrame")) r.endSeconds = seconds(l["endFrame"]);
    r.endZ = l.value("endZ", 0.0);
    if (l.contains("finishZ") && l["finishZ"].is_number()) r.finishZ = l["finishZ"].get<double>();
    r.trace = readPlanTrace(w.dir / "trace.json");
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); }

// Whole values print without a decimal, others with one: 12 stays 12, and 12.34 becomes 12.3.
std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(x - std::round(x)) < 1e-9 ? "%.0f" : "%.1f", x);
    return buf;
}

std::string number(const std::optional<double>& x) { return x ? number(*x) : "–"; }

std::string percent(double rate) { return number(std::round(rate * 100)) + " %"; }

// The players' colours in the charts: the plans' (plan.h), as "#rrggbb".
std::string colourOf(const std::string& player) {
    const engine::Color c = playerColour(player);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                  static_cast<int>(std::lround(c.b * 255)));
    return hex;
}

// Round steps for an axis from 0 (or lo) to about hi.
double niceStep(double span) {
    const double raw = span / 5, mag = std::pow(10.0, std::floor(std::log10(std::max(raw, 1e-9))));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    return 10 * mag;
}

struct Series {
    std::string player;
    std::vector<std::optional<double>> values;  // one per level of the range
};

// A line per player over the levels, with the target's band shaded when there is one.
std::string lineChartSvg(const std::string& title, const std::string& unit, int firstLevel, const std::vector<Series>& series,
                         std::optional<std::pair<double, double>> band) {
    constexpr int W = 720, H = 360, left = 64, right = 120, top = 40, bottom = 48;
    const double plotW = W - left - right, plotH = H - top - bottom;
    const int levels = series.empty() ? 1 : static_cast<int>(series.front().values.size());
    double hi = band ? band->second : 0;
    for (const Series& s : series)
        for (const auto& v : s.values)
            if (v) hi = std::max(hi, *v);
    const double step = niceStep(hi > 0 ? hi : 1);
    const double top_ = std::max(step, std::ceil(hi / step) * step);
    auto xOf = [&](int i) { return left + (levels == 1 ? plotW / 2 : plotW * i / (levels - 1)); };
    auto yOf = [&](double v) { return top + plotH - plotH * v / top_; };
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W << ' ' << H
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << left + plotW / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">" << title << "</text>\n";
    if (band) {
        const double y0 = yOf(std::min(band->second, top_)), y1 = yOf(band->first);
        s << "<rect x=\"" << left << "\" y=\"" << y0 << "\" width=\"" << plotW << "\" height=\"" << y1 - y0
          << "\" fill=\"#e6f2e6\"/>\n";
    }
    for (double v = 0; v <= top_ + 1e-9; v += step) {
        s << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << yOf(v) << "\" y2=\"" << yOf(v)
          << "\" stroke=\"#ddd\"/>\n<text x=\"" << left - 6 << "\" y=\"" << yOf(v) + 4 << "\" text-anchor=\"end\">" << number(v)
          << "</text>\n";
    }
    const int every = levels > 15 ? 5 : levels > 8 ? 2 : 1;
    for (int i = 0; i < levels; ++i)
        if ((firstLevel + i) % every == 0 || i == 0 || i == levels - 1)
            s << "<text x=\"" << xOf(i) << "\" y=\"" << top + plotH + 16 << "\" text-anchor=\"middle\">" << firstLevel + i << "</text>\n";
    s << "<text x=\"" << left + plotW / 2 << "\" y=\"" << H - 10 << "\" text-anchor=\"middle\" fill=\"#555\">level</text>\n"
      << "<text x=\"16\" y=\"" << top + plotH / 2 << "\" text-anchor=\"middle\" fill=\"#555\" transform=\"rotate(-90 16 "
      << top + plotH / 2 << ")\">" << unit << "</text>\n";
    int legend = 0;
    for (const Series& line : series) {
        const std::string colour = colourOf(line.player);
        // Each line narrower than the one before, so that players who score alike show as nested stripes.
        const double width = 1.8 + 1.2 * static_cast<double>(series.size() - 1 - static_cast<size_t>(legend));
        std::string path;
        for (int i = 0; i < levels; ++i) {
            const auto& v = line.values[static_cast<size_t>(i)];
            if (!v) continue;
            path += (path.empty() ? "M" : " L") + number(xOf(i)) + " " + number(yOf(*v));
            s << "<circle cx=\"" << xOf(i) << "\" cy=\"" << yOf(*v) << "\" r=\"" << width / 2 + 1.5 << "\" fill=\"" << colour << "\"/>\n";
        }
        if (!path.empty())
            s << "<path d=\"" << path << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << width
              << "\" stroke-linejoin=\"round\"/>\n";
        const double ly = top + 12 + 18 * legend++;
        s << "<line x1=\"" << W - right + 12 << "\" x2=\"" << W - right + 32 << "\" y1=\"" << ly << "\" y2=\"" << ly << "\" stroke=\""
          << colour << "\" stroke-width=\"" << width << "\"/>\n<text x=\"" << W - right + 38 << "\" y=\"" << ly + 4 << "\">" << line.player
          << "</text>\n";
    }
    s << "</svg>\n";
    return s.str();
}

// Where the runs failed: one row per level, a dot per failed run at its z, coloured by player.
std::string failureChartSvg(int firstLevel, int lastLevel, const std::vector<BalanceCell>& cells, const std::vector<std::string>& players) {
    const int levels = lastLevel - firstLevel + 1;
    const int rowH = 18, left = 64, right = 120, top = 40, bottom = 48, W = 720;
    const int H = top + bottom + rowH * levels;
    const double plotW = W - left - right;
    double hi = 0;
    std::map<int, double> finishOf;  // the finish line of each level, as the runs that crossed it saw it
    for (const BalanceCell& c : cells) {
        for (double z : c.failureZ) hi = std::max(hi, z);
        if (c.finishZ && !finishOf.count(c.level)) finishOf[c.level] = *c.finishZ;
    }
    for (auto& [level, z] : finishOf) hi = std::max(hi, z);
    const double step = niceStep(hi > 0 ? hi : 100);
    const double top_ = std::max(step, std::ceil(hi / step) * step);
    auto xOf = [&](double z) { return left + plotW * std::max(0.0, z) / top_; };
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W << ' ' << H
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << left + plotW / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Where runs failed (z along the track)</text>\n";
    for (double z = 0; z <= top_ + 1e-9; z += step)
        s << "<line x1=\"" << xOf(z) << "\" x2=\"" << xOf(z) << "\" y1=\"" << top << "\" y2=\"" << top + rowH * levels
          << "\" stroke=\"#ddd\"/>\n<text x=\"" << xOf(z) << "\" y=\"" << top + rowH * levels + 16 << "\" text-anchor=\"middle\">"
          << number(z) << "</text>\n";
    for (int i = 0; i < levels; ++i)
        s << "<text x=\"" << left - 6 << "\" y=\"" << top + rowH * i + rowH / 2 + 4 << "\" text-anchor=\"end\">" << firstLevel + i
          << "</text>\n";
    for (auto& [level, z] : finishOf) {
        const double y = top + rowH * (level - firstLevel);
        s << "<line x1=\"" << xOf(z) << "\" x2=\"" << xOf(z) << "\" y1=\"" << y + 1 << "\" y2=\"" << y + rowH - 1
          << "\" stroke=\"#555\" stroke-width=\"3\"/>\n";
    }
    for (const BalanceCell& c : cells) {
        const auto p = std::find(players.begin(), players.end(), c.player) - players.begin();
        // Players a little apart within the row, so that their dots do not hide each other.
        const double y = top + rowH * (c.level - firstLevel) + 4 + (rowH - 8) * (p + 0.5) / std::max<size_t>(1, players.size());
        for (double z : c.failureZ)
            s << "<circle cx=\"" << xOf(z) << "\" cy=\"" << y << "\" r=\"2.5\" fill=\"" << colourOf(c.player) << "\" fill-opacity=\"0.7\"/>\n";
    }
    s << "<text x=\"" << left + plotW / 2 << "\" y=\"" << H - 10 << "\" text-anchor=\"middle\" fill=\"#555\">z of the column when its last pant was lost (rows: levels; bar: the finish line)</text>\n";
    for (size_t p = 0; p < players.size(); ++p) {
        const double ly = top + 12 + 18 * static_cast<double>(p);
        s << "<circle cx=\"" << W - right + 22 << "\" cy=\"" << ly << "\" r=\"4\" fill=\"" << colourOf(players[p]) << "\"/>\n<text x=\""
          << W - right + 38 << "\" y=\"" << ly + 4 << "\">" << players[p] << "</text>\n";
    }
    s << "</svg>\n";
    return s.str();
}

// The cells by level and player.
const BalanceCell* findCell(const std::vector<BalanceCell>& cells, int level, const std::string& player) {
    for (const BalanceCell& c : cells)
        if (c.level == level && c.player == player) return &c;
    return nullptr;
}

}  // namespace

BalanceCell summariseCell(int level, const std::string& player, const std::vector<BalanceRun>& runs) {
    BalanceCell c;
    c.level = level;
    c.player = player;
    std::vector<double> money, banked, levelSeconds, finaleSeconds, ended, finishZ;
    std::set<std::string> tracks;
    for (const BalanceRun& r : runs) {
        if (r.level != level || r.player != player) continue;
        ++c.runs;
        if (!r.played) continue;
        ++c.played;
        if (!r.track.empty()) tracks.insert(r.track);
        banked.push_back(r.banked);
        if (r.moneyAtFinish) money.push_back(*r.moneyAtFinish);
        if (r.finishZ) finishZ.push_back(*r.finishZ);
        if (r.outcome == "completed") {
            ++c.completed;
            if (r.endSeconds) levelSeconds.push_back(*r.endSeconds - r.startSeconds);
            if (r.endSeconds && r.finishSeconds) finaleSeconds.push_back(*r.endSeconds - *r.finishSeconds);
        } else if (r.outcome == "failed") {
            ++c.failed;
            c.failureZ.push_back(r.endZ);
        } else {
            ++c.unfinished;
        }
        if (r.outcome != "unfinished" && r.endSeconds) ended.push_back(*r.endSeconds - r.startSeconds);
    }
    c.tracks.assign(tracks.begin(), tracks.end());
    std::sort(c.failureZ.begin(), c.failureZ.end());
    if (c.played) c.completionRate = static_cast<double>(c.completed) / c.played;
    if (!money.empty()) {
        c.moneyAtFinishMean = mean(money);
        c.moneyAtFinishMedian = median(money);
    }
    if (!banked.empty()) {
        c.bankedMean = mean(banked);
        c.bankedMedian = median(banked);
    }
    if (!levelSeconds.empty()) {
        c.levelSecondsMedian = median(levelSeconds);
        c.levelSecondsMin = *std::min_element(levelSeconds.begin(), levelSeconds.end());
        c.levelSecondsMax = *std::max_element(levelSeconds.begin(), levelSeconds.end());
    }
    if (!finaleSeconds.empty()) {
        c.finaleSecondsMedian = median(finaleSeconds);
        c.finaleSecondsMax = *std::max_element(finaleSeconds.begin(), finaleSeconds.end());
    }
    if (!finishZ.empty()) c.finishZ = median(finishZ);
    if (!ended.empty()) c.longestSeconds = *std::max_element(ended.begin(), ended.end());
    return c;
}

std::vector<BalanceTarget> checkTargets(const std::vector<BalanceCell>& cells) {
    constexpr int kNamedMisses = 8;
    std::vector<BalanceTarget> targets;
    std::set<int> levels;
    for (const BalanceCell& c : cells) levels.insert(c.level);
    // A target over some cells: each cell given is judged by `ok`, which describes a miss.
    auto judge = [&](const std::string& name, const std::function<bool(const BalanceCell&)>& applies,
                     const std::function<std::optional<std::string>(const BalanceCell&)>& miss) {
        BalanceTarget t{name, std::nullopt, ""};
        int misses = 0;
        for (const BalanceCell& c : cells) {
            if (!applies(c) || !c.played) continue;
            if (!t.met) t.met = true;
            if (auto why = miss(c)) {
                t.met = false;
                // The first few name the cells; the table below has the rest.
                if (++misses <= kNamedMisses)
                    t.detail += (t.detail.empty() ? "" : "; ") + ("level " + std::to_string(c.level) + " " + c.player + ": " + *why);
            }
        }
        if (misses > kNamedMisses) t.detail += "; and " + std::to_string(misses - kNamedMisses) + " more";
        if (!t.met) t.detail = "not measured (no such runs)";
        targets.push_back(std::move(t));
    };
    auto player = [](const char* name) { return [name](const BalanceCell& c) { return c.player == name; }; };
    auto rate = [](const BalanceCell& c) { return percent(c.completionRate); };

    judge("every run ends, completed or failed, within 90 s", [](const BalanceCell&) { return true; },
          [](const BalanceCell& c) -> std::optional<std::string> {
              if (c.unfinished) return std::to_string(c.unfinished) + " runs did not end within 180 s";
              if (c.longestSeconds && *c.longestSeconds > 90) return "a run took " + number(*c.longestSeconds) + " s";
              return std::nullopt;
          });
    judge("the expert completes every level", player("expert"), [&](const BalanceCell& c) -> std::optional<std::string> {
        if (c.completed == c.played) return std::nullopt;
        return rate(c);
    });
    judge("good completes at least 90 % of its runs on each of levels 1-9",
          [](const BalanceCell& c) { return c.player == "good" && c.level <= 9; },
          [&](const BalanceCell& c) -> std::optional<std::string> {
              if (c.completionRate >= 0.9 - 1e-9) return std::nullopt;
              return rate(c);
          });
    judge("average completes at least 85 % on levels 1-3", [](const BalanceCell& c) { return c.player == "average" && c.level <= 3; },
          [&](const BalanceCell& c) -> std::optional<std::string> {
              if (c.completionRate >= 0.85 - 1e-9) return std::nullopt;
              return rate(c);
          });
    judge("average completes 60-95 % on each of levels 4-9",
          [](const BalanceCell& c) { return c.player == "average" && c.level >= 4 && c.level <= 9; },
          [&](const BalanceCell& c) -> std::optional<std::string> {
              if (c.completionRate >= 0.6 - 1e-9 && c.completionRate <= 0.95 + 1e-9) return std::nullopt;
              return rate(c);
          });
    judge("novice completes at least 50 % on levels 1-3", [](const BalanceCell& c) { return c.player == "novice" && c.level <= 3; },
          [&](const BalanceCell& c) -> std::optional<std::string> {
              if (c.completionRate >= 0.5 - 1e-9) return std::nullopt;
              return rate(c);
          });

    // Skill pays: per level, each better player banks at least what the next one does.
    {
        BalanceTarget t{"skill pays: mean banked per attempt expert >= good >= average >= novice, idle below 0.6x average",
                        std::nullopt, ""};
        const char* order[] = {"expert", "good", "average", "novice"};
        for (int level : levels) {
            std::string why;
            bool compared = false;
            // Each player against the next better one played (a range of some players only compares those).
            const BalanceCell* better = nullptr;
            for (const char* name : order) {
                const BalanceCell* c = findCell(cells, level, name);
                if (!c || !c->played) continue;
                if (better) {
                    compared = true;
                    if (better->bankedMean < c->bankedMean)
                        why += (why.empty() ? "" : ", ") + better->player + " $" + number(better->bankedMean) + " < " + c->player + " $" +
                               number(c->bankedMean);
                }
                better = c;
            }
            const BalanceCell* idle = findCell(cells, level, "idle");
            const BalanceCell* average = findCell(cells, level, "average");
            if (idle && average && idle->played && average->played) {
                compared = true;
                if (idle->bankedMean >= 0.6 * average->bankedMean)
                    why += (why.empty() ? "" : ", ") + ("idle $" + number(idle->bankedMean) + " >= 0.6 x average $" + number(average->bankedMean));
            }
            if (!compared) continue;
            if (!t.met) t.met = true;
            if (!why.empty()) {
                t.met = false;
                t.detail += (t.detail.empty() ? "" : "; ") + ("level " + std::to_string(level) + ": " + why);
            }
        }
        if (!t.met) t.detail = "not measured (needs two players or more)";
        targets.push_back(std::move(t));
    }

    judge("pacing: finish line to completion at most 12 s", [](const BalanceCell&) { return true; },
          [](const BalanceCell& c) -> std::optional<std::string> {
              if (!c.finaleSecondsMax || *c.finaleSecondsMax <= 12 + 1e-9) return std::nullopt;
              return "up to " + number(*c.finaleSecondsMax) + " s";
          });
    judge("pacing: a whole level takes 25-50 s", [](const BalanceCell&) { return true; },
          [](const BalanceCell& c) -> std::optional<std::string> {
              if (!c.levelSecondsMin) return std::nullopt;
              if (*c.levelSecondsMin >= 25 - 1e-9 && *c.levelSecondsMax <= 50 + 1e-9) return std::nullopt;
              return number(*c.levelSecondsMin) + "-" + number(*c.levelSecondsMax) + " s";
          });

    // Every level a track of its own.
    {
        std::map<std::string, std::vector<int>> levelsOf;
        for (const BalanceCell& c : cells)
            for (const std::string& track : c.tracks) {
                auto& list = levelsOf[track];
                if (std::find(list.begin(), list.end(), c.level) == list.end()) list.push_back(c.level);
            }
        BalanceTarget t{"every level plays a track of its own (30 different tracks in levels 1-30)", std::nullopt, ""};
        if (levels.size() > 1) {
            t.met = true;
            for (auto& [track, list] : levelsOf) {
                if (list.size() < 2) continue;
                t.met = false;
                std::sort(list.begin(), list.end());
                std::string ls;
                for (int l : list) ls += (ls.empty() ? "" : ", ") + std::to_string(l);
                t.detail += (t.detail.empty() ? "" : "; ") + track + " in levels " + ls;
            }
            t.detail = std::to_string(levelsOf.size()) + " different tracks in " + std::to_string(levels.size()) + " levels" +
                       (t.detail.empty() ? "" : ": " + t.detail);
        } else {
            t.detail = "not measured (one level)";
        }
        targets.push_back(std::move(t));
    }

    // Rewards grow: the expert's banked money of levels 21-30 against that of levels 1-10.
    {
        BalanceTarget t{"the expert banks at least 1.5x as much in levels 21-30 as in levels 1-10", std::nullopt, ""};
        double early = 0, late = 0;
        int earlyN = 0, lateN = 0;
        for (const BalanceCell& c : cells) {
            if (c.player != "expert" || !c.played) continue;
            if (c.level <= 10) early += c.bankedMean, ++earlyN;
            if (c.level >= 21 && c.level <= 30) late += c.bankedMean, ++lateN;
        }
        if (earlyN == 10 && lateN == 10) {
            t.met = late >= 1.5 * early;
            t.detail = "levels 21-30 $" + number(late) + ", levels 1-10 $" + number(early) + " (sums of the mean banked per attempt: " +
                       number(early > 0 ? late / early : 0) + "x)";
        } else {
            t.detail = "not measured (needs the expert on levels 1-30)";
        }
        targets.push_back(std::move(t));
    }
    return targets;
}

namespace {

// Plays every level of the range by every player, `o.runs` seeds each, in worker processes; counts the
// workers that failed. Nothing when the runs could not be started at all.
std::optional<std::vector<BalanceRun>> playRuns(const BalanceOptions& o, const std::vector<std::string>& players, int& failedWorkers) {
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::error_code ec;
    const std::string tmp = std::filesystem::temp_directory_path().string() + "/indigo-balance-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        std::fprintf(stderr, "indigo-run: cannot make a scratch directory: %s\n", std::strerror(errno));
        return std::nullopt;
    }
    const std::filesystem::path root(name.data());

    std::vector<Job> queue;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (const std::string& p : players)
            for (int seed = 1; seed <= o.runs; ++seed) queue.push_back({level, p, seed});
    const int total = static_cast<int>(queue.size());

    std::vector<BalanceRun> runs;
    std::map<pid_t, Worker> live;
    size_t next = 0;
    int done = 0;
    failedWorkers = 0;
    std::string error;
    const bool tty = ::isatty(STDERR_FILENO);
    while (done < total) {
        while (next < queue.size() && static_cast<int>(live.size()) < jobs) {
            auto w = spawnRun(o, root, queue[next++], error);
            if (!w) {
                std::fprintf(stderr, "\nindigo-run: %s\n", error.c_str());
                for (auto& [pid, _] : live) ::waitpid(pid, nullptr, 0);
                std::filesystem::remove_all(root, ec);
                return std::nullopt;
            }
            live[w->pid] = *w;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = live.find(pid);
        if (it == live.end()) continue;
        BalanceRun r;
        r.level = it->second.job.level;
        r.player = it->second.job.player;
        r.seed = it->second.job.seed;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) r = readRun(it->second);
        if (!r.played) {
            ++failedWorkers;
            std::fprintf(stderr, "\nindigo-run: the run of level %d, %s, seed %d failed (its log: %s)\n", r.level, r.player.c_str(), r.seed,
                         (it->second.dir / "log.txt").c_str());
        } else {
            std::filesystem::remove_all(it->second.dir, ec);
        }
        runs.push_back(r);
        live.erase(it);
        ++done;
        // A terminal sees every run counted on one line; a log a line at every tenth.
        if (tty) std::fprintf(stderr, "\rbalance: %d/%d runs", done, total);
        else if (done * 10 / total != (done - 1) * 10 / total) std::fprintf(stderr, "balance: %d/%d runs\n", done, total);
    }
    if (tty) std::fprintf(stderr, "\n");
    if (!failedWorkers) std::filesystem::remove_all(root, ec);
    // A plan draws one run's path: the others' paths are let go.
    for (BalanceRun& r : runs)
        if (r.trace && r.player != players.front()) r.trace->path.clear();
    std::sort(runs.begin(), runs.end(), [&](const BalanceRun& a, const BalanceRun& b) {
        auto rank = [&](const std::string& p) { return std::find(players.begin(), players.end(), p) - players.begin(); };
        return std::tuple(a.level, rank(a.player), a.seed) < std::tuple(b.level, rank(b.player), b.seed);
    });
    return runs;
}


std::vector<std::string> playersOf(const BalanceOptions& o) {
    std::vector<std::string> players = o.players;
    if (players.empty())
        for (const PlayerModel& m : playerModels()) players.push_back(m.name);
    return players;
}

// The plan of one level from its runs: the first player's earliest run that began the level gives the
// pieces and the path; every run of that track gives its marks. Nothing when no run began the level.
std::optional<engine::Image8> planPicture(int level, const std::vector<BalanceRun>& runs, const std::vector<std::string>& players,
                                          const engine::Font& font) {
    const PlanTrace* shown = nullptr;
    std::string shownBy;
    for (const std::string& p : players)
        for (const BalanceRun& r : runs)
            if (!shown && r.level == level && r.player == p && r.trace && !r.trace->plan.shapes.empty()) shown = &*r.trace, shownBy = p;
    if (!shown) return std::nullopt;
    std::vector<PlanMarks> marks;
    for (const std::string& p : players) {
        PlanMarks m{p, 0, {}};
        for (const BalanceRun& r : runs)
            if (r.level == level && r.player == p && r.trace && r.trace->plan.track == shown->plan.track) {
                ++m.runs;
                m.marks.insert(m.marks.end(), r.trace->marks.begin(), r.trace->marks.end());
            }
        marks.push_back(std::move(m));
    }
    return drawPlan(shown->plan, shown->path, shownBy, marks, font);
}

// The UI font of the assets the runs played (kept for the process once read).
const engine::Font& planFont(const BalanceOptions& o) {
    const engine::AssetDatabase assets(o.assetsDir);
    return engine::Font::ui(assets);
}

}  // namespace

int runBalance(const BalanceOptions& o) {
    const std::vector<std::string> players = playersOf(o);
    std::error_code ec;
    std::filesystem::create_directories(o.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "indigo-run: cannot make %s: %s\n", o.outDir.string().c_str(), ec.message().c_str());
        return 2;
    }
    int failedWorkers = 0;
    std::optional<std::vector<BalanceRun>> played = playRuns(o, players, failedWorkers);
    if (!played) return 2;
    const std::vector<BalanceRun>& runs = *played;
    const int total = static_cast<int>(runs.size());

    // A plan of each level beside the page.
    std::map<int, std::string> plans;
    const engine::Font& font = planFont(o);
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        const std::optional<engine::Image8> picture = planPicture(level, runs, players, font);
        if (!picture) continue;
        const std::string file = "plan-" + std::to_string(level) + ".png";
        if (auto err = engine::writePng(o.outDir / file, picture->width, picture->height, picture->rgba)) {
            std::fprintf(stderr, "indigo-run: %s\n", err->c_str());
            return 2;
        }
        plans[level] = file;
    }

    std::vector<BalanceCell> cells;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (const std::string& p : players) cells.push_back(summariseCell(level, p, runs));
    const std::vector<BalanceTarget> targets = checkTargets(cells);

    // The charts: curves over the levels, one line per player.
    struct Chart {
        const char* key;
        const char* title;
        const char* unit;
        std::function<std::optional<double>(const BalanceCell&)> value;
        std::optional<std::pair<double, double>> band;
    };
    const Chart charts[] = {
        {"completion", "Completion rate", "% of runs", [](const BalanceCell& c) -> std::optional<double> {
             return c.played ? std::optional<double>(100 * c.completionRate) : std::nullopt; }, std::nullopt},
        {"banked", "Banked per attempt (mean)", "$", [](const BalanceCell& c) -> std::optional<double> {
             return c.played ? std::optional<double>(c.bankedMean) : std::nullopt; }, std::nullopt},
        {"money", "Money at the finish line (mean of the runs that crossed it)", "$",
         [](const BalanceCell& c) { return c.moneyAtFinishMean; }, std::nullopt},
        {"length", "Level length, start to completion (median)", "s", [](const BalanceCell& c) { return c.levelSecondsMedian; },
         std::pair<double, double>{25, 50}},
        {"finale", "Finish line to completion (median)", "s", [](const BalanceCell& c) { return c.finaleSecondsMedian; },
         std::pair<double, double>{0, 12}},
    };
    std::vector<std::string> chartFiles;
    for (const Chart& chart : charts) {
        std::vector<Series> series;
        for (const std::string& p : players) {
            Series line{p, {}};
            for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
                const BalanceCell* c = findCell(cells, level, p);
                line.values.push_back(c ? chart.value(*c) : std::nullopt);
            }
            series.push_back(std::move(line));
        }
        const std::string file = std::string("balance-") + chart.key + ".svg";
        std::ofstream(o.outDir / file) << lineChartSvg(chart.title, chart.unit, o.firstLevel, series, chart.band);
        chartFiles.push_back(file);
    }
    std::ofstream(o.outDir / "balance-failures.svg") << failureChartSvg(o.firstLevel, o.lastLevel, cells, players);

    // The page.
    std::ofstream md(o.outDir / "balance.md");
    std::string playerList;
    for (const std::string& p : players) playerList += (playerList.empty() ? "" : ", ") + p;
    const std::string range = o.firstLevel == o.lastLevel ? "level " + std::to_string(o.firstLevel)
                                                          : "levels " + std::to_string(o.firstLevel) + "-" + std::to_string(o.lastLevel);
    md << "# Balance: " << range << "\n\n"
       << "Every level played headless from saved progress at that level by " << playerList << ", seeds 1 to " << o.runs << " each ("
       << total << " runs; one attempt each, cut off after " << kMaxFrames / 60 << " s of game time). "
       << "Seconds are game time at 60 frames a second; a level's length runs from its scene's start to its completion.\n\n";
    if (failedWorkers) md << "**" << failedWorkers << " runs did not play to the end of their worker** (their logs are kept).\n\n";
    md << "## Targets\n\n| target | met | where it misses |\n|---|---|---|\n";
    for (const BalanceTarget& t : targets)
        md << "| " << t.target << " | " << (t.met ? (*t.met ? "yes" : "**no**") : "–") << " | " << t.detail << " |\n";
    md << "\n## Per level and player\n\n"
       << "| level | track | player | completed | money at finish (mean / median) | banked per attempt (mean / median) | "
          "level s (median, max) | finale s (median, max) | failed at z (finish line at) |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const BalanceCell& c : cells) {
        std::string tracks, failures;
        for (const std::string& t : c.tracks) tracks += (tracks.empty() ? "" : ", ") + t;
        for (double z : c.failureZ) failures += (failures.empty() ? "" : ", ") + number(std::round(z));
        md << "| " << c.level << " | " << tracks << " | " << c.player << " | " << c.completed << "/" << c.played << " ("
           << percent(c.completionRate) << ")" << (c.unfinished ? ", " + std::to_string(c.unfinished) + " unfinished" : "") << " | $"
           << number(c.moneyAtFinishMean) << " / $" << number(c.moneyAtFinishMedian) << " | $" << number(c.bankedMean) << " / $"
           << number(c.bankedMedian) << " | " << number(c.levelSecondsMedian) << ", " << number(c.levelSecondsMax) << " | "
           << number(c.finaleSecondsMedian) << ", " << number(c.finaleSecondsMax) << " | " << failures
           << (c.finishZ ? " (" + number(std::round(*c.finishZ)) + ")" : "") << " |\n";
    }
    if (!plans.empty()) {
        md << "\n## Plans\n\nEach level's track from above, with the path of the lead pant in the " << players.front()
           << "'s first run and where the runs of every player lost pants (docs/scene-format.md, \"The plan view\").\n\n| level | plan |\n|---|---|\n";
        for (const auto& [level, file] : plans) md << "| " << level << " | [" << file << "](" << file << ") |\n";
    }
    md << "\n## Charts\n";
    for (size_t i = 0; i < chartFiles.size(); ++i) md << "\n![" << charts[i].title << "](" << chartFiles[i] << ")\n";
    md << "\n![Where runs failed](balance-failures.svg)\n";
    if (!md) {
        std::fprintf(stderr, "indigo-run: cannot write %s\n", (o.outDir / "balance.md").string().c_str());
        return 2;
    }

    // The same figures and every run, for scripts.
    engine::Json json;
    json["levels"] = {o.firstLevel, o.lastLevel};
    json["players"] = players;
    json["seeds"] = o.runs;
    json["maxSeconds"] = kMaxFrames / 60;
    engine::Json cellList = engine::Json::array();
    for (const BalanceCell& c : cells)
        cellList.push_back({{"level", c.level},
                            {"player", c.player},
                            {"tracks", c.tracks},
                            {"runs", c.runs},
                            {"played", c.played},
                            {"completed", c.completed},
                            {"failed", c.failed},
                            {"unfinished", c.unfinished},
                            {"completionRate", c.completionRate},
                            {"moneyAtFinish", {{"mean", engine::jsonOrNull(c.moneyAtFinishMean)}, {"median", engine::jsonOrNull(c.moneyAtFinishMedian)}}},
                            {"bankedPerAttempt", {{"mean", c.bankedMean}, {"median", c.bankedMedian}}},
                            {"levelSeconds",
                             {{"median", engine::jsonOrNull(c.levelSecondsMedian)}, {"min", engine::jsonOrNull(c.levelSecondsMin)},
                              {"max", engine::jsonOrNull(c.levelSecondsMax)}}},
                            {"finaleSeconds", {{"median", engine::jsonOrNull(c.finaleSecondsMedian)}, {"max", engine::jsonOrNull(c.finaleSecondsMax)}}},
                            {"longestSeconds", engine::jsonOrNull(c.longestSeconds)},
                            {"failureZ", c.failureZ},
                            {"finishZ", engine::jsonOrNull(c.finishZ)}});
    json["cells"] = std::move(cellList);
    engine::Json planList = engine::Json::array();
    for (const auto& [level, file] : plans) planList.push_back({{"level", level}, {"plan", file}});
    json["plans"] = std::move(planList);
    engine::Json targetList = engine::Json::array();
    for (const BalanceTarget& t : targets)
        targetList.push_back({{"target", t.target}, {"met", engine::jsonOrNull(t.met)}, {"detail", t.detail}});
    json["targets"] = std::move(targetList);
    engine::Json runList = engine::Json::array();
    for (const BalanceRun& r : runs)
        runList.push_back({{"level", r.level},
                           {"player", r.player},
                           {"seed", r.seed},
                           {"played", r.played},
                           {"outcome", r.outcome},
                           {"track", r.track},
                           {"moneyAtFinish", engine::jsonOrNull(r.moneyAtFinish)},
                           {"banked", r.banked},
                           {"multiplierStep", r.multiplierStep},
                           {"humansMet", r.humansMet},
                           {"pantsHung", r.pantsHung},
                           {"startSeconds", r.startSeconds},
                           {"finishSeconds", engine::jsonOrNull(r.finishSeconds)},
                           {"endSeconds", engine::jsonOrNull(r.endSeconds)},
                           {"finishZ", engine::jsonOrNull(r.finishZ)},
                           {"endZ", r.endZ}});
    json["runs"] = std::move(runList);
    // Thousandths are enough for seconds, z and means, and keep the lines short.
    std::function<void(engine::Json&)> round3 = [&](engine::Json& v) {
        if (v.is_structured()) {
            for (auto& x : v) round3(x);
        } else if (v.is_number_float()) {
            v = std::round(v.get<double>() * 1000) / 1000;
        }
    };
    round3(json);
    // One entry a line: a report read by a person, and a diff of two reports, stay short.
    std::ofstream js(o.outDir / "balance.json");
    js << "{";
    bool firstKey = true;
    for (auto& [key, value] : json.items()) {
        js << (firstKey ? "\n" : ",\n") << engine::Json(key).dump() << ": ";
        firstKey = false;
        if (!value.is_array() || value.empty() || !value.front().is_object()) {
            js << value.dump();
            continue;
        }
        js << "[";
        for (size_t i = 0; i < value.size(); ++i) js << (i ? ",\n  " : "\n  ") << value[i].dump();
        js << "\n]";
    }
    js << "\n}\n";
    if (!js) {
        std::fprintf(stderr, "indigo-run: cannot write %s\n", (o.outDir / "balance.json").string().c_str());
        return 2;
    }
    int completed = 0;
    for (const BalanceCell& c : cells) completed += c.completed;
    std::fprintf(stderr, "indigo-run: %s, %zu players, %d seeds each: %d of %d runs completed; wrote %s\n", range.c_str(), players.size(),
                 o.runs, completed, total, (o.outDir / "balance.md").string().c_str());
    return failedWorkers ? 1 : 0;
}

int runPlan(const BalanceOptions& o, const std::filesystem::path& picture) {
    const std::vector<std::string> players = playersOf(o);
    int failedWorkers = 0;
    std::optional<std::vector<BalanceRun>> runs = playRuns(o, players, failedWorkers);
    if (!runs) return 2;
    const std::optional<engine::Image8> image = planPicture(o.firstLevel, *runs, players, planFont(o));
    if (!image) {
        std::fprintf(stderr, "indigo-run: --plan %d: no run began the level, so there is nothing to draw\n", o.firstLevel);
        return 1;
    }
    if (auto err = engine::writePng(picture, image->width, image->height, image->rgba)) {
        std::fprintf(stderr, "indigo-run: --out: %s\n", err->c_str());
        return 2;
    }
    std::fprintf(stderr, "indigo-run: level %d, %zu players, %d seeds each: wrote %s\n", o.firstLevel, players.size(), o.runs,
                 picture.string().c_str());
    return failedWorkers ? 1 : 0;
}

}  // namespace app
