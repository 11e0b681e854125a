#include "engine/render/sprite.h"

#include "engine/io/asset_database.h"

namespace engine {

std::optional<std::filesystem::path> Sprite::imagePath(const AssetDatabase& assets) const {
    if (image.empty()) return std::nullopt;
    return assets.file(image);
}

}  // namespace engine
