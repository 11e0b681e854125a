/*
 * Turns a binding in scene JSON into a reference to a component, calls it by operation name,
 * writes it back and copies it. load checks the keys, the object, the component type, the
 * component on that object and the operation, in that order, and assigns the binding only at the
 * end, so a failed check leaves it unchanged. invoke looks the operation up again on each call,
 * since a binding made in code has not passed those checks.
 */
#include "engine/ui/ui_binding.h"
#include "engine/ui/ui_binding_field.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void UiBinding::invoke() const {
    Component* c = target.get();
    if (!c) return;
    const auto& ops = c->typeInfo().operations;
    auto it = ops.find(operation);
    if (it == ops.end()) {
        Log::warning("UI binding: " + c->typeInfo().name + " has no operation \"" + operation + "\"");
        return;
    }
    it->second(*c);
}

Json FieldTraits<UiBinding>::dump(const UiBinding& v) {
    return Json{{"target", v.target ? Json(objectReferenceOf(v.target.get())) : Json(nullptr)},
                {"component", v.component},
                {"operation", v.operation}};
}

namespace {

// The map is sorted by name, so the error text lists operations in a stable order; an empty map
// gives "none".
std::string joinKeys(const std::map<std::string, std::function<void(Object&)>, std::less<>>& ops) {
    std::string s;
    for (auto& [name, fn] : ops) s += (s.empty() ? "" : ", ") + name;
    return s.empty() ? "none" : s;
}

// Returns a reference into j, so j must outlive the result and stay unmodified.
const std::string& stringMember(const Json& j, const char* key, const std::string& p) {
    if (!j.contains(key))
        throw FieldError(p, std::string("expected ") + FieldTraits<UiBinding>::expected + " (\"" + key + "\" is missing)");
    const Json& v = j[key];
    if (!v.is_string()) fieldMismatch(p + "/" + key, "a string", v);
    return v.get_ref<const std::string&>();
}

}  // namespace

void FieldTraits<UiBinding>::load(UiBinding& v, const Json& j, LoadContext& ctx, const std::string& p) {
    if (!j.is_object()) fieldMismatch(p, expected, j);
    for (auto& [k, value] : j.items())
        if (k != "target" && k != "component" && k != "operation")
            throw FieldError(p + "/" + jsonPointerToken(k), "unknown key \"" + k + "\" of a binding (expected target, component or operation)");
    const std::string& ref = stringMember(j, "target", p);
    const std::string& type = stringMember(j, "component", p);
    const std::string& operation = stringMember(j, "operation", p);

    // A template prototype is never live: calling into it would change the template, not a copy.
    if (ref.rfind("template:", 0) == 0)
        throw FieldError(p + "/target", "expected an object of this file (\"#id\" or \"#id/child\"), found \"" + ref + "\"");
    SceneObject* object = ctx.resolveObject(ref, p + "/target");

    // A registered type without createComponent is reported as unknown too.
    const TypeInfo* info = TypeRegistry::instance().find(type);
    if (!info || !info->createComponent) throw FieldError(p + "/component", "unknown component type \"" + type + "\"" +
                                                                       didYouMean(type, TypeRegistry::instance().names()));
    // Types are matched by the address of their TypeInfo, which relies on the registry and
    // typeInfo() sharing one instance per type.
    Component* found = nullptr;
    for (auto& c : object->components())
        if (&c->typeInfo() == info) {
            found = c.get();
            break;
        }
    if (!found) throw FieldError(p + "/component", "the object \"" + ref + "\" has no " + type + " component");
    if (!info->operations.count(operation)) {
        std::vector<std::string> names;
        for (auto& [name, fn] : info->operations) names.push_back(name);
        throw FieldError(p + "/operation", type + " has no operation \"" + operation + "\"" + didYouMean(operation, names) +
                                               " (operations: " + joinKeys(info->operations) + ")");
    }
    v.target = Ref<Component>(found);
    v.component = type;
    v.operation = operation;
}

void FieldTraits<UiBinding>::copy(UiBinding& d, const UiBinding& s, const RemapContext& ctx) {
    Component* t = s.target.get();
    // remap is called only for a target that still resolves; otherwise the copy gets an empty
    // target but keeps both names. The cast relies on remap returning a component for a component.
    d.target = t ? Ref<Component>(static_cast<Component*>(ctx.remap(t))) : Ref<Component>();
    d.component = s.component;
    d.operation = s.operation;
}

}  // namespace engine
