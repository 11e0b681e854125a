#pragma once
#include <filesystem>
#include <optional>

namespace engine {

// The data directory: the explicit one (--data-dir) if given, else $XDG_DATA_HOME/indigo-run,
// else ~/.local/share/indigo-run. Not created here.
std::filesystem::path resolveDataDirectory(const std::optional<std::filesystem::path>& explicitDir);

}  // namespace engine
