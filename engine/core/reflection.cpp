/*
 * Supplies the non-template half of field reflection: reading JSON numbers and colours, naming
 * objects in dumps, and wording load errors. The loaders check shape and range before converting
 * and throw a FieldError that carries the JSON pointer of the bad value. Whole-object dumps and
 * copies walk the type's field list and leave the work to each field's operations. Shared state is
 * the type registry and the table of template roots, which decides how references are written.
 */
#include "engine/core/reflection.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <limits>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

std::string objectPathOf(const Object* o) {
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->path();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->sceneObject().path();
    return {};
}

std::string assetNameOf(const Asset* a) { return a ? a->assetName() : std::string(); }

namespace {
// Keyed by address, so a root must be unmarked before it is destroyed; otherwise a later object at
// the same address would be dumped as that template.
std::unordered_map<const Object*, std::string>& templateNames() {
    static std::unordered_map<const Object*, std::string> names;
    return names;
}
}  // namespace

void setTemplateName(const Object* prototypeRoot, std::string name) {
    if (name.empty()) templateNames().erase(prototypeRoot);
    else templateNames()[prototypeRoot] = std::move(name);
}

std::string objectReferenceOf(const Object* o) {
    const Object* object = o;
    // A component is written as its object, since the loader finds the component again by type.
    if (auto* c = dynamic_cast<const Component*>(o)) object = &c->sceneObject();
    auto& names = templateNames();
    if (auto it = names.find(object); it != names.end()) return "template:" + it->second;
    return "/" + objectPathOf(object);
}

// Escaping in a single pass keeps the added "~" from being escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string jsonPointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string describeJson(const Json& v) {
    switch (v.type()) {
        case Json::value_t::array:
            return v.empty() ? "an empty array" : "an array of " + std::to_string(v.size());
        case Json::value_t::object: return v.empty() ? "an empty object" : "an object";
        case Json::value_t::string: {
            std::string s = v.get_ref<const std::string&>();
            if (s.size() > 60) s = s.substr(0, 57) + "...";
            // The cut at 57 bytes can split a UTF-8 character; the replace handler substitutes
            // such bytes where the default one would throw.
            return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::discarded: return "nothing";
        default: return v.dump();
    }
}

namespace {
// Edit distance of two names (two neighbours swapped count as one edit), letters compared without
// case: a wrong capital is a near miss.
size_t editDistance(std::string_view a, std::string_view b) {
    auto eq = [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); };
    const size_t w = b.size() + 1;
    // d[i * w + j] holds the distance between the first i letters of a and the first j of b, so
    // the first row and column are plain insert or delete counts.
    std::vector<size_t> d((a.size() + 1) * w);
    for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t v = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + (eq(a[i - 1], b[j - 1]) ? 0 : 1)});
            // A swap continues from two letters back in both names: "ab" to "ba" costs d[0] + 1 =
            // 1, where two substitutions would cost 2.
            if (i > 1 && j > 1 && eq(a[i - 1], b[j - 2]) && eq(a[i - 2], b[j - 1])) v = std::min(v, d[(i - 2) * w + j - 2] + 1);
            d[i * w + j] = v;
        }
    return d[a.size() * w + b.size()];
}
}  // namespace

// The 64-character limit bounds the distance table at 65 by 65. On a tie the earlier candidate
// wins. For "colour" against "color" the distance is 1 and the allowance is 5 / 3 = 1, so the hint
// is given.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    if (name.empty() || name.size() > 64) return {};
    const std::string* best = nullptr;
    size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        if (c.size() > 64) continue;
        size_t d = editDistance(name, c);
        if (!best || d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    // Close enough to be a slip: about one edit in three characters, at least one.
    size_t allowed = std::max<size_t>(1, std::min(name.size(), best ? best->size() : 0) / 3);
    if (!best || bestDistance == 0 || bestDistance > allowed) return {};
    return " (did you mean \"" + *best + "\"?)";
}

float loadFloat(const Json& j, const std::string& pointer) {
    double d = j.get<double>();
    // The comparison is negated so that NaN, which compares false with everything, is refused too.
    // It must precede the cast, because converting a double beyond the float range is undefined.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw FieldError(pointer, "expected a number, found " + j.dump() + " (out of range)");
    return static_cast<float>(d);
}

// Accepts minN to n numbers and writes only as many as the array holds, so the caller's defaults
// survive in the rest. A bad element throws after earlier ones were written, which is why callers
// pass a temporary array and assign the field afterwards.
void loadFloats(const Json& j, float* out, int n, int minN, const std::string& pointer, std::string_view expected) {
    if (!j.is_array() || static_cast<int>(j.size()) < minN || static_cast<int>(j.size()) > n)
        throw FieldError(pointer, "expected " + std::string(expected) + ", found " +
                                      describeJson(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw FieldError(pointer + "/" + std::to_string(i), "expected a number, found " + describeJson(j[i]));
        out[i] = loadFloat(j[i], pointer + "/" + std::to_string(i));
    }
}

void FieldTraits<Color>::load(Color& v, const Json& j, LoadContext&, const std::string& p) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Reads the two digits at i and i + 1 without a bounds check, relying on the length test
        // made before its first call. In "#ff8000", hex(3) gives 8 * 16 + 0 = 128, or about 0.502
        // after the division.
        auto hex = [&](size_t i) -> int {
            int h = 0;
            for (size_t k = i; k < i + 2; ++k) {
                char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
                int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
                if (d < 0) throw FieldError(p, std::string("expected ") + expected + ", found \"" + s + "\"");
                h = h * 16 + d;
            }
            return h;
        };
        if (s.size() != 7 && s.size() != 9) throw FieldError(p, std::string("expected ") + expected + ", found \"" + s + "\"");
        if (s[0] != '#') throw FieldError(p, std::string("expected ") + expected + ", found \"" + s + "\"");
        v = Color(hex(1) / 255.0f, hex(3) / 255.0f, hex(5) / 255.0f, s.size() == 9 ? hex(7) / 255.0f : 1.0f);
        return;
    }
    // With three numbers the fourth entry keeps its 1, so the colour is opaque.
    float f[4] = {1, 1, 1, 1};
    loadFloats(j, f, 4, 3, p, expected);
    v = Color(f[0], f[1], f[2], f[3]);
}

Json TypeInfo::dumpFields(const Object& o) const {
    Json j = Json::object();
    for (auto& f : fields) j[f.name] = f.ops->dump(o);
    return j;
}

// Both objects must be of this type, because the field operations cast without checking.
// References to objects in ctx's map are redirected to their copies; others keep their target.
void TypeInfo::copyFields(Object& dst, const Object& src, const RemapContext& ctx) const {
    for (auto& f : fields) f.ops->copy(dst, src, ctx);
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// Names come out sorted, as types_ is an ordered map.
std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> n;
    for (auto& [k, v] : types_) n.push_back(k);
    return n;
}

}  // namespace engine
