#pragma once
// The engine log: informational lines and warnings, each exactly as the caller wrote it, to an
// in-memory sink that tests, the run report and the inspector read, and to the console (standard
// error). The console is for a person: unless verbose, it shows only the warnings worth reading, not
// the informational lines nor the fixed reminders of placeholders that every run writes.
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
    // A warning with a fixed text that every run writes (a stub's reminder that it does nothing yet):
    // in the log as any warning, on the console only when verbose, so that it buries no real one.
    static void placeholderWarning(std::string_view text);

    // The sink keeps the lines of the run in order: the newest kKept of them (a session of hours does
    // not grow it). Totals count every line ever written.
    static constexpr size_t kKept = RecentList<LogEntry>::kDefaultKept;
    static const RecentList<LogEntry>& entries();
    static uint64_t total(LogLevel level);
    // How many of the warnings were placeholder warnings.
    static uint64_t placeholderTotal();
    static void clear();
    // Lines are also echoed to standard error unless turned off (tests keep their output quiet).
    static void setEcho(bool echo);
    // Verbose: the console shows every line. Otherwise (the default) only warnings, placeholders' not.
    static void setVerbose(bool verbose);
    static bool verbose();
    // Frame number stamped on new entries; the engine sets it at the start of each frame.
    static void setFrame(int64_t frame);
    // Counts kept entries of a level whose text equals `text`.
    static int count(LogLevel level, std::string_view text);
};

}  // namespace engine
