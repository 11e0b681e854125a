#pragma once
// The autoplayer: plays a level as a reasonable player would, through touches only. Each frame it
// looks at what a player sees of the track ahead of the column (loose pants, spray gates, obstacles,
// drops and the steering bounds), picks the lane worth being in, and drags a finger on the touch
// surface towards it, watching how far the lead pant moved for the pixels it dragged (as a person
// learns the feel of the drag). Past the finish it keeps its finger still; once the level is won it
// taps the next-level button, once lost the restart button. Its touches are fed in like a person's,
// so a recorded autoplay run replays exactly.
//
// The seed makes it one player of many: how greedy for loose pants and gates it is, how long it takes
// to react, how precisely it aims and how long it waits before the first touch. The same seed plays
// the same way; a range of seeds spreads over the range of players a level must suit.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "app/frame_loop.h"
#include "engine/math/vector.h"

class GameManager;

namespace engine {
class SceneObject;
}

namespace app {

class AutoPlayer final : public InputSource {
public:
    explicit AutoPlayer(uint64_t seed = 1);
    void addEvents(engine::Application& app, int64_t frame, std::vector<engine::InputEvent>& events) override;

    // The world x the autoplayer steers the lead pant to (for tests and the inspector).
    float targetX() const { return targetX_; }

private:
    void steer(engine::Application& app, GameManager& gm, engine::Vector2 screen, std::vector<engine::InputEvent>& events);
    bool tapButton(engine::Application& app, engine::Vector2 screen, const char* operation, std::vector<engine::InputEvent>& events);
    float chooseLane(engine::Application& app, GameManager& gm, engine::SceneObject& lead) const;

    bool held_ = false;
    engine::Vector2 pointer_{};
    int64_t sceneFrame_ = 0;      // frames seen in the current scene
    uint64_t sceneSerial_ = 0;    // which scene those frames belong to
    int64_t tappedAt_ = -1000;    // scene frame of the last button tap
    float targetX_ = 0;
    // Observed drag response: world units the lead pant moved per pixel dragged.
    float unitsPerPixel_ = 0.02f;
    float lastLeadX_ = 0;
    float lastDragPx_ = 0;
    bool haveLast_ = false;

    // This player's temperament, drawn from the seed.
    std::mt19937 random_;
    float greed_ = 1;            // weight of loose pants and gates
    int reactionFrames_ = 0;     // how old the lane it steers to is
    float aimSpread_ = 0;        // world units its aim wanders by
    int64_t firstTouchFrame_ = 0;
    float aimOffset_ = 0;
    int64_t aimUntil_ = 0;
    std::deque<float> lanes_;    // lanes chosen in the last reactionFrames_ frames
};

}  // namespace app
