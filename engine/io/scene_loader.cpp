/*
 * Builds scene objects, template trees and assets from parsed JSON, or reports the first error
 * with its place. Builder works in two passes: object() makes the tree, records ids and queues
 * each component with its JSON, then fields() loads the queued fields, so a reference may name an
 * object written further down. DocumentContext resolves those references, and also serves
 * single-field edits of a live world. The depth and object budget lives in the AssetDatabase and
 * is shared by nested loads. Errors travel as FieldError to the entry points, which empty the
 * staged result and keep only the placed message.
 */
#include "engine/io/scene_loader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/asset_database.h"
#include "engine/io/scene_lint.h"

namespace engine {

namespace {

// An empty list gives "none", so that messages such as "(it has none)" still read as sentences.
std::string quoteList(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "none" : s;
}

// The object named by a path "A/B/C" below `roots` (by object names; the first match wins).
SceneObject* findByPath(const std::vector<SceneObject*>& roots, std::string_view path) {
    // Without a slash, substr(0, npos) takes the whole path and the loop below is skipped.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    SceneObject* o = nullptr;
    // The search commits to the first root of that name and does not go back: if two roots are
    // called "A" and only the second has a child "B", "A/B" is not found.
    for (SceneObject* r : roots)
        if (r->name() == first) {
            o = r;
            break;
        }
    // For "A/B", slash is 1 and next is npos, so the name is "B"; slash then becomes npos and the
    // loop ends. A name without a match sets o to null, which also ends it.
    while (o && slash != std::string_view::npos) {
        size_t next = path.find('/', slash + 1);
        std::string_view name = path.substr(slash + 1, next == std::string_view::npos ? std::string_view::npos : next - slash - 1);
        SceneObject* found = nullptr;
        for (size_t i = 0; i < o->childCount() && !found; ++i)
            if (o->child(i)->name() == name) found = o->child(i);
        o = found;
        slash = next;
    }
    return o;
}

// Field loading for one document: ids of the document, templates and assets by name.
class DocumentContext final : public LoadContext {
public:
    // With allowObjectRefs false, as for assets, only "template:" references resolve.
    DocumentContext(AssetDatabase& assets, bool allowObjectRefs) : assets_(assets), allowObjectRefs_(allowObjectRefs) {}

    // Filled by Builder::object() as it meets ids, so a lookup is reliable only after the last
    // object has been built.
    std::unordered_map<std::string, SceneObject*> ids;
    // The objects that "/Root/Child" paths search: the live world (edits) or the document's own.
    const std::vector<std::unique_ptr<SceneObject>>* liveObjects = nullptr;
    // Dereferenced without a null test when liveObjects is null, so it has to be set before a
    // "/Root/Child" reference is resolved.
    const std::vector<std::unique_ptr<SceneObject>>* documentObjects = nullptr;

    // Gives an object or throws FieldError at `pointer`; it does not return null for a reference
    // that fails.
    SceneObject* resolveObject(const std::string& ref, const std::string& pointer) override {
        // Tested before allowObjectRefs_, which is what lets an asset refer to a template. The
        // result is the root held by the template, with no copy made; 9 is the length of
        // "template:".
        if (ref.rfind("template:", 0) == 0) {
            std::string name = ref.substr(9);
            std::string error;
            SceneObject* root = assets_.templateRoot(name, error);
            if (!root) throw FieldError(pointer, error);
            return root;
        }
        // The test for an empty reference comes first, so ref[0] is read only when there is a
        // character.
        if (ref.empty() || (ref[0] != '#' && ref[0] != '/'))
            throw FieldError(pointer, "expected a reference \"#id\", \"#id/child\", \"/Root/Child\" or \"template:name\", found \"" + ref + "\"");
        if (!allowObjectRefs_) throw FieldError(pointer, "an asset cannot refer to scene objects (found \"" + ref + "\")");
        std::string body = ref.substr(1);
        // Live edits take object paths (with "#" as well as "/": the form they always took).
        if (liveObjects || ref[0] == '/') {
            std::vector<SceneObject*> roots;
            // Only roots start a path. In a live world, roots that are no longer live are passed
            // over; a document's own objects are taken without that test.
            for (auto& o : liveObjects ? *liveObjects : *documentObjects)
                if (!o->parent() && (!liveObjects || o->isLive())) roots.push_back(o.get());
            if (SceneObject* o = findByPath(roots, body)) return o;
            std::vector<std::string> names;
            for (SceneObject* r : roots) names.push_back(r->name());
            // The suggestion compares only the first part of the path with the root names, even
            // when a lower part was the one that failed.
            throw FieldError(pointer, std::string(liveObjects ? "no live object" : "no object of this file") +
                                          " has the path \"" + body + "\"" + didYouMean(body.substr(0, body.find('/')), names));
        }
        // "#door/Handle/Knob" splits into the id "door" and the child names "Handle" and "Knob",
        // which the loop below follows one level at a time.
        size_t slash = body.find('/');
        std::string id = body.substr(0, slash);
        auto it = ids.find(id);
        if (it == ids.end()) {
            std::vector<std::string> known;
            for (auto& [k, v] : ids) known.push_back(k);
            // The map has no fixed order; sorting keeps the suggestion the same from run to run.
            std::sort(known.begin(), known.end());
            throw FieldError(pointer, "the reference \"" + ref + "\" names no object of this file (no id \"" + id + "\")" +
                                          didYouMean(id, known));
        }
        SceneObject* o = it->second;
        while (slash != std::string::npos) {
            size_t next = body.find('/', slash + 1);
            std::string childName = body.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
            SceneObject* found = nullptr;
            std::vector<std::string> children;
            // Stops at the first child of that name. When there is none the loop has seen all of
            // them, so `children` is complete for the suggestion.
            for (size_t i = 0; i < o->childCount() && !found; ++i) {
                if (o->child(i)->name() == childName) found = o->child(i);
                children.push_back(o->child(i)->name());
            }
            if (!found)
                throw FieldError(pointer, "the reference \"" + ref + "\" names no object: \"" + o->name() + "\" has no child \"" +
                                              childName + "\"" + didYouMean(childName, children));
            o = found;
            slash = next;
        }
        return o;
    }

    Component* resolveComponent(const std::string& ref, const std::string& pointer,
                                const std::function<bool(Component*)>& accepts, std::string_view typeName) override {
        SceneObject* o = resolveObject(ref, pointer);
        // Takes the first component `accepts` agrees to, in the object's own order. Children are
        // not searched.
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
    // This pass ends before the first field is loaded, so an unknown key leaves the target
    // untouched. Reserved keys are those the caller handles itself, such as "type" and "enabled".
    for (auto& [k, v] : node.items()) {
        if (std::find(reserved.begin(), reserved.end(), k) != reserved.end()) continue;
        if (!info.field(k)) {
            // The list shows what a designer sets; run-time state is left out of it.
            std::vector<std::string> names, all;
            // Two lists: suggestions are drawn from all fields, so a misspelt run-time field is
            // still recognised, while the printed list has only the others.
            for (auto& fi : info.fields) {
                all.push_back(fi.name);
                if (!fi.state) names.push_back(fi.name);
            }
            throw FieldError(pointer + "/" + jsonPointerToken(k),
                             "unknown field \"" + k + "\" of " + info.name + didYouMean(k, all) + " (fields: " + quoteList(names) + ")");
        }
    }
    // A field missing from the JSON is not touched. It keeps the type's default, or in a template
    // copy the value that came with the copy.
    for (const FieldInfo& f : info.fields) {
        auto it = node.find(f.name);
        if (it != node.end()) f.ops->load(target, *it, ctx, pointer + "/" + jsonPointerToken(f.name));
    }
}

// Names for "did you mean" suggestions: the types that can be created as a component or, with
// false, as an asset. A type with no such creator is left out.
std::vector<std::string> registeredNames(bool components) {
    std::vector<std::string> out;
    for (auto& n : TypeRegistry::instance().names()) {
        const TypeInfo* t = TypeRegistry::instance().find(n);
        if (t && (components ? static_cast<bool>(t->createComponent) : static_cast<bool>(t->createAsset))) out.push_back(n);
    }
    return out;
}

// Fields waiting for the second pass. `json` points into the caller's document, which must stay
// alive and unchanged until fields() and the lint are done.
struct PendingFields {
    Component* component;
    const Json* json;
    std::string pointer;
};

// One load's share of the bounds: the nesting depth and the object count run across the scene and
// every template it loads on the way (a template's own objects count where it is first loaded).
class BudgetScope {
public:
    // Only the outermost scope resets the counters. When a scene load brings in a template, the
    // template's scope finds `active` set, so depth and objectsLeft carry on from the scene's
    // values and the limits hold for the sum.
    explicit BudgetScope(AssetDatabase& assets) : budget_(assets.loadBudget()), outermost_(!budget_.active) {
        if (outermost_) {
            budget_.active = true;
            budget_.depth = 0;
            budget_.objectsLeft = assets.objectLimit();
        }
    }
    // A nested scope leaves `active` set, since the outer load is still counting. The depth needs
    // no reset here because the next outermost scope does it.
    ~BudgetScope() {
        if (outermost_) budget_.active = false;
    }
    // A copy of the outermost scope would clear `active` when it died, while the load was still
    // running.
    BudgetScope(const BudgetScope&) = delete;

private:
    AssetDatabase::LoadBudget& budget_;
    bool outermost_;
};

// Holds the state of one document, so each document needs a Builder of its own: ids in a template
// do not clash with those of the scene that copies it. It keeps references to the output vector
// and the text, which must both outlive it. Call object() for every root first, then fields()
// once.
class Builder {
public:
    Builder(AssetDatabase& assets, std::vector<std::unique_ptr<SceneObject>>& out, std::string_view text)
        : assets_(assets), budget_(assets.loadBudget()), ctx_(assets, true), out_(out), text_(text) {
        // Points at the output vector itself, so objects appended later are found by "/" paths
        // too.
        ctx_.documentObjects = &out_;
    }

    // The deepest nesting reached below the depth this builder started at (a template's height).
    int height() const { return maxDepth_ - startDepth_; }

    // Builds one node and, by recursion, its children. The order below matters: the object exists
    // before its keys are applied, and components come before overrides, which come before
    // children. An error can leave a half-built tree in the output, which the entry points clear.
    void object(const Json& node, const std::string& at, SceneObject* parent) {
        if (!node.is_object()) fieldMismatch(at, "an object node", node);
        // The destructor lowers the shared depth again on a throw as well as on a normal return,
        // so the count stays right for whoever continues with the budget.
        struct Depth {
            int& d;
            explicit Depth(int& v) : d(v) { ++d; }
            ~Depth() { --d; }
        } depth(budget_.depth);
        if (budget_.depth > kMaxObjectDepth)
            throw FieldError(at, "objects are nested more than " + std::to_string(kMaxObjectDepth) +
                                     " levels deep (counting the templates they copy)");
        maxDepth_ = std::max(maxDepth_, budget_.depth);
        static const std::vector<std::string> keys = {"id", "name", "tag", "active", "position", "rotation", "scale",
                                                      "components", "children", "template", "overrides"};
        // Unknown keys are refused before anything is made, so a misspelt key stops the load
        // instead of being ignored.
        for (auto& [k, v] : node.items())
            if (std::find(keys.begin(), keys.end(), k) == keys.end())
                throw FieldError(at + "/" + jsonPointerToken(k), "unknown key \"" + k + "\"" + didYouMean(k, keys) +
                                 " (expected id, name, tag, active, position, rotation, scale, components, children, template or overrides)");
        SceneObject* o;
        if (node.contains("template")) {
            const Json& t = node["template"];
            if (!t.is_string()) fieldMismatch(at + "/template", "a template name", t);
            std::string error;
            // If this call has to load the template, another Builder runs on the same budget,
            // starting from the current depth.
            const AssetDatabase::Template* proto = assets_.templateFor(t.get<std::string>(), error);
            if (!proto) throw FieldError(at + "/template", error);
            // The copy's root stands at the current depth, hence the -1: at depth 3, a template of
            // height 4 reaches level 3 + 4 - 1 = 6.
            if (budget_.depth + proto->height - 1 > kMaxObjectDepth)
                throw FieldError(at + "/template", "the copy of \"" + t.get<std::string>() + "\" would nest objects more than " +
                                                       std::to_string(kMaxObjectDepth) + " levels deep");
            // Cloned objects do not pass through object(), so their depth is added here. Without
            // it, the height of a template that copies another would come out too small.
            maxDepth_ = std::max(maxDepth_, budget_.depth + proto->height - 1);
            // Charged before cloning, so a copy over the limit is refused before its memory is
            // taken.
            spend(static_cast<int64_t>(proto->objects.size()), at);
            o = cloneTree(*proto->objects.front(), out_);
        } else {
            spend(1, at);
            out_.push_back(std::make_unique<SceneObject>("Object"));
            o = out_.back().get();
        }
        // Attached before position, rotation and scale are read; those are then set as local
        // values, relative to this parent.
        if (parent) o->transform().setParent(&parent->transform(), false);
        if (node.contains("id")) {
            const Json& id = node["id"];
            // A slash ends the id in "#id/child", so an id containing one could not be referred
            // to.
            if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().find('/') != std::string::npos)
                throw FieldError(at + "/id", "expected a non-empty id without \"/\", found " + describeJson(id));
            auto [it, fresh] = idPlaces_.emplace(id.get<std::string>(), at + "/id");
            if (!fresh) {
                std::string place = text_.empty() ? std::string() : jsonPlace(text_, it->second);
                throw FieldError(at + "/id", "duplicate id \"" + id.get<std::string>() + "\" (the first is at " + it->second +
                                                 (place.empty() ? "" : ", line " + place.substr(0, place.find(':'))) + ")");
            }
            ctx_.ids.emplace(id.get<std::string>(), o);
        }
        // Here and for the keys below, a key that is missing changes nothing, so a template copy
        // keeps the template's value.
        if (node.contains("name")) {
            if (!node["name"].is_string()) fieldMismatch(at + "/name", "a string", node["name"]);
            o->setName(node["name"].get<std::string>());
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) fieldMismatch(at + "/tag", "a string", node["tag"]);
            std::string tag = node["tag"].get<std::string>();
            if (!assets_.tagAllowed(tag)) {
                std::vector<std::string> known(assets_.tags().begin(), assets_.tags().end());
                // "Untagged" does not come from the tag list, so it is added at the front for the
                // message.
                known.insert(known.begin(), "Untagged");
                throw FieldError(at + "/tag", "unknown tag \"" + tag + "\"" + didYouMean(tag, known) + " (tags: " + quoteList(known) + ")");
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
        // Only nodes written in this document are recorded. The inner objects of a template copy
        // get no entry, and a parent comes before its children.
        objectPlaces_.push_back({o, at});
        if (node.contains("components")) {
            const Json& comps = node["components"];
            if (!comps.is_array()) fieldMismatch(at + "/components", "an array", comps);
            // Runs before the overrides, so these entries are queued first; an override of the
            // same field on the copy's root loads later and wins.
            for (size_t i = 0; i < comps.size(); ++i) component(*o, comps[i], at + "/components/" + std::to_string(i));
        }
        // Comes before this node's own children are added, so override paths search only what the
        // template brought. It comes after the components, so one added above can be named too.
        if (node.contains("overrides")) overrides(*o, node, at);
        // On a template copy these children are added to the ones it brought; they do not replace
        // them.
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array()) fieldMismatch(at + "/children", "an array", children);
            for (size_t i = 0; i < children.size(); ++i) object(children[i], at + "/children/" + std::to_string(i), o);
        }
    }

    void component(SceneObject& o, const Json& node, const std::string& at) {
        if (!node.is_object()) fieldMismatch(at, "a component object {\"type\": ...}", node);
        if (!node.contains("type") || !node["type"].is_string())
            throw FieldError(at + "/type", "expected the component's type name");
        std::string type = node["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info || !info->createComponent)
            throw FieldError(at + "/type", "unknown component type \"" + type + "\"" + didYouMean(type, registeredNames(true)));
        // On a template copy the entry edits the copy's component of that type; otherwise it adds one.
        Component* target = nullptr;
        // Types are compared by TypeInfo address, so only the exact type matches. If the copy has
        // one component of a type and the node lists two, the first entry edits the copied one and
        // claims it; the second finds none free and adds a component.
        for (auto& c : o.components())
            if (&c->typeInfo() == info && !claimed_.count(c.get())) {
                target = c.get();
                break;
            }
        if (!target) {
            target = &o.addComponent(info->createComponent());
        }
        // New components are claimed too. Otherwise a second entry of the same type on a plain
        // node would edit the first instead of adding another.
        claimed_.insert(target);
        if (node.contains("enabled")) {
            if (!node["enabled"].is_boolean()) fieldMismatch(at + "/enabled", "true or false", node["enabled"]);
            target->setEnabled(node["enabled"].get<bool>());
        }
        // Fields wait because a reference in them may name an object not built yet; `enabled`
        // depends on nothing else and is set at once.
        pending_.push_back({target, &node, at});
    }

    // "overrides": { "Child/Grandchild/Type": { <fields> } } edits the fields of a component on an object
    // inside the template copy, found by its path of names below the copy's root.
    void overrides(SceneObject& root, const Json& node, const std::string& at) {
        const Json& list = node["overrides"];
        const std::string listAt = at + "/overrides";
        if (!node.contains("template")) throw FieldError(listAt, "\"overrides\" edits a template copy; this node has no \"template\"");
        if (!list.is_object()) fieldMismatch(listAt, "an object {\"Child/Type\": {fields}}", list);
        for (auto& [key, fields] : list.items()) {
            const std::string keyAt = listAt + "/" + jsonPointerToken(key);
            // The last part is the type and the rest the path: "Arm/Hand/Light" gives "Arm/Hand"
            // and "Light", while "Light" alone means a component on the copy's root.
            const size_t slash = key.rfind('/');
            const std::string path = slash == std::string::npos ? std::string() : key.substr(0, slash);
            const std::string type = slash == std::string::npos ? key : key.substr(slash + 1);
            SceneObject* target = &root;
            std::string walked;
            // For "Arm/Hand", 8 characters long, `from` goes 0, 4, 9 and the loop ends at 9. min()
            // turns the npos after the last name into the path's length. An empty path skips the
            // loop and stays at the root.
            for (size_t from = 0; !path.empty() && from <= path.size();) {
                const size_t next = std::min(path.find('/', from), path.size());
                const std::string name = path.substr(from, next - from);
                SceneObject* found = nullptr;
                std::vector<std::string> names;
                // Runs through all children even after a match, since the error message lists
                // every name; the first match still wins.
                for (size_t i = 0; i < target->childCount(); ++i) {
                    names.push_back(target->child(i)->name());
                    if (!found && target->child(i)->name() == name) found = target->child(i);
                }
                if (!found)
                    throw FieldError(keyAt, "the template copy has no object \"" + (walked.empty() ? name : walked + "/" + name) + "\"" +
                                                didYouMean(name, names) + " (" + (walked.empty() ? std::string("the root") : "\"" + walked + "\"") +
                                                " has " + (names.empty() ? std::string("no children") : "the children " + quoteList(names)) + ")");
                walked = walked.empty() ? name : walked + "/" + name;
                target = found;
                from = next + 1;
            }
            const TypeInfo* info = TypeRegistry::instance().find(type);
            Component* component = nullptr;
            std::vector<std::string> types;
            // Takes the first component of the type, claimed or not. A second one of the same type
            // on that object cannot be reached by an override.
            for (auto& c : target->components()) {
                types.push_back(c->typeInfo().name);
                if (!component && info && &c->typeInfo() == info) component = c.get();
            }
            if (!component)
                throw FieldError(keyAt, "\"" + (walked.empty() ? root.name() : walked) + "\" has no " + type + " component" +
                                            didYouMean(type, types) + " (it has " + quoteList(types) + ")");
            if (!fields.is_object()) fieldMismatch(keyAt, "an object of " + type + " fields", fields);
            // The queue keeps file order and loads in that order, so of two entries setting the
            // same field the later one stands.
            pending_.push_back({component, &fields, keyAt});
        }
    }

    // Call once, after the last object(): only then are all ids known and all paths complete.
    // "type" and "enabled" were used in component() and are skipped here.
    void fields() {
        for (auto& p : pending_)
            loadDeclaredFields(*p.component, p.component->typeInfo(), *p.json, p.pointer, ctx_, {"type", "enabled"});
    }

    // Where each object and component of the document was written, for lint messages.
    const std::vector<std::pair<SceneObject*, std::string>>& objectPlaces() const { return objectPlaces_; }
    const std::vector<PendingFields>& componentPlaces() const { return pending_; }

private:
    void spend(int64_t objects, const std::string& at) {
        // Reaching exactly zero is allowed, so a limit of 100 admits 100 objects. Copies are
        // charged on top of the load: a template of 10 objects, first loaded here and copied
        // twice, costs 30.
        budget_.objectsLeft -= objects;
        if (budget_.objectsLeft < 0)
            throw FieldError(at, "the scene makes more than " + std::to_string(assets_.objectLimit()) +
                                     " objects (counting template copies); it is refused before it exhausts memory");
    }

    AssetDatabase& assets_;
    AssetDatabase::LoadBudget& budget_;
    DocumentContext ctx_;
    std::vector<std::unique_ptr<SceneObject>>& out_;
    std::string_view text_;
    std::vector<PendingFields> pending_;
    // Components that an entry has already edited or added; see component().
    std::unordered_set<Component*> claimed_;
    std::unordered_map<std::string, std::string> idPlaces_;
    std::vector<std::pair<SceneObject*, std::string>> objectPlaces_;
    // Both start from the shared depth, so budget_ must stay declared above them. A template
    // loaded at depth 3, with a root and one level of children, reaches 5 and has height 5 - 3 =
    // 2.
    int startDepth_ = budget_.depth;
    int maxDepth_ = budget_.depth;
};

// Lint findings of a document, placed as errors are.
void lint(const Builder& b, bool scene, const std::string& label, std::string_view text, StagedScene& result,
          AssetDatabase& assets) {
    std::vector<LintComponent> components;
    components.reserve(b.componentPlaces().size());
    for (auto& p : b.componentPlaces()) components.push_back({p.component, p.json, p.pointer});
    LintInput in;
    in.scene = scene;
    in.objects = &result.objects;
    in.objectPlaces = &b.objectPlaces();
    in.components = &components;
    std::vector<std::pair<std::string, std::string>> found;
    // This can throw FieldError for something that must not load. The entry points call lint()
    // inside their try blocks, so that ends like any other load error.
    lintDocument(in, assets, found);
    for (auto& w : placedErrors(label, text, found)) result.warnings.push_back(std::move(w));
    // Copied into the result because the Builder that holds them is gone when the load returns.
    for (auto& [o, at] : b.objectPlaces()) result.objectPlaces.emplace_back(o, at);
    for (auto& p : b.componentPlaces()) result.componentPlaces.emplace_back(p.component, p.pointer);
}

}  // namespace

// An empty answer can mean that the object has no entry, as inside a template copy, or that it is
// the root of a template, whose pointer is itself empty.
std::string StagedScene::placeOf(const SceneObject* o) const {
    for (auto& [object, at] : objectPlaces)
        if (object == o) return at;
    return {};
}

// A component can be listed twice, by its own entry and by an override; the first listed place is
// returned.
std::string StagedScene::placeOf(const Component* c) const {
    for (auto& [component, at] : componentPlaces)
        if (component == c) return at;
    return {};
}

StagedScene SceneLoader::loadFile(const std::filesystem::path& file) {
    StagedScene result;
    Json doc;
    std::string text;
    if (auto err = readJsonFile(file, doc, &text)) {
        // The message already names the file and the place, so no label is added.
        result.error = *err;
        return result;
    }
    return loadScene(doc, file.string(), text);
}

StagedScene SceneLoader::loadScene(const Json& doc, const std::string& label, std::string_view text) {
    StagedScene result;
    // Stands outside the try block, so the budget stays active through building, field loading and
    // lint, and is released on success and failure alike.
    BudgetScope budget(assets_);
    try {
        if (!doc.is_object()) throw FieldError("", "expected a scene object {\"objects\": [...]}, found " + describeJson(doc));
        for (auto& [k, v] : doc.items())
            if (k != "objects") throw FieldError("/" + jsonPointerToken(k), "unknown key \"" + k + "\" (expected \"objects\")");
        if (!doc.contains("objects") || !doc["objects"].is_array())
            throw FieldError("/objects", "expected an array of objects");
        Builder b(assets_, result.objects, text);
        const Json& objects = doc["objects"];
        // All roots are built before fields() runs, so the first object can refer to the last.
        for (size_t i = 0; i < objects.size(); ++i) b.object(objects[i], "/objects/" + std::to_string(i), nullptr);
        b.fields();
        lint(b, true, label, text, result, assets_);
    } catch (const FieldError& e) {
        // The Builder has been destroyed by now, so its raw pointers into these objects are gone.
        // The lists of places hold such pointers as well and are emptied with the objects.
        result.objects.clear();
        result.warnings.clear();
        result.objectPlaces.clear();
        result.componentPlaces.clear();
        result.error = placedError(label, text, e.pointer, e.what());
    }
    return result;
}

StagedScene SceneLoader::loadTemplate(const Json& node, const std::string& label, std::string_view text) {
    StagedScene result;
    BudgetScope budget(assets_);
    try {
        Builder b(assets_, result.objects, text);
        // The node is itself the root of the document, so its pointer is "" and its first child is
        // at "/children/0".
        b.object(node, "", nullptr);
        b.fields();
        // templateFor()'s callers add this height to their own depth. A template with no children
        // has height 1.
        result.height = b.height();
        lint(b, false, label, text, result, assets_);
    } catch (const FieldError& e) {
        result.objects.clear();
        result.warnings.clear();
        result.objectPlaces.clear();
        result.componentPlaces.clear();
        result.error = placedError(label, text, e.pointer, e.what());
    }
    return result;
}

std::shared_ptr<Asset> SceneLoader::loadAsset(const Json& doc, const std::string& name, const std::string& label,
                                              std::string& error, std::string_view text) {
    // An asset has no object tree, so it needs neither the budget nor the second pass; its fields
    // load at once.
    try {
        if (!doc.is_object()) throw FieldError("", "expected an asset object {\"type\": ...}, found " + describeJson(doc));
        if (!doc.contains("type") || !doc["type"].is_string())
            throw FieldError("/type", "expected the asset's type name (an asset file is {\"type\": \"<AssetType>\", ...})");
        std::string type = doc["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info || !info->createAsset)
            throw FieldError("/type", "unknown asset type \"" + type + "\"" + didYouMean(type, registeredNames(false)));
        std::shared_ptr<Asset> asset = info->createAsset();
        asset->setAssetName(name);
        DocumentContext ctx(assets_, false);
        loadDeclaredFields(*asset, *info, doc, "", ctx, {"type"});
        std::vector<std::pair<std::string, std::string>> found;
        lintFields(*asset, *info, doc, "", found);
        // There is no staged result to carry the warnings, so they go straight to the log.
        for (auto& w : placedErrors(label, text, found)) Log::warning(w);
        return asset;
    } catch (const FieldError& e) {
        // `error` is written only on failure; on success it keeps what the caller had in it.
        error = placedError(label, text, e.pointer, e.what());
        return nullptr;
    }
}

std::optional<std::string> loadFieldLive(Component& c, const FieldInfo& field, const Json& value,
                                         const std::vector<std::unique_ptr<SceneObject>>& liveObjects,
                                         AssetDatabase& assets) {
    DocumentContext ctx(assets, true);
    // Setting liveObjects makes "#" and "/" references both search the live roots by path; the id
    // table stays empty and is not consulted.
    ctx.liveObjects = &liveObjects;
    ctx.documentObjects = &liveObjects;
    try {
        field.ops->load(c, value, ctx, "/" + field.name);
    } catch (const FieldError& e) {
        // The pointer begins with a slash, so the text reads "<Type>/<field>: <message>".
        return c.typeInfo().name + e.pointer + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace engine
