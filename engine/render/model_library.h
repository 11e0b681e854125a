#pragma once
// Named models: what a MeshRenderer's `mesh` can name besides a primitive ("jeans", "human",
// "machine", "money-bundle", "arrow", "hand", ...). A model is a small set of primitive parts, each
// with its own place in the model, its colour rule and, for limbs, the way it moves with the animator
// of its object (or of the nearest ancestor that has one):
//   - state "run": legs swing about the hip in opposite phase, arms against them, wheels turn;
//   - any other state ("default", "release", ...): legs hang straight with a slight sway.
// Models stand in the same unit box as the primitives unless their comment says otherwise, so a
// template can swap a cube for a model without moving its colliders.
//
// Everything here is plain data and maths: the GL renderer draws it, tests pose it without a context.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector.h"

namespace engine {

// How a part is coloured.
enum class PartTint {
    Material,  // the material's main colour
    Shade,     // the material's main colour times `color` (seams, cuffs, pockets)
    Fixed,     // `color` whatever the material (skin, metal, tyres)
};

// How a part moves with the animator's state.
enum class PartMotion { None, LegA, LegB, ArmA, ArmB, Wheel, Spin };

struct ModelPart {
    std::string_view mesh;  // a primitive name
    Vector3 position;
    Vector3 euler;  // degrees, Z then X then Y
    Vector3 scale{1, 1, 1};
    PartTint tint = PartTint::Material;
    Color color = Color::white();
    PartMotion motion = PartMotion::None;
    Vector3 pivot;  // the joint a moving part turns about, in model space
    bool emissive = false;  // glows in its own colour (lamps, the buckle's shine)
};

struct Model {
    std::string_view name;
    std::vector<ModelPart> parts;
};

// The model of that name, or nullptr.
const Model* findModel(std::string_view name);
// Every model's name, for the inspector and the scene-format docs.
std::vector<std::string_view> modelNames();

// The pose of a model: each part's model-space matrix, for an animator in `state` for `time`
// seconds (state "" means no animator: the rest pose).
void poseModel(const Model& model, std::string_view state, float time, std::vector<Matrix4>& out);
// The swing of a leg in a pose, degrees about x (positive: the foot forward). Exposed for tests.
float legSwingDegrees(std::string_view state, float time, bool phaseB);

// The colour a part is drawn with, for a material colour `base`.
Color partColor(const ModelPart& part, Color base);

}  // namespace engine
