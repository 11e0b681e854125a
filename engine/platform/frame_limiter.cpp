#include "engine/platform/display.h"

namespace engine {

double FrameLimiter::waitBefore(double now, int fps) {
    if (fps <= 0) {
        next_ = -1;
        return 0;
    }
    double period = 1.0 / fps;
    if (next_ < 0) {
        next_ = now;
        return 0;
    }
    next_ += period;
    // Far behind (a stall, a debugger): start a new beat instead of racing to catch up.
    if (next_ < now - period) next_ = now;
    double wait = next_ - now;
    return wait > 0 ? wait : 0;
}

}  // namespace engine
