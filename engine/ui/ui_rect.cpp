#include "engine/ui/ui_rect.h"

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"
#include "engine/ui/ui_element.h"

#include "engine/core/scene_object.h"

namespace engine {

template <>
struct FieldTraits<UiRect::Vector2Field> {
    static constexpr const char* expected = "an array of 2 numbers";
    static Json dump(const UiRect::Vector2Field& v) { return FieldTraits<Vector2>::dump(v.value); }
    static void load(UiRect::Vector2Field& v, const Json& j, LoadContext& ctx, const std::string& p) {
        Vector2 x;
        FieldTraits<Vector2>::load(x, j, ctx, p);
        (v.owner->*v.set)(x);
    }
    static void copy(UiRect::Vector2Field& d, const UiRect::Vector2Field& s, const RemapContext&) { d.value = s.value; }
};

template <>
struct FieldTraits<UiRect::Placement> {
    static constexpr const char* expected = "an array of 2 numbers";
    static Json dump(const UiRect::Placement& v) { return FieldTraits<Vector2>::dump(v.owner->anchoredPosition()); }
    static void load(UiRect::Placement& v, const Json& j, LoadContext& ctx, const std::string& p) {
        Vector2 x;
        FieldTraits<Vector2>::load(x, j, ctx, p);
        v.owner->setAnchoredPosition(x);
    }
    // The Transform is copied with the object; the copy keeps the same relation to its anchors, and a
    // parent inside the copied tree becomes the copy of that parent.
    static void copy(UiRect::Placement& d, const UiRect::Placement& s, const RemapContext& ctx) {
        d.placed = s.placed;
        d.anchored = s.anchored;
        d.basis = s.basis;
        Object* parent = Object::resolve(s.basisParent);
        d.basisParent = parent ? ctx.remap(parent)->handle() : Handle{};
        // The object's Transform was copied before its fields.
        d.copiedLocal = s.placed ? std::nullopt : std::optional<Vector3>(d.owner->transform().localPosition());
    }
};

void UiRect::reflect(Reflector<UiRect>& r) {
    r.field("anchorMin", &UiRect::anchorMin_).field("anchorMax", &UiRect::anchorMax_).field("pivot", &UiRect::pivot_);
    r.field("sizeDelta", &UiRect::sizeDelta_).field("anchoredPosition", &UiRect::placement_);
    r.check(warnOutsideCanvas);
}

namespace {
Vector2 mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 xy(Vector3 v) { return {v.x, v.y}; }
// A root canvas sets its own rectangle and Transform; a UiRect beside it is left out.
bool onRootCanvas(const SceneObject& o) {
    auto* c = o.getComponent<Canvas>();
    return c && c->isRootCanvas();
}
}  // namespace

Handle UiRect::parentHandle() const {
    SceneObject* p = sceneObject().parent();
    return p ? p->handle() : Handle{};
}

UiLocalRect UiRect::parentRect() const {
    SceneObject* p = sceneObject().parent();
    return p ? uiRectOf(*p) : UiLocalRect{};
}

Vector2 UiRect::anchorPoint(const UiLocalRect& pr) const {
    Vector2 a = anchorMin_.value + mul(anchorMax_.value - anchorMin_.value, pivot_.value);
    return pr.min + mul(pr.size(), a);
}

UiLocalRect UiRect::rect() const {
    if (onRootCanvas(sceneObject())) return uiRectOf(sceneObject());
    return rect(parentRect());
}

UiLocalRect UiRect::rect(const UiLocalRect& pr) const {
    Vector2 size = mul(pr.size(), anchorMax_.value - anchorMin_.value) + sizeDelta_.value;
    Vector2 min = mul(size, pivot_.value) * -1.0f;
    return {min, min + size};
}

std::array<Vector3, 4> UiRect::worldCorners() const {
    UiLocalRect r = rect();
    const Transform& t = transform();
    return {t.transformPoint({r.min.x, r.min.y, 0}), t.transformPoint({r.min.x, r.max.y, 0}),
            t.transformPoint({r.max.x, r.max.y, 0}), t.transformPoint({r.max.x, r.min.y, 0})};
}

void UiRect::setLocalXY(Vector2 v) {
    Transform& t = transform();
    Vector3 p = t.localPosition();
    if (p.x != v.x || p.y != v.y) t.setLocalPosition({v.x, v.y, p.z});
}

bool UiRect::movedSinceCopied() const {
    return placement_.copiedLocal && *placement_.copiedLocal != transform().localPosition();
}

Vector2 UiRect::anchoredPosition() const {
    const Placement& s = placement_;
    Vector2 local = xy(transform().localPosition());
    if (!s.placed) return movedSinceCopied() ? local - anchorPoint() : s.anchored;
    // Not yet reconciled with a new size of the parent's rectangle: the offset is still the old one.
    if (s.basisParent == parentHandle()) return local - s.basis;
    return local - anchorPoint();
}

void UiRect::setAnchoredPosition(Vector2 v) {
    Placement& s = placement_;
    if (!sceneObject().isLive()) {
        // Loading: the parent's rectangle may not be final yet (a template copy's overrides come later).
        s.placed = false;
        s.anchored = v;
        s.copiedLocal.reset();
        return;
    }
    layout();
    setLocalXY(s.basis + v);
}

void UiRect::layout() {
    if (onRootCanvas(sceneObject())) return;
    layout(parentRect());
}

void UiRect::layout(const UiLocalRect& parentRect) {
    Placement& s = placement_;
    Vector2 anchor = anchorPoint(parentRect);
    Handle parent = parentHandle();
    if (!s.placed) {
        if (!movedSinceCopied()) setLocalXY(anchor + s.anchored);
        s.copiedLocal.reset();
    } else if (s.basisParent == parent && anchor != s.basis) {
        setLocalXY(xy(transform().localPosition()) + anchor - s.basis);
    }
    s.placed = true;
    s.basis = anchor;
    s.basisParent = parent;
}

template <class Apply>
void UiRect::keepingAnchoredPosition(Apply apply) {
    // An element not yet placed is placed later, against the final anchors.
    if (!placement_.placed) {
        apply();
        return;
    }
    Vector2 a = anchoredPosition();
    apply();
    setAnchoredPosition(a);
}

void UiRect::setAnchorMin(Vector2 v) {
    keepingAnchoredPosition([&] { anchorMin_.value = v; });
}
void UiRect::setAnchorMax(Vector2 v) {
    keepingAnchoredPosition([&] { anchorMax_.value = v; });
}
void UiRect::setPivot(Vector2 v) {
    keepingAnchoredPosition([&] { pivot_.value = v; });
}

namespace {

// Lays out the UiRects of `o` within `parentRect` (the rectangle its parent gives its children), then
// its active children within the rectangle `o` gives them: what uiRectOf computes, found on the way down.
void layoutTree(SceneObject& o, const UiLocalRect& parentRect) {
    static const TypeInfo& rectType = typeInfoOf<UiRect>();
    UiLocalRect own = parentRect;
    bool hasRect = false;
    for (auto& comp : o.components()) {
        if (&comp->typeInfo() != &rectType) continue;
        auto& r = static_cast<UiRect&>(*comp);
        r.layout(parentRect);
        if (!hasRect) own = r.rect(parentRect);
        hasRect = true;
    }
    for (size_t i = 0; i < o.childCount(); ++i) {
        SceneObject& child = *o.child(i);
        if (child.activeInHierarchy()) layoutTree(child, own);
    }
}

}  // namespace

void layoutUi(const World& world) {
    Vector2 screen = uiScreenSize(&world);
    ScreenInsets safeArea = uiSafeArea(&world);
    for (Canvas* c : Canvas::rootCanvasesInDrawOrder()) {
        c->fitToScreen(screen);
        // The root canvas sets its own rectangle; a UiRect beside it is left out.
        SceneObject& root = c->sceneObject();
        UiLocalRect own = c->rect(screen, safeArea);
        for (size_t i = 0; i < root.childCount(); ++i) {
            SceneObject& child = *root.child(i);
            if (child.activeInHierarchy()) layoutTree(child, own);
        }
    }
}

INDIGO_DEFINE_COMPONENT(UiRect)

}  // namespace engine
