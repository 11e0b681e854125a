#include "engine/core/reflection.h"

#include <cctype>
#include <cmath>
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

float loadFloat(const Json& j, const std::string& pointer) {
    double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw FieldError(pointer, "expected a number, found " + j.dump() + " (out of range)");
    return static_cast<float>(d);
}

void loadFloats(const Json& j, float* out, int n, int minN, const std::string& pointer, std::string_view expected) {
    if (!j.is_array() || static_cast<int>(j.size()) < minN || static_cast<int>(j.size()) > n)
        throw FieldError(pointer, "expected " + std::string(expected) + ", found " +
                                      (j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(j.type_name())));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw FieldError(pointer + "/" + std::to_string(i), "expected a number, found " + std::string(j[i].type_name()));
        out[i] = loadFloat(j[i], pointer + "/" + std::to_string(i));
    }
}

void FieldTraits<Color>::load(Color& v, const Json& j, LoadContext&, const std::string& p) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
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
    float f[4] = {1, 1, 1, 1};
    loadFloats(j, f, 4, 3, p, expected);
    v = Color(f[0], f[1], f[2], f[3]);
}

Json TypeInfo::dumpFields(const Object& o) const {
    Json j = Json::object();
    for (auto& f : fields) j[f.name] = f.ops->dump(o);
    return j;
}

void TypeInfo::copyFields(Object& dst, const Object& src, const RemapContext& ctx) const {
    for (auto& f : fields) f.ops->copy(dst, src, ctx);
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> n;
    for (auto& [k, v] : types_) n.push_back(k);
    return n;
}

}  // namespace engine
