#pragma once
// The one JSON reader of the game's files (scenes, templates, assets, scene lists, input timelines,
// settings): comments allowed, a key given twice refused, nesting and size bounded, every error placed
// at a line and column in words of our own (no parser-library text).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"

namespace engine {

// Files larger than this are refused before they are read: the largest real scene is far below it,
// and a parsed document takes several times its text in memory.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 64u << 20;
// Arrays and objects nested deeper than this are refused while parsing (a scene object costs two
// levels: the node and its "children").
inline constexpr int kMaxJsonNesting = 1024;

// Parses JSON text. On error returns "line L, column C: what is wrong".
[[nodiscard]] std::optional<std::string> parseJsonText(std::string_view text, Json& out);

// Reads and parses a file that must be a regular file of at most `maxBytes`. On error returns
// "<file>: what is wrong" or "<file>:L:C: what is wrong". `text`, when given, receives the file's text
// (for placing later errors with jsonPlace).
[[nodiscard]] std::optional<std::string> readJsonFile(const std::filesystem::path& file, Json& out,
                                                      std::string* text = nullptr,
                                                      std::uintmax_t maxBytes = kMaxJsonFileBytes);

// Reads a whole file after the same checks (regular file, size bound); returns the error text.
[[nodiscard]] std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& text,
                                                      std::uintmax_t maxBytes = kMaxJsonFileBytes);

// "L:C" of the value at a JSON pointer in `text` (1-based), or "" when the text has no such value.
std::string jsonPlace(std::string_view text, std::string_view pointer);

// The text of the number or literal at a JSON pointer as written ("1e400", "99999999999999999999"), or "".
std::string jsonLiteralAt(std::string_view text, std::string_view pointer);

// "<label>:L:C: <pointer>: <message>" (the place left out when it is unknown, "/" for the root).
std::string placedError(const std::string& label, std::string_view text, const std::string& pointer,
                        const std::string& message);
// The same for many (pointer, message) pairs, placed in one pass over the text.
std::vector<std::string> placedErrors(const std::string& label, std::string_view text,
                                      const std::vector<std::pair<std::string, std::string>>& messages);

}  // namespace engine
