#pragma once
// The engine log: informational lines and warnings, each exactly as the caller wrote it, to standard
// error and to an in-memory sink that tests and the run report read.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/recent_list.h"

namespace engine {

enum class LogLevel { Info, Warning };

struct LogEntry {
    int64_t frame;
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);

    // The sink keeps the lines of the run in order: the newest kKept of them (a session of hours does
    // not grow it). Totals count every line ever written.
    static constexpr size_t kKept = RecentList<LogEntry>::kDefaultKept;
    static const RecentList<LogEntry>& entries();
    static uint64_t total(LogLevel level);
    static void clear();
    // Lines are also echoed to standard error unless turned off (tests keep their output quiet).
    static void setEcho(bool echo);
    // Frame number stamped on new entries; the engine sets it at the start of each frame.
    static void setFrame(int64_t frame);
    // Counts kept entries of a level whose text equals `text`.
    static int count(LogLevel level, std::string_view text);
};

}  // namespace engine
