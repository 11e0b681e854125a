#include "app/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/reflection.h"

extern char** environ;

namespace app {
namespace {

// Three minutes of game time: a level takes well under one; a run that keeps restarting is cut off.
constexpr int kMaxFrames = 60 * 180;

struct Run {
    int seed = 0;
    bool played = false;  // the worker exited cleanly and wrote its report
    bool completed = false;
    double moneyAtFinish = 0;
    bool crossed = false;
    double humansMet = 0, pantsHung = 0, multiplierStep = -1, banked = 0;
};

struct Worker {
    pid_t pid = -1;
    int seed = 0;
    std::filesystem::path dir;
};

std::optional<Worker> spawnRun(const BalanceOptions& o, const std::filesystem::path& root, int seed, std::string& error) {
    Worker w;
    w.seed = seed;
    w.dir = root / ("run-" + std::to_string(seed));
    std::error_code ec;
    std::filesystem::create_directories(w.dir, ec);
    if (ec) {
        error = "cannot make " + w.dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Saved progress that opens the level: the boot scene dispatches to it as it would for a player.
    std::filesystem::create_directories(w.dir / "data", ec);
    if (o.level > 1) {
        std::ofstream s(w.dir / "data" / "settings.json");
        s << "{\"CURRENT_LEVEL\": " << o.level << ", \"GAME_TYPE_0\": " << o.level << "}\n";
    }
    std::vector<std::string> args = {"indigo-run", "--headless", "--autoplay", "--until-complete", "--frames",
                                     std::to_string(kMaxFrames), "--seed", std::to_string(seed), "--data-dir",
                                     (w.dir / "data").string(), "--report", (w.dir / "report.json").string(),
                                     "--assets", o.assetsDir.string(), "--verbose"};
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

Run readRun(const Worker& w) {
    Run r;
    r.seed = w.seed;
    std::ifstream in(w.dir / "report.json");
    engine::Json report = engine::Json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.contains("levels")) return r;
    r.played = true;
    // The first level played is the one asked for; what follows is the next level the autoplayer opened.
    for (auto& l : report["levels"]) {
        r.completed = l.value("outcome", "") == "completed";
        r.crossed = l["moneyAtFinish"].is_number();
        r.moneyAtFinish = r.crossed ? l["moneyAtFinish"].get<double>() : 0;
        r.humansMet = l.value("humansMet", 0);
        r.pantsHung = l.value("pantsHung", 0);
        r.multiplierStep = l.value("multiplierStep", -1);
        r.banked = l.value("banked", 0);
        break;
    }
    return r;
}

struct Summary {
    double min = 0, median = 0, mean = 0, max = 0;
};

Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    return s;
}

std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(x - std::round(x)) < 1e-9 ? "%.0f" : "%.1f", x);
    return buf;
}

// A histogram of whole-number values: one bar per value when they span few, else about 20 equal bins.
std::string histogramSvg(const std::string& title, const std::vector<double>& values) {
    constexpr int W = 640, H = 320, left = 56, right = 16, top = 40, bottom = 48;
    double lo = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    double hi = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    const double span = hi - lo + 1;
    const int bins = static_cast<int>(std::min(span, 20.0));
    const double width = span / bins;
    std::vector<int> counts(static_cast<size_t>(bins), 0);
    for (double v : values) counts[std::min<size_t>(static_cast<size_t>((v - lo) / width), counts.size() - 1)]++;
    const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
    const double plotW = W - left - right, plotH = H - top - bottom, barW = plotW / bins;
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W << ' ' << H
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << W / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">" << title << "</text>\n";
    for (int i = 0; i <= 4; ++i) {  // count grid
        const double y = top + plotH - plotH * i / 4;
        s << "<line x1=\"" << left << "\" x2=\"" << W - right << "\" y1=\"" << y << "\" y2=\"" << y
          << "\" stroke=\"#ddd\"/>\n<text x=\"" << left - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
          << number(std::round(most * i / 4.0)) << "</text>\n";
    }
    for (int b = 0; b < bins; ++b) {
        const double h = plotH * counts[static_cast<size_t>(b)] / most;
        const double x = left + b * barW;
        s << "<rect x=\"" << x + 1 << "\" y=\"" << top + plotH - h << "\" width=\"" << std::max(1.0, barW - 2) << "\" height=\"" << h
          << "\" fill=\"#3f5fbf\"/>\n";
        // Label every bar when there are few, else every fourth.
        if (bins <= 10 || b % 4 == 0) {
            const double from = lo + b * width;
            std::string label = width <= 1 ? number(from) : number(std::ceil(from)) + "–" + number(std::ceil(from + width) - 1);
            s << "<text x=\"" << x + barW / 2 << "\" y=\"" << top + plotH + 16 << "\" text-anchor=\"middle\">" << label << "</text>\n";
        }
    }
    s << "<text x=\"" << left + plotW / 2 << "\" y=\"" << H - 10 << "\" text-anchor=\"middle\" fill=\"#555\">value (runs per bar on the left)</text>\n"
      << "</svg>\n";
    return s.str();
}

}  // namespace

int runBalance(const BalanceOptions& o) {
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::error_code ec;
    std::filesystem::create_directories(o.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "indigo-run: cannot make %s: %s\n", o.outDir.string().c_str(), ec.message().c_str());
        return 2;
    }
    const std::string tmp = std::filesystem::temp_directory_path().string() + "/indigo-balance-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        std::fprintf(stderr, "indigo-run: cannot make a scratch directory: %s\n", std::strerror(errno));
        return 2;
    }
    const std::filesystem::path root(name.data());

    std::vector<Run> runs;
    std::map<pid_t, Worker> live;
    int next = 1, done = 0, failedWorkers = 0;
    std::string error;
    while (done < o.runs) {
        while (next <= o.runs && static_cast<int>(live.size()) < jobs) {
            auto w = spawnRun(o, root, next++, error);
            if (!w) {
                std::fprintf(stderr, "\nindigo-run: %s\n", error.c_str());
                for (auto& [pid, _] : live) ::waitpid(pid, nullptr, 0);
                std::filesystem::remove_all(root, ec);
                return 2;
            }
            live[w->pid] = *w;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = live.find(pid);
        if (it == live.end()) continue;
        Run r = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? readRun(it->second) : Run{it->second.seed};
        if (!r.played) {
            ++failedWorkers;
            std::fprintf(stderr, "\nindigo-run: the run of seed %d failed (its log: %s)\n", r.seed, (it->second.dir / "log.txt").c_str());
        } else {
            std::filesystem::remove_all(it->second.dir, ec);
        }
        runs.push_back(r);
        live.erase(it);
        ++done;
        std::fprintf(stderr, "\rbalance level %d: %d/%d runs", o.level, done, o.runs);
    }
    std::fprintf(stderr, "\n");
    if (!failedWorkers) std::filesystem::remove_all(root, ec);
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seed < b.seed; });

    std::vector<double> money, humans, hung, steps, banked;
    int completed = 0, played = 0;
    for (const Run& r : runs) {
        if (!r.played) continue;
        ++played;
        completed += r.completed;
        if (r.crossed) money.push_back(r.moneyAtFinish);
        humans.push_back(r.humansMet);
        hung.push_back(r.pantsHung);
        steps.push_back(r.multiplierStep + 1);
        banked.push_back(r.banked);
    }
    struct Chart {
        const char* key;
        const char* title;
        const std::vector<double>* values;
    };
    const Chart charts[] = {{"money", "Money at the finish line", &money},
                            {"humans", "Humans met (who took a pant)", &humans},
                            {"hung", "Pants hung on the end platform", &hung},
                            {"steps", "Multiplier steps reached", &steps},
                            {"banked", "Money banked", &banked}};
    const std::string stem = "level-" + std::to_string(o.level);
    std::ofstream md(o.outDir / (stem + ".md"));
    md << "# Level " << o.level << ": " << o.runs << " autoplay runs\n\n"
       << "Seeds 1 to " << o.runs << ", played headless by the autoplayer from saved progress at level " << o.level << ".\n\n"
       << "Completed: **" << completed << " of " << o.runs << "**";
    if (played < o.runs) md << " (" << o.runs - played << " runs did not play to the end of their worker)";
    md << "; crossed the finish line: " << money.size() << ".\n\n"
       << "| measure | min | median | mean | max |\n|---|---|---|---|---|\n";
    for (const Chart& c : charts) {
        Summary s = summarise(*c.values);
        md << "| " << c.title << " | " << number(s.min) << " | " << number(s.median) << " | " << number(s.mean) << " | "
           << number(s.max) << " |\n";
    }
    md << "\nA multiplier step counts from 1 (the first step above the base bundle); 0: the tower reached none.\n";
    for (const Chart& c : charts) {
        const std::string file = stem + "-" + c.key + ".svg";
        std::ofstream(o.outDir / file) << histogramSvg(c.title, *c.values);
        md << "\n![" << c.title << "](" << file << ")\n";
    }
    if (!md) {
        std::fprintf(stderr, "indigo-run: cannot write %s\n", (o.outDir / (stem + ".md")).string().c_str());
        return 2;
    }
    std::fprintf(stderr, "indigo-run: level %d completed in %d of %d runs; wrote %s\n", o.level, completed, o.runs,
                 (o.outDir / (stem + ".md")).string().c_str());
    return failedWorkers ? 1 : 0;
}

}  // namespace app
