/*
 * Finds the JSON templates and assets under a root directory and loads each one the first time it
 * is asked for. Construction indexes names to paths without parsing templates or assets; later
 * requests go through that index to a cache, and on a miss to a SceneLoader that is handed this
 * same database. Templates and assets keep separate name spaces and caches. A name given by two
 * files is refused on request instead of one being picked. Reopening indexes the directory again
 * and hands the old file-based content to the caller, who decides when it dies.
 */
#include "engine/io/asset_database.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/scene_loader.h"

namespace engine {

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)), objectLimit_(kMaxObjectsPerLoad) { index(); }

// Rebuilds only what is derived from the directory; the caches of loaded templates and assets are
// left alone. A root that is not a directory leaves every index empty.
void AssetDatabase::index() {
    templateFiles_.clear();
    assetFiles_.clear();
    otherFiles_.clear();
    duplicates_.clear();
    problems_.clear();
    tags_.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(root_, ec)) return;
    std::vector<std::filesystem::path> files;
    // The error_code overloads make an unreadable directory end the walk instead of throwing;
    // files found so far are still indexed.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory iteration order is unspecified. Sorting fixes which file counts as the first
    // holder of a name.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        auto rel = std::filesystem::relative(f, root_, ec);
        // First path component under the root: "templates/ui/button.json" gives top "templates"
        // and stem "button", so subfolders are not part of a name.
        std::string top = rel.begin() != rel.end() ? rel.begin()->string() : "";
        std::string stem = f.stem().string();
        if (f.extension() != ".json") {
            // By file name, and by the path under the assets ("models/jeans.glb").
            otherFiles_.emplace(f.filename().string(), f);
            if (rel.has_parent_path()) otherFiles_.emplace(rel.generic_string(), f);
            continue;
        }
        if (rel == "scenes.json" || top == "scenes") continue;
        if (rel == "tags.json") {
            Json j;
            if (auto err = readJsonFile(f, j)) {
                Log::warning(*err);
            } else if (!j.is_array()) {
                Log::warning(f.string() + ": expected an array of tag names");
            } else {
                for (auto& t : j)
                    if (t.is_string()) tags_.insert(t.get<std::string>());
            }
            continue;
        }
        auto& index = top == "templates" ? templateFiles_ : assetFiles_;
        auto [it, fresh] = index.emplace(stem, f);
        if (!fresh) {
            // The first clash also records the file already indexed, so three files of one name
            // list all three here but add two problems. The prefix keeps a template and an asset
            // of the same name apart.
            auto& files = duplicates_[(top == "templates" ? "template:" : "") + stem];
            if (files.empty()) files.push_back(it->second);
            files.push_back(f);
            problems_.push_back(f.string() + ": the name \"" + stem + "\" is already given by " + it->second.string() +
                                " (" + (top == "templates" ? "template" : "asset") + " names are unique)");
        }
    }
}

AssetDatabase::~AssetDatabase() {
    for (auto& [name, t] : templates_) setTemplateName(t.objects.front().get(), {});
}

// Clears the template name while the root object still exists, then frees it. Emptying the maps
// makes a second call harmless.
void AssetDatabase::Retired::release() {
    for (auto& [name, t] : templates) setTemplateName(t.objects.front().get(), {});
    templates.clear();
    assets.clear();
}

AssetDatabase::Retired& AssetDatabase::Retired::operator=(Retired&& other) noexcept {
    if (this != &other) {
        // The old templates must go through release() first; overwriting the map would free their
        // roots with the names still set.
        release();
        templates = std::move(other.templates);
        assets = std::move(other.assets);
    }
    return *this;
}

AssetDatabase::Retired::~Retired() { release(); }

// Roots handed out by templateRoot stay valid while the returned Retired lives. Assets from add()
// or from a loader are not in fromFiles_ and stay cached.
AssetDatabase::Retired AssetDatabase::reopen() {
    Retired old;
    old.templates = std::move(templates_);
    templates_.clear();
    for (const std::string& name : fromFiles_)
        if (auto it = assets_.find(name); it != assets_.end()) {
            old.assets.emplace(name, std::move(it->second));
            assets_.erase(it);
        }
    fromFiles_.clear();
    index();
    return old;
}

// Returns the cached value or loads it. If loading A asks for B and B asks for A again, A is still
// in `loading`, and the second request fails instead of recursing forever. Failures are not
// cached, so the next request reads the file again.
template <class Cache, class Load>
auto AssetDatabase::loadOnce(Cache& cache, std::set<std::string>& loading, const std::string& name,
                             const std::filesystem::path& file, std::string& error, const char* kind, const char* circular,
                             Load&& load) -> decltype(&cache.begin()->second) {
    if (auto it = cache.find(name); it != cache.end()) return &it->second;
    if (loading.count(name)) {
        error = "the " + std::string(kind) + " \"" + name + "\" " + circular;
        return nullptr;
    }
    Json doc;
    std::string text;
    if (auto e = readJsonFile(file, doc, &text)) {
        error = *e;
        return nullptr;
    }
    loading.insert(name);
    auto value = load(doc, text, error);
    // Removed before the result is checked, or a failed load would be reported as circular ever
    // after.
    loading.erase(name);
    if (!value) return nullptr;
    return &(cache[name] = std::move(*value));
}

namespace {
std::string twiceGiven(const std::string& name, const std::vector<std::filesystem::path>& files) {
    std::string list;
    for (auto& f : files) list += (list.empty() ? "" : " and ") + f.string();
    return "the name \"" + name + "\" is given by two files (" + list + "); rename one";
}
}  // namespace

const AssetDatabase::Template* AssetDatabase::templateFor(const std::string& name, std::string& error) {
    auto file = templateFiles_.find(name);
    if (file == templateFiles_.end()) {
        std::vector<std::string> names = templateNames();
        error = "no template named \"" + name + "\"" + didYouMean(name, names);
        return nullptr;
    }
    if (auto d = duplicates_.find("template:" + name); d != duplicates_.end()) {
        error = twiceGiven(name, d->second);
        return nullptr;
    }
    // Noted before loading, so a file that fails to load counts as used too.
    used_.insert(file->second);
    return loadOnce(templates_, loadingTemplates_, name, file->second, error, "template",
                    "contains itself (directly or through other templates)",
                    [&](const Json& doc, const std::string& text, std::string& err) -> std::optional<Template> {
        SceneLoader loader(*this);
        StagedScene staged = loader.loadTemplate(doc, file->second.string(), text);
        if (!staged.ok()) {
            err = *staged.error;
            return std::nullopt;
        }
        for (auto& w : staged.warnings) Log::warning(w);
        Template t{std::move(staged.objects), staged.height};
        setTemplateName(t.objects.front().get(), name);
        return t;
    });
}

SceneObject* AssetDatabase::templateRoot(const std::string& name, std::string& error) {
    const Template* t = templateFor(name, error);
    return t ? t->objects.front().get() : nullptr;
}

// The cache is consulted before the files, so an asset put in by add() hides a file of the same
// name. `kind` only selects a loader and words the error.
std::shared_ptr<Asset> AssetDatabase::asset(std::string_view kind, const std::string& name, std::string& error) {
    auto file = assetFiles_.find(name);
    if (auto it = assets_.find(name); it != assets_.end()) {
        // A cached asset that came from add() or a loader does not mark a file of the same name as
        // used.
        if (fromFiles_.count(name) && file != assetFiles_.end()) used_.insert(file->second);
        return it->second;
    }
    if (file == assetFiles_.end()) {
        // Loaders are tried only for names without a file. A null result is not cached, so the
        // loader runs again next time.
        if (auto l = loaders_.find(std::string(kind)); l != loaders_.end()) {
            auto a = l->second(name, error);
            if (a) {
                a->setAssetName(name);
                assets_[name] = a;
            }
            return a;
        }
        error = "no asset named \"" + name + "\" (expected a " + std::string(kind) + ")" + didYouMean(name, assetNames());
        return nullptr;
    }
    if (auto d = duplicates_.find(name); d != duplicates_.end()) {
        error = twiceGiven(name, d->second);
        return nullptr;
    }
    used_.insert(file->second);
    auto* loaded = loadOnce(assets_, loadingAssets_, name, file->second, error, "asset",
                            "refers to itself (directly or through other assets)",
                            [&](const Json& doc, const std::string& text, std::string& err) -> std::optional<std::shared_ptr<Asset>> {
                                SceneLoader loader(*this);
                                auto a = loader.loadAsset(doc, name, file->second.string(), err, text);
                                // A null pointer becomes nullopt, which keeps loadOnce from
                                // caching it.
                                if (!a) return std::nullopt;
                                return a;
                            });
    if (!loaded) return nullptr;
    fromFiles_.insert(name);
    return *loaded;
}

void AssetDatabase::add(std::shared_ptr<Asset> asset) {
    // The name no longer stands for file content, so reopen() must not retire it.
    fromFiles_.erase(asset->assetName());
    assets_[asset->assetName()] = std::move(asset);
}

// Looks in the cache only and never triggers a load.
std::shared_ptr<Asset> AssetDatabase::loaded(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second;
}

std::optional<std::filesystem::path> AssetDatabase::file(const std::string& fileName) const {
    auto it = otherFiles_.find(fileName);
    if (it == otherFiles_.end()) return std::nullopt;
    return it->second;
}

void AssetDatabase::addLoader(std::string kind,
                              std::function<std::shared_ptr<Asset>(const std::string&, std::string&)> loader) {
    loaders_[std::move(kind)] = std::move(loader);
}

// Names come from the index, so templates not yet loaded are included.
std::vector<std::string> AssetDatabase::templateNames() const {
    std::vector<std::string> names;
    for (auto& [n, p] : templateFiles_) names.push_back(n);
    return names;
}

std::vector<std::string> AssetDatabase::assetNames() const {
    std::vector<std::string> names;
    for (auto& [n, p] : assetFiles_) names.push_back(n);
    return names;
}

std::optional<std::filesystem::path> AssetDatabase::assetFile(const std::string& name) const {
    auto it = assetFiles_.find(name);
    if (it == assetFiles_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
