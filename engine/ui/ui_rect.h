#pragma once
// Where a UI element sits and how large it is, relative to its parent's rectangle (uiRectOf in
// canvas.h), in its object's local units (canvas units under a canvas):
//
//   size             = parentSize * (anchorMax - anchorMin) + sizeDelta
//   anchor point     = parentMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot)
//   localPosition.xy = anchor point + anchoredPosition
//
// The element's rectangle runs from -pivot * size to (1 - pivot) * size around its object's origin.
//
// The Transform stays the truth of where an element is, so moving a UI object by its Transform
// (setPosition, move tweens, re-parenting) moves it on the screen: under a screen-space canvas the
// world position of an element is its pivot in pixels, origin at the bottom left.
//   - An element is placed by its anchoredPosition (default [0, 0]: the pivot on the anchor point)
//     when it goes live; the x and y of its object's `position` in a scene file are not used (z is).
//   - A template copy that is moved before it goes live (a `position` on the template node in a
//     scene file, instantiate at a position) stays where it was moved to.
//   - A live element keeps its anchoredPosition when its parent's rectangle changes (screen size,
//     the parent's size or anchors); the change is applied by layout(), which layoutUi() runs for
//     every active canvas each frame. Re-parented, an element keeps its Transform, as any object does.
//   - Setting the anchors or the pivot of a placed element keeps its anchoredPosition.
#include <array>
#include <optional>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace engine {

class UiRect final : public Component {
    INDIGO_COMPONENT(UiRect)
public:
    Vector2 anchorMin() const { return anchorMin_.value; }
    Vector2 anchorMax() const { return anchorMax_.value; }
    Vector2 pivot() const { return pivot_.value; }
    Vector2 sizeDelta() const { return sizeDelta_.value; }
    void setAnchorMin(Vector2 v);
    void setAnchorMax(Vector2 v);
    void setPivot(Vector2 v);
    void setSizeDelta(Vector2 v) { sizeDelta_.value = v; }

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);

    // The element's rectangle in its local units (pivot at the origin).
    UiLocalRect rect() const;
    // The same within a parent rectangle already known (uiRectOf of the parent).
    UiLocalRect rect(const UiLocalRect& parentRect) const;
    // The four corners in world space (pixels under a screen-space canvas): bottom left, top left,
    // top right, bottom right.
    std::array<Vector3, 4> worldCorners() const;
    // Places an element not yet placed, or follows a change of the parent's rectangle (see above).
    void layout();
    // The same within a parent rectangle already known: layoutUi passes rectangles down the tree
    // instead of each element asking its ancestors again.
    void layout(const UiLocalRect& parentRect);

    void onEnable() override { layout(); }

    static void reflect(Reflector<UiRect>& r);

    // A Vector2 field that scene files and edits set through the rect's setter (so that the order of
    // keys does not matter) and that copies verbatim.
    struct Vector2Field {
        UiRect* owner = nullptr;
        Vector2 value{};
        void (UiRect::*set)(Vector2) = nullptr;
    };
    // The anchoredPosition field and the state behind it. Not yet placed: the value to place the
    // element at, and for a template copy its local position when copied (a move since cancels the
    // placement). Placed: the anchor point the Transform was last reconciled with, under which parent.
    struct Placement {
        UiRect* owner = nullptr;
        bool placed = false;
        Vector2 anchored{};
        std::optional<Vector3> copiedLocal{};
        Vector2 basis{};
        Handle basisParent{};
    };

private:
    UiLocalRect parentRect() const;
    Vector2 anchorPoint(const UiLocalRect& parentRect) const;
    Vector2 anchorPoint() const { return anchorPoint(parentRect()); }
    Handle parentHandle() const;
    bool movedSinceCopied() const;
    void setLocalXY(Vector2 xy);
    template <class Apply>
    void keepingAnchoredPosition(Apply apply);

    Vector2Field anchorMin_{this, {0.5f, 0.5f}, &UiRect::setAnchorMin};
    Vector2Field anchorMax_{this, {0.5f, 0.5f}, &UiRect::setAnchorMax};
    Vector2Field pivot_{this, {0.5f, 0.5f}, &UiRect::setPivot};
    Vector2Field sizeDelta_{this, {100, 100}, &UiRect::setSizeDelta};
    Placement placement_{this};
};

// Lays out every active canvas: fits screen-space canvases to the screen, then runs layout() of
// every UiRect on their active objects, parents first, in one walk down each tree, for the screen of
// `world` (uiScreenSize). The input module runs it before routing the pointer and before drawing.
void layoutUi(const World& world);

}  // namespace engine
