/*
 * Funnels each log line through write(), which counts it, stores it with the current frame number
 * and then decides whether the console shows it. The public logging calls only pick the level and
 * the placeholder flag. Writers, readers and settings share the single LogState.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    RecentList<LogEntry> entries{Log::kKept};
    uint64_t totals[2] = {0, 0};
    uint64_t placeholders = 0;
    bool echo = true;
    bool verbose = false;
    int64_t frame = 0;
};
LogState& state() {
    // Built on first use, so a static initialiser elsewhere can already log.
    static LogState s;
    return s;
}
void write(LogLevel level, std::string_view text, bool placeholder) {
    auto& s = state();
    ++s.totals[level == LogLevel::Warning ? 1 : 0];
    s.placeholders += placeholder;
    s.entries.push_back({s.frame, level, std::string(text)});
    const bool shown = s.verbose || (level == LogLevel::Warning && !placeholder);
    if (s.echo && shown) {
        // The precision bounds the read, since a string_view need not end in a zero byte.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "", static_cast<int>(text.size()),
                     text.data());
    }
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text, false); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text, false); }
void Log::placeholderWarning(std::string_view text) { write(LogLevel::Warning, text, true); }
const RecentList<LogEntry>& Log::entries() { return state().entries; }
uint64_t Log::total(LogLevel level) { return state().totals[level == LogLevel::Warning ? 1 : 0]; }
uint64_t Log::placeholderTotal() { return state().placeholders; }
// Echo, verbosity and the frame number survive a clear.
void Log::clear() {
    state().entries.clear();
    state().totals[0] = state().totals[1] = 0;
    state().placeholders = 0;
}
void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setVerbose(bool verbose) { state().verbose = verbose; }
bool Log::verbose() { return state().verbose; }
void Log::setFrame(int64_t frame) { state().frame = frame; }
// Scans kept entries only: after 20001 identical warnings it returns 20000, while total() gives
// 20001.
int Log::count(LogLevel level, std::string_view text) {
    int n = 0;
    for (auto& e : state().entries)
        if (e.level == level && e.text == text) ++n;
    return n;
}

}  // namespace engine
