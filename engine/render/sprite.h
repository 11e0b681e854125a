#pragma once
// A sprite: an image (a file in the assets directory, found by its file name) drawn with a tint, by
// UI images and world-space sprites. Without an image it draws as a plain rectangle of its tint.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/asset.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class AssetDatabase;

class Sprite final : public Asset {
    INDIGO_ASSET(Sprite)
public:
    Color color = Color::white();  // tint
    std::string image;             // an image file name, e.g. "dirt.png"; empty for none
    Vector2 size{100, 100};        // in pixels
    float pixelsPerUnit = 100;     // pixels per world unit when drawn in the world

    static void reflect(Reflector<Sprite>& r);

    // The image file in the assets directory, or nothing when there is no image or no such file.
    std::optional<std::filesystem::path> imagePath(const AssetDatabase& assets) const;
};

}  // namespace engine
