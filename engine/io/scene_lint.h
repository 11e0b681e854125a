#pragma once
// Checks of a loaded document that are not load errors but are almost always mistakes. Here, the ones
// that need no knowledge of any component type: colours outside 0..1, negative speeds, zero or negative
// scales, two siblings of one name (their paths are ambiguous), run-time state set in a file. Then
// every check a component's type declares in its reflect() (engine/core/load_check.h): collider
// sizes, masses, main cameras, Buttons without an Image, UI outside any canvas, unknown meshes (an
// error, FieldError).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"

namespace engine {

class AssetDatabase;

struct LintComponent {
    Component* component;
    const Json* json;  // the entry the document wrote for it
    std::string pointer;
};

struct LintInput {
    bool scene = true;  // a scene: its whole tree is checked (a template is placed under a canvas later)
    const std::vector<std::unique_ptr<SceneObject>>* objects = nullptr;
    const std::vector<std::pair<SceneObject*, std::string>>* objectPlaces = nullptr;
    const std::vector<LintComponent>* components = nullptr;
};

// The checks of single fields (colours, speeds, run-time state) of a component or an asset.
void lintFields(const Object& target, const TypeInfo& info, const Json& written, const std::string& pointer,
                std::vector<std::pair<std::string, std::string>>& warnings);

// Adds (JSON pointer, message) warnings; throws FieldError for what must not load.
void lintDocument(const LintInput& in, AssetDatabase& assets, std::vector<std::pair<std::string, std::string>>& warnings);

}  // namespace engine
