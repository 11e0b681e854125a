/*
 * Picks the data directory from the explicit argument, then the environment, then the current
 * directory, and only builds the path.
 */
#include "engine/io/data_dir.h"

#include <cstdlib>

namespace engine {

std::filesystem::path resolveDataDirectory(const std::optional<std::filesystem::path>& explicitDir) {
    if (explicitDir && !explicitDir->empty()) return *explicitDir;
    // A variable set to an empty string counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "indigo-run";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "indigo-run";
    return std::filesystem::current_path() / "indigo-run-data";
}

}  // namespace engine
