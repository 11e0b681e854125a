/*
 * Reads the scene list file into entries of name and path, stopping at the first thing wrong. The
 * JSON is read first, then the outer shape and keys are checked, then each entry in file order,
 * since its index matters to callers. Entries gather in a local list that replaces the output at
 * the end.
 */
#include "engine/io/scene_list.h"

#include "engine/io/json_file.h"

namespace engine {

std::optional<std::string> readSceneList(const std::filesystem::path& file, std::vector<SceneEntry>& out) {
    Json doc;
    std::string text;
    if (auto err = readJsonFile(file, doc, &text)) return err;
    const std::string label = file.string();
    auto error = [&](const std::string& pointer, const std::string& message) {
        return placedError(label, text, pointer, message);
    };
    // The type and presence tests must come before the lookups, which need an object that has the
    // key.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return error(doc.is_object() && doc.contains("scenes") ? "/scenes" : "", "expected {\"scenes\": [{\"name\", \"file\"}, ...]}");
    for (auto& [k, v] : doc.items())
        if (k != "scenes") return error("/" + jsonPointerToken(k), "unknown key \"" + k + "\" (expected \"scenes\")");
    std::vector<SceneEntry> list;
    const Json& scenes = doc["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Json& e = scenes[i];
        const std::string at = "/scenes/" + std::to_string(i);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") || !e["file"].is_string())
            return error(at, "expected {\"name\": string, \"file\": string}, found " + describeJson(e));
        for (auto& [k, v] : e.items())
            if (k != "name" && k != "file")
                return error(at + "/" + jsonPointerToken(k), "unknown key \"" + k + "\" (expected \"name\" or \"file\")");
        // Normalising first exposes hidden climbs: "a/../../x.json" becomes "../x.json" and is
        // refused, while "a/../x.json" becomes "x.json" and passes. The path is stored as written.
        std::filesystem::path f = e["file"].get<std::string>();
        if (f.is_absolute() || f.lexically_normal().string().rfind("..", 0) == 0)
            return error(at + "/file", "expected a path inside the assets directory, found " + describeJson(e["file"]));
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k].name == e["name"].get<std::string>())
                return error(at + "/name", "duplicate scene name \"" + list[k].name + "\" (the first is /scenes/" + std::to_string(k) + ")");
        list.push_back({e["name"].get<std::string>(), f});
    }
    out = std::move(list);
    return std::nullopt;
}

}  // namespace engine
