/*
 * Draws the meshes one camera sees. After the clear, collect culls the renderers and passes each
 * visible piece to add, which files it by alpha into an instanced opaque batch or the transparent
 * list. Opaque batches are drawn first, then the sky if the camera has one, then the transparent
 * pieces. The lists are members reused from call to call, so draw empties them before collecting.
 * program_ has to match the program GL is using, because bind skips the switch when the two agree.
 */
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/passes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"

namespace engine::gl {
namespace {

// The animator that drives a renderer's model: on its object or the nearest ancestor.
const Animator* animatorOf(const SceneObject& o) {
    // A disabled animator is passed over, so an enabled one further up can still drive the model.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* a = t->sceneObject().getComponent<Animator>(); a && a->enabled()) return a;
    return nullptr;
}

// Depth along the view direction, not the straight distance: from an eye at the origin looking
// along z, the point (3, 0, 4) is at 4, not 5. Negative behind the eye.
float depthAlong(const CameraView& view, Vector3 p) {
    Vector3 d = p - view.eye;
    return d.x * view.forward.x + d.y * view.forward.y + d.z * view.forward.z;
}

}  // namespace

CameraView CameraView::of(const Camera& cam, int width, int height) {
    CameraView v;
    v.camera = &cam;
    v.width = width;
    v.height = height;
    v.viewProj = cam.projectionMatrix() * cam.viewMatrix();
    const Transform& t = cam.transform();
    v.eye = t.position();
    v.forward = t.forward();
    v.right = t.right();
    v.up = t.up();
    // Distance fog: things fade into the background colour (the sky's horizon) and are not drawn at
    // all past its end.
    float far = std::max(cam.farClip, 1.0f);
    // A far clip of 1000 gives fog from 90 to 320, one of 100 gives fog from 50 to 100.
    v.lit.viewProj = v.viewProj;
    v.lit.eye = v.eye;
    v.lit.background = cam.backgroundColor;
    v.lit.fog = !cam.orthographic;
    v.lit.fogStart = std::min(90.0f, far * 0.5f);
    v.lit.fogEnd = std::min(320.0f, far);
    v.frustum.fromMatrix(v.viewProj);
    // Must follow fromMatrix, whose planes it tightens. An orthographic view has no fog to hide
    // such a cut, so it keeps its own far plane.
    if (!cam.orthographic) v.frustum.limitDistance(v.eye, v.forward, v.lit.fogEnd);
    return v;
}

void ScenePass::draw(const CameraView& view, const std::vector<Ref<MeshRenderer>>& meshes, FrameStats& stats) {
    const Camera& cam = *view.camera;
    // Set before the clears, because glClear obeys the write masks in force.
    applyState({view.width, view.height, true, true, false, true});
    Color bg = cam.backgroundColor;
    if (cam.clearFlags == CameraClear::SolidColor) {
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClear::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Only the instances go: batchIndex_ still maps its keys to positions in batches_, so the
    // batches themselves must stay where they are.
    for (auto& b : batches_) b.instances.clear();
    transparent_.clear();
    poses_.clear();
    collect(view, meshes);

    // Every lit program gets the view; the plain one is where a world starts.
    for (const LitProgram* p : {&programs_.litTexturedPosed, &programs_.litPosed, &programs_.litTextured, &programs_.lit}) p->use(view.lit);
    // Holds because the plain program is the last in the loop's list; reordering that list means
    // changing this line too.
    program_ = programs_.lit.id();
    drawOpaque(stats);
    // The sky after the opaque world: only pixels nothing covers are shaded.
    if (cam.clearFlags == CameraClear::SolidColor && !cam.orthographic) ui_.drawSky(view, stats);
    // Comes after the sky, so that fading pieces blend over it and not over the clear colour.
    drawTransparent(view, stats);
}

// Alpha decides the path: up to 0.001 the piece is dropped, below 0.999 it is transparent, from
// there on opaque. An opaque batch keeps only the geometry, not the index range, so an opaque
// piece must be a whole geometry.
void ScenePass::add(Piece piece, GLuint texture, const Matrix4& m, Color color, Color emission, float shading, const CameraView& view,
                    float poseBase) {
    Instance inst = makeInstance(m, color, emission, shading);
    inst.poseBase = poseBase;
    float alpha = inst.color[3];
    if (alpha <= 0.001f) return;
    if (alpha < 0.999f) {
        // Sorted by the origin of the piece's matrix, not by its nearest point.
        transparent_.push_back({depthAlong(view, {m.at(0, 3), m.at(1, 3), m.at(2, 3)}), piece, texture, inst});
    } else {
        // The geometry fills the upper 32 bits and the texture the lower, so no two pairs share a
        // key.
        uint64_t key = (static_cast<uint64_t>(piece.geometry) << 32) | texture;
        // A new key gets the position the push_back below is about to fill; a known key keeps its
        // old one.
        auto [it, fresh] = batchIndex_.emplace(key, batches_.size());
        if (fresh) batches_.push_back({piece.geometry, texture, {}});
        batches_[it->second].instances.push_back(inst);
    }
}

void ScenePass::collect(const CameraView& view, const std::vector<Ref<MeshRenderer>>& meshes) {
    const GLuint white = gpu_.whiteTexture();
    for (const Ref<MeshRenderer>& ref : meshes) {
        MeshRenderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        // A renderer without a material is drawn white, lit and without emission.
        const Material* mat = r->sharedMaterial.get();
        Color base = mat ? mat->color : Color::white();
        Color emission = mat ? mat->getColor("_EmissionColor") : Color::clear();
        float shading = !mat || mat->shader != "Unlit" ? Shading::kLit : Shading::kUnlit;
        GLuint texture = mat && !mat->texture.empty() ? gpu_.fileTexture(mat->texture, "Material") : white;
        const Transform& t = r->transform();
        ModelEntry* entry = isPrimitiveName(r->mesh) ? nullptr : &gpu_.model(r->mesh);
        if (entry && !entry->model) entry = nullptr;  // unreadable: a cube marks the place
        Bounds b = entry ? entry->bounds : gpu_.primitiveBounds(r->mesh);
        Matrix4 world = worldMatrix(t);
        Vector3 ls = t.lossyScale();
        // The largest scale keeps the sphere around the mesh when the axes differ: a radius of 0.5
        // scaled by (1, 3, -2) becomes 1.5.
        float radius = b.radius * std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
        if (!view.frustum.sphereVisible(world.multiplyPoint(b.centre), radius)) continue;
        if (mat && mat->fadeFar > mat->fadeNear) {
            // Things fade out as they come near: with fadeNear 2 and fadeFar 6, a depth of 3 gives
            // k = 0.25, and 2 or less hides the object, along with its shadow.
            float k = std::clamp((depthAlong(view, t.position()) - mat->fadeNear) / (mat->fadeFar - mat->fadeNear), 0.0f, 1.0f);
            base.a *= k;
            emission = {emission.r * k, emission.g * k, emission.b * k, emission.a};
            if (base.a <= 0.001f) continue;
        }
        if (r->shadow > 0) addShadow(world, b.bottom, r->shadow * std::max(std::fabs(ls.x), std::fabs(ls.z)), base.a, view);
        if (entry) {
            const Model& model = *entry->model;
            const Animator* a = animatorOf(r->sceneObject());
            poseModel(model, a ? std::string_view(a->state()) : std::string_view(), a ? a->stateTime() : 0, pose_);
            // Opaque: a call per part for every such model in view, its limbs posed by the vertex
            // shader from the frame's node matrices. Fading: node by node, sorted with the rest.
            // A model of one mesh node is posed here as a primitive is.
            bool opaque = std::min(base.a, 1.0f) >= 0.999f;
            // Where this model's matrices will start in poses_. If 12 are there already, its node
            // 3 is matrix 15, the sum the vertex shader forms.
            auto poseBase = static_cast<float>(poses_.size());
            if (opaque && entry->posed)
                for (const Matrix4& p : pose_) poses_.push_back(world * p);
            for (const ModelEntry::Part& part : entry->parts) {
                // A part's own image wins; the material's texture is used only if the part has
                // texture coordinates, otherwise white.
                GLuint tex = part.image >= 0 ? entry->images[static_cast<size_t>(part.image)] : part.uv ? texture : white;
                if (opaque && entry->posed) {
                    add({part.geometry}, tex, world, base, emission, shading, view, poseBase);
                    continue;
                }
                if (opaque) {
                    // An unposed model takes the matrix of the part's first node, so the part must
                    // have one.
                    add({part.geometry}, tex, world * pose_[static_cast<size_t>(part.nodes.front().node)], base, emission, shading, view);
                    continue;
                }
                // Each node is its own piece with its own index range and depth, which lets it
                // sort among the other transparent pieces.
                for (const ModelEntry::Part::Node& n : part.nodes)
                    add({part.geometry, n.first, n.count}, tex, world * pose_[static_cast<size_t>(n.node)], base, emission, shading, view);
            }
        } else {
            int g = gpu_.primitive(r->mesh);
            if (g < 0) g = gpu_.primitive("cube");  // an unknown mesh still shows where the object is
            add({g}, texture, world, base, emission, shading, view);
        }
    }
}

// A blob shadow flat on the ground under a mesh: the soft disc of the particle square, lying down.
void ScenePass::addShadow(const Matrix4& world, float bottom, float size, float alpha, const CameraView& view) {
    // Only the position is taken from the mesh's matrix, so the shadow stays level when the mesh
    // tilts. The small lift below keeps it from fighting the ground for depth.
    Vector3 at = world.multiplyPoint({0, bottom, 0});
    Matrix4 m;
    m.at(0, 0) = size;
    m.at(2, 1) = size;  // the square's y along the ground's z
    m.at(1, 2) = -1;    // its face up
    m.at(0, 3) = at.x, m.at(1, 3) = at.y + 0.02f, m.at(2, 3) = at.z;
    // The cap of 0.998 lies under add's opaque limit of 0.999, so a shadow always goes to the
    // transparent list, whatever alpha comes in.
    add({gpu_.primitive("quad")}, gpu_.whiteTexture(), m, Color{0.05f, 0.05f, 0.1f, std::min(0.998f, 0.5f * alpha)}, Color::clear(),
        Shading::kShadow, view);
}

// The white texture stands for no texture and selects the program without the sample. Binds to the
// active texture unit, which callers set to 0 first.
void ScenePass::bind(GLuint texture, bool posed) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLuint want = programs_.litFor(texture != gpu_.whiteTexture(), posed).id();
    if (want != program_) glUseProgram(program_ = want);
}

void ScenePass::drawOpaque(FrameStats& stats) {
    size_t total = 0;
    for (auto& b : batches_) total += b.instances.size();
    if (!total) return;
    // Upload order is draw order: planes (ground) last, so that what stands on them is drawn first
    // and the early depth test skips the ground under it.
    int plane = gpu_.madePrimitive("plane");
    order_.clear();
    for (size_t i = 0; i < batches_.size(); ++i)
        if (batches_[i].geometry != plane && !batches_[i].instances.empty()) order_.push_back(i);
    for (size_t i = 0; i < batches_.size(); ++i)
        if (batches_[i].geometry == plane && !batches_[i].instances.empty()) order_.push_back(i);
    upload_.clear();
    // All batches share one upload, so each is later found by its offset alone.
    for (size_t i : order_) upload_.insert(upload_.end(), batches_[i].instances.begin(), batches_[i].instances.end());
    gpu_.uploadInstances(upload_);
    gpu_.uploadPoses(poses_);
    // Chosen after the uploads, since bind works on whichever unit is active and uTex reads unit
    // 0.
    glActiveTexture(GL_TEXTURE0);
    size_t first = 0;
    for (size_t i : order_) {
        const Batch& b = batches_[i];
        bind(b.texture, gpu_.geometry(b.geometry).posed);
        gpu_.drawInstances(b.geometry, first, b.instances.size(), stats);
        // Must walk order_ just as the upload did: batches of 3, 5 and 2 instances start at 0, 3
        // and 8.
        first += b.instances.size();
    }
}

void ScenePass::drawTransparent(const CameraView& view, FrameStats& stats) {
    if (transparent_.empty()) return;
    applyState({view.width, view.height, true, false, true, false});
    // Set without comparing, because drawing the sky may have left another program in use.
    glUseProgram(program_ = programs_.lit.id());
    // Farthest first. The sort is stable, so pieces of equal depth keep the order they were
    // collected in.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    upload_.clear();
    for (auto& t : transparent_) upload_.push_back(t.instance);
    gpu_.uploadInstances(upload_);
    glActiveTexture(GL_TEXTURE0);
    size_t i = 0;
    while (i < transparent_.size()) {
        // Only neighbours are joined into one call, since gathering equal pieces from further on
        // would break the depth order: A A B A takes three calls.
        size_t j = i + 1;
        while (j < transparent_.size() && transparent_[j].piece == transparent_[i].piece && transparent_[j].texture == transparent_[i].texture)
            ++j;
        // Never posed: each transparent piece already carries its node's matrix in its instance.
        bind(transparent_[i].texture, false);
        const Piece& p = transparent_[i].piece;
        if (p.indexCount) gpu_.drawInstances(p.geometry, p.firstIndex, p.indexCount, i, j - i, stats);
        else gpu_.drawInstances(p.geometry, i, j - i, stats);
        i = j;
    }
}

}  // namespace engine::gl
