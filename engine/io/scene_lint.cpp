/*
 * Turns a loaded document into a list of warnings, each a JSON pointer with its message.
 * lintDocument goes over the placed objects for scales and sibling names, then over a scene's root
 * names, and then gives each component to lintComponent, which runs the type-independent field
 * checks before those the type declares. The component checks share one LoadCheck::Document, and
 * they write to the same vector as everything else here. lintFields needs no document, so an asset
 * can be checked with it alone.
 */
#include "engine/io/scene_lint.h"

#include <map>
#include <string_view>

#include "engine/core/load_check.h"
#include "engine/io/asset_database.h"

namespace engine {
namespace {

using Warnings = std::vector<std::pair<std::string, std::string>>;

// Both ends of the range pass. The test is negated so that a NaN, which fails every comparison,
// counts as outside.
bool outsideUnit(const Color& c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0.0f && v <= 1.0f)) return true;
    return false;
}

std::string numbers(const Json& j) { return j.dump(); }

// A case-sensitive search anywhere in the name: "speed", "speedLimit" and "moveSpeed" match,
// "SPEED" does not.
bool isSpeedName(std::string_view name) {
    return name.find("speed") != std::string_view::npos || name.find("Speed") != std::string_view::npos;
}

}  // namespace

// Values are dumped from the loaded target, not taken from the JSON; `written` only tells which
// fields the file gave.
void lintFields(const Object& target, const TypeInfo& info, const Json& written, const std::string& at, Warnings& out) {
    for (const FieldInfo& f : info.fields) {
        const std::string fieldAt = at + "/" + jsonPointerToken(f.name);
        // Must come before the skip of unwritten fields below, because a required field that the
        // file leaves out is one of the cases reported.
        if (f.required && f.ops->unset(target))
            out.emplace_back(fieldAt, "\"" + f.name + "\" is required: " + info.name + " cannot work without it, and it " +
                                          (!written.contains(f.name)           ? "is not set"
                                           : f.ops->dump(target).is_array() ? "is empty"
                                                                            : "refers to nothing"));
        // From here on only fields the file gave are judged, so a type's own defaults cause no
        // warnings.
        if (!written.contains(f.name)) continue;
        if (f.state)
            out.emplace_back(fieldAt, "\"" + f.name + "\" is run-time state that " + info.name +
                                          " sets itself; a value written here is overwritten as it runs");
        const std::type_info& t = f.ops->valueType();
        if (t == typeid(Color)) {
            Json v = f.ops->dump(target);
            // The array and size tests come first, so the four element reads are reached only when
            // there are four elements.
            if (v.is_array() && v.size() == 4 && outsideUnit(Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>())))
                out.emplace_back(fieldAt, "the colour " + numbers(v) + " has parts outside 0..1");
        } else if (t == typeid(std::vector<Color>)) {
            // The index goes into the pointer, so a bad third colour is reported at "<field>/2"
            // and not at the whole list.
            Json v = f.ops->dump(target);
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i].is_array() && v[i].size() == 4 &&
                    outsideUnit(Color(v[i][0].get<float>(), v[i][1].get<float>(), v[i][2].get<float>(), v[i][3].get<float>())))
                    out.emplace_back(fieldAt + "/" + std::to_string(i), "the colour " + numbers(v[i]) + " has parts outside 0..1");
        } else if (t == typeid(float) && isSpeedName(f.name)) {
            // Only fields of type float get here; a speed held as another type is not checked.
            // Zero passes.
            Json v = f.ops->dump(target);
            if (v.get<double>() < 0) out.emplace_back(fieldAt, "the speed " + numbers(v) + " is negative");
        }
    }
}

namespace {

// The checks of the component's fields, then those its type declares (TypeInfo::checks).
void lintComponent(const LintComponent& lc, LoadCheck::Document& doc, Warnings& out) {
    Component& c = *lc.component;
    const TypeInfo& info = c.typeInfo();
    lintFields(c, info, *lc.json, lc.pointer, out);
    LoadCheck at(doc, lc.pointer);
    for (const auto& check : info.checks) check(c, at);
}

}  // namespace

void lintDocument(const LintInput& in, AssetDatabase& assets, Warnings& out) {
    for (auto& [o, at] : *in.objectPlaces) {
        Vector3 s = o->transform().localScale();
        // Negated for NaN as well: a part that is not a number is reported like a zero or negative
        // one.
        if (!(s.x > 0 && s.y > 0 && s.z > 0))
            out.emplace_back(at + "/scale", "the scale " + Json::array({s.x, s.y, s.z}).dump() + " has a zero or negative part");
        // Two children of one name make "Parent/Name" paths ambiguous (references and dumps take the first).
        std::map<std::string_view, size_t> seen;
        // emplace keeps the first index of a name, so three children called "A" give two warnings,
        // for children 0 and 1 and for children 0 and 2.
        for (size_t i = 0; i < o->childCount(); ++i) {
            auto [it, fresh] = seen.emplace(o->child(i)->name(), i);
            if (!fresh)
                out.emplace_back(at, "two children are named \"" + o->child(i)->name() + "\" (children " + std::to_string(it->second) +
                                         " and " + std::to_string(i) + "): paths to them are ambiguous");
        }
    }
    if (in.scene) {
        std::map<std::string_view, size_t> roots;
        size_t index = 0;
        for (auto& o : *in.objects) {
            // The list holds objects at every level of the tree, so those with a parent are
            // skipped; their names were compared among siblings above.
            if (o->parent()) continue;
            auto [it, fresh] = roots.emplace(o->name(), index);
            if (!fresh)
                out.emplace_back("/objects", "two root objects are named \"" + o->name() + "\": paths to them are ambiguous");
            ++index;
        }
    }
    LoadCheck::Document doc;
    doc.scene = in.scene;
    // This lambda and placeOf below capture by reference, placeOf a map local to this call, so doc
    // must not outlive the function.
    doc.assetFile = [&assets](std::string_view name) { return assets.file(std::string(name)).has_value(); };
    doc.assets = &assets;
    doc.warnings = &out;
    for (auto& o : *in.objects) doc.objects.push_back(o.get());
    std::map<const SceneObject*, const std::string*> places;
    for (auto& [o, at] : *in.objectPlaces) places.emplace(o, &at);
    doc.placeOf = [&places](const SceneObject& o) {
        auto it = places.find(&o);
        // Objects inside a template copy have no entry of their own in the document and get an
        // empty place.
        return it == places.end() ? std::string() : *it->second;
    };
    for (const LintComponent& lc : *in.components) lintComponent(lc, doc, out);
    // Has to follow the loop, when the checks of every component have run against doc.
    doc.warnOfSecondClaims();
}

}  // namespace engine
