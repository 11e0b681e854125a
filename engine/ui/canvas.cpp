/*
 * Turns screen size and insets into the scale and rectangle a canvas lays its children out with,
 * and decides which canvases are drawn and in what order. Enabling a canvas puts its handle in one
 * list shared by all worlds and fits its Transform to the screen. rootCanvasesInDrawOrder() later
 * filters and sorts that list, and forEachInDrawOrder() walks the tree below one canvas. Whether a
 * canvas is a root governs the fitting, the drawing list and the lookup in uiRectOf().
 */
#include "engine/ui/canvas.h"

#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

// Canvases that are enabled on active objects (onEnable adds, onDisable removes). Handles, so that
// canvases freed without hooks (an application torn down) simply drop out.
std::vector<Handle>& enabledCanvases() {
    static std::vector<Handle> list;
    return list;
}

}  // namespace

Vector2 uiScreenSize(const World* world) {
    const Input* input = world ? world->service<Input>() : nullptr;
    return input ? input->screenSize() : Vector2{1080, 1920};
}

ScreenInsets uiSafeArea(const World* world) {
    const Input* input = world ? world->service<Input>() : nullptr;
    return input ? input->safeArea() : ScreenInsets{};
}

UiLocalRect safeAreaRect(Vector2 screen, const ScreenInsets& insets) {
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    auto axis = [&](float low, float high, float size, float& from, float& to) {
        low = clean(low);
        high = clean(high);
        // The negated test also catches a NaN size. With size 1000, insets of 600 and 400 leave no
        // room and both become 0, while 600 and 300 give the span 600 to 700.
        if (!(low + high < size)) low = high = 0;
        from = low;
        to = size - high;
    };
    UiLocalRect r;
    axis(insets.left, insets.right, screen.x, r.min.x, r.max.x);
    axis(insets.bottom, insets.top, screen.y, r.min.y, r.max.y);
    return r;
}

bool Canvas::isRootCanvas() const {
    const World* w = sceneObject().isLive() ? sceneObject().world() : nullptr;
    // The kept answer holds only while both world versions still match. Without a live object in a
    // world there is no version to compare, so the parents are walked on each call and nothing is
    // stored.
    if (w && rootStructure_ == w->structureVersion() && rootHierarchy_ == w->hierarchyVersion()) return root_;
    bool root = true;
    for (SceneObject* p = sceneObject().parent(); p && root; p = p->parent())
        if (p->getComponent<Canvas>()) root = false;
    if (w) {
        rootStructure_ = w->structureVersion();
        rootHierarchy_ = w->hierarchyVersion();
        root_ = root;
    }
    return root;
}

float Canvas::scaleFactor(Vector2 screen) const {
    if (!screenSpace()) return 1;
    // Written as a negated test so that NaN ends here too; it keeps zero sizes out of the
    // logarithms below and out of the division in rect().
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
    float byWidth = screen.x / referenceResolution.x, byHeight = screen.y / referenceResolution.y;
    if (screenMatchMode == CanvasScreenMatch::Expand) return std::min(byWidth, byHeight);
    if (screenMatchMode == CanvasScreenMatch::Shrink) return std::max(byWidth, byHeight);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 with
    // m = 0.5 give 1 and -1, then 0, so the scale is 1, where a plain average would give 1.25.
    float logW = std::log2(byWidth);
    float logH = std::log2(byHeight);
    return std::exp2(logW + (logH - logW) * m);
}

UiLocalRect Canvas::rect(Vector2 screen, const ScreenInsets& insets) const {
    if (!screenSpace()) return {size * -0.5f, size * 0.5f};
    float s = scaleFactor(screen);
    UiLocalRect px = safeArea ? safeAreaRect(screen, insets) : UiLocalRect{{0, 0}, screen};
    // Pixels to canvas units: at s = 2, a 2160 x 3840 screen with a bottom inset of 120 gives y
    // from 60 to 1920.
    return {{px.min.x / s, px.min.y / s}, {px.max.x / s, px.max.y / s}};
}

UiLocalRect Canvas::rect() const {
    const World* world = sceneObject().world();
    return rect(uiScreenSize(world), uiSafeArea(world));
}

void Canvas::fitToScreen(Vector2 screen) {
    if (!screenSpace() || !isRootCanvas()) return;
    Transform& t = transform();
    float s = scaleFactor(screen);
    // Written only when different, so that a still UI does not look moved to change watchers.
    if (t.localScale() != Vector3{s, s, 1}) t.setLocalScale({s, s, 1});
    if (t.rotation() != Quaternion::identity()) t.setRotation(Quaternion::identity());
    if (t.position() != Vector3::zero()) t.setPosition(Vector3::zero());
}

void Canvas::onEnable() {
    auto& list = enabledCanvases();
    // A handle is listed once at most, otherwise the canvas would be returned twice for drawing.
    if (std::find(list.begin(), list.end(), handle()) == list.end()) list.push_back(handle());
    fitToScreen(uiScreenSize(sceneObject().world()));
}

void Canvas::onDisable() {
    auto& list = enabledCanvases();
    list.erase(std::remove(list.begin(), list.end(), handle()), list.end());
}

void Canvas::onEdit() { fitToScreen(uiScreenSize(sceneObject().world())); }

std::vector<Canvas*> Canvas::rootCanvasesInDrawOrder() {
    auto& list = enabledCanvases();
    std::vector<Canvas*> out;
    size_t keep = 0;
    for (Handle h : list) {
        auto* c = static_cast<Canvas*>(Object::resolve(h));
        if (!c) continue;  // freed without hooks
        // Compacts the list while reading it; keep never passes the read position, so no unread
        // handle is overwritten.
        list[keep++] = h;
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    list.resize(keep);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    return out;
}

void forEachInDrawOrder(const Canvas& canvas, const std::function<void(SceneObject&)>& visit) {
    auto walk = [&](auto&& self, SceneObject& o) -> void {
        // An inactive object ends the walk for its whole subtree, not just for itself.
        if (!o.activeInHierarchy()) return;
        visit(o);
        for (size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
    };
    walk(walk, canvas.sceneObject());
}

UiLocalRect uiRectOf(const SceneObject& object) {
    // A nested canvas fails this test and falls through to its own UiRect or, lacking one, to its
    // parent's rectangle.
    if (auto* c = object.getComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
    if (auto* r = object.getComponent<UiRect>()) return r->rect();
    if (SceneObject* p = object.parent()) return uiRectOf(*p);
    return {};
}

INDIGO_DEFINE_COMPONENT(Canvas)

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("renderMode", &Canvas::renderMode).field("referenceResolution", &Canvas::referenceResolution);
    r.field("screenMatchMode", &Canvas::screenMatchMode);
    r.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).field("sortingOrder", &Canvas::sortingOrder);
    r.field("safeArea", &Canvas::safeArea).field("size", &Canvas::size);
}

}  // namespace engine
