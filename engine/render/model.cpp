/*
 * Finds models by name and works out where their nodes stand at a given time. findModel asks the
 * asset database first and reads the file only when the name is not loaded yet. poseModel walks
 * the nodes once, adding the motion that a node's name gave it to its rest rotation.
 */
#include "engine/render/model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/io/asset_database.h"
#include "engine/math/mathf.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(Model)

// A model is read from its file, never described in JSON: nothing to reflect.
void Model::reflect(Reflector<Model>&) {}

NodeMotion motionOfNode(std::string_view name) {
    if (name.starts_with("LegA")) return NodeMotion::LegA;
    if (name.starts_with("LegB")) return NodeMotion::LegB;
    if (name.starts_with("ArmA")) return NodeMotion::ArmA;
    if (name.starts_with("ArmB")) return NodeMotion::ArmB;
    if (name.starts_with("Wheel")) return NodeMotion::Wheel;
    if (name.starts_with("Spin")) return NodeMotion::Spin;
    return NodeMotion::None;
}

// Geometry counts only when a node places it and it has indices; a mesh that no node refers to is
// passed over.
bool Model::hasMesh() const {
    for (const ModelNode& n : nodes)
        if (n.mesh >= 0)
            for (const ModelPrimitive& p : meshes[static_cast<size_t>(n.mesh)].primitives)
                if (!p.mesh.indices.empty()) return true;
    return false;
}

bool Model::meshWithoutUv() const {
    for (const ModelNode& n : nodes)
        if (n.mesh >= 0)
            for (const ModelPrimitive& p : meshes[static_cast<size_t>(n.mesh)].primitives)
                if (!p.mesh.hasUv) return true;
    return false;
}

// An index out of range, such as the -1 of a primitive without a material, gives null, so callers
// must test the result.
const ModelMaterial* Model::material(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= materials.size()) return nullptr;
    return &materials[static_cast<size_t>(index)];
}

bool isModelFileName(std::string_view name) { return name.ends_with(".glb") || name.ends_with(".gltf"); }

// On failure error says why and nothing is stored, so the next call tries the file again.
std::shared_ptr<Model> findModel(AssetDatabase& assets, const std::string& name, std::string& error) {
    if (std::shared_ptr<Asset> a = assets.loaded(name)) {
        auto model = std::dynamic_pointer_cast<Model>(a);
        if (!model) error = "\"" + name + "\" is an asset of another kind, not a model file";
        return model;
    }
    if (!isModelFileName(name)) {
        error = "\"" + name + "\" is not a model file (expected a .glb or .gltf file under the assets)";
        return nullptr;
    }
    auto path = assets.file(name);
    if (!path) {
        error = "no model file \"" + name + "\" in the assets";
        return nullptr;
    }
    std::shared_ptr<Model> model = readModelFile(*path, error);
    if (!model) return nullptr;
    // Named before it is added, since the lookup at the top goes by this name.
    model->setAssetName(name);
    assets.add(model);
    return model;
}

// A run swings 38 degrees each way, 2.4 times a second: phase A peaks at about 0.104 s, when phase
// B is at -38.
float legSwingDegrees(std::string_view state, float time, bool phaseB) {
    float s = phaseB ? -1.0f : 1.0f;
    if (state == "run") return s * 38.0f * std::sin(2 * kPi * 2.4f * time);
    if (state.empty()) return 0;
    // Hanging or standing: a slow, small sway so a hung pant does not look frozen.
    return s * 2.5f * std::sin(2 * kPi * 0.6f * time);
}

void poseModel(const Model& model, std::string_view state, float time, std::vector<Matrix4>& out) {
    out.clear();
    out.reserve(model.nodes.size());
    for (const ModelNode& n : model.nodes) {
        float angle = 0;
        Vector3 axis{1, 0, 0};
        switch (n.motion) {
            case NodeMotion::None: break;
            case NodeMotion::LegA: angle = -legSwingDegrees(state, time, false); break;
            case NodeMotion::LegB: angle = -legSwingDegrees(state, time, true); break;
            // Arms swing against the leg on their side.
            case NodeMotion::ArmA: angle = 0.8f * legSwingDegrees(state, time, false); break;
            case NodeMotion::ArmB: angle = 0.8f * legSwingDegrees(state, time, true); break;
            // One and a half turns a second.
            case NodeMotion::Wheel: angle = state == "run" ? time * 540.0f : 0; break;
            case NodeMotion::Spin:
                angle = time * 90.0f;
                axis = {0, 1, 0};
                break;
        }
        Quaternion r = n.rotation;
        // Multiplied on the right, the motion turns about the node's own axes, before its rest
        // rotation applies.
        if (angle != 0) r = r * Quaternion::angleAxis(angle, axis);
        Matrix4 local = Matrix4::trs(n.position, r, n.scale);
        // Every node adds one matrix, even without a mesh, so out has the same indices as nodes.
        // The parent's matrix must already be there, which is why parents come first.
        out.push_back(n.parent >= 0 ? out[static_cast<size_t>(n.parent)] * local : local);
    }
}

}  // namespace engine
