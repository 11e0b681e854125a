#pragma once
// A canvas: the root of a tree of UI elements, drawn as one layer.
//
// Screen-space overlay (the default): drawn over every camera's picture. Its object's Transform is
// set by the canvas: world origin, no rotation, scale (s, s, 1), where s is the scale factor that fits
// referenceResolution to the screen. screenMatchMode MatchWidthOrHeight (the default): matchWidthOrHeight
// 0 matches the widths, 1 the heights, values between blend the two logarithmically. Expand: the smaller
// of the two, so that the whole reference rectangle fits the screen (a phone narrower than it is matched
// by width, a wide tablet by height). Shrink: the larger of the two. A zero reference resolution means
// s = 1. Its object's origin is the
// bottom left of the screen, so every element's world position below it is in pixels with the origin
// at the bottom left of the screen. The rectangle it gives its children is the screen's safe area
// (Input::safeArea(): clear of a notch, rounded corners and a home indicator; the whole screen where
// there are no insets) in canvas units: from (left, bottom) / s to (screen - (right, top)) / s. A
// canvas with safeArea false gives them the whole screen, from (0, 0) to screen / s: for layers that
// must cover the screen (full-screen tints and flashes, a touch surface). Keep screen-space canvases
// at the root of the scene (an unscaled parent is tolerated).
//
// World-space: the canvas object is placed by its Transform like any object; its rectangle is `size`
// (local units), centred on the object. World-space elements take no pointer events.
//
// Layers are drawn by sortingOrder (higher on top; equal orders: the canvas created later on top).
// A Canvas below another canvas is part of that canvas: its own settings are not used.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/platform/input.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr std::array<const char*, 2> names{"ScreenSpaceOverlay", "WorldSpace"};
};
enum class CanvasScreenMatch { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumNames<CanvasScreenMatch> {
    static constexpr std::array<const char*, 3> names{"MatchWidthOrHeight", "Expand", "Shrink"};
};

// A rectangle in an object's local units, relative to its pivot (the object's origin).
struct UiLocalRect {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    constexpr bool operator==(const UiLocalRect&) const = default;
};

class Canvas final : public Component {
    INDIGO_COMPONENT(Canvas)
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1080, 1920};
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    int32_t sortingOrder = 0;
    bool safeArea = true;    // screen-space root canvases: lay children out in the safe area
    Vector2 size{100, 100};  // world-space canvases only

    static void reflect(Reflector<Canvas>& r);

    bool screenSpace() const { return renderMode == CanvasRenderMode::ScreenSpaceOverlay; }
    // No Canvas above it in the hierarchy.
    bool isRootCanvas() const;
    // Canvas units to pixels for a screen of `screen` pixels (1 for world-space canvases).
    float scaleFactor(Vector2 screen) const;
    // The rectangle it gives its children, for a screen of `screen` pixels with those insets.
    UiLocalRect rect(Vector2 screen, const ScreenInsets& safeArea) const;
    // The same for the screen its world's UI is laid out for (uiScreenSize, uiSafeArea).
    UiLocalRect rect() const;
    // Sets the Transform of a screen-space root canvas as described above (no-op otherwise).
    void fitToScreen(Vector2 screen);

    void onEnable() override;
    void onDisable() override;
    void onEdit() override;

private:
    // isRootCanvas is asked for every canvas several times a frame (input, layout, drawing): the
    // answer is kept until components come or go or an object is re-parented in the world.
    mutable uint64_t rootStructure_ = 0, rootHierarchy_ = 0;
    mutable bool root_ = true;

public:
    // Enabled root canvases on active objects, in drawing order (the last one is on top).
    static std::vector<Canvas*> rootCanvasesInDrawOrder();
};

// Calls `visit` for the canvas's object and every active object below it, parents before children
// and siblings in order: the order of drawing (each on top of those visited before it).
void forEachInDrawOrder(const Canvas& canvas, const std::function<void(SceneObject&)>& visit);

// The size of the screen the UI of `world` is laid out for: the screen size of the Input it provides
// (1080 x 1920 without one: a template, a bare world).
Vector2 uiScreenSize(const World* world);
// Its insets: the Input's safe area (none without one).
ScreenInsets uiSafeArea(const World* world);

// The safe area of a screen of `screen` pixels, in pixels from its bottom left. Insets that are
// negative or not numbers count as 0; where the two insets of one axis leave no room between them
// (an inset larger than the screen), that axis has none, so that the UI keeps the whole screen
// rather than collapsing.
UiLocalRect safeAreaRect(Vector2 screen, const ScreenInsets& insets);

// The rectangle an object gives its children to anchor to, in its local units: a root canvas's, a
// UiRect's, or (an object with neither) its parent's passed through; none for a plain root object.
UiLocalRect uiRectOf(const SceneObject& object);

}  // namespace engine
