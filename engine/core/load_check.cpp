/*
 * Gathers warnings on a loaded document as pairs of JSON pointer and message, and throws for what
 * must not load. Claims to be the only one of a kind pile up while components are checked; a
 * separate pass afterwards turns them into warnings.
 */
#include "engine/core/load_check.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"

namespace engine {

std::string LoadCheck::at(std::string_view field) const {
    return field.empty() ? pointer_ : pointer_ + "/" + jsonPointerToken(field);
}

void LoadCheck::warn(std::string_view field, std::string message) { doc_.warnings->emplace_back(at(field), std::move(message)); }

void LoadCheck::warn(std::string_view field, size_t index, std::string message) {
    doc_.warnings->emplace_back(at(field) + "/" + std::to_string(index), std::move(message));
}

void LoadCheck::warnAt(const SceneObject& object, std::string_view field, std::string message) {
    std::string path;
    // Climbs to the nearest object with a place, collecting the names passed: "Lid" in "Box" under
    // a placed object is reported there as "Box/Lid". If no ancestor has a place, the warning goes
    // to this check's own pointer.
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const std::string place = doc_.placeOf ? doc_.placeOf(*o) : std::string();
        if (place.empty()) {
            path = path.empty() ? o->name() : o->name() + "/" + path;
            continue;
        }
        if (path.empty()) {
            doc_.warnings->emplace_back(field.empty() ? place : place + "/" + jsonPointerToken(field), std::move(message));
        } else {
            doc_.warnings->emplace_back(place, "\"" + path + "\": " + message);
        }
        return;
    }
    doc_.warnings->emplace_back(pointer_, "\"" + path + "\": " + message);
}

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
    // Three claims to one name still give one warning, at the second place.
    for (auto& [what, places] : claims)
        if (places.size() > 1)
            warnings->emplace_back(places[1], "a second " + what + " (the first is at " + places[0] + "); only one is used");
}

}  // namespace engine
