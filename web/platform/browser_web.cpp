// The page's side of the platform: frames from the browser's animation frames, pause requests of the
// page (web/index.html answers them: hidden, or the back button pressed), the safe area the page
// measures, the Vibration API and the flush of the persistent file system (IDBFS, mounted by the page
// before the game starts).
#include <emscripten.h>

#include <memory>
#include <utility>

#include "engine/platform/browser.h"

namespace {

EM_JS(int, indigoPageAsksPause, (), { return (Module.indigoPaused && Module.indigoPaused()) ? 1 : 0; });
EM_JS(int, indigoVibrate, (int ms), {
    try {
        return (typeof navigator !== 'undefined' && navigator.vibrate && navigator.vibrate(ms)) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// The page keeps Module.indigoSafeArea ([top, right, bottom, left] in canvas pixels) up to date.
EM_JS(void, indigoSafeArea, (float* out), {
    var a = Module.indigoSafeArea || [0, 0, 0, 0];
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = Number(a[i]) || 0;
});
EM_JS(void, indigoPersist, (), { if (Module.indigoPersist) Module.indigoPersist(); });
EM_JS(void, indigoLevelWon, (), { if (Module.indigoLevelWon) Module.indigoLevelWon(); });
// After each frame: the sound the frame asked for is mixed into the audio output's queue, and the
// page counts the frame.
EM_JS(void, indigoFrameDone, (), {
    if (Module.indigoAudio) Module.indigoAudio.fill();
    if (Module.indigoFrame) Module.indigoFrame();
});

struct FrameLoop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void runOne(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->frame()) {
        indigoFrameDone();
        return;
    }
    emscripten_cancel_main_loop();
    if (loop->done) loop->done();
    delete loop;
}

}  // namespace

namespace engine::browser {

bool hostRunsFrames() { return true; }
bool pageAsksPause() { return indigoPageAsksPause() != 0; }
bool vibrate(int ms) { return indigoVibrate(ms) != 0; }
ScreenInsets safeArea() {
    float v[4] = {};
    indigoSafeArea(v);
    return {v[0], v[1], v[2], v[3]};
}
void persistFiles() { indigoPersist(); }
void levelWon() { indigoLevelWon(); }

void runFrameLoop(std::function<bool()> frame, std::function<void()> done) {
    // The loop owns the steps; 0 frames per second means the browser's animation frames. This call
    // does not return: emscripten leaves main by unwinding it, which is why the steps' state is on
    // the heap.
    auto* loop = new FrameLoop{std::move(frame), std::move(done)};
    emscripten_set_main_loop_arg(runOne, loop, 0, 1);
}

}  // namespace engine::browser
