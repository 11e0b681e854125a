/*
 * Detects changed files by comparing stamps position by position. The path list, the baseline and
 * each look share one order, so an index means the same file in all three. watch() sets that
 * order, and assume() replaces single baseline entries.
 */
#include "engine/io/file_stamps.h"

#include <algorithm>

namespace engine {

void FileStamps::watch(const std::set<std::filesystem::path>& paths) {
    // The set yields sorted, distinct paths, which the binary search in assume() depends on.
    paths_.assign(paths.begin(), paths.end());
    baseline_ = look();
}

std::vector<FileStamps::Stamp> FileStamps::look() const {
    std::vector<Stamp> out;
    out.reserve(paths_.size());
    for (const auto& p : paths_) {
        Stamp s;
        std::error_code ec;
        const auto status = std::filesystem::status(p, ec);
        // A missing path keeps the default stamp, so one absent in both looks compares equal.
        s.exists = !ec && std::filesystem::exists(status);
        if (s.exists) {
            s.time = std::filesystem::last_write_time(p, ec);
            // A directory's size means nothing; its time changes when an entry is added or removed.
            if (!std::filesystem::is_directory(status)) s.size = std::filesystem::file_size(p, ec);
        }
        out.push_back(s);
    }
    return out;
}

std::vector<std::filesystem::path> FileStamps::differing(const std::vector<Stamp>& now) const {
    std::vector<std::filesystem::path> out;
    for (size_t i = 0; i < paths_.size() && i < now.size(); ++i)
        if (i >= baseline_.size() || now[i] != baseline_[i]) out.push_back(paths_[i]);
    return out;
}

void FileStamps::assume(const std::vector<std::filesystem::path>& paths, const std::vector<Stamp>& stamps) {
    for (size_t i = 0; i < paths.size() && i < stamps.size(); ++i) {
        auto at = std::lower_bound(paths_.begin(), paths_.end(), paths[i]);
        // With a and c watched, b lands on c and is skipped.
        if (at != paths_.end() && *at == paths[i]) baseline_[static_cast<size_t>(at - paths_.begin())] = stamps[i];
    }
}

}  // namespace engine
