#pragma once
// Loads scene files strictly (see docs/scene-format.md). Nothing is made live here: the result is a
// staged list of objects, parents before children in file order, that the world adopts. Any error
// leaves nothing behind and is reported as "<file>: <JSON pointer>: <what was expected>".
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"

namespace engine {

class AssetDatabase;

struct StagedScene {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::optional<std::string> error;
    bool ok() const { return !error.has_value(); }
};

// Reads a JSON file with comments allowed; returns the error text on failure.
std::optional<std::string> readJsonFile(const std::filesystem::path& file, Json& out);
// A key as a JSON pointer token ("~" and "/" escaped), for error places.
std::string jsonPointerToken(std::string_view key);

class SceneLoader {
public:
    explicit SceneLoader(AssetDatabase& assets) : assets_(assets) {}

    StagedScene loadFile(const std::filesystem::path& file);
    // A scene document: {"objects": [ ... ]}.
    StagedScene loadScene(const Json& doc, const std::string& label);
    // A template document: one object node.
    StagedScene loadTemplate(const Json& node, const std::string& label);
    // An asset document: {"type": "<AssetType>", fields...}.
    std::shared_ptr<Asset> loadAsset(const Json& doc, const std::string& name, const std::string& label,
                                     std::string& error);

private:
    AssetDatabase& assets_;
};

// Loads fields of a live component from JSON (editing); references are "#Root/Child" paths of live objects.
std::optional<std::string> loadFieldLive(Component& c, const FieldInfo& field, const Json& value,
                                         const std::vector<std::unique_ptr<SceneObject>>& liveObjects,
                                         AssetDatabase& assets);

}  // namespace engine
