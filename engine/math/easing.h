#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class Ease { Linear, OutSine, OutQuad };

// Eased progress for t in [0, 1].
float evaluate(Ease ease, float t);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace engine
