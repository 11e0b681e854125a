#pragma once
// Loads scene files strictly (see docs/scene-format.md). Nothing is made live here: the result is a
// staged list of objects, parents before children in file order, that the world adopts. Any error
// leaves nothing behind and is reported as "<file>:<line>:<column>: <JSON pointer>: <what was expected>".
// Loads are bounded: objects nest at most kMaxObjectDepth levels deep counting the templates they copy,
// and one load makes at most kMaxObjectsPerLoad objects (templates included).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/io/json_file.h"

namespace engine {

class AssetDatabase;

inline constexpr int kMaxObjectDepth = 256;
inline constexpr int64_t kMaxObjectsPerLoad = 500'000;

struct StagedScene {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::optional<std::string> error;
    // Lint findings (placed like errors); the application logs them as warnings.
    std::vector<std::string> warnings;
    int height = 0;  // levels of objects (a template's tree)
    // Where each object and component was written (JSON pointers of the document), for checks that
    // look at the whole staged tree (the level order and the tracks' layout of --check).
    std::vector<std::pair<const SceneObject*, std::string>> objectPlaces;
    std::vector<std::pair<const Component*, std::string>> componentPlaces;
    // The pointer of an object or component of this document, or "" when it has none (a template's inside).
    std::string placeOf(const SceneObject* o) const;
    std::string placeOf(const Component* c) const;
    bool ok() const { return !error.has_value(); }
};

class SceneLoader {
public:
    explicit SceneLoader(AssetDatabase& assets) : assets_(assets) {}

    [[nodiscard]] StagedScene loadFile(const std::filesystem::path& file);
    // A scene document: {"objects": [ ... ]}. `text`, when given, is the document's text: errors then
    // carry the line and column.
    [[nodiscard]] StagedScene loadScene(const Json& doc, const std::string& label, std::string_view text = {});
    // A template document: one object node.
    [[nodiscard]] StagedScene loadTemplate(const Json& node, const std::string& label, std::string_view text = {});
    // An asset document: {"type": "<AssetType>", fields...}.
    [[nodiscard]] std::shared_ptr<Asset> loadAsset(const Json& doc, const std::string& name, const std::string& label,
                                     std::string& error, std::string_view text = {});

private:
    AssetDatabase& assets_;
};

// Loads fields of a live component from JSON (editing); references are "/Root/Child" paths of live
// objects, the form dumps write.
[[nodiscard]] std::optional<std::string> loadFieldLive(Component& c, const FieldInfo& field, const Json& value,
                                         const std::vector<std::unique_ptr<SceneObject>>& liveObjects,
                                         AssetDatabase& assets);

}  // namespace engine
