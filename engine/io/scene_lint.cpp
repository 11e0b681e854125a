#include "engine/io/scene_lint.h"

#include "engine/render/mesh_data.h"
#include "engine/render/model.h"

#include <array>
#include <map>
#include <string_view>

#include "engine/io/asset_database.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

using Warnings = std::vector<std::pair<std::string, std::string>>;

bool outsideUnit(const Color& c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0.0f && v <= 1.0f)) return true;
    return false;
}

std::string numbers(const Json& j) { return j.dump(); }

bool isSpeedName(std::string_view name) {
    return name.find("speed") != std::string_view::npos || name.find("Speed") != std::string_view::npos;
}

bool hasImage(const SceneObject& o) {
    if (o.getComponent<Image>()) return true;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (hasImage(*o.child(i))) return true;
    return false;
}

bool underCanvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

}  // namespace

void lintFields(const Object& target, const TypeInfo& info, const Json& written, const std::string& at, Warnings& out) {
    for (const FieldInfo& f : info.fields) {
        const std::string fieldAt = at + "/" + jsonPointerToken(f.name);
        if (!written.contains(f.name)) continue;
        if (f.state)
            out.emplace_back(fieldAt, "\"" + f.name + "\" is run-time state that " + info.name +
                                          " sets itself; a value written here is overwritten as it runs");
        const std::type_info& t = f.ops->valueType();
        if (t == typeid(Color)) {
            Json v = f.ops->dump(target);
            if (v.is_array() && v.size() == 4 && outsideUnit(Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>())))
                out.emplace_back(fieldAt, "the colour " + numbers(v) + " has parts outside 0..1");
        } else if (t == typeid(std::vector<Color>)) {
            Json v = f.ops->dump(target);
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i].is_array() && v[i].size() == 4 &&
                    outsideUnit(Color(v[i][0].get<float>(), v[i][1].get<float>(), v[i][2].get<float>(), v[i][3].get<float>())))
                    out.emplace_back(fieldAt + "/" + std::to_string(i), "the colour " + numbers(v[i]) + " has parts outside 0..1");
        } else if (t == typeid(float) && isSpeedName(f.name)) {
            Json v = f.ops->dump(target);
            if (v.get<double>() < 0) out.emplace_back(fieldAt, "the speed " + numbers(v) + " is negative");
        }
    }
}

namespace {

void lintComponent(const LintComponent& lc, bool scene, AssetDatabase& assets, Warnings& out) {
    Component& c = *lc.component;
    const TypeInfo& info = c.typeInfo();
    const std::string& at = lc.pointer;
    lintFields(c, info, *lc.json, at, out);
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        if (!(box->size().x > 0 && box->size().y > 0 && box->size().z > 0))
            out.emplace_back(at + "/size", "the collider size " + numbers(Json::array({box->size().x, box->size().y, box->size().z})) +
                                               " has a zero or negative side");
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        if (!(sphere->radius() > 0)) out.emplace_back(at + "/radius", "the collider radius " + numbers(sphere->radius()) + " is not positive");
    } else if (auto* body = dynamic_cast<Rigidbody*>(&c)) {
        if (body->mass() < 0) out.emplace_back(at + "/mass", "the mass " + numbers(body->mass()) + " is negative");
    } else if (auto* mesh = dynamic_cast<MeshRenderer*>(&c)) {
        if (!mesh->isPrimitive() && !isModelFileName(mesh->mesh)) {
            std::vector<std::string> names;
            for (std::string_view n : primitiveNames()) names.emplace_back(n);
            throw FieldError(at + "/mesh", "unknown mesh \"" + mesh->mesh + "\"" + didYouMean(mesh->mesh, names) +
                                               " (expected a primitive or a model file of the assets, \"models/<name>.glb\")");
        }
        const Material* mat = mesh->sharedMaterial.get();
        if (!mesh->isPrimitive()) {
            std::string error;
            std::shared_ptr<Model> model = findModel(assets, mesh->mesh, error);
            if (!model) throw FieldError(at + "/mesh", error);
            if (!model->hasMesh()) throw FieldError(at + "/mesh", "the model \"" + mesh->mesh + "\" has no mesh to draw");
            if (mat && !mat->texture.empty() && model->meshWithoutUv())
                out.emplace_back(at + "/sharedMaterial", "the material's texture \"" + mat->texture + "\" meets a mesh of \"" +
                                                             mesh->mesh + "\" without texture coordinates: it shows one texel there");
        }
        if (mat && !mat->texture.empty() && !assets.file(mat->texture))
            out.emplace_back(at + "/sharedMaterial", "the material's texture \"" + mat->texture + "\" is not a file of the assets");
    }
    if (dynamic_cast<Button*>(&c) && !hasImage(c.sceneObject()))
        out.emplace_back(at, "this Button has no Image on its object or below it, so nothing can press it");
    if (scene && (dynamic_cast<UiElement*>(&c) || dynamic_cast<UiRect*>(&c)) && !underCanvas(c.sceneObject()))
        out.emplace_back(at, "this " + info.name + " is not below any Canvas: it is neither laid out nor drawn");
}

}  // namespace

void lintDocument(const LintInput& in, AssetDatabase& assets, Warnings& out) {
    for (auto& [o, at] : *in.objectPlaces) {
        Vector3 s = o->transform().localScale();
        if (!(s.x > 0 && s.y > 0 && s.z > 0))
            out.emplace_back(at + "/scale", "the scale " + Json::array({s.x, s.y, s.z}).dump() + " has a zero or negative part");
        // Two children of one name make "Parent/Name" paths ambiguous (references and dumps take the first).
        std::map<std::string_view, size_t> seen;
        for (size_t i = 0; i < o->childCount(); ++i) {
            auto [it, fresh] = seen.emplace(o->child(i)->name(), i);
            if (!fresh)
                out.emplace_back(at, "two children are named \"" + o->child(i)->name() + "\" (children " + std::to_string(it->second) +
                                         " and " + std::to_string(i) + "): paths to them are ambiguous");
        }
    }
    if (in.scene) {
        std::map<std::string_view, size_t> roots;
        size_t index = 0;
        for (auto& o : *in.objects) {
            if (o->parent()) continue;
            auto [it, fresh] = roots.emplace(o->name(), index);
            if (!fresh)
                out.emplace_back("/objects", "two root objects are named \"" + o->name() + "\": paths to them are ambiguous");
            ++index;
        }
    }
    for (const LintComponent& lc : *in.components) lintComponent(lc, in.scene, assets, out);
    if (in.scene) {
        std::vector<const LintComponent*> mains;
        for (const LintComponent& lc : *in.components)
            if (auto* cam = dynamic_cast<Camera*>(lc.component); cam && cam->isMain && cam->enabled()) mains.push_back(&lc);
        if (mains.size() > 1)
            out.emplace_back(mains[1]->pointer, "a second main camera (the first is at " + mains[0]->pointer + "); only one is used");
    }
}

}  // namespace engine
