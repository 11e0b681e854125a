#include "engine/io/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "engine/io/asset_database.h"

namespace engine {

namespace {

// Watches the parse for a key given twice in one object (the parser would keep the last silently),
// and remembers the JSON pointer of the first such key.
class DuplicateKeyFinder {
public:
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
            case E::object_start: frames_.push_back({true}); break;
            case E::array_start: frames_.push_back({false}); break;
            case E::key: {
                Frame& f = frames_.back();
                f.key = parsed.get<std::string>();
                if (!f.keys.insert(f.key).second && duplicate_.empty()) duplicate_ = pointer();
                break;
            }
            case E::object_end:
            case E::array_end:
                frames_.pop_back();
                elementDone();
                break;
            case E::value: elementDone(); break;
        }
        return true;
    }
    // The place of the first duplicate key, or "" when there is none.
    const std::string& duplicate() const { return duplicate_; }

private:
    struct Frame {
        bool object;
        std::set<std::string> keys{};
        std::string key{};
        size_t index = 0;
    };
    void elementDone() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }
    std::string pointer() const {
        std::string p;
        for (const Frame& f : frames_) p += "/" + (f.object ? jsonPointerToken(f.key) : std::to_string(f.index));
        return p;
    }
    std::vector<Frame> frames_;
    std::string duplicate_;
};

}  // namespace

std::optional<std::string> readJsonFile(const std::filesystem::path& file, Json& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return file.string() + ": cannot be read";
    std::stringstream ss;
    ss << in.rdbuf();
    DuplicateKeyFinder duplicates;
    try {
        out = Json::parse(ss.str(), std::ref(duplicates), true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        // Syntax errors and also numbers too large for a double (out_of_range, not parse_error).
        return file.string() + ": not valid JSON (" + e.what() + ")";
    }
    if (!duplicates.duplicate().empty())
        return file.string() + ": " + duplicates.duplicate() + ": the key is given twice in the same object";
    return std::nullopt;
}

std::string jsonPointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

namespace {

// Deeper trees are refused rather than risking the stack (loading, activation and destruction all
// walk the tree recursively); real scenes stay far below this.
constexpr int kMaxDepth = 256;

std::string quoteList(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "none" : s;
}

// Field loading for one document: ids of the document, templates and assets by name.
class DocumentContext final : public LoadContext {
public:
    DocumentContext(AssetDatabase& assets, bool allowObjectRefs) : assets_(assets), allowObjectRefs_(allowObjectRefs) {}

    std::map<std::string, SceneObject*> ids;
    const std::vector<std::unique_ptr<SceneObject>>* liveObjects = nullptr;

    SceneObject* resolveObject(const std::string& ref, const std::string& pointer) override {
        if (ref.rfind("template:", 0) == 0) {
            std::string name = ref.substr(9);
            std::string error;
            SceneObject* root = assets_.templateRoot(name, error);
            if (!root) throw FieldError(pointer, error);
            return root;
        }
        if (ref.empty() || ref[0] != '#')
            throw FieldError(pointer, "expected a reference \"#id\", \"#id/child\" or \"template:name\", found \"" + ref + "\"");
        if (!allowObjectRefs_) throw FieldError(pointer, "an asset cannot refer to scene objects (found \"" + ref + "\")");
        std::string body = ref.substr(1);
        if (liveObjects) {
            for (auto& o : *liveObjects)
                if (o->isLive() && o->path() == body) return o.get();
            throw FieldError(pointer, "no live object has the path \"" + body + "\"");
        }
        size_t slash = body.find('/');
        std::string id = body.substr(0, slash);
        auto it = ids.find(id);
        if (it == ids.end()) throw FieldError(pointer, "the reference \"" + ref + "\" names no object of this file (no id \"" + id + "\")");
        SceneObject* o = it->second;
        while (slash != std::string::npos) {
            size_t next = body.find('/', slash + 1);
            std::string childName = body.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
            SceneObject* found = nullptr;
            for (size_t i = 0; i < o->childCount() && !found; ++i)
                if (o->child(i)->name() == childName) found = o->child(i);
            if (!found) throw FieldError(pointer, "the reference \"" + ref + "\" names no object: \"" + o->name() + "\" has no child \"" + childName + "\"");
            o = found;
            slash = next;
        }
        return o;
    }

    Component* resolveComponent(const std::string& ref, const std::string& pointer,
                                const std::function<bool(Component*)>& accepts, std::string_view typeName) override {
        SceneObject* o = resolveObject(ref, pointer);
        for (auto& c : o->components())
            if (accepts(c.get())) return c.get();
        throw FieldError(pointer, "the object \"" + ref + "\" has no " + std::string(typeName) + " component");
    }

    std::shared_ptr<Asset> resolveAsset(std::string_view kind, const std::string& name, const std::string& pointer) override {
        std::string error;
        auto a = assets_.asset(kind, name, error);
        if (!a) throw FieldError(pointer, error);
        return a;
    }

private:
    AssetDatabase& assets_;
    bool allowObjectRefs_;
};

// Loads the fields of one component or asset from its JSON object: unknown keys are refused first,
// then the fields given are loaded in declaration order (not in the file's key order), so fields that
// depend on each other load the same way whatever order the file writes them in.
void loadDeclaredFields(Object& target, const TypeInfo& info, const Json& node, const std::string& pointer,
                        LoadContext& ctx, std::initializer_list<std::string_view> reserved) {
    for (auto& [k, v] : node.items()) {
        if (std::find(reserved.begin(), reserved.end(), k) != reserved.end()) continue;
        if (!info.field(k)) {
            std::vector<std::string> names;
            for (auto& fi : info.fields) names.push_back(fi.name);
            throw FieldError(pointer + "/" + jsonPointerToken(k),
                             "unknown field \"" + k + "\" of " + info.name + " (fields: " + quoteList(names) + ")");
        }
    }
    for (const FieldInfo& f : info.fields) {
        auto it = node.find(f.name);
        if (it != node.end()) f.ops->load(target, *it, ctx, pointer + "/" + jsonPointerToken(f.name));
    }
}

struct PendingFields {
    Component* component;
    const Json* json;
    std::string pointer;
};

class Builder {
public:
    Builder(AssetDatabase& assets, std::vector<std::unique_ptr<SceneObject>>& out) : assets_(assets), ctx_(assets, true), out_(out) {}

    void object(const Json& node, const std::string& at, SceneObject* parent, int depth = 1) {
        if (!node.is_object()) throw FieldError(at, "expected an object node, found " + std::string(node.type_name()));
        if (depth > kMaxDepth)
            throw FieldError(at, "objects are nested more than " + std::to_string(kMaxDepth) + " levels deep");
        static const std::set<std::string> keys = {"id", "name", "tag", "active", "position", "rotation", "scale",
                                                   "components", "children", "template"};
        for (auto& [k, v] : node.items())
            if (!keys.count(k))
                throw FieldError(at + "/" + jsonPointerToken(k), "unknown key \"" + k +
                                 "\" (expected id, name, tag, active, position, rotation, scale, components, children or template)");
        SceneObject* o;
        if (node.contains("template")) {
            const Json& t = node["template"];
            if (!t.is_string()) fieldMismatch(at + "/template", "a template name", t);
            std::string error;
            SceneObject* proto = assets_.templateRoot(t.get<std::string>(), error);
            if (!proto) throw FieldError(at + "/template", error);
            o = cloneTree(*proto, out_);
        } else {
            out_.push_back(std::make_unique<SceneObject>("Object"));
            o = out_.back().get();
        }
        if (parent) o->transform().setParent(&parent->transform(), false);
        if (node.contains("id")) {
            const Json& id = node["id"];
            if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().find('/') != std::string::npos)
                throw FieldError(at + "/id", "expected a non-empty id without \"/\"");
            if (!ctx_.ids.emplace(id.get<std::string>(), o).second)
                throw FieldError(at + "/id", "duplicate id \"" + id.get<std::string>() + "\"");
        }
        if (node.contains("name")) {
            if (!node["name"].is_string()) fieldMismatch(at + "/name", "a string", node["name"]);
            o->setName(node["name"].get<std::string>());
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) fieldMismatch(at + "/tag", "a string", node["tag"]);
            std::string tag = node["tag"].get<std::string>();
            if (!assets_.tagAllowed(tag)) {
                std::vector<std::string> known(assets_.tags().begin(), assets_.tags().end());
                throw FieldError(at + "/tag", "unknown tag \"" + tag + "\" (tags: Untagged, " + quoteList(known) + ")");
            }
            o->setTag(tag);
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean()) fieldMismatch(at + "/active", "true or false", node["active"]);
            o->setActive(node["active"].get<bool>());
        }
        float v[3];
        if (node.contains("position")) {
            loadFloats(node["position"], v, 3, 3, at + "/position", "an array of 3 numbers");
            o->transform().setLocalPosition({v[0], v[1], v[2]});
        }
        if (node.contains("rotation")) {
            loadFloats(node["rotation"], v, 3, 3, at + "/rotation", "an array of 3 numbers (Euler angles in degrees)");
            o->transform().setLocalEulerAngles({v[0], v[1], v[2]});
        }
        if (node.contains("scale")) {
            loadFloats(node["scale"], v, 3, 3, at + "/scale", "an array of 3 numbers");
            o->transform().setLocalScale({v[0], v[1], v[2]});
        }
        if (node.contains("components")) {
            const Json& comps = node["components"];
            if (!comps.is_array()) fieldMismatch(at + "/components", "an array", comps);
            for (size_t i = 0; i < comps.size(); ++i) component(*o, comps[i], at + "/components/" + std::to_string(i));
        }
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array()) fieldMismatch(at + "/children", "an array", children);
            for (size_t i = 0; i < children.size(); ++i)
                object(children[i], at + "/children/" + std::to_string(i), o, depth + 1);
        }
    }

    void component(SceneObject& o, const Json& node, const std::string& at) {
        if (!node.is_object()) fieldMismatch(at, "a component object {\"type\": ...}", node);
        if (!node.contains("type") || !node["type"].is_string())
            throw FieldError(at + "/type", "expected the component's type name");
        std::string type = node["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info || !info->createComponent)
            throw FieldError(at + "/type", "unknown component type \"" + type + "\"");
        // On a template copy the entry edits the copy's component of that type; otherwise it adds one.
        Component* target = nullptr;
        for (auto& c : o.components())
            if (&c->typeInfo() == info && !claimed_.count(c.get())) {
                target = c.get();
                break;
            }
        if (!target) {
            target = &o.addComponent(info->createComponent());
        }
        claimed_.insert(target);
        if (node.contains("enabled")) {
            if (!node["enabled"].is_boolean()) fieldMismatch(at + "/enabled", "true or false", node["enabled"]);
            target->setEnabled(node["enabled"].get<bool>());
        }
        pending_.push_back({target, &node, at});
    }

    void fields() {
        for (auto& p : pending_)
            loadDeclaredFields(*p.component, p.component->typeInfo(), *p.json, p.pointer, ctx_, {"type", "enabled"});
    }

private:
    AssetDatabase& assets_;
    DocumentContext ctx_;
    std::vector<std::unique_ptr<SceneObject>>& out_;
    std::vector<PendingFields> pending_;
    std::set<Component*> claimed_;
};

}  // namespace

StagedScene SceneLoader::loadFile(const std::filesystem::path& file) {
    StagedScene result;
    Json doc;
    if (auto err = readJsonFile(file, doc)) {
        result.error = *err;
        return result;
    }
    return loadScene(doc, file.string());
}

StagedScene SceneLoader::loadScene(const Json& doc, const std::string& label) {
    StagedScene result;
    try {
        if (!doc.is_object()) throw FieldError("", "expected a scene object {\"objects\": [...]}");
        for (auto& [k, v] : doc.items())
            if (k != "objects") throw FieldError("/" + jsonPointerToken(k), "unknown key \"" + k + "\" (expected \"objects\")");
        if (!doc.contains("objects") || !doc["objects"].is_array())
            throw FieldError("/objects", "expected an array of objects");
        Builder b(assets_, result.objects);
        const Json& objects = doc["objects"];
        for (size_t i = 0; i < objects.size(); ++i) b.object(objects[i], "/objects/" + std::to_string(i), nullptr);
        b.fields();
    } catch (const FieldError& e) {
        result.objects.clear();
        result.error = label + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.what();
    }
    return result;
}

StagedScene SceneLoader::loadTemplate(const Json& node, const std::string& label) {
    StagedScene result;
    try {
        Builder b(assets_, result.objects);
        b.object(node, "", nullptr);
        b.fields();
    } catch (const FieldError& e) {
        result.objects.clear();
        result.error = label + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.what();
    }
    return result;
}

std::shared_ptr<Asset> SceneLoader::loadAsset(const Json& doc, const std::string& name, const std::string& label,
                                              std::string& error) {
    try {
        if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
            throw FieldError("/type", "expected an asset object with a \"type\"");
        std::string type = doc["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info || !info->createAsset) throw FieldError("/type", "unknown asset type \"" + type + "\"");
        std::shared_ptr<Asset> asset = info->createAsset();
        asset->setAssetName(name);
        DocumentContext ctx(assets_, false);
        loadDeclaredFields(*asset, *info, doc, "", ctx, {"type"});
        return asset;
    } catch (const FieldError& e) {
        error = label + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.what();
        return nullptr;
    }
}

std::optional<std::string> loadFieldLive(Component& c, const FieldInfo& field, const Json& value,
                                         const std::vector<std::unique_ptr<SceneObject>>& liveObjects,
                                         AssetDatabase& assets) {
    DocumentContext ctx(assets, true);
    ctx.liveObjects = &liveObjects;
    try {
        field.ops->load(c, value, ctx, "/" + field.name);
    } catch (const FieldError& e) {
        return c.typeInfo().name + e.pointer + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace engine
