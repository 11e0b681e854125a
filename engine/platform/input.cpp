/*
 * Folds one frame's events, in order, into the state the game reads: the last position wins, while
 * a press and a release within one frame both stay visible.
 */
#include "engine/platform/input.h"

#include <algorithm>


namespace engine {

void Input::beginFrame(const std::vector<InputEvent>& events) {
    // held_ is not reset here, because a press lasts over many frames until its PointerUp.
    down_ = up_ = false;
    keys_.clear();
    events_ = events;
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                pointer_ = e.position;
                down_ = held_ = true;
                break;
            case InputEvent::Kind::PointerMove: pointer_ = e.position; break;
            case InputEvent::Kind::PointerUp:
                pointer_ = e.position;
                up_ = true;
                held_ = false;
                break;
            case InputEvent::Kind::Key: keys_.push_back(e.key); break;
        }
    }
}

bool Input::keyDown(std::string_view key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

}  // namespace engine
