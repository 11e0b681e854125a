#pragma once
// What --check (and every scene load) says of the layout of a level scene's tracks, as warnings at the
// piece's place: a piece off the road or under it, a stretch with neither road nor a drop before the
// finish line, a track left active, pieces past the finish line, a barrier or drop in the last 50
// before it, a spray gate with no colour, multiplier steps out of order, a road that runs past the
// scenery's ground. Pieces are known by what they are, not by their names: a road is a "track" mesh,
// a drop the "Fall" tag, a barrier the "Obstacle" tag, a loose pant a PantScript, a pool a PoolScript,
// a gate a SprayGateScript, the finish line the "FinishLine" tag, the scenery the ground the level's
// BackgroundColorChange colours.
namespace engine {
class LoadCheck;
}
class GameManager;

// Declared by GameManager in its reflect(): its `levels` are the tracks, its `multipliers` the steps.
void checkTrackLayout(const GameManager& game, engine::LoadCheck& at);

// The stretch kept free of barriers and drops before the finish line: a long column's front pant
// crosses the line first, and steering ends there.
inline constexpr float kHazardFreeBeforeFinish = 50;
