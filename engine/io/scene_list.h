#pragma once
// The scene list (assets/scenes.json): {"scenes": [{"name": "...", "file": "scenes/x.json"}, ...]}.
// A scene's position in it is its build index.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SceneEntry {
    std::string name;
    std::filesystem::path file;  // relative to the assets directory
};

// Reads a scene list; on error returns "<file>:L:C: <pointer>: <what is wrong>" and leaves `out` alone.
[[nodiscard]] std::optional<std::string> readSceneList(const std::filesystem::path& file, std::vector<SceneEntry>& out);

}  // namespace engine
