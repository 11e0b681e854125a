#pragma once
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

// std::vector<bool> hands out proxies instead of bool&, which the engine's generic list traits bind
// to; this specialisation goes through a plain bool per entry.
template <>
struct engine::FieldTraits<std::vector<bool>> {
    static constexpr const char* expected = "an array of true or false";
    static Json dump(const std::vector<bool>& v) {
        Json a = Json::array();
        for (bool b : v) a.push_back(b);
        return a;
    }
    static void load(std::vector<bool>& v, const Json& j, LoadContext& ctx, const std::string& p) {
        if (!j.is_array()) fieldMismatch(p, expected, j);
        std::vector<bool> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            bool b = false;
            FieldTraits<bool>::load(b, j[i], ctx, p + "/" + std::to_string(i));
            out[i] = b;
        }
        v = std::move(out);
    }
    static void copy(std::vector<bool>& d, const std::vector<bool>& s, const RemapContext&) { d = s; }
};

namespace Reusable {

class BooleanList : public engine::Asset {
    INDIGO_ASSET(BooleanList)
public:
    std::vector<bool> items;

    static void reflect(engine::Reflector<BooleanList>& r) { r.field("items", &BooleanList::items); }
};

}  // namespace Reusable
