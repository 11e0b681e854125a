#pragma once
// A model: meshes placed by a tree of nodes, with materials and images, read from a glTF 2.0 file
// (.glb or .gltf, images embedded or beside it as PNG) under the assets directory. A MeshRenderer's
// `mesh` names one by its path in the assets ("models/jeans.glb"); each file is read once and kept by
// the asset database.
//
// Coordinates: glTF is right-handed, the world here is left-handed (x right, y up, z forward); reading
// mirrors x (and turns triangles round), so a model that faces +z in its file faces +z here, its left
// side on the left.
//
// How a model takes the renderer's material:
//   - a glTF material whose extras hold "tint": [r, g, b] is drawn in the renderer's main colour times
//     that tint (a pant's cloth and seams, a machine's body); any other keeps its own base colour;
//   - alpha is always multiplied by the renderer's (a fading ghost fades whole);
//   - emission is the file's emissive factor (times the renderer's colour on a tinted material) plus the
//     renderer material's "_EmissionColor";
//   - a base colour texture of the file multiplies the colour; without one, the renderer material's
//     `texture` does, on every mesh with texture coordinates.
//
// Limbs move by node names, with the animator of the renderer's object (or its nearest ancestor):
//   "LegA", "LegB"   in state "run" swing about the node's x axis in opposite phase; in any other
//                    state they sway a little ("default", "release", ...);
//   "ArmA", "ArmB"   swing against the leg of their letter;
//   "Wheel..."       turns about the node's x axis while the state is "run";
//   "Spin..."        turns about the node's y axis all the time.
// A name matches when it starts with the word ("Wheel.001", "LegA_left"); the motion turns the node
// about its own origin, so an artist puts a limb's node origin at its joint.
//
// Everything here is plain data and maths: the GL renderer draws it, tests pose it without a context.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/image_file.h"
#include "engine/render/mesh_data.h"

namespace engine {

class AssetDatabase;

enum class NodeMotion { None, LegA, LegB, ArmA, ArmB, Wheel, Spin };
NodeMotion motionOfNode(std::string_view nodeName);

struct ModelMaterial {
    std::string name;
    Color color = Color::white();     // glTF base colour factor
    Color emission = Color::clear();  // glTF emissive factor (alpha unused)
    std::optional<Color> tint;        // extras "tint": drawn in the renderer's colour times this
    int image = -1;                   // the base colour texture's image, an index into Model::images
};

struct ModelPrimitive {
    MeshData mesh;
    int material = -1;  // -1: the glTF default material (white, fixed)
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
    std::string name;
    int parent = -1;  // always before the node itself
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    int mesh = -1;
    NodeMotion motion = NodeMotion::None;
};

class Model final : public Asset {
    INDIGO_ASSET(Model)
public:
    std::vector<ModelNode> nodes;  // the default scene's nodes, parents first
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<Image8> images;  // decoded, bottom row first

    static void reflect(Reflector<Model>& r);

    bool hasMesh() const;
    // Whether some drawn primitive lacks texture coordinates.
    bool meshWithoutUv() const;
    const ModelMaterial* material(int index) const;
};

// Reads a glTF 2.0 file. Any fault (unreadable, truncated, a buffer or image that is missing or not a
// PNG, an index out of range, a node cycle) gives nullptr and `error` naming the file and the fault.
std::shared_ptr<Model> readModelFile(const std::filesystem::path& file, std::string& error);
// Whether a mesh name names a model file (by its extension).
bool isModelFileName(std::string_view name);
// The model a name gives, read once and kept by the asset database.
std::shared_ptr<Model> findModel(AssetDatabase& assets, const std::string& name, std::string& error);

// Every node's model-space matrix for an animator in `state` for `time` seconds (state "" means no
// animator: the rest pose).
void poseModel(const Model& model, std::string_view state, float time, std::vector<Matrix4>& out);
// The swing of a leg, degrees about x (positive: the foot forward). Exposed for tests.
float legSwingDegrees(std::string_view state, float time, bool phaseB);

}  // namespace engine
