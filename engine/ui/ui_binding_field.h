#pragma once
// How a UiBinding field loads, dumps and copies; included by the .cpp files that reflect one.
#include "engine/core/reflection.h"
#include "engine/ui/ui_binding.h"

namespace engine {

template <>
struct FieldTraits<UiBinding> {
    static constexpr const char* expected =
        "a binding {\"target\": \"#id\", \"component\": \"TypeName\", \"operation\": \"Name\"}";
    static Json dump(const UiBinding& v);
    static void load(UiBinding& v, const Json& j, LoadContext& ctx, const std::string& p);
    static void copy(UiBinding& d, const UiBinding& s, const RemapContext& ctx);
};

}  // namespace engine
