/*
 * Resolves a sprite's image name to a file through the asset database and lists the four sprite
 * fields that reflection can reach.
 */
#include "engine/render/sprite.h"

#include "engine/core/reflection.h"

#include "engine/io/asset_database.h"

namespace engine {

std::optional<std::filesystem::path> Sprite::imagePath(const AssetDatabase& assets) const {
    if (image.empty()) return std::nullopt;
    return assets.file(image);
}

INDIGO_DEFINE_COMPONENT(Sprite)

void Sprite::reflect(Reflector<Sprite>& r) {
    r.field("color", &Sprite::color).field("image", &Sprite::image);
    r.field("size", &Sprite::size).field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

}  // namespace engine
