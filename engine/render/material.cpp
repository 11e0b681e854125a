/*
 * Implements a material's colour access, its cloning and the field list used to load and save it.
 * The main colour lives in its own field and the other colours in a map; the accessors hide that
 * split by sending "_BaseColor" to the field, and loading refuses that name as a map key.
 */
#include "engine/render/material.h"
#include "engine/render/material_field.h"

#include "engine/core/reflection.h"

namespace engine {

bool Material::hasColor(std::string_view property) const {
    return property == kBaseColor || colors.values.find(property) != colors.values.end();
}

Color Material::getColor(std::string_view property) const {
    if (property == kBaseColor) return color;
    auto it = colors.values.find(property);
    return it == colors.values.end() ? Color::clear() : it->second;
}

void Material::setColor(std::string_view property, Color c) {
    if (property == kBaseColor) {
        color = c;
        return;
    }
    auto it = colors.values.find(property);
    if (it == colors.values.end())
        colors.values.emplace(std::string(property), c);
    else
        it->second = c;
}

std::shared_ptr<Material> Material::clone(std::string name) const {
    auto copy = std::make_shared<Material>();
    // Copies what reflect lists, so a new member has to be added there to survive cloning;
    // ownerRenderer_ is not listed and stays unset in the copy.
    typeInfo().copyFields(*copy, *this, RemapContext{});
    copy->setAssetName(std::move(name));
    return copy;
}

Json FieldTraits<ColorProperties>::dump(const ColorProperties& v) {
    Json o = Json::object();
    for (auto& [k, c] : v.values) o[k] = FieldTraits<Color>::dump(c);
    return o;
}

void FieldTraits<ColorProperties>::load(ColorProperties& v, const Json& j, LoadContext& ctx, const std::string& p) {
    if (!j.is_object()) fieldMismatch(p, expected, j);
    // Filled aside and moved into v at the end, so a bad entry throws with v still unchanged.
    ColorProperties out;
    for (auto& [k, value] : j.items()) {
        std::string token;
        // Escapes the key for use in a slash-separated path, as JSON Pointer does: "a/b~c" becomes
        // "a~1b~0c".
        for (char ch : k) token += ch == '~' ? std::string("~0") : ch == '/' ? std::string("~1") : std::string(1, ch);
        if (k == Material::kBaseColor) throw FieldError(p + "/" + token, "the main colour \"_BaseColor\" is the field \"color\"");
        FieldTraits<Color>::load(out.values[k], value, ctx, p + "/" + token);
    }
    v = std::move(out);
}

INDIGO_DEFINE_COMPONENT(Material)

void Material::reflect(Reflector<Material>& r) {
    r.field("color", &Material::color).field("colors", &Material::colors);
    r.field("shader", &Material::shader).field("texture", &Material::texture);
    r.field("fadeNear", &Material::fadeNear).field("fadeFar", &Material::fadeFar);
}

}  // namespace engine
