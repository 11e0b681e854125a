// A running column through mud and water pools and spray gates, with the game's own pant, pool and
// gate templates: the money and its moments, the collection label, decals of the first three pants,
// materials and effects, sinking and rising, the steering bounds, trails, and the cases left open.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "pants/pant_script.h"
#include "pants/spray_gate_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// The money shown by the pop labels over a run, watched frame by frame: a pop takes the gains that
// come while it rises (its figure is their sum) and goes once it has risen, so the figures of all pops
// seen add up to every gain after the streak's first.
struct PopWatch {
    const engine::SceneObject* showing = nullptr;
    std::string figure;
    int total = 0;
    void see(const engine::SceneObject* pop) {
        if (pop != showing) close();
        showing = pop;
        if (pop) figure = pop->child(0)->getComponent<engine::Text>()->text();
    }
    void close() {
        if (showing && figure.size() > 2) total += std::stoi(figure.substr(2));
        showing = nullptr;
    }
};

// A column running at 9 units a second: its pants cross a volume 1/6 s apart.
constexpr float kSpeed = 9;
// Turns seconds into frame counts; at speed 9 the column moves 0.15 units a frame.
constexpr int kFramesPerSecond = 60;

class TrackColumnTest : public testsupport::GameFixture {
protected:
    void loadColumn(int pants, const std::string& track) {
        loadRun(testsupport::column(pants).speed(kSpeed).with(track));
        frames(1);
        gm().isGameStarted = true;
        gm().isForward = true;
    }
    GameManager& gm() { return component<GameManager>("Game"); }
    PlayerScript& player() { return component<PlayerScript>("Player"); }
    PantScript& pant(int i) { return component<PantScript>("Player/Pant" + std::to_string(i)); }
    int pants() { return static_cast<int>(player().pants.size()); }
    // The pop label showing: a collection label that is not the streak's total.
    const engine::SceneObject* shownPop() {
        for (auto* o : named("CollectionLabel"))
            if (o != player().CollectedTotalMoneyCanvas.get()) return o;
        return nullptr;
    }
    std::vector<engine::SceneObject*> named(const std::string& name) {
        std::vector<engine::SceneObject*> out;
        for (auto& o : world().objects())
            if (o->name() == name) out.push_back(o.get());
        return out;
    }
    int pulses(engine::HapticKind kind) {
        int n = 0;
        for (auto& p : haptics->pulses()) n += p.kind == kind;
        return n;
    }
    std::string moneyLabel() { return component<engine::Text>("Player/LabelHolder/LabelParent/MoneyText").text(); }
    std::shared_ptr<engine::Material> drawn(int i) { return pant(i).jeanRenderer->sharedMaterial; }
    static std::string pool(const char* kind, float z) {
        return R"(, {"template": ")" + std::string(kind) + R"(", "position": [0, 0, )" + std::to_string(z) + "]}";
    }
};

TEST_F(TrackColumnTest, FivePantsThroughMudCostFifteenAndOnlyTheFirstThreeThrowDecals) {
    loadColumn(5, pool("mud-pool", 8));
    const int n = pants();
    // -1 stands for not seen yet, so that just the first entry and the first exit of a pant are
    // kept.
    std::vector<int> entered(n, -1), exited(n, -1), cashDrops;
    std::vector<float> lowest(n, 0);
    int cash = gm().totalCash, leadRiseEnd = -1;
    // x = 3 lies inside the normal bounds of 3.8 but outside the pool's 1.5, so the narrowing must
    // visibly move this pant.
    object("Player/Pant0").transform().setLocalPosition({3, 0, 0});  // the lead pant far right
    for (int f = 0; f < 4 * kFramesPerSecond; ++f) {
        frames(1);
        for (int i = 0; i < n; ++i) {
            if (entered[i] < 0 && pant(i).isEnteredMud) entered[i] = f;
            if (entered[i] >= 0 && exited[i] < 0 && !pant(i).isEnteredMud) exited[i] = f;
            lowest[i] = std::min(lowest[i], object("Player/Pant" + std::to_string(i)).transform().localPosition().y);
        }
        // Pants cross 10 frames apart, so two payments cannot share a frame; a step of 6 would
        // mean one pant paid twice.
        if (gm().totalCash != cash) {
            EXPECT_EQ(gm().totalCash, cash - 3);
            cash = gm().totalCash;
            cashDrops.push_back(f);
        }
        if (entered[n - 1] == f) {  // the front pant enters first
            EXPECT_FLOAT_EQ(gm().minClamp, -1.5f) << "the first entry gives the pool's bounds";
            EXPECT_FLOAT_EQ(gm().maxClamp, 1.5f);
        }
        // The bounds change on the entry frame, and the column gets one more frame to apply them
        // to the pants.
        if (entered[n - 1] >= 0 && f == entered[n - 1] + 1) {
            EXPECT_FLOAT_EQ(object("Player/Pant0").transform().localPosition().x, 1.5f) << "the lead pant pulled in";
        }
        // Needs the lead pant's exit first, because maxClamp is also above 1.5 before the pool is
        // reached.
        if (leadRiseEnd < 0 && exited[0] >= 0 && gm().maxClamp > 1.5f) leadRiseEnd = f;
    }
    EXPECT_EQ(gm().totalCash, -15);
    EXPECT_EQ(moneyLabel(), "$-15");
    // Front pants enter first; each pays 0.45 s after its entry.
    ASSERT_EQ(cashDrops.size(), 5u);
    // Payments come in order of entry: drop k = 0 belongs to pant 4 and k = 4 to pant 0. The delay
    // of 0.45 s is 27 frames, give or take one.
    for (int k = 0; k < 5; ++k) {
        int i = n - 1 - k;
        EXPECT_NEAR(cashDrops[k] - entered[i], 0.45f * kFramesPerSecond, 1) << "pant " << i;
    }
    // Four gaps of 10 frames make about 40. All entries thus fall before the decal count is reset,
    // 1.5 s after the first entry, and the limit of three holds for the whole column.
    EXPECT_LT(entered[0] - entered[n - 1], kFramesPerSecond) << "all five enter within a second";

    EXPECT_EQ(named("DirtLeft").size(), 3u) << "three pants threw decals";
    EXPECT_EQ(named("DirtRight").size(), 3u);
    // The decals are still in the world although the pants' own lists, checked below, have let go
    // of them.
    for (auto* decal : named("DirtLeft")) {
        EXPECT_FLOAT_EQ(decal->transform().position().y, -0.63f);
        EXPECT_FALSE(decal->activeSelf()) << "hidden by the clean-up, never destroyed";
    }
    EXPECT_EQ(player().mudEffectCount, 0);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pant(i).dirts.empty());
        EXPECT_TRUE(pant(i).isThisDirty);
        EXPECT_EQ(drawn(i), pant(i).dirtyMat);
        EXPECT_NEAR(lowest[i], -2.5f, 1e-3f) << "sunk 2.5 into the pool";
        EXPECT_FLOAT_EQ(object("Player/Pant" + std::to_string(i)).transform().localPosition().y, 0);
        EXPECT_FALSE(pant(i).isEnteringPool);
        EXPECT_EQ(pant(i).sprites, pant(i).MudSprites) << "the trail after mud";
    }
    // The bounds come back when the lead pant, which leaves last, has risen (0.5 s after its exit).
    EXPECT_NEAR(leadRiseEnd - exited[0], 0.5f * kFramesPerSecond, 1);
    // The frame of the restoring was taken from maxClamp alone, so the other bound is checked
    // here.
    EXPECT_FLOAT_EQ(gm().minClamp, -3.8f);
    EXPECT_EQ(pulses(engine::HapticKind::Medium), 5) << "one at each splash";
    EXPECT_EQ(pulses(engine::HapticKind::Light), 5) << "one at each exit";
}

TEST_F(TrackColumnTest, AfterTheResetAPantEnteringMudThrowsDecalsAgain) {
    // The front pant runs 18 units ahead of the others: they enter 2 s after it, after the count
    // was reset 1.5 s after its entry, so three more pants throw decals.
    loadColumn(4, pool("mud-pool", 30));
    // Following is switched off before the pant is moved, so that it can keep a place far from its
    // slot in the column.
    pant(3).isAllowedToFollow = false;
    // Pants stand 1.5 units apart, so the usual place of Pant3 is 4.5, and 4.5 + 18 gives 22.5.
    object("Player/Pant3").transform().setLocalPosition({0, 0, 22.5f});
    frames(5 * kFramesPerSecond);
    // One pant before the reset and three after it. Without the reset the limit of three would
    // hold for all four pants and leave three decals.
    EXPECT_EQ(named("DirtLeft").size(), 4u);
    EXPECT_EQ(gm().totalCash, -12);
}

TEST_F(TrackColumnTest, WaterJustAfterMudKeepsEveryPantDownUntilItsExit) {
    // The water starts 7 units after the mud's exit (levels 1 and 2 have such pairs): each pant enters
    // it before the mud's delayed steps have landed, which must not lift it out of the water (nor
    // widen the water's steering bounds).
    loadColumn(3, pool("mud-pool", 8) + pool("water-pool", 21));
    const int n = pants();
    std::vector<int> enteredWater(n, -1);
    std::vector<float> highest(n, -10);
    bool waterBoundsHeld = true;
    for (int f = 0; f < 4 * kFramesPerSecond; ++f) {
        frames(1);
        bool anyInWater = false;
        for (int i = 0; i < n; ++i) {
            if (!pant(i).isEnteredWater) continue;
            anyInWater = true;
            if (enteredWater[i] < 0) enteredWater[i] = f;
            // Sunk from 0.6 s after the entry until the exit.
            if (f - enteredWater[i] > 0.6f * kFramesPerSecond)
                highest[i] = std::max(highest[i], object("Player/Pant" + std::to_string(i)).transform().localPosition().y);
        }
        if (anyInWater && pant(0).isEnteredWater && gm().maxClamp != 1.5f) waterBoundsHeld = false;
    }
    for (int i = 0; i < n; ++i) {
        ASSERT_GE(enteredWater[i], 0) << i;
        EXPECT_NEAR(highest[i], -2.5f, 1e-4f) << "pant " << i << " stays sunk in the water";
    }
    EXPECT_TRUE(waterBoundsHeld) << "the water's bounds hold while the lead pant is in it";
}

TEST_F(TrackColumnTest, WaterPaysFiveOncePerDirtyPant) {
    // Two mud pools, then water, then water again.
    loadColumn(5, pool("mud-pool", 8) + pool("mud-pool", 22) + pool("water-pool", 36) + pool("water-pool", 50));
    std::vector<std::string> labelTexts;
    std::vector<int> firstWaterEntry(5, -1), gains;
    int cash = 0;
    PopWatch pops;
    for (int f = 0; f < 8 * kFramesPerSecond; ++f) {
        frames(1);
        pops.see(shownPop());
        if (engine::SceneObject* label = player().CollectedTotalMoneyCanvas.get()) {
            std::string t = label->child(0)->getComponent<engine::Text>()->text();
            if (labelTexts.empty() || labelTexts.back() != t) labelTexts.push_back(t);
        }
        for (int i = 0; i < 5; ++i)
            if (firstWaterEntry[i] < 0 && pant(i).isEnteredWater) firstWaterEntry[i] = f;
        if (gm().totalCash > cash) gains.push_back(f);
        cash = gm().totalCash;
    }
    // Front pants first; each is paid 0.55 s after its entry.
    ASSERT_EQ(gains.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(gains[k] - firstWaterEntry[4 - k], 0.55f * kFramesPerSecond, 1) << k;
    pops.close();
    EXPECT_EQ(gm().totalCash, -30 + 25) << "5 for each of five dirty pants, once, whatever the mud before";
    EXPECT_EQ(moneyLabel(), "$-5");
    EXPECT_EQ(labelTexts, (std::vector<std::string>{"$5", "$10", "$15", "$20", "$25"}));
    EXPECT_EQ(pops.total, 4 * 5) << "the pops show each gain after the first";
    EXPECT_TRUE(named("CollectionLabel").empty()) << "each pop is put away once it has risen, and so is the label";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(pant(i).isThisDirty);
        EXPECT_EQ(drawn(i), pant(i).cleanMat);
        EXPECT_EQ(pant(i).sprites, pant(i).WaterSprites);
        EXPECT_TRUE(pant(i).waters.empty());
    }
    EXPECT_EQ(named("WaterSplash").size(), 20u) << "two splashes per pant and pool";
    for (auto* splash : named("WaterSplash")) EXPECT_FALSE(splash->activeSelf());
}

TEST_F(TrackColumnTest, APaintedPantStaysMuddyAfterWaterButIsStillPaidForWashing) {
    // The gate has to come first: the pants must be painted before they get muddy for the water to
    // leave the muddy material on.
    loadColumn(4, R"(, {"template": "spray-gate-red", "position": [0, 0, 8]})" + pool("mud-pool", 18) +
                      pool("water-pool", 32));
    frames(7 * kFramesPerSecond);
    // Four pants earn 14 each at the gate, lose 3 each in the mud and gain 5 each in the water, 64
    // in all.
    EXPECT_EQ(gm().totalCash, 56 - 12 + 20);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pant(i).isPainted);
        EXPECT_EQ(drawn(i), pant(i).dirtyMat) << "the muddy material stays";
        EXPECT_FALSE(pant(i).isThisDirty) << "washed";
    }
}

// Cases the pools leave open.
TEST_F(TrackColumnTest, EntriesInsideTheOtherKindOfPoolAreIgnoredAndExitsAloneStillRaise) {
    // Builds one bare trigger volume whose tag is also its name. The box spans y from -3 to 1, so
    // it still meets a pant sunk to -2.5, and its depth of 0.4 is more than the 0.15 units run in
    // a frame, so no pant can step over it. Entry volumes get a PoolScript with bounds, exits do
    // not.
    auto volume = [](const char* tag, float z, bool pool) {
        return R"(, {"name": ")" + std::string(tag) + R"(", "tag": ")" + tag + R"(", "position": [0, 0, )" +
               std::to_string(z) + R"(], "components": [{"type": "BoxCollider", "center": [0, -1, 0], "size": [9.6, 4, 0.4],
                 "isTrigger": true})" + (pool ? R"(, {"type": "PoolScript", "minClamp": -1, "maxClamp": 1})" : "") + "]}";
    };
    // Mud entry, a water entry inside the mud, the mud exit, then a lone water exit.
    loadColumn(1, volume("MudEnter", 4, true) + volume("WaterEnter", 6, true) + volume("MudExit", 8, false) +
                      volume("WaterExit", 12, false));
    // Gathered over all frames, because a flag that was set and cleared again would not show at
    // the end.
    bool everInWater = false;
    for (int f = 0; f < 3 * kFramesPerSecond; ++f) {
        frames(1);
        everInWater = everInWater || pant(0).isEnteredWater;
    }
    EXPECT_FALSE(everInWater);
    // A wash would have added 5 and ended at 2.
    EXPECT_EQ(gm().totalCash, -3) << "no washing: the water entry was ignored";
    EXPECT_TRUE(pant(0).isThisDirty);
    EXPECT_FLOAT_EQ(object("Player/Pant0").transform().localPosition().y, 0);
    // The mud entry had narrowed this bound to 1, so 3.8 shows that leaving the mud restored it.
    EXPECT_FLOAT_EQ(gm().maxClamp, 3.8f);
    EXPECT_EQ(pant(0).sprites, pant(0).WaterSprites) << "the lone exit started a water trail";
}

TEST_F(TrackColumnTest, AnEntryWithoutBoundsADestroyedDecalAndALoosePantInMudAreHandled) {
    loadColumn(1, R"(, {"name": "BareEntry", "tag": "MudEnter", "position": [0, 0, 4], "components": [
                        {"type": "BoxCollider", "center": [0, -1, 0], "size": [9.6, 4, 0.4], "isTrigger": true}]},
                      {"name": "Loose", "template": "pant", "position": [0, 0, 30]},
                      {"name": "LooseMud", "tag": "MudEnter", "position": [0, 0, 30], "components": [
                        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [3, 3, 3], "isTrigger": true},
                        {"type": "PoolScript", "minClamp": -1, "maxClamp": 1}]})");
    // The column must stand still, or it would run on into the loose pant's mud at z = 30.
    gm().isForward = false;
    // A value that neither the normal bounds nor the other pool uses, so an unwanted write to
    // minClamp would show.
    gm().minClamp = -2;
    // Move the column into the bare entry and wait for the decals.
    object("Player").transform().setPosition({0, 0, 3.8f});
    // Half a second is enough for the decals to appear but leaves the later clean-up still to
    // come.
    frames(kFramesPerSecond / 2);
    EXPECT_TRUE(pant(0).isEnteredMud);
    EXPECT_FLOAT_EQ(gm().minClamp, -2) << "no PoolScript: the bounds stay";
    EXPECT_EQ(warnings("Pool entry BareEntry has no PoolScript; the steering bounds stay as they are"), 1);
    ASSERT_EQ(named("DirtLeft").size(), 1u);
    // Destroyed while the pant still lists it, so the clean-up meets an entry whose object has
    // gone.
    engine::destroy(*named("DirtLeft").front());
    frames(kFramesPerSecond * 2);
    EXPECT_TRUE(pant(0).dirts.empty()) << "the clean-up skips the destroyed decal";
    EXPECT_EQ(gm().totalCash, -3);

    PantScript& loose = component<PantScript>("Loose");
    // The loose pant has lain inside the volume since the scene was loaded, so the contact had
    // ample time to act.
    EXPECT_FALSE(loose.isEnteredMud) << "a loose pant lying in mud is left alone";
    EXPECT_FALSE(loose.isThisDirty);
}

}  // namespace

namespace {

TEST_F(TrackColumnTest, FourPantsThroughARedGateEarnFiftySixAndARepaintPaysNothing) {
    // A yellow gate 1.33 s after the red one.
    loadColumn(4, R"(, {"template": "spray-gate-red", "position": [0, 0, 10]},
                      {"template": "spray-gate-yellow", "position": [0, 0, 22]})");
    std::vector<std::string> labelTexts;
    std::vector<int> redFrom(4, -1), redUntil(4, -1), painted(4, -1);
    bool bothShown = false;
    PopWatch pops;
    for (int f = 0; f < 7 * kFramesPerSecond; ++f) {
        frames(1);
        pops.see(shownPop());
        if (engine::SceneObject* label = player().CollectedTotalMoneyCanvas.get()) {
            std::string t = label->child(0)->getComponent<engine::Text>()->text();
            if (labelTexts.empty() || labelTexts.back() != t) labelTexts.push_back(t);
        }
        for (int i = 0; i < 4; ++i) {
            bool red = pant(i).redVFX->activeSelf();
            if (red && redFrom[i] < 0) redFrom[i] = f;
            if (!red && redFrom[i] >= 0 && redUntil[i] < 0) redUntil[i] = f;
            if (painted[i] < 0 && pant(i).isPainted) painted[i] = f;
            bothShown = bothShown || (red && pant(i).yellowVFX->activeSelf());
        }
        if (f == 2 * kFramesPerSecond) {
            EXPECT_EQ(gm().totalCash, 56) << "14 for each pant, at the red gate";
            EXPECT_EQ(moneyLabel(), "$56");
        }
    }
    EXPECT_EQ(labelTexts, (std::vector<std::string>{"$14", "$28", "$42", "$56"}));
    pops.close();
    EXPECT_EQ(pops.total, 3 * 14) << "the pops show each gain after the first";
    EXPECT_EQ(gm().totalCash, 56) << "the yellow gate repaints without paying";
    EXPECT_TRUE(bothShown) << "red and yellow together when the gates are less than 2 s apart";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(redFrom[i], painted[i]) << "the red effect comes with the painting";
        EXPECT_GT(redUntil[i] - redFrom[i], 2 * kFramesPerSecond) << "the yellow gate restarted the countdown";
        EXPECT_FALSE(pant(i).yellowVFX->activeSelf()) << "hidden 2 s after the yellow gate";
        EXPECT_EQ(drawn(i)->color, component<SprayGateScript>("SprayGateYellow").color);
        EXPECT_EQ(pant(i).sprites, component<SprayGateScript>("SprayGateYellow").sprites);
    }
}

TEST_F(TrackColumnTest, APantDropsAtMostTenSpritesAcrossGatesAndPools) {
    loadColumn(3, R"(, {"template": "spray-gate-green", "position": [0, 0, 8]},
                      {"template": "spray-gate-pink", "position": [0, 0, 20]})" +
                      pool("water-pool", 32) + R"(, {"template": "spray-gate-orange", "position": [0, 0, 48]})");
    // Handles tell a new sprite from an older one in the same slot, and a sprite's life of a
    // second is long enough for the frame-by-frame look to catch it.
    std::vector<engine::Handle> seen;
    for (int f = 0; f < 25 * kFramesPerSecond; ++f) {
        frames(1);
        for (auto* s : named("TrailSprite"))
            if (std::find(seen.begin(), seen.end(), s->handle()) == seen.end()) seen.push_back(s->handle());
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pant(i).spritesCreated(), 10) << i;
    // Ten for each of three pants. Five volumes or more trails do not raise the sum, since the
    // limit belongs to the pant.
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_TRUE(named("TrailSprite").empty()) << "each one went a second after it was dropped";
}

}  // namespace
