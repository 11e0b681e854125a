/*
 * Both levels go through one write(), which counts the line, stores a copy stamped with the
 * current frame, then echoes it to standard error unless echo is off. All of it shares one state
 * object built on first use, so a line can be logged even while other statics are still being
 * constructed.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    RecentList<LogEntry> entries{Log::kKept};
    uint64_t totals[2] = {0, 0};
    bool echo = true;
    int64_t frame = 0;
};
LogState& state() {
    static LogState s;
    return s;
}
void write(LogLevel level, std::string_view text) {
    auto& s = state();
    ++s.totals[level == LogLevel::Warning ? 1 : 0];
    s.entries.push_back({s.frame, level, std::string(text)});
    if (s.echo) {
        // The text is printed with an explicit length because a string_view need not end in a null
        // character.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "", static_cast<int>(text.size()),
                     text.data());
    }
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
const RecentList<LogEntry>& Log::entries() { return state().entries; }
uint64_t Log::total(LogLevel level) { return state().totals[level == LogLevel::Warning ? 1 : 0]; }
// Only entries and totals are reset; the echo setting and frame number carry on.
void Log::clear() {
    state().entries.clear();
    state().totals[0] = state().totals[1] = 0;
}
void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setFrame(int64_t frame) { state().frame = frame; }
int Log::count(LogLevel level, std::string_view text) {
    int n = 0;
    for (auto& e : state().entries)
        if (e.level == level && e.text == text) ++n;
    return n;
}

}  // namespace engine
