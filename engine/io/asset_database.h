#pragma once
// Finds and loads the assets under the assets directory, by name:
//   templates/<name>.json   an object tree that instantiate() copies
//   any other <name>.json   an asset {"type": "<AssetType>", <fields>...} (scenes/ and scenes.json excepted)
//   tags.json               optional list of the tags scene objects may carry
// Names are looked up in an index made when the database opens; a name never becomes a path.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/scene_object.h"

namespace engine {

class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root);
    ~AssetDatabase();

    const std::filesystem::path& root() const { return root_; }

    // The root of a template's prototype tree (never live), loaded on first use; throws FieldError-free
    // error text through `error` and returns nullptr when it cannot be loaded.
    SceneObject* templateRoot(const std::string& name, std::string& error);
    std::shared_ptr<Asset> asset(std::string_view kind, const std::string& name, std::string& error);

    // Assets made in code (built-in materials, test fixtures).
    void add(std::shared_ptr<Asset> asset);
    // Other files by name (an image next to a sprite asset), from the same index.
    std::optional<std::filesystem::path> file(const std::string& fileName) const;
    // A loader for asset kinds that are not JSON-described (none yet); tried when no JSON asset has the name.
    void addLoader(std::string kind, std::function<std::shared_ptr<Asset>(const std::string& name, std::string& error)> loader);

    // Tag validation: empty when the project has no tags.json.
    const std::set<std::string>& tags() const { return tags_; }
    bool tagAllowed(const std::string& tag) const { return tags_.empty() || tag == "Untagged" || tags_.count(tag) > 0; }

    std::vector<std::string> assetNames() const;

private:
    std::filesystem::path root_;
    std::map<std::string, std::filesystem::path> templateFiles_;
    std::map<std::string, std::filesystem::path> assetFiles_;
    std::map<std::string, std::filesystem::path> otherFiles_;
    std::map<std::string, std::vector<std::unique_ptr<SceneObject>>> templates_;
    std::set<std::string> loadingTemplates_;
    std::set<std::string> loadingAssets_;
    std::map<std::string, std::shared_ptr<Asset>> assets_;
    std::map<std::string, std::function<std::shared_ptr<Asset>(const std::string&, std::string&)>> loaders_;
    std::set<std::string> tags_;
};

}  // namespace engine
