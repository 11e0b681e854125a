// The shipped level scenes as a player sees their road: on every track, the pieces of road follow one
// another without a gap but where a drop stands (the hole the pants fall through), and the last piece
// runs on to the finale's own road, so that no stretch of grass opens before the finish line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

struct Span {
    float from, to;
    std::string name;
};

// The z extent of a box placed at its centre with its length in its scale's z (the road template).
Span spanOf(const engine::SceneObject& o) {
    const float z = o.transform().position().z, half = o.transform().lossyScale().z / 2;
    return {z - half, z + half, o.name()};
}

using LevelTracksTest = testsupport::GameFixture;

TEST_F(LevelTracksTest, EveryTracksRoadRunsToTheFinaleWithGapsOnlyAtDrops) {
    useShippedAssets();
    startWithServices();
    auto err = app->loadSceneList(assetsDir / "scenes.json");
    ASSERT_FALSE(err) << *err;
    int tracks = 0;
    for (int scene : {1, 2, 3}) {
        err = app->loadSceneNow(scene);
        ASSERT_FALSE(err) << *err;
        const std::string sceneName = "Level" + std::to_string(scene);
        const engine::SceneObject* finaleRoad = world().findByPath("Finale/FinaleRoad");
        ASSERT_NE(finaleRoad, nullptr) << sceneName;
        const float finaleFrom = spanOf(*finaleRoad).from;
        for (int t = 0;; ++t) {
            const engine::SceneObject* track = world().findByPath("Track" + std::to_string(t));
            if (!track) break;
            ++tracks;
            const std::string where = sceneName + "/Track" + std::to_string(t);
            std::vector<Span> road;
            std::vector<float> drops;
            for (size_t i = 0; i < track->childCount(); ++i) {
                const engine::SceneObject& c = *track->child(i);
                if (c.name().rfind("Road", 0) == 0) road.push_back(spanOf(c));
                if (c.name().rfind("Drop", 0) == 0) drops.push_back(c.transform().position().z);
            }
            ASSERT_FALSE(road.empty()) << where;
            std::sort(road.begin(), road.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
            for (size_t i = 1; i < road.size(); ++i) {
                const float gapFrom = road[i - 1].to, gapTo = road[i].from;
                if (gapTo <= gapFrom + 0.01f) continue;
                const bool dropped = std::any_of(drops.begin(), drops.end(), [&](float z) { return z >= gapFrom - 1 && z <= gapTo + 1; });
                EXPECT_TRUE(dropped) << where << ": grass from z " << gapFrom << " to " << gapTo << " between "
                                     << road[i - 1].name << " and " << road[i].name << ", and no drop there";
            }
            EXPECT_GE(road.back().to, finaleFrom) << where << ": the road ends at z " << road.back().to
                                                  << ", the finale's road begins at " << finaleFrom;
        }
    }
    EXPECT_EQ(tracks, 9) << "three tracks in each of the three level scenes";
}

}  // namespace
