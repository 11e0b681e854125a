#pragma once
// Reflection: each component or asset type describes its fields once, in declaration order, in
// `reflect()` in its .cpp (see engine/core/type_decl.h for the declaring half).
//
// That one declaration drives the scene loader, template copies, field dumps and field edits.
// Operations (`void()`) and timed sequences (`Sequence()`) declared here can be called by name:
// from UI bindings, delayed calls ("invoke this operation after t seconds") and startSequence(name).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_decl.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/timing/sequence.h"

namespace engine {

using Json = nlohmann::json;

// A value that may be missing, as JSON: the value itself (an integer stays an integer), or null.
template <class T>
Json jsonOrNull(const std::optional<T>& x) {
    return x ? Json(*x) : Json(nullptr);
}

class Component;
class SceneObject;
class Asset;
class TypeInfo;

// A field value that does not fit its declaration. `pointer` is the JSON pointer of the value.
struct FieldError : std::runtime_error {
    FieldError(std::string pointer_, const std::string& message) : std::runtime_error(message), pointer(std::move(pointer_)) {}
    std::string pointer;
};

// A key as a JSON pointer token ("~" and "/" escaped), for error places.
std::string jsonPointerToken(std::string_view key);
// A value as an error message shows what was found: 3.5, "fast", true, null, an array of 2, an object.
std::string describeJson(const Json& value);
// " (did you mean \"Best\"?)" for the candidate closest to a misspelt name, or "" when none is close.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);

// What field loading needs from the loader: references by name, resolved or refused.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "#id", "#id/child/child" or "template:name"; throws FieldError when it names nothing.
    virtual SceneObject* resolveObject(const std::string& ref, const std::string& pointer) = 0;
    // The component of the referenced object that `accepts`; throws FieldError if there is none.
    virtual Component* resolveComponent(const std::string& ref, const std::string& pointer,
                                        const std::function<bool(Component*)>& accepts, std::string_view typeName) = 0;
    // An asset of `kind` (a type name: "Material", "Sprite", "StringList", ...) by its name.
    virtual std::shared_ptr<Asset> resolveAsset(std::string_view kind, const std::string& name,
                                                const std::string& pointer) = 0;
};

// Maps the objects and components of a copied tree to their copies.
struct RemapContext {
    std::unordered_map<const Object*, Object*> map;
    Object* remap(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// Path of an object for dumps and messages ("Root/Child"); the path of a component's object for a component.
std::string objectPathOf(const Object* o);
std::string assetNameOf(const Asset* a);
// How a dump writes a reference so that the loader reads it back: "/Root/Child" (a path from the
// scene's root objects), "template:name" for a template's prototype root.
std::string objectReferenceOf(const Object* o);
// Marks (or, with an empty name, unmarks) the root of a template's prototype tree.
void setTemplateName(const Object* prototypeRoot, std::string name);

// Enumerations used as fields name their values: specialise EnumNames<E> with `names`, value i = names[i].

template <class T, class = void>
struct FieldTraits;

// --- field traits ---------------------------------------------------------------------------------

[[noreturn]] inline void fieldMismatch(const std::string& pointer, std::string_view expected, const Json& got) {
    throw FieldError(pointer, "expected " + std::string(expected) + ", found " + describeJson(got));
}

template <>
struct FieldTraits<bool> {
    static constexpr const char* expected = "true or false";
    static Json dump(const bool& v) { return v; }
    static void load(bool& v, const Json& j, LoadContext&, const std::string& p) {
        if (!j.is_boolean()) fieldMismatch(p, expected, j);
        v = j.get<bool>();
    }
    static void copy(bool& d, const bool& s, const RemapContext&) { d = s; }
};

template <>
struct FieldTraits<int32_t> {
    static constexpr const char* expected = "a 32-bit integer";
    static Json dump(const int32_t& v) { return v; }
    static void load(int32_t& v, const Json& j, LoadContext&, const std::string& p) {
        if (!j.is_number_integer()) fieldMismatch(p, expected, j);
        if (j.is_number_unsigned() ? j.get<uint64_t>() > INT32_MAX
                                   : (j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX))
            throw FieldError(p, "expected a 32-bit integer, found " + j.dump() + " (out of range)");
        v = static_cast<int32_t>(j.get<int64_t>());
    }
    static void copy(int32_t& d, const int32_t& s, const RemapContext&) { d = s; }
};

// A JSON number as a float; one beyond the float range is an error (it would read as infinity).
float loadFloat(const Json& j, const std::string& pointer);

template <>
struct FieldTraits<float> {
    static constexpr const char* expected = "a number";
    static Json dump(const float& v) { return v; }
    static void load(float& v, const Json& j, LoadContext&, const std::string& p) {
        if (!j.is_number()) fieldMismatch(p, expected, j);
        v = loadFloat(j, p);
    }
    static void copy(float& d, const float& s, const RemapContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* expected = "a string";
    static Json dump(const std::string& v) { return v; }
    static void load(std::string& v, const Json& j, LoadContext&, const std::string& p) {
        if (!j.is_string()) fieldMismatch(p, expected, j);
        v = j.get<std::string>();
    }
    static void copy(std::string& d, const std::string& s, const RemapContext&) { d = s; }
};

// Reads an array of exactly N numbers (N = 2, 3 or 4), or throws.
void loadFloats(const Json& j, float* out, int n, int minN, const std::string& pointer, std::string_view expected);

template <>
struct FieldTraits<Vector2> {
    static constexpr const char* expected = "an array of 2 numbers";
    static Json dump(const Vector2& v) { return Json::array({v.x, v.y}); }
    static void load(Vector2& v, const Json& j, LoadContext&, const std::string& p) {
        float f[2];
        loadFloats(j, f, 2, 2, p, expected);
        v = {f[0], f[1]};
    }
    static void copy(Vector2& d, const Vector2& s, const RemapContext&) { d = s; }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr const char* expected = "an array of 3 numbers";
    static Json dump(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
    static void load(Vector3& v, const Json& j, LoadContext&, const std::string& p) {
        float f[3];
        loadFloats(j, f, 3, 3, p, expected);
        v = {f[0], f[1], f[2]};
    }
    static void copy(Vector3& d, const Vector3& s, const RemapContext&) { d = s; }
};

template <>
struct FieldTraits<Color> {
    static constexpr const char* expected = "an array of 3 or 4 numbers (r, g, b[, a]) or a \"#rrggbb[aa]\" string";
    static Json dump(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void load(Color& v, const Json& j, LoadContext&, const std::string& p);
    static void copy(Color& d, const Color& s, const RemapContext&) { d = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* expected = "one of the enumeration's names or its index";
    static Json dump(const E& v) {
        auto i = static_cast<size_t>(v);
        const auto& names = EnumNames<E>::names;
        return i < names.size() ? Json(names[i]) : Json(static_cast<int64_t>(v));
    }
    static void load(E& v, const Json& j, LoadContext&, const std::string& p) {
        const auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
            throw FieldError(p, "expected one of " + joinNames() + ", found \"" + j.get<std::string>() + "\"");
        }
        if (!j.is_number_integer()) fieldMismatch(p, expected, j);
        int64_t i = j.get<int64_t>();
        if (i < 0 || i >= static_cast<int64_t>(names.size()))
            throw FieldError(p, "expected an index from 0 to " + std::to_string(names.size() - 1) + ", found " +
                                    std::to_string(i) + " (out of range)");
        v = static_cast<E>(i);
    }
    static void copy(E& d, const E& s, const RemapContext&) { d = s; }
    static std::string joinNames() {
        std::string s;
        for (auto& n : EnumNames<E>::names) s += (s.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        return s;
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* expected = "a reference string (\"#id\", \"#id/child\", \"/Root/Child\" or \"template:name\") or null";
    static Json dump(const Ref<T>& v) { return v ? Json(objectReferenceOf(v.get())) : Json(nullptr); }
    static void load(Ref<T>& v, const Json& j, LoadContext& ctx, const std::string& p) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) fieldMismatch(p, expected, j);
        if constexpr (std::is_same_v<T, SceneObject>) {
            v = Ref<T>(ctx.resolveObject(j.get<std::string>(), p));
        } else {
            Component* c = ctx.resolveComponent(
                j.get<std::string>(), p, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, T::kTypeName);
            v = Ref<T>(dynamic_cast<T*>(c));
        }
    }
    static void copy(Ref<T>& d, const Ref<T>& s, const RemapContext& ctx) {
        T* target = s.get();
        d = target ? Ref<T>(static_cast<T*>(ctx.remap(target))) : Ref<T>();
    }
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr const char* expected = "an asset name or null";
    static Json dump(const std::shared_ptr<A>& v) { return v ? Json(assetNameOf(v.get())) : Json(nullptr); }
    static void load(std::shared_ptr<A>& v, const Json& j, LoadContext& ctx, const std::string& p) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) fieldMismatch(p, expected, j);
        auto a = std::dynamic_pointer_cast<A>(ctx.resolveAsset(A::kTypeName, j.get<std::string>(), p));
        if (!a) throw FieldError(p, std::string("expected an asset of type ") + A::kTypeName);
        v = std::move(a);
    }
    // Assets are shared: a copy refers to the same asset.
    static void copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, const RemapContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* expected = "an array";
    static Json dump(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(FieldTraits<T>::dump(e));
        return a;
    }
    static void load(std::vector<T>& v, const Json& j, LoadContext& ctx, const std::string& p) {
        if (!j.is_array()) fieldMismatch(p, expected, j);
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Through a plain T: std::vector<bool> hands out proxies, not references.
            T value{};
            FieldTraits<T>::load(value, j[i], ctx, p + "/" + std::to_string(i));
            out[i] = std::move(value);
        }
        v = std::move(out);
    }
    static void copy(std::vector<T>& d, const std::vector<T>& s, const RemapContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            T value{};
            FieldTraits<T>::copy(value, s[i], ctx);
            d[i] = std::move(value);
        }
    }
};


template <class T>
struct FieldTraits<std::shared_ptr<std::vector<T>>> {
    static constexpr const char* expected = "an array";
    static Json dump(const SharedList<T>& v) { return v ? FieldTraits<std::vector<T>>::dump(*v) : Json::array(); }
    static void load(SharedList<T>& v, const Json& j, LoadContext& ctx, const std::string& p) {
        auto list = std::make_shared<std::vector<T>>();
        FieldTraits<std::vector<T>>::load(*list, j, ctx, p);
        v = std::move(list);
    }
    // A copied component gets its own list with the same entries, as a copied template would.
    static void copy(SharedList<T>& d, const SharedList<T>& s, const RemapContext& ctx) {
        d = std::make_shared<std::vector<T>>();
        if (s) FieldTraits<std::vector<T>>::copy(*d, *s, ctx);
    }
};

// --- type descriptions ----------------------------------------------------------------------------

class LoadCheck;

class FieldOps {
public:
    virtual ~FieldOps() = default;
    virtual Json dump(const Object& o) const = 0;
    virtual void load(Object& o, const Json& j, LoadContext& ctx, const std::string& pointer) const = 0;
    virtual void copy(Object& dst, const Object& src, const RemapContext& ctx) const = 0;
    virtual std::string expected() const = 0;
    // The C++ type of the field (checks that look at every colour or number of a scene).
    virtual const std::type_info& valueType() const = 0;
    // Whether the field refers to nothing: an empty reference or asset, an empty list. Other values
    // are never unset.
    virtual bool unset(const Object& o) const = 0;
};

// What "unset" means for a field of type M (a required field that is unset is warned about at load).
template <class M>
bool fieldUnset(const M& v) {
    if constexpr (requires { v.isNull(); }) return v.isNull();
    else if constexpr (requires { v.get(); }) return v.get() == nullptr;
    else if constexpr (requires { v.empty(); }) return v.empty();
    else return false;
}
template <class T>
bool fieldUnset(const std::shared_ptr<std::vector<T>>& v) {
    return !v || v->empty();
}

struct FieldInfo {
    std::string name;
    std::unique_ptr<FieldOps> ops;
    // Run-time state the component sets itself: dumped and copied like any field, loaded when a file
    // gives it, but a file that does is warned about (designers set only the other fields).
    bool state = false;
    // The component cannot work without it (Reflector::required): a file that leaves it unset (not
    // written, null or an empty list) is warned about at load, at the field.
    bool required = false;
};

class TypeInfo {
public:
    std::string name;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Object&)>, std::less<>> operations;
    std::map<std::string, std::function<Sequence(Object&)>, std::less<>> sequences;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<Asset>()> createAsset;
    // Checks the loader runs on every component of the type that a file writes (engine/core/load_check.h),
    // in the order declared, a base type's where its reflect() is inherited.
    std::vector<std::function<void(const Object&, LoadCheck&)>> checks;
    // Component types: the hooks the type overrides (Component::Hook bits), so that the engine walks
    // only the components that do something in a step.
    std::uint8_t hooks = 0;

    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    // All fields as a JSON object, in declaration order.
    Json dumpFields(const Object& o) const;
    void copyFields(Object& dst, const Object& src, const RemapContext& ctx) const;
};

template <class C, class M>
class MemberFieldOps final : public FieldOps {
public:
    explicit MemberFieldOps(M C::*member) : member_(member) {}
    Json dump(const Object& o) const override { return FieldTraits<M>::dump(static_cast<const C&>(o).*member_); }
    void load(Object& o, const Json& j, LoadContext& ctx, const std::string& pointer) const override {
        FieldTraits<M>::load(static_cast<C&>(o).*member_, j, ctx, pointer);
    }
    void copy(Object& dst, const Object& src, const RemapContext& ctx) const override {
        FieldTraits<M>::copy(static_cast<C&>(dst).*member_, static_cast<const C&>(src).*member_, ctx);
    }
    std::string expected() const override { return FieldTraits<M>::expected; }
    const std::type_info& valueType() const override { return typeid(M); }
    bool unset(const Object& o) const override { return fieldUnset(static_cast<const C&>(o).*member_); }

private:
    M C::*member_;
};

template <class C>
class Reflector {
public:
    explicit Reflector(TypeInfo& info) : info_(info) {}

    template <class M, class B>
        requires std::is_base_of_v<B, C>
    Reflector& field(const char* name, M B::*member) {
        info_.fields.push_back({name, std::make_unique<MemberFieldOps<B, M>>(member)});
        return *this;
    }
    // A field of run-time state (a flag such as "gameOver" that the component sets as it runs).
    template <class M, class B>
        requires std::is_base_of_v<B, C>
    Reflector& state(const char* name, M B::*member) {
        info_.fields.push_back({name, std::make_unique<MemberFieldOps<B, M>>(member), true});
        return *this;
    }
    // Marks the field declared just before as required: the loader and --check warn, naming the file,
    // line and field, when a file leaves it unset (a reference to nothing, an empty list):
    //   r.field("moneyText", &GameManager::moneyText).required();
    Reflector& required() {
        if (!info_.fields.empty()) info_.fields.back().required = true;
        return *this;
    }
    template <class B>
        requires std::is_base_of_v<B, C>
    Reflector& operation(const char* name, void (B::*fn)()) {
        info_.operations[name] = [fn](Object& o) { (static_cast<B&>(o).*fn)(); };
        return *this;
    }
    template <class B>
        requires std::is_base_of_v<B, C>
    Reflector& sequence(const char* name, Sequence (B::*fn)()) {
        info_.sequences[name] = [fn](Object& o) { return (static_cast<B&>(o).*fn)(); };
        return *this;
    }
    // A load-time check of the type: `check(const C&, LoadCheck&)` warns of what is almost always a
    // mistake in a file, or refuses what must not load.
    template <class F>
        requires std::is_invocable_v<F, const C&, LoadCheck&>
    Reflector& check(F check) {
        info_.checks.push_back([check](const Object& o, LoadCheck& at) { check(static_cast<const C&>(o), at); });
        return *this;
    }
    // Declares the fields, operations, sequences and checks of a base class first.
    template <class B>
        requires std::is_base_of_v<B, C>
    Reflector& inherit() {
        Reflector<B> base(info_);
        B::reflect(base);
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class C>
concept HasReflect = requires(Reflector<C>& r) { C::reflect(r); };

// Which hooks a component type overrides, read from the type: `&C::onUpdate` names Component's own
// function unless C or a base between overrides it. An override the check cannot see (declared
// private) counts as one.
class Collider;
template <class C>
constexpr std::uint8_t overriddenHooks() {
    std::uint8_t h = 0;
    if constexpr (requires { &C::onUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&C::onUpdate), void (Component::*)()>) h |= kOverridesUpdate;
    } else {
        h |= kOverridesUpdate;
    }
    if constexpr (requires { &C::onTriggerEnter; }) {
        if constexpr (!std::is_same_v<decltype(&C::onTriggerEnter), void (Component::*)(Collider&)>)
            h |= kOverridesTriggerEnter;
    } else {
        h |= kOverridesTriggerEnter;
    }
    if constexpr (requires { &C::onTriggerExit; }) {
        if constexpr (!std::is_same_v<decltype(&C::onTriggerExit), void (Component::*)(Collider&)>)
            h |= kOverridesTriggerExit;
    } else {
        h |= kOverridesTriggerExit;
    }
    return h;
}

template <class C>
const TypeInfo& typeInfoOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = C::kTypeName;
        if constexpr (HasReflect<C>) {
            Reflector<C> r(t);
            C::reflect(r);
        }
        if constexpr (std::is_base_of_v<Component, C>) t.hooks = overriddenHooks<C>();
        if constexpr (std::is_base_of_v<Component, C> && !std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            t.createComponent = [] { return std::unique_ptr<Component>(new C()); };
        if constexpr (std::is_base_of_v<Asset, C> && !std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            t.createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<C>()); };
        return t;
    }();
    return info;
}

// Component and asset types by name. One registration function per top-level folder fills it.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    template <class C>
    void add() {
        types_[typeInfoOf<C>().name] = &typeInfoOf<C>();
    }
    const TypeInfo* find(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second;
    }
    std::vector<std::string> names() const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

}  // namespace engine
