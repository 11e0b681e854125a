/*
 * Stubs the page queries with fixed answers and runs the whole frame loop before returning to the
 * caller.
 */
#include "engine/platform/browser.h"

#include <utility>

namespace engine::browser {

bool hostRunsFrames() { return false; }
bool pageAsksPause() { return false; }
bool vibrate(int) { return false; }
ScreenInsets safeArea() { return {}; }
void persistFiles() {}
void levelWon() {}

void runFrameLoop(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    // `done` may be empty; an empty `frame` throws std::bad_function_call above.
    if (done) done();
}

}  // namespace engine::browser
