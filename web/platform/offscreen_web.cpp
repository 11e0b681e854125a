// A page always draws into its canvas: there is no offscreen context in a browser.
#include "engine/platform/display.h"

namespace engine {

std::unique_ptr<Display> openOffscreen(int, int, std::string& error) {
    error = "the browser build draws into its page's canvas; it has no offscreen rendering";
    return nullptr;
}

}  // namespace engine
