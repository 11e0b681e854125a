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
//
// That player is the expert. The other players (PlayerModel) are the expert's aim seen through a
// person: the lane it would steer to reaches their finger late, their finger misses it by an error
// that drifts, and now and then their attention lapses and the finger rests where it is. The idle
// player touches once to start and never steers. A person's draws come from the seed too.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_loop.h"
#include "engine/math/vector.h"

class GameManager;

namespace engine {
class SceneObject;
}

namespace app {

// How a person plays the expert's aim. docs/scene-format.md lists the figures.
struct PlayerModel {
    const char* name;
    float reactionSeconds;    // the expert's lane reaches the finger this late (drawn from 0.8x to 1.2x per seed)
    float aimNoisePx;         // standard deviation of the finger's drifting error, in pixels of a 1080-wide screen
    float driftSeconds;       // how long that error takes to wander to a new value
    float lapseEverySeconds;  // mean time between lapses (none when 0)
    float lapseSeconds;       // how long a lapse lasts (drawn from 0.7x to 1.3x): the finger rests where it is
    bool steers;              // false: touches to start and never steers
};

// expert, good, average, novice, idle: from the best player to the one who never steers.
const std::vector<PlayerModel>& playerModels();
// The model of that name, or none.
const PlayerModel* findPlayerModel(std::string_view name);
// "expert, good, average, novice, idle", for help texts and errors.
std::string playerNames();

// The person between the expert's aim and the finger: each frame it is shown the lane the expert
// would steer the lead pant to and says where this person aims instead. The expert's own model passes
// the lane through unchanged.
class PersonAim {
public:
    PersonAim(const PlayerModel& model, uint64_t seed);
    // A new level: nothing seen yet, a fresh error, no lapse.
    void reset();
    // The aim (world x) for the expert's lane `expertX` this frame of `dt` seconds; `unitsPerPixel`
    // is how far the lead pant moves for a pixel of drag on a 1080-wide screen.
    float aim(float expertX, float dt, float unitsPerPixel);
    // Whether a lapse holds the finger still this frame (as of the last aim()).
    bool inLapse() const { return lapseLeft_ > 0; }
    float errorPx() const { return errorPx_; }
    float delaySeconds() const { return delay_; }
    const PlayerModel& model() const { return model_; }

private:
    float uniform();  // [0, 1)
    float gauss();
    float drawError();
    float drawLeg();
    float drawLapseWait();

    PlayerModel model_;
    uint64_t state_;   // its own generator: the expert plays the same whatever the person draws
    float delay_ = 0;  // this seed's reaction delay
    float time_ = 0;   // seconds aimed in this level
    struct Seen {
        float time, x;
    };
    std::deque<Seen> seen_;  // the expert's lanes of the last delay_ seconds
    // The error in pixels, easing from `from_` to `to_` over a leg of about driftSeconds.
    float errorPx_ = 0, from_ = 0, to_ = 0;
    float legAt_ = 0, legLength_ = 1;
    float lapseLeft_ = 0;  // seconds
    float nextLapse_ = 0;  // seconds until the next lapse begins
};

class AutoPlayer final : public InputSource {
public:
    explicit AutoPlayer(uint64_t seed = 1, const PlayerModel& model = playerModels().front());
    void addEvents(engine::Application& app, int64_t frame, std::vector<engine::InputEvent>& events) override;

    // The world x the autoplayer steers the lead pant to (for tests and the inspector).
    float targetX() const { return targetX_; }
    // The expert's own aim this frame, before the person's delay, error and lapses (equal to targetX()
    // for the expert).
    float expertX() const { return expertX_; }
    const PersonAim& person() const { return person_; }

private:
    void steer(engine::Application& app, GameManager& gm, engine::Vector2 screen, std::vector<engine::InputEvent>& events);
    void touchOnce(engine::Vector2 screen, std::vector<engine::InputEvent>& events);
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
    float expertX_ = 0;

    PersonAim person_;           // whose hands the expert's aim goes through
    bool touchedOnce_ = false;   // the idle player's one touch
    int64_t liftAt_ = -1;
};

}  // namespace app
