// The plan view: a run's trace holds the level's pieces as the live level has them (the layout
// warnings' collector), the lead pant's path and where pants were lost; --plan draws them from above
// into a PNG with no display, each piece where the ruler says; a bad command line is one line, exit 2.
#include <gtest/gtest.h>

#include <cmath>

#include "app/plan.h"
#include "engine/render/image_file.h"
#include "run_support.h"

namespace {

using testsupport::readJson;
using testsupport::runGame;

const std::filesystem::path kTrack = std::filesystem::path(INDIGO_SOURCE_ASSETS).parent_path() / "tests/app/scenes/scripted-track.json";

class PlanTest : public testsupport::TempDirTest {
protected:
    PlanTest() : TempDirTest("plan") {}
    // The tests' own track played with a scripted drag whose last move goes to pixel x `lastX`.
    app::PlanTrace traceOf(int lastX) {
        testsupport::writeFile(dir / "drag.json", R"({"screen": [1080, 1920], "events": [
  {"frame": 30, "pointer": "down", "x": 540, "y": 900}, {"frame": 40, "pointer": "move", "x": 468, "y": 900},
  {"frame": 95, "pointer": "move", "x": 612, "y": 900}, {"frame": 128, "pointer": "move", "x": 540, "y": 900},
  {"frame": 150, "pointer": "move", "x": 420, "y": 900}, {"frame": 640, "pointer": "move", "x": 540, "y": 900},
  {"frame": 800, "pointer": "move", "x": )" + std::to_string(lastX) + R"(, "y": 900}]})");
        auto r = runGame({"--headless", "--scene-file", kTrack.string(), "--frames", "3600", "--until-outcome", "--data-dir",
                          (dir / "data").string(), "--input", (dir / "drag.json").string(), "--trace", (dir / "trace.json").string()},
                         dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        std::optional<app::PlanTrace> trace = app::readPlanTrace(dir / "trace.json");
        EXPECT_TRUE(trace) << testsupport::readText(dir / "trace.json");
        return trace ? *trace : app::PlanTrace{};
    }
};

TEST_F(PlanTest, TheTraceHasThePiecesOfTheLiveLevelThePathAndTheLosses) {
    const app::PlanTrace won = traceOf(420);
    EXPECT_EQ(won.outcome, "completed");
    // Each kind of piece the track and the finale place, where their templates put it.
    struct Expected {
        const char* kind;
        float x0, x1, z0, z1;
    };
    const Expected pieces[] = {
        {"road", -4.5f, 4.5f, -10, 118},     {"drop", 1, 4.5f, 118, 124},          {"mud", -2.5f, 2.5f, 43.8f, 50.2f},
        {"water", -2.5f, 2.5f, 59.8f, 66.2f}, {"gate", -4.8f, 4.8f, 77.7f, 78.3f},  {"barrier", 1, 3.4f, 103.8f, 104.2f},
        {"finish", -4.5f, 4.5f, 174.75f, 175.25f},
    };
    for (const Expected& e : pieces) {
        SCOPED_TRACE(e.kind);
        const auto found = std::find_if(won.plan.shapes.begin(), won.plan.shapes.end(), [&](const app::PlanShape& s) {
            return s.kind == e.kind && std::abs(s.x0 - e.x0) < 0.02f && std::abs(s.x1 - e.x1) < 0.02f && std::abs(s.z0 - e.z0) < 0.02f &&
                   std::abs(s.z1 - e.z1) < 0.02f;
        });
        EXPECT_NE(found, won.plan.shapes.end());
    }
    const auto gate = std::find_if(won.plan.shapes.begin(), won.plan.shapes.end(), [](const app::PlanShape& s) { return s.kind == "gate"; });
    ASSERT_NE(gate, won.plan.shapes.end());
    EXPECT_NEAR(gate->colour.r * 255, 0xe8, 1) << "the red gate's paint";
    EXPECT_NEAR(gate->colour.g * 255, 0x26, 1);
    for (const char* kind : {"pant", "machine", "platform", "tower"})
        EXPECT_TRUE(std::any_of(won.plan.shapes.begin(), won.plan.shapes.end(), [&](const app::PlanShape& s) { return s.kind == kind; }))
            << kind;
    EXPECT_EQ(won.plan.finishZ, 175.0f);
    EXPECT_EQ(won.plan.track, "scripted-track/Level0");
    // The path runs from the start over the finish line; the one pant that hit the barrier is its one loss.
    ASSERT_GT(won.path.size(), 100u);
    EXPECT_LT(won.path.front().y, 1);
    EXPECT_GT(won.path.back().y, 175);
    ASSERT_EQ(won.marks.size(), 1u);
    EXPECT_EQ(won.marks[0].cause, "barrier");
    EXPECT_EQ(won.marks[0].pants, 1);
    EXPECT_NEAR(won.marks[0].z, 104, 2);

    // Steered into the drop after the same barrier: every pant falls through it, the last loss ends the run.
    const app::PlanTrace lost = traceOf(624);
    EXPECT_EQ(lost.outcome, "failed");
    ASSERT_GE(lost.marks.size(), 3u);
    EXPECT_EQ(lost.marks[0].cause, "barrier");
    int fell = 0;
    for (size_t i = 1; i + 1 < lost.marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lost.marks[i].cause, "drop");
        EXPECT_GT(lost.marks[i].x, 0.5f);
        EXPECT_NEAR(lost.marks[i].z, 121, 4);
        fell += lost.marks[i].pants;
    }
    EXPECT_EQ(fell, 7) << "the seven pants that fell";
    EXPECT_EQ(lost.marks.back().cause, "failed");
    EXPECT_NEAR(lost.marks.back().z, 121, 4);
}

TEST_F(PlanTest, ThePictureShowsEachPieceAtItsRowOfTheRuler) {
    // A copy of the game whose first level is the tests' own track.
    const auto a = dir / "assets";
    std::filesystem::copy(INDIGO_SOURCE_ASSETS, a, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(kTrack, a / "scenes/level-1.json", std::filesystem::copy_options::overwrite_existing);
    auto r = runGame({"--plan", "1", "--out", (dir / "plan.png").string(), "--assets", a.string(), "--players", "expert,idle", "--runs", "2"},
                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("wrote " + (dir / "plan.png").string()), std::string::npos) << r.stderrText;
    const std::optional<engine::Image8> picture = engine::readImage(dir / "plan.png");
    ASSERT_TRUE(picture);

    // Where the picture puts things follows from the level's pieces, which a run's trace holds.
    auto trace = runGame({"--headless", "--autoplay", "--until-outcome", "--assets", a.string(), "--data-dir", (dir / "data").string(),
                          "--trace", (dir / "trace.json").string()},
                         dir);
    ASSERT_EQ(trace.exitCode, 0) << trace.stderrText;
    const std::optional<app::PlanTrace> t = app::readPlanTrace(dir / "trace.json");
    ASSERT_TRUE(t);
    const app::PlanGeometry g = app::planGeometry(t->plan);
    ASSERT_EQ(picture->width, g.width);
    ASSERT_EQ(picture->height, g.height);
    EXPECT_EQ(g.columns, 3) << "z -10 to 290 in columns of 100";

    // The share of the pixels of the row at z from x0 to x1 that have the colour (the path may cross any row).
    auto share = [&](float x0, float x1, float z, uint32_t rgb) {
        const auto [left, row] = g.pixel(x0, z);
        const int right = g.pixel(x1, z).first;
        int same = 0;
        for (int x = left; x <= right; ++x) {
            const uint8_t* p = &picture->rgba[(static_cast<size_t>(picture->height - 1 - row) * picture->width + x) * 4];
            same += std::abs(p[0] - int(rgb >> 16 & 255)) + std::abs(p[1] - int(rgb >> 8 & 255)) + std::abs(p[2] - int(rgb & 255)) < 12;
        }
        return static_cast<double>(same) / (right - left + 1);
    };
    const struct {
        const char* what;
        float x0, x1, z;
        uint32_t rgb;
        double atLeast, atMost;
    } rows[] = {
        {"the red gate across the road", -4.3f, 4.3f, 78, 0xe8262e, 0.6, 1},
        {"no paint a unit and a half before it", -4.3f, 4.3f, 76.5f, 0xe8262e, 0, 0},
        {"the drop on the right", 1.2f, 4.3f, 121, 0x2a2a32, 0.6, 1},
        {"the road beside the drop", -4.3f, 0.8f, 121, 0x9c9ca4, 0.6, 1},
        {"no drop before it", 1.2f, 4.3f, 116, 0x2a2a32, 0, 0},
        {"the mud pool", -2.3f, 2.3f, 47, 0x7a5230, 0.6, 1},
        {"the water pool", -2.3f, 2.3f, 63, 0x3d8fd6, 0.6, 1},
        {"lawn beside the road", 5, 5.5f, 30, 0xc9ddb8, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const double s = share(row.x0, row.x1, row.z, row.rgb);
        EXPECT_GE(s, row.atLeast);
        EXPECT_LE(s, row.atMost);
    }
    // The gate's row one column over is the same z plus a column's length: nothing of the gate there.
    EXPECT_EQ(g.pixel(0, 78).second, g.pixel(0, 78 + app::kPlanColumnLength).second);
    EXPECT_EQ(g.pixel(0, 78 + app::kPlanColumnLength).first - g.pixel(0, 78).first, g.columnStride);
}

TEST_F(PlanTest, ABadCommandLineIsOneLineAndExitTwo) {
    testsupport::expectRefused(
        {
            {{"--plan", "0", "--out", (dir / "p.png").string()}, "--plan expects a level number (1 or more)"},
            {{"--plan", "one", "--out", (dir / "p.png").string()}, "--plan expects a level number (1 or more)"},
            {{"--plan", "1"}, "--plan needs --out FILE, the picture to write"},
            {{"--plan", "1", "--out", (dir / "no/such/dir/p.png").string()}, "--out: the directory " + (dir / "no/such/dir").string() + " does not exist"},
            {{"--plan", "1", "--out", dir.string()}, "is a directory, not a file"},
            {{"--plan", "1", "--balance", "1", "--out", (dir / "p.png").string()}, "--balance and --plan cannot be used together"},
            {{"--plan", "1", "--out", (dir / "p.png").string(), "--assets", (dir / "nothing").string()}, "the assets directory"},
            {{"--headless", "--trace", (dir / "none/t.json").string()}, "--trace: the directory"},
        },
        dir);
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
}

}  // namespace
