#pragma once
// What the platform layer asks of the page when the game runs in a browser, and does without it
// elsewhere. The browser build links its own definitions (web/platform/browser_web.cpp); every other
// build links engine/platform/browser_native.cpp.
#include <functional>

#include "engine/platform/input.h"

namespace engine::browser {

// Whether frames come from the host's loop (a browser's animation frames): the game's loop then
// neither sleeps to pace itself nor blocks waiting for events.
bool hostRunsFrames();
// Whether the page asks the game to pause: it is hidden, or the player pressed the back button.
bool pageAsksPause();
// Vibrates the device for `ms` milliseconds (the Vibration API); false where there is none.
bool vibrate(int ms);
// The safe area of the page's canvas in its pixels, as the page last measured it (it measures again
// on every rotation and resize); none outside a browser.
ScreenInsets safeArea();
// Makes written files last: a browser keeps its file system in memory until it is flushed to its
// persistent storage. Nothing to do where files are files.
void persistFiles();
// The player won a level: a page asks its browser, once, to keep its storage from eviction.
void levelWon();
// Runs `frame` until it returns false, then `done`. A browser needs control back between frames:
// there it returns at once and the frames run from the page's animation frames, so whatever they use
// must live on the heap, not in the caller's frame.
void runFrameLoop(std::function<bool()> frame, std::function<void()> done);

}  // namespace engine::browser
