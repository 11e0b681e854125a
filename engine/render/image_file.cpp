/*
 * Converts between image files and RGBA pixels held bottom row first; stb works with the top row
 * first, so each function copies the rows in reverse on the way in or out. The functions keep no
 * state between calls and report failure by their return value: a message, an empty vector or
 * nothing.
 */
#include "engine/render/image_file.h"

#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

std::optional<std::string> writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // A longer buffer passes and its extra bytes are ignored; a shorter one is refused, as the row
    // copies below would read past its end. 2 x 2 pixels need 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return "no pixels to write to " + file.string();
    // Bottom-up rows: flip into a top-down copy (stb's flip flag is global state; keep it untouched).
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> top(rgba.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(top.data() + static_cast<size_t>(y) * row, rgba.data() + static_cast<size_t>(height - 1 - y) * row, row);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, top.data(), static_cast<int>(row)))
        return "cannot write " + file.string();
    return std::nullopt;
}

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return out;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> top(rgba.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(top.data() + static_cast<size_t>(y) * row, rgba.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // Appends, so the result is right whether stb delivers the file in one piece or several.
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    // A failed write may leave part of a file in `out`, so it is emptied.
    if (!stbi_write_png_to_func(sink, &out, width, height, 4, top.data(), static_cast<int>(row))) out.clear();
    return out;
}

std::optional<Image8> readImage(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) return std::nullopt;
    Image8 img;
    img.width = w;
    img.height = h;
    const size_t row = static_cast<size_t>(w) * 4;
    img.rgba.resize(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(img.rgba.data() + static_cast<size_t>(y) * row, data + static_cast<size_t>(h - 1 - y) * row, row);
    stbi_image_free(data);
    return img;
}

}  // namespace engine
