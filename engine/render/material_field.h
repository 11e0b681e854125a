#pragma once
// How a ColorProperties field loads, dumps and copies; included by the .cpp files that reflect or dump one.
#include "engine/core/reflection.h"
#include "engine/render/material.h"

namespace engine {

template <>
struct FieldTraits<ColorProperties> {
    static constexpr const char* expected = "an object of colour properties ({\"_EmissionColor\": [r, g, b]})";
    static Json dump(const ColorProperties& v);
    static void load(ColorProperties& v, const Json& j, LoadContext& ctx, const std::string& p);
    static void copy(ColorProperties& d, const ColorProperties& s, const RemapContext&) { d = s; }
};

}  // namespace engine
