#pragma once
// Where frames are shown and where input comes from: a window (SDL2) or an offscreen GL context
// (EGL on Mesa's surfaceless platform) for rendering with no display. Both make an OpenGL ES 3.0
// context current on the calling thread for their whole life. Headless runs open neither.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/platform/haptics.h"
#include "engine/platform/input.h"

namespace engine {

class Display {
public:
    virtual ~Display() = default;
    // Appends the input of the events that arrived since the last call, in the game's terms
    // (pointer in drawable pixels, origin bottom left). Returns false once the user asked to close.
    virtual bool poll(std::vector<InputEvent>& out) = 0;
    // Size of the picture in pixels (a high-DPI window's drawable, not its points).
    virtual Vector2 drawableSize() const = 0;
    // The screen's safe area, in the same pixels (a phone browser's notch and home indicator); none
    // for a desktop window or an offscreen context.
    virtual ScreenInsets safeArea() const { return {}; }
    // Whether the window has the keyboard focus (an offscreen context always has).
    virtual bool focused() const { return true; }
    // Blocks until an event arrives or `seconds` pass (a paused, unfocused window idles here).
    virtual void waitEvents(double /*seconds*/) {}
    virtual void present() {}
    // Whether the host paces frames (a browser's animation frames), so the loop must not sleep.
    virtual bool pacedByHost() const { return false; }
    virtual bool offscreen() const = 0;
    // Plays a haptic pulse on the device (a gamepad's rumble); nothing where there is none.
    virtual void rumble(HapticKind /*kind*/) {}
    // Sees every native event first (the inspector); returning true swallows it.
    using RawEventHook = std::function<bool(const void* nativeEvent)>;
    virtual void setRawEventHook(RawEventHook) {}
};

struct WindowOptions {
    std::string title = "Indigo Run";
    int width = 450;  // points; portrait 9:16 by default
    int height = 800;
};

// A resizable, high-DPI aware window with an ES 3.0 context; nullptr and `error` set on failure.
std::unique_ptr<Display> openWindow(const WindowOptions& options, std::string& error);
// An offscreen ES 3.0 context (no surface: the renderer draws into its own framebuffer).
std::unique_ptr<Display> openOffscreen(int width, int height, std::string& error);

// Paces a loop to a target frame rate. A target of 0 or less leaves it unpaced.
class FrameLimiter {
public:
    // Called once per frame when it is done, at `now` (seconds of a monotonic clock): how long to
    // wait before the next frame for a target of `fps` (the first call waits nothing). Keeps the
    // beat, so one late frame does not push every later one; far behind, it starts a new beat.
    double waitBefore(double now, int fps);
    void reset() { next_ = -1; }

private:
    double next_ = -1;
};

}  // namespace engine
