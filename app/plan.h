#pragma once
// The plan view of a level: its track seen from above (road, drops, pools, gates in their paint,
// barriers, loose pants, the finish line and the finale with its machine, platform and tower), a
// ruler of z, the path of the lead pant in a run, and marks where runs of each player model lost
// pants or ran out of them.
//
// A run given --trace FILE records what the plan needs of its first level (PlanRecorder): the pieces
// of the track it played and of the finale, taken from the live level at its start with the same
// collector the layout warnings use (runner/track_layout.h), the lead pant's path and every loss of
// pants before the finish line. `indigo-run --plan LEVEL --out plan.png` and --balance play their
// runs with --trace and draw the plan from those files (drawPlan).
//
// The picture cuts the track into columns of kPlanColumnLength units of z, side by side from left to
// right; in each, z runs up the picture as the run runs up the screen, x across as the player sees it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/image_file.h"

namespace engine {
class Application;
class Font;
}  // namespace engine

namespace app {

class LevelResults;

// One box of the ground seen from above.
struct PlanShape {
    // "road", "drop", "mud", "water", "gate", "barrier", "pant", "machine", "finish", "platform", "tower"
    std::string kind;
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    engine::Color colour = engine::Color::white();  // a gate's paint
};

// A level as the plan draws it.
struct LevelPlan {
    int level = 0;
    std::string track;  // "Level1/Track0"
    float startZ = 0;   // the lead pant's z as the level began
    std::optional<float> finishZ;
    std::vector<PlanShape> shapes;  // drawn in this order
};

// Where a run lost pants: where the rearmost pant that left the column stood the frame before.
struct PlanMark {
    float x = 0, z = 0;
    int pants = 0;      // how many left the column at once
    std::string cause;  // "drop" (fell off over a drop), "barrier" (blasted off), "failed" (the last pant went)
};

// What one run leaves on the plan.
struct PlanTrace {
    LevelPlan plan;                     // no shapes: the level never began
    std::vector<engine::Vector2> path;  // the lead pant's (x, z) every few frames, start to outcome
    std::vector<PlanMark> marks;
    std::string outcome = "unfinished";
};

// Watches a run's first level after every frame (after LevelResults has seen the frame).
class PlanRecorder {
public:
    void observe(engine::Application& app, const LevelResults& levels);
    const PlanTrace& trace() const { return trace_; }

private:
    struct Held {
        engine::Ref<engine::SceneObject> pant;
        engine::Vector3 at;  // where it stood; a falling pant keeps the place where it began to fall
    };
    PlanTrace trace_;
    bool started_ = false, done_ = false;
    uint64_t sceneSerial_ = 0;
    int64_t frames_ = 0;
    std::vector<Held> column_;  // the column as the last frame left it
};

[[nodiscard]] std::optional<std::string> writePlanTrace(const std::filesystem::path& file, const PlanTrace& trace);
// Nothing when the file is missing or not a trace.
std::optional<PlanTrace> readPlanTrace(const std::filesystem::path& file);

// The marks of one player model's runs.
struct PlanMarks {
    std::string player;
    int runs = 0;
    std::vector<PlanMark> marks;
};

inline constexpr float kPlanColumnLength = 100;  // units of z in a column of the picture
inline constexpr float kPlanPixelsPerUnit = 10;

// Where the picture puts things: a point of the ground to a pixel (column from the left, row from the
// top), for the ruler and for tests.
struct PlanGeometry {
    float x0 = 0, x1 = 0;   // the x the columns show
    float z0 = 0, z1 = 0;   // the z from the first column's foot to the last one's top
    int columns = 1;
    int width = 0, height = 0;
    int top = 0;            // rows above the columns (title and legend)
    int columnLeft = 0;     // left edge of the first column's ground
    int columnStride = 0;   // from one column's left edge to the next's
    int columnHeight = 0;
    int column(float z) const;
    // The pixel of (x, z) in column `column(z)`.
    std::pair<int, int> pixel(float x, float z) const;
};
PlanGeometry planGeometry(const LevelPlan& plan);

// The picture of `plan` with `path` drawn over it (by `pathPlayer`) and the marks of every model,
// each in its colour, with a legend. Rows bottom first, as engine::writePng takes them.
engine::Image8 drawPlan(const LevelPlan& plan, const std::vector<engine::Vector2>& path, const std::string& pathPlayer,
                        const std::vector<PlanMarks>& marks, const engine::Font& font);

// The colour of a player model in the plan and the balance charts, best to idle: expert #202020,
// good #1f6fb4, average #2a9a3a, novice #e07b10, idle #c62828 (any other #888888).
engine::Color playerColour(const std::string& player);

}  // namespace app
