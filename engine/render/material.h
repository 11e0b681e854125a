#pragma once
// A material: a shader name, a main colour and named colour properties, and an optional texture.
// Materials are shared assets: every renderer that draws one shows a change to it at once. A renderer
// that needs a look of its own asks for its own copy (Renderer::material()).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/math/color.h"

namespace engine {

// Named colours other than the main one ("_EmissionColor", ...). In files: {"_EmissionColor": [1, 0, 0]}.
struct ColorProperties {
    std::map<std::string, Color, std::less<>> values;
    bool operator==(const ColorProperties&) const = default;
};

class Material final : public Asset {
    INDIGO_ASSET(Material)
public:
    // The main colour; it is also the colour property "_BaseColor".
    static constexpr std::string_view kBaseColor = "_BaseColor";

    Color color = Color::white();
    ColorProperties colors;
    std::string shader = "Lit";  // "Lit" or "Unlit"
    std::string texture;         // an image file name (AssetDatabase::file), empty for none
    // Fading near the camera: what is drawn with this material is fully transparent at `fadeNear`
    // units in front of the camera and opaque from `fadeFar` on (by the depth of the object's origin),
    // so that a thing the camera passes under or through never fills the screen. 0 and 0: never fades.
    float fadeNear = 0;
    float fadeFar = 0;

    static void reflect(Reflector<Material>& r);

    bool hasColor(std::string_view property) const;
    // The colour of a property; a property the material does not have reads as transparent black.
    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, Color c);

    // A new material with the same fields, named `name`.
    std::shared_ptr<Material> clone(std::string name) const;

private:
    friend class Renderer;
    Handle ownerRenderer_;  // the renderer this material is the own copy of, if any
};

}  // namespace engine
