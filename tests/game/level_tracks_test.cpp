// The shipped level scenes as a player sees their road: on every track, the pieces of road follow one
// another without a gap but where a drop stands (the hole the pants fall through), and the last piece
// runs on to the finale's own road, so that no stretch of grass opens before the finish line. Every
// level has a track of its own; the money steps say what reaching them pays; the progress bar fills
// with the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/ui/progress_bar.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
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
    EXPECT_EQ(tracks, 30) << "ten tracks in each of the three level scenes";
}

// No two levels play the same track: every track's pieces (template, place) differ from every other's.
TEST_F(LevelTracksTest, ThirtyLevelsPlayThirtyDifferentTracks) {
    useShippedAssets();
    startWithServices();
    ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
    std::vector<std::vector<std::string>> layouts;
    for (int scene : {1, 2, 3}) {
        ASSERT_FALSE(app->loadSceneNow(scene));
        for (int t = 0;; ++t) {
            const engine::SceneObject* track = world().findByPath("Track" + std::to_string(t));
            if (!track) break;
            std::vector<std::string> pieces;
            for (size_t i = 0; i < track->childCount(); ++i) {
                const engine::SceneObject& c = *track->child(i);
                const engine::Vector3 p = c.transform().position();
                pieces.push_back(c.name() + " " + std::to_string(p.x) + " " + std::to_string(p.z));
            }
            std::sort(pieces.begin(), pieces.end());
            layouts.push_back(pieces);
        }
    }
    ASSERT_EQ(layouts.size(), 30u);
    for (size_t a = 0; a < layouts.size(); ++a)
        for (size_t b = a + 1; b < layouts.size(); ++b) EXPECT_NE(layouts[a], layouts[b]) << "tracks " << a << " and " << b;
}

// What a step's label says is what reaching it means: the first bundle of the tower that enters the
// step's volume is the one that pays the label's money (the run's money is paid whatever the step).
TEST_F(LevelTracksTest, EveryMoneyStepIsReachedByTheMoneyItsLabelSays) {
    useShippedAssets();
    startWithServices();
    ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
    for (int scene : {1, 2, 3}) {
        SCOPED_TRACE("Level" + std::to_string(scene));
        ASSERT_FALSE(app->loadSceneNow(scene));
        GameManager* game = world().findByPath("GameManager")->getComponent<GameManager>();
        ASSERT_NE(game, nullptr);
        ASSERT_GE(game->multipliers.size(), 10u);
        const engine::SceneObject* base = game->firstMoneyBundle.get();
        ASSERT_NE(base, nullptr);
        const auto* bundleBox = base->getComponent<engine::BoxCollider>();
        ASSERT_NE(bundleBox, nullptr);
        const float bundleHalf = bundleBox->size().y / 2 * base->transform().lossyScale().y;
        const int per = game->moneyPerBundle;
        for (size_t k = 0; k < game->multipliers.size(); ++k) {
            const engine::SceneObject& step = *game->multipliers[k];
            const auto* box = step.getComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            const float bottom = step.transform().position().y + (box->center().y - box->size().y / 2) * step.transform().lossyScale().y;
            // Bundle n stands 0.3 x n above the base and pays n - 1 bundles' money (the last is made
            // when the money is spent); the first to reach into the volume names the money.
            int n = 1;
            while (base->transform().position().y + 0.3f * static_cast<float>(n) + bundleHalf <= bottom) ++n;
            const std::string label = step.child(1)->child(0)->getComponent<engine::Text>()->text();
            EXPECT_EQ(label, "$" + std::to_string(per * (n - 1))) << step.name();
            EXPECT_EQ(step.name(), "Step " + label);
        }
    }
}

// The bar at the top fills with the run: from 0 at the start, in step with the distance run, to full at
// the finish line.
TEST_F(LevelTracksTest, TheProgressBarFillsWithTheRunToTheFinishLine) {
    useShippedAssets();
    startWithServices();
    ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
    ASSERT_FALSE(app->loadSceneNow(1));
    frames(2);
    GameManager* game = world().findByPath("GameManager")->getComponent<GameManager>();
    auto* slider = world().findByPath("LevelUI/HudCanvas/InGameCanvas/ProgressBar")->getComponent<engine::Slider>();
    const float finish = world().findByPath("Finale/FinishLine")->transform().position().z;
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 0);
    game->TouchDown();
    game->TouchUp();
    frames(1);
    const float start = game->firstPant->transform().position().z;
    float ahead = 0;
    int f = 0;
    for (; f < 60 * 40 && !game->isPassedFinishLine; ++f) {
        frames(1);
        if (!game->firstPant) break;
        const float run = (game->firstPant->transform().position().z - start) / (finish - start);
        ahead = std::max(ahead, run);
        EXPECT_GE(slider->value(), run - 0.03f) << "frame " << f;
        EXPECT_LE(slider->value(), ahead + 0.03f) << "frame " << f;
    }
    ASSERT_TRUE(game->isPassedFinishLine);
    EXPECT_GT(f, 60 * 10) << "the whole track was run";
    frames(30);
    EXPECT_GE(slider->value(), 1.0f);
}

// The first scene keeps its drops off on the first level, for the tutorial; its later tracks turn them
// on, so that their drops can be failed as the other scenes' can: a column steered over a gap of the
// level's first drop loses pants there.
TEST_F(LevelTracksTest, TheFirstScenesDropsAreOffForTheTutorialAndOnFromItsSecondTrack) {
    struct Case {
        int level;
        bool drops, tutorial;
    };
    for (const Case c : {Case{1, false, true}, Case{4, true, false}, Case{7, true, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TearDown();
        SetUp();
        useShippedAssets();
        writeSettings(R"({"CURRENT_LEVEL": )" + std::to_string(c.level) + R"(, "GAME_TYPE_0": )" + std::to_string(c.level) + "}");
        startWithServices();
        ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
        ASSERT_FALSE(app->loadSceneNow(1));
        frames(2);
        GameManager* game = world().findByPath("GameManager")->getComponent<GameManager>();
        PlayerScript* player = game->playerScript();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->isCPI, c.drops);
        EXPECT_EQ(object("Player/Tutorial").activeSelf(), c.tutorial);
        if (!c.drops) continue;
        // The level's first gap: a pant of the column put over it falls off.
        const engine::SceneObject* gap = nullptr;
        for (engine::SceneObject* o : world().findAllWithTag("Fall"))
            if (o->activeInHierarchy() && (!gap || o->transform().position().z < gap->transform().position().z)) gap = o;
        ASSERT_NE(gap, nullptr) << "the level has a drop";
        game->TouchDown();
        game->TouchUp();
        frames(1);
        // The column put just before the gap, its lead in line with the gap: the pants run over it.
        const size_t before = player->pants.size();
        const engine::Vector3 at = gap->transform().position();
        player->sceneObject().transform().setPosition({0, 0, at.z - 4});
        engine::Transform& lead = player->pants.front()->transform();
        lead.setLocalPosition({at.x, 0, lead.localPosition().z});
        frames(90);
        EXPECT_LT(player->pants.size(), before) << "pants over the gap at z " << at.z << ", x " << at.x << " fell";
    }
}

}  // namespace
