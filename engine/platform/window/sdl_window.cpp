// The window: SDL2 with an OpenGL ES 3.0 context, mouse and touch as the one pointer, keys by name,
// and the first connected gamepad's rumble for haptic pulses.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/browser.h"
#include "engine/platform/display.h"
#include "engine/platform/finger_pointer.h"

namespace engine {
namespace {

// The name the game compares with Input::keyDown(). A key without a name here gives an empty
// string, and handle() then sends no event for it.
std::string keyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: return "Escape";
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN: return "Return";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        default: break;
    }
    // SDL's letter keycodes are the lower-case characters, in order: SDLK_n is 13 past SDLK_a and
    // gives "N", with or without Shift.
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>(k));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(k - SDLK_F1 + 1);
    return {};
}

// Owns the SDL window, its OpenGL context and at most one open gamepad. open() must succeed before
// anything else is called, since the other methods use window_ unchecked. SDL's events pass
// through poll() to the hook and then to handle(), which turns them into input events and keeps
// the focus, mouse and gamepad state that the other methods read.
class SdlWindow final : public Display {
public:
    bool open(const WindowOptions& o, std::string& error) {
        // An X display named and no Wayland one: only X can show the window (SDL would otherwise try
        // the others on its way to a driver that shows nothing, each with a line of its own).
        const char* x = std::getenv("DISPLAY");
        const char* w = std::getenv("WAYLAND_DISPLAY");
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        // A variable set to nothing counts as unset, and a driver chosen by the user is respected.
        // The hint has to come before the video starts, because SDL picks its driver then.
        if (x && *x && !(w && *w) && !(chosen && *chosen)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            error = x && *x && !(w && *w) ? "no display server answers at DISPLAY=" + std::string(x) + " (" + SDL_GetError() + ")"
                                          : std::string("SDL could not start its video: ") + SDL_GetError();
            return false;
        }
        // With no display server to reach, SDL falls back to drivers that show nothing: that is no window.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
            // Names the display that was tried: DISPLAY if set, else WAYLAND_DISPLAY, else just
            // "the display".
            error = std::string("no display server answers at ") +
                    (x && *x ? std::string("DISPLAY=") + x : w && *w ? std::string("WAYLAND_DISPLAY=") + w : std::string("the display")) +
                    " (SDL found only its \"" + driver + "\" video driver)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
            return false;
        }
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
        // The same the other way round: a mouse click must not come back as a finger, or one press
        // would reach both branches of handle().
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // The attributes must be set before the window is created, as SDL chooses the window's
        // pixel format from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        // With high DPI allowed, the drawable may have more pixels than the window has points,
        // which is why mouse positions go through toPixels().
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window_) {
            // Some drivers refuse multisampling: try once more without it.
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
            window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        }
        if (!window_) {
            error = std::string("SDL could not open a window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        // The window already exists here; it is freed by the destructor when openWindow() drops
        // the object.
        if (!context_) {
            error = std::string("SDL could not make an OpenGL ES 3.0 context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);  // the frame limiter paces frames to the game's target
        focused_ = true;
        return true;
    }

    ~SdlWindow() override {
        // Released in the reverse order of their making: the context goes before the window it
        // belongs to, and SDL itself last.
        if (controller_) SDL_GameControllerClose(controller_);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }

    // Empties SDL's queue and returns false once the window should close. The loop goes on after a
    // quit event, so the input queued behind it is still delivered.
    bool poll(std::vector<InputEvent>& out) override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            // An event the hook takes goes no further, not even a quit or a finger's release.
            if (hook_ && hook_(&e)) continue;
            handle(e, out, open);
        }
        return open;
    }

    void waitEvents(double seconds) override {
        if (browser::hostRunsFrames()) return;  // the browser idles between its animation frames
        SDL_Event e;
        // Sleeps until an event comes or the time is up. SDL takes the event off the queue, so it
        // is pushed back for poll() to find. The time is cut to whole milliseconds: 0.0085 s waits
        // 8.
        if (SDL_WaitEventTimeout(&e, static_cast<int>(seconds * 1000))) SDL_PushEvent(&e);
    }

    Vector2 drawableSize() const override {
        int w = 1, h = 1;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        // At least 1 by 1, so that callers can divide by the size even when SDL reports 0.
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }
    // SDL 2 knows no safe area; in a browser the page measures it.
    ScreenInsets safeArea() const override { return browser::safeArea(); }
    // In a browser the page also pauses the game: hidden, or the back button pressed.
    bool focused() const override { return focused_ && !browser::pageAsksPause(); }
    bool pacedByHost() const override { return browser::hostRunsFrames(); }
    void present() override { SDL_GL_SwapWindow(window_); }
    bool offscreen() const override { return false; }
    void setRawEventHook(RawEventHook hook) override { hook_ = std::move(hook); }

    void rumble(HapticKind kind) override {
        // Low-frequency motor, high-frequency motor (0..1), milliseconds.
        struct Pattern {
            float low, high;
            Uint32 ms;
        };
        // The starting values serve only a kind outside the enum.
        Pattern p{0.2f, 0.3f, 40};
        switch (kind) {
            case HapticKind::Light: p = {0.15f, 0.35f, 35}; break;
            case HapticKind::Medium: p = {0.4f, 0.5f, 60}; break;
            case HapticKind::Heavy: p = {0.9f, 0.8f, 90}; break;
            case HapticKind::Success: p = {0.35f, 0.75f, 160}; break;
            case HapticKind::Warning: p = {0.6f, 0.3f, 130}; break;
            case HapticKind::Failure: p = {1.0f, 0.5f, 260}; break;
        }
        // No gamepad: a phone's browser vibrates instead (nothing happens where it cannot).
        if (!controller_) {
            // Only the duration carries over; the strengths of the two motors are dropped.
            browser::vibrate(static_cast<int>(p.ms));
            return;
        }
        // SDL takes strengths from 0 to 65535, so the factors must stay within 0 to 1: 0.4 becomes
        // 26214, and 1.0 is the largest a Uint16 holds.
        SDL_GameControllerRumble(controller_, static_cast<Uint16>(p.low * 65535), static_cast<Uint16>(p.high * 65535), p.ms);
    }

private:
    // Window points to drawable pixels, origin moved to the bottom left.
    Vector2 toPixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        Vector2 d = drawableSize();
        float sx = d.x / static_cast<float>(std::max(ww, 1)), sy = d.y / static_cast<float>(std::max(wh, 1));
        // SDL counts y downwards from the top. In a window of 540 by 960 points with 1080 by 1920
        // pixels, the point (100, 200) becomes (200, 1520).
        return {x * sx, d.y - y * sy};
    }

    // Mouse and fingers share one pointer: mouseDown_ and fingers_ each keep the other from
    // starting a press, so the game never sees two presses at once.
    void handle(const SDL_Event& e, std::vector<InputEvent>& out, bool& open) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) focused_ = false;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A click while a finger is down is ignored whole: mouseDown_ stays false, so its
                // motion and release send nothing either.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !fingers_.anyDown()) {
                    mouseDown_ = true;
                    out.push_back({InputEvent::Kind::PointerDown, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), {}});
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    out.push_back({InputEvent::Kind::PointerMove, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), {}});
                break;
            case SDL_MOUSEBUTTONUP:
                // Tests mouseDown_ alone, so that each press that was sent gets its release and
                // the pointer does not stay held.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    out.push_back({InputEvent::Kind::PointerUp, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), {}});
                }
                break;
            // The newest finger down steers (engine/platform/finger_pointer.h); a mouse press holds them off.
            case SDL_FINGERDOWN:
                // A finger that lands during a mouse press is never stored. Its later motion and
                // lift find no matching id and send nothing, even once the mouse is up.
                if (!mouseDown_) fingers_.down(e.tfinger.fingerId, fingerPixels(e.tfinger.x, e.tfinger.y), out);
                break;
            // Fingers that do not steer are followed too, without an event: their latest place is
            // needed when one of them takes over.
            case SDL_FINGERMOTION: fingers_.move(e.tfinger.fingerId, fingerPixels(e.tfinger.x, e.tfinger.y), out); break;
            case SDL_FINGERUP: fingers_.up(e.tfinger.fingerId, fingerPixels(e.tfinger.x, e.tfinger.y), out); break;
            case SDL_KEYDOWN:
                // Held keys repeat; dropping the repeats makes a key count only in the frame it
                // went down.
                if (!e.key.repeat)
                    if (std::string k = keyName(e.key.keysym.sym); !k.empty()) out.push_back({InputEvent::Kind::Key, {}, k});
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here `which` is a device index, as SDL_GameControllerOpen() wants. If opening
                // fails the pointer stays null, and the next gamepad added gets its chance.
                if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // In the removal event `which` is an instance id, not an index, so it is compared
                // with the open gamepad's own id. Another gamepad being unplugged leaves this one
                // open.
                if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
                    SDL_GameControllerClose(controller_);
                    controller_ = nullptr;
                }
                break;
            default: break;
        }
    }

    Vector2 fingerPixels(float nx, float ny) const {
        Vector2 d = drawableSize();
        // Finger positions come as fractions of the window, from the top left: (0.25, 0.1) on 1080
        // by 1920 pixels becomes (270, 1728).
        return {nx * d.x, (1 - ny) * d.y};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    RawEventHook hook_;
    bool focused_ = true;
    // True from a left press that was sent to the game until its release.
    bool mouseDown_ = false;
    FingerPointer fingers_;
};

}  // namespace

// The caller owns the window. On failure the result is null and `error` says why.
std::unique_ptr<Display> openWindow(const WindowOptions& options, std::string& error) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->open(options, error)) return nullptr;
    return w;
}

}  // namespace engine
