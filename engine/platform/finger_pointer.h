#pragma once
// Several fingers on a touch screen as the game's one pointer: the newest finger down steers; when it
// lifts, the newest of the fingers still down takes over. A change of finger is an up of the old one
// and a down of the new one, so that a drag continues from where it was instead of jumping to the
// other finger's place.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/platform/input.h"

namespace engine {

class FingerPointer {
public:
    void down(int64_t id, Vector2 at, std::vector<InputEvent>& out) {
        if (!fingers_.empty()) out.push_back({InputEvent::Kind::PointerUp, fingers_.back().at, {}});
        std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
        fingers_.push_back({id, at});
        out.push_back({InputEvent::Kind::PointerDown, at, {}});
    }
    void move(int64_t id, Vector2 at, std::vector<InputEvent>& out) {
        auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
        if (it == fingers_.end()) return;
        it->at = at;
        if (&*it == &fingers_.back()) out.push_back({InputEvent::Kind::PointerMove, at, {}});
    }
    void up(int64_t id, Vector2 at, std::vector<InputEvent>& out) {
        auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
        if (it == fingers_.end()) return;
        const bool steering = &*it == &fingers_.back();
        fingers_.erase(it);
        if (!steering) return;
        out.push_back({InputEvent::Kind::PointerUp, at, {}});
        if (!fingers_.empty()) out.push_back({InputEvent::Kind::PointerDown, fingers_.back().at, {}});
    }
    bool anyDown() const { return !fingers_.empty(); }

private:
    struct Finger {
        int64_t id;
        Vector2 at;
    };
    std::vector<Finger> fingers_;  // oldest first
};

}  // namespace engine
