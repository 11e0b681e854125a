#include "engine/io/asset_database.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/scene_loader.h"

namespace engine {

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root_, ec)) return;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        auto rel = std::filesystem::relative(f, root_, ec);
        std::string top = rel.begin() != rel.end() ? rel.begin()->string() : "";
        std::string stem = f.stem().string();
        if (f.extension() != ".json") {
            otherFiles_.emplace(f.filename().string(), f);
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
        if (!index.emplace(stem, f).second)
            Log::warning("Asset name \"" + stem + "\" is used twice; " + f.string() + " is ignored");
    }
}

AssetDatabase::~AssetDatabase() = default;

SceneObject* AssetDatabase::templateRoot(const std::string& name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.front().get();
    auto file = templateFiles_.find(name);
    if (file == templateFiles_.end()) {
        error = "no template named \"" + name + "\"";
        return nullptr;
    }
    if (loadingTemplates_.count(name)) {
        error = "the template \"" + name + "\" contains itself";
        return nullptr;
    }
    Json doc;
    if (auto err = readJsonFile(file->second, doc)) {
        error = *err;
        return nullptr;
    }
    loadingTemplates_.insert(name);
    SceneLoader loader(*this);
    StagedScene staged = loader.loadTemplate(doc, file->second.string());
    loadingTemplates_.erase(name);
    if (!staged.ok()) {
        error = *staged.error;
        return nullptr;
    }
    auto& tree = templates_[name];
    tree = std::move(staged.objects);
    return tree.front().get();
}

std::shared_ptr<Asset> AssetDatabase::asset(std::string_view kind, const std::string& name, std::string& error) {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second;
    auto file = assetFiles_.find(name);
    if (file == assetFiles_.end()) {
        if (auto l = loaders_.find(std::string(kind)); l != loaders_.end()) {
            auto a = l->second(name, error);
            if (a) {
                a->setAssetName(name);
                assets_[name] = a;
            }
            return a;
        }
        error = "no asset named \"" + name + "\" (expected a " + std::string(kind) + ")";
        return nullptr;
    }
    // Assets that refer to each other in a circle would load each other forever.
    if (loadingAssets_.count(name)) {
        error = "the asset \"" + name + "\" refers to itself (directly or through other assets)";
        return nullptr;
    }
    Json doc;
    if (auto err = readJsonFile(file->second, doc)) {
        error = *err;
        return nullptr;
    }
    loadingAssets_.insert(name);
    SceneLoader loader(*this);
    auto a = loader.loadAsset(doc, name, file->second.string(), error);
    loadingAssets_.erase(name);
    if (!a) return nullptr;
    assets_[name] = a;
    return a;
}

void AssetDatabase::add(std::shared_ptr<Asset> asset) { assets_[asset->assetName()] = std::move(asset); }

std::optional<std::filesystem::path> AssetDatabase::file(const std::string& fileName) const {
    auto it = otherFiles_.find(fileName);
    if (it == otherFiles_.end()) return std::nullopt;
    return it->second;
}

void AssetDatabase::addLoader(std::string kind,
                              std::function<std::shared_ptr<Asset>(const std::string&, std::string&)> loader) {
    loaders_[std::move(kind)] = std::move(loader);
}

std::vector<std::string> AssetDatabase::assetNames() const {
    std::vector<std::string> names;
    for (auto& [n, p] : assetFiles_) names.push_back(n);
    return names;
}

}  // namespace engine
