#pragma once
// Routes the pointer to the UI in frame step 1, after input was sampled, in the order of this
// frame's events:
//   - pointer down: the element pressed is the topmost touch-accepting element under the pointer:
//     an object with an enabled Image or Text whose raycastTarget is set, active in the hierarchy,
//     whose rectangle contains the pointer, on an enabled screen-space canvas. Topmost: highest
//     canvas sortingOrder, then last in drawing order (children above their parent, later siblings
//     above earlier ones). An element that does not accept touches is passed through.
//   - pointer up: goes to the element that took the down, wherever the pointer is now.
//   - click: after the up, when the pointer is still over an element with the same click receiver.
// Each event runs the bindings of its kind on the element, or, if it has none, on its nearest
// ancestor in the canvas that has some (the receiver): a button's icon presses the button. The
// receivers of the up and the click are found when the press begins, so that the release reaches
// the button even if its icon is destroyed or hidden during the press. The receiver's enabled UI
// components run their bindings in component order; a Button that is not interactable runs none.
// The receiver must still be active when the up or the click comes.
//
// Layout (layoutUi) runs before routing and again in step 7, before drawing.
#include "engine/core/module.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/ui_element.h"

namespace engine {

class SceneObject;

class UiInputModule final : public Module {
public:

    void frameInput(float dt) override;
    void frameRender(float dt) override;
    void beforeSceneUnload() override {
        pressed_.reset();
        upReceiver_.reset();
        clickReceiver_.reset();
    }

    // The topmost touch-accepting element under a pixel point, or nullptr.
    SceneObject* elementAt(Vector2 px) const;
    // The element that took the current press, or nullptr.
    SceneObject* pressed() const { return pressed_.get(); }

private:
    void pointerDown(Vector2 px);
    void pointerUp(Vector2 px);

    Ref<SceneObject> pressed_;
    Ref<SceneObject> upReceiver_, clickReceiver_;  // of the current press
};

}  // namespace engine
