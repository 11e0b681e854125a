#pragma once
// What --check (and every scene load) says of the layout of a level scene's tracks, as warnings at the
// piece's place: a piece off the road or under it, a stretch with neither road nor a drop before the
// finish line, a track left active, pieces past the finish line, a barrier or drop in the last 50
// before it, a spray gate with no colour, multiplier steps out of order, a road that runs past the
// scenery's ground. Pieces are known by what they are, not by their names: a road is a "track" mesh,
// a drop the "Fall" tag, a barrier the "Obstacle" tag, a loose pant a PantScript, a pool a PoolScript,
// a gate a SprayGateScript, the finish line the "FinishLine" tag, the scenery the ground the level's
// BackgroundColorChange colours.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class LoadCheck;
class SceneObject;
}  // namespace engine
class GameManager;

// Declared by GameManager in its reflect(): its `levels` are the tracks, its `multipliers` the steps.
void checkTrackLayout(const GameManager& game, engine::LoadCheck& at);

// The stretch kept free of barriers and drops before the finish line: a long column's front pant
// crosses the line first, and steering ends there.
inline constexpr float kHazardFreeBeforeFinish = 50;

// What a piece covers of the ground seen from above (pieces stand unrotated on the track): x and z in
// the world, and the height of its top.
struct TrackBox {
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0, top = 0;
    const engine::SceneObject* object = nullptr;
};

// The last four stand in the finale by design and are not subject to the layout warnings.
enum class TrackPieceKind { Barrier, LoosePant, MudPool, WaterPool, Gate, Machine, FinishLine, Platform, TowerStep };

struct TrackPiece {
    TrackPieceKind kind;
    const engine::SceneObject* object;
    engine::Vector3 at;                            // its origin in the world
    TrackBox area;                                 // what it covers: its trigger volume, a pool's surface, a machine's or a platform's body
    engine::Color colour = engine::Color::white();  // a gate's paint
};

// The roads, drops and pieces below an object, known by what they are: what the layout warnings
// are told from, and what the plan view (indigo-run --plan) draws. A barrier's own solid box and a
// drop's road beside the hole are parts of those pieces (a barrier is not walked into).
struct TrackPieces {
    std::vector<TrackBox> roads, drops;
    std::vector<TrackPiece> pieces;
};
void collectTrackPieces(const engine::SceneObject& root, TrackPieces& out);

// A road is a "track" mesh.
bool isTrackRoad(const engine::SceneObject& o);
