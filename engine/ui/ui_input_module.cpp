#include "engine/ui/ui_input_module.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

bool acceptsTouch(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* e = dynamic_cast<const UiElement*>(c.get()); e && e->isActiveAndEnabled() && e->acceptsTouch()) return true;
    return false;
}

bool contains(const SceneObject& o, Vector2 px) {
    const Transform& t = o.transform();
    Vector3 s = t.lossyScale();
    if (s.x == 0 || s.y == 0) return false;  // scaled away: nothing to hit
    // Screen-space elements face the screen: test in the element's plane, at its own depth.
    Vector3 local = t.inverseTransformPoint({px.x, px.y, t.position().z});
    UiLocalRect r = uiRectOf(o);
    return local.x >= r.min.x && local.x <= r.max.x && local.y >= r.min.y && local.y <= r.max.y;
}

bool hasBindings(const SceneObject& o, PointerEventKind kind) {
    for (auto& c : o.components())
        if (auto* e = dynamic_cast<const UiElement*>(c.get()); e && e->isActiveAndEnabled() && !e->bindings(kind).empty())
            return true;
    return false;
}

// The element itself or its nearest ancestor within its canvas that has bindings of this kind.
SceneObject* receiverOf(SceneObject* element, PointerEventKind kind) {
    for (SceneObject* o = element; o; o = o->parent()) {
        if (hasBindings(*o, kind)) return o;
        if (auto* c = o->getComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

void run(SceneObject& receiver, PointerEventKind kind) {
    if (!receiver.activeInHierarchy()) return;
    // Operations may add or remove components and bindings: work from handles and copies.
    std::vector<Ref<UiElement>> elements;
    for (auto& c : receiver.components())
        if (auto* e = dynamic_cast<UiElement*>(c.get())) elements.emplace_back(e);
    for (auto& ref : elements) {
        UiElement* e = ref.get();
        if (!e || !e->isActiveAndEnabled() || !e->runsBindings()) continue;
        std::vector<UiBinding> bindings = e->bindings(kind);
        for (const UiBinding& b : bindings) b.invoke();
    }
}

}  // namespace

SceneObject* UiInputModule::elementAt(Vector2 px) const {
    SceneObject* top = nullptr;
    for (Canvas* canvas : Canvas::rootCanvasesInDrawOrder()) {
        if (!canvas->screenSpace()) continue;
        forEachInDrawOrder(*canvas, [&](SceneObject& o) {
            if (acceptsTouch(o) && contains(o, px)) top = &o;  // later in drawing order is on top
        });
    }
    return top;
}

void UiInputModule::pointerDown(Vector2 px) {
    SceneObject* element = elementAt(px);
    pressed_ = Ref<SceneObject>(element);
    upReceiver_ = Ref<SceneObject>(receiverOf(element, PointerEventKind::Up));
    clickReceiver_ = Ref<SceneObject>(receiverOf(element, PointerEventKind::Click));
    if (SceneObject* r = receiverOf(element, PointerEventKind::Down)) run(*r, PointerEventKind::Down);
}

void UiInputModule::pointerUp(Vector2 px) {
    Ref<SceneObject> up = upReceiver_, click = clickReceiver_;
    pressed_.reset();
    upReceiver_.reset();
    clickReceiver_.reset();
    // Both ends of the click are found before the up runs; the up may change what is under the pointer.
    bool clicked = click && click->activeInHierarchy() && click.get() == receiverOf(elementAt(px), PointerEventKind::Click);
    if (SceneObject* r = up.get()) run(*r, PointerEventKind::Up);
    if (clicked && click) run(*click, PointerEventKind::Click);
}

void UiInputModule::frameInput(float) {
    if (!world()) return;
    layoutUi(*world());
    const Input* input = world()->service<Input>();
    if (!input) return;
    // A copy: bindings may not change the input, but nothing here should depend on that.
    std::vector<InputEvent> events = input->events();
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::PointerDown) pointerDown(e.position);
        else if (e.kind == InputEvent::Kind::PointerUp) pointerUp(e.position);
    }
}

void UiInputModule::frameRender(float) {
    if (world()) layoutUi(*world());
}

}  // namespace engine
