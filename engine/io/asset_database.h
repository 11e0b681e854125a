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

    struct Template {
        std::vector<std::unique_ptr<SceneObject>> objects;  // the prototype tree, root first (never live)
        int height = 0;                                     // levels of objects in it
    };
    // A template, loaded on first use; nullptr with the reason in `error` when it cannot be loaded.
    [[nodiscard]] const Template* templateFor(const std::string& name, std::string& error);
    // The root of a template's prototype tree.
    [[nodiscard]] SceneObject* templateRoot(const std::string& name, std::string& error);
    [[nodiscard]] std::shared_ptr<Asset> asset(std::string_view kind, const std::string& name, std::string& error);

    // The bounds of the load under way, shared by a scene and the templates it loads on the way.
    struct LoadBudget {
        bool active = false;
        int depth = 0;
        int64_t objectsLeft = 0;
    };
    LoadBudget& loadBudget() { return budget_; }
    // The most objects one load may make, template copies included (default kMaxObjectsPerLoad).
    void setObjectLimit(int64_t limit) { objectLimit_ = limit; }
    int64_t objectLimit() const { return objectLimit_; }

    // What is wrong with the assets directory itself (two files giving one name): errors, found when
    // the database opens. A name given twice is refused when something asks for it.
    const std::vector<std::string>& problems() const { return problems_; }
    std::vector<std::string> templateNames() const;

    // Assets made in code (built-in materials, test fixtures) or read by a loader of a higher layer
    // (model files, engine/render/model.h), kept under their asset name.
    void add(std::shared_ptr<Asset> asset);
    // The asset of that name if it is loaded already (nothing is read).
    std::shared_ptr<Asset> loaded(const std::string& name) const;
    // Other files by file name (an image next to a sprite asset) or by their path under the assets
    // ("models/jeans.glb"), from the same index.
    std::optional<std::filesystem::path> file(const std::string& fileName) const;
    // A loader for asset kinds that are not JSON-described; tried when no JSON asset has the name.
    void addLoader(std::string kind, std::function<std::shared_ptr<Asset>(const std::string& name, std::string& error)> loader);

    // Tag validation: empty when the project has no tags.json.
    const std::set<std::string>& tags() const { return tags_; }
    bool tagAllowed(const std::string& tag) const { return tags_.empty() || tag == "Untagged" || tags_.count(tag) > 0; }

    std::vector<std::string> assetNames() const;
    // The file an asset of that name is read from (messages that point into it).
    std::optional<std::filesystem::path> assetFile(const std::string& name) const;

    // The template and asset files that lookups resolved to since forgetUsedFiles(), whether read then
    // or found in the cache: what a scene load used (a live reload watches them).
    const std::set<std::filesystem::path>& usedFiles() const { return used_; }
    void forgetUsedFiles() { used_.clear(); }

    // What was read from files before a reopen(): prototypes and assets that live objects may still
    // point at, freed with this (once no live object can refer to them).
    class Retired {
    public:
        Retired() = default;
        Retired(Retired&&) noexcept = default;
        Retired& operator=(Retired&&) noexcept;
        ~Retired();
        bool empty() const { return templates.empty() && assets.empty(); }

    private:
        friend class AssetDatabase;
        void release();
        std::map<std::string, Template> templates;
        std::map<std::string, std::shared_ptr<Asset>> assets;
    };
    // Indexes the directory again (files added, removed or renamed, tags.json) and forgets every
    // template and asset read from a file, so that the next lookups read the files as they are now.
    // Assets made in code and those of other loaders (models) stay.
    [[nodiscard]] Retired reopen();

private:
    void index();
    // Reads `file` and builds an entry of `cache` from it once; `loading` holds the names under way, so a
    // file that needs itself (directly or through others) is refused instead of recursing for ever.
    template <class Cache, class Load>
    auto loadOnce(Cache& cache, std::set<std::string>& loading, const std::string& name, const std::filesystem::path& file,
                  std::string& error, const char* kind, const char* circular, Load&& load) -> decltype(&cache.begin()->second);

    std::filesystem::path root_;
    std::map<std::string, std::filesystem::path> templateFiles_;
    std::map<std::string, std::filesystem::path> assetFiles_;
    std::map<std::string, std::filesystem::path> otherFiles_;
    std::map<std::string, Template> templates_;
    std::map<std::string, std::vector<std::filesystem::path>> duplicates_;
    std::vector<std::string> problems_;
    LoadBudget budget_;
    int64_t objectLimit_;
    std::set<std::string> loadingTemplates_;
    std::set<std::string> loadingAssets_;
    std::map<std::string, std::shared_ptr<Asset>> assets_;
    std::map<std::string, std::function<std::shared_ptr<Asset>(const std::string&, std::string&)>> loaders_;
    std::set<std::string> tags_;
    std::set<std::string> fromFiles_;  // names of assets_ read from JSON files
    std::set<std::filesystem::path> used_;
};

}  // namespace engine
