#include "engine/core/load_check.h"

#include "engine/core/reflection.h"

namespace engine {

std::string LoadCheck::at(std::string_view field) const {
    return field.empty() ? pointer_ : pointer_ + "/" + jsonPointerToken(field);
}

void LoadCheck::warn(std::string_view field, std::string message) { doc_.warnings->emplace_back(at(field), std::move(message)); }

void LoadCheck::refuse(std::string_view field, const std::string& message) const { throw FieldError(at(field), message); }

void LoadCheck::onlyOne(std::string_view what) {
    for (auto& [name, places] : doc_.claims)
        if (name == what) {
            places.push_back(pointer_);
            return;
        }
    doc_.claims.push_back({std::string(what), {pointer_}});
}

void LoadCheck::Document::warnOfSecondClaims() {
    for (auto& [what, places] : claims)
        if (places.size() > 1)
            warnings->emplace_back(places[1], "a second " + what + " (the first is at " + places[0] + "); only one is used");
}

}  // namespace engine
