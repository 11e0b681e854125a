#pragma once
// Pointer and keys as the game reads them: the pointer in pixels (origin bottom left), whether it
// went down or up this frame or is held, and the keys that went down this frame. Fed each frame by
// the headless input timeline or by the window.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// How far in from each edge of the screen, in pixels, the picture is hidden or cannot be touched: a
// phone's notch or camera cut-out, rounded corners, the home indicator. Zero on a desktop.
struct ScreenInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    constexpr bool operator==(const ScreenInsets&) const = default;
};

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Key };
    Kind kind;
    Vector2 position;  // pointer events
    std::string key;   // key events: "N", "Escape", "Space", "A"...
};

class Input {
public:
    // Starts a frame: clears the per-frame flags and applies this frame's events in order.
    void beginFrame(const std::vector<InputEvent>& events);

    Vector2 pointerPosition() const { return pointer_; }
    bool pointerDown() const { return down_; }  // went down this frame
    bool pointerUp() const { return up_; }      // went up this frame
    bool pointerHeld() const { return held_; }
    bool keyDown(std::string_view key) const;
    const std::vector<InputEvent>& events() const { return events_; }

    Vector2 screenSize() const { return screen_; }
    void setScreenSize(Vector2 s) { screen_ = s; }
    // The safe area of the screen as the platform reports it (see ScreenInsets); screen-space canvases
    // lay their elements out inside it (engine/ui/canvas.h).
    ScreenInsets safeArea() const { return safeArea_; }
    void setSafeArea(ScreenInsets s) { safeArea_ = s; }

    // Shortcuts to the running application's input.

private:
    Vector2 pointer_{};
    bool down_ = false, up_ = false, held_ = false;
    std::vector<std::string> keys_;
    std::vector<InputEvent> events_;
    Vector2 screen_{1080, 1920};
    ScreenInsets safeArea_{};
};

}  // namespace engine
