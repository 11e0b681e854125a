#pragma once
// PNG files in and out (stb). Pixels are RGBA, 8 bits per channel, rows from the bottom up as
// OpenGL reads them back and as RenderTexture::pixelBuffer() holds them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Image8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first
};

// Writes `rgba` (width * height * 4 bytes, bottom row first) as a PNG, replacing any file of that
// name. Returns an error message on failure.
[[nodiscard]] std::optional<std::string> writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);
// The same as a PNG file's bytes (empty when there is nothing to write).
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);
// Reads a PNG (or any image stb reads) as RGBA with the bottom row first; nothing if unreadable.
std::optional<Image8> readImage(const std::filesystem::path& file);

}  // namespace engine
