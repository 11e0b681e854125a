#pragma once
// What a set of files looks like on disk (modification time and size, or that it is missing), kept
// as a baseline and compared with a fresh look: how a live reload sees that a file was saved, created
// or removed. A look costs one stat per file and reads nothing.
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace engine {

class FileStamps {
public:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Watches these paths (files or directories), with what they look like now as the baseline.
    void watch(const std::set<std::filesystem::path>& paths);
    const std::vector<std::filesystem::path>& paths() const { return paths_; }
    // A look at every watched path now, in the order of paths().
    std::vector<Stamp> look() const;
    const std::vector<Stamp>& baseline() const { return baseline_; }
    // The paths whose stamp in `now` (a look) differs from the baseline.
    std::vector<std::filesystem::path> differing(const std::vector<Stamp>& now) const;
    // Takes `stamps` (a look at `paths`, taken earlier) as the baseline of those of them watched now:
    // a file saved again after that look, while it was being read, then still counts as changed.
    void assume(const std::vector<std::filesystem::path>& paths, const std::vector<Stamp>& stamps);

private:
    std::vector<std::filesystem::path> paths_;
    std::vector<Stamp> baseline_;
};

}  // namespace engine
