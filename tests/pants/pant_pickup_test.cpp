// Loose pants joining the column, and the money pop of each gain.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/timing/tween.h"
#include "engine/ui/text.h"
#include "pants/pant_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"

namespace {

// Loads a column under Player with loose pants out of its reach, lets a frame settle it, then
// moves a loose pant by hand against a column pant and steps on so that physics reports the touch.
// A join shows in several places at once: the pant's parent, the player's pants list, the links in
// its PantScript and the money in the manager and on the labels. The refusals are checked by the
// list and the money staying as they were. The scene text for a loose pant starts with a comma, so
// that pieces can be joined and added to the object list.
std::string loosePant(const std::string& name, float x, float z) {
    return R"(, {"name": ")" + name + R"(", "template": "pant", "position": [)" + std::to_string(x) + ", 0, " +
           std::to_string(z) + "]}";
}

class PantPickupTest : public testsupport::GameFixture {
protected:
    GameManager& gm() { return component<GameManager>("Game"); }
    PlayerScript& player() { return component<PlayerScript>("Player"); }
};

TEST_F(PantPickupTest, LoosePantJoinsAtTheFrontAndPaysTen) {
    // At z 10 the loose pant is far ahead of the column, so the settling frame cannot collect it.
    loadRun(testsupport::column(2).with(loosePant("Loose", 0, 10)));
    frames(1);
    // The loose pant comes within reach of the front pant (Pant1 at z 1.5).
    object("Loose").transform().setPosition({0.3f, 0, 2.3f});
    frames(1);
    ASSERT_EQ(player().pants.size(), 3u);
    // New pants go to the end of the list, which is the end with the greatest z. The former last
    // one, Pant1, becomes the predecessor.
    EXPECT_EQ(player().pants[2].get(), &object("Player/Loose"));
    PantScript& joined = component<PantScript>("Player/Loose");
    EXPECT_EQ(joined.prevPant.get(), &object("Player/Pant1"));
    EXPECT_EQ(joined.PlayerParent.get(), &object("Player"));
    EXPECT_TRUE(joined.isAllowedToFollow);
    EXPECT_TRUE(joined.isAllowedToStayInStack);
    EXPECT_TRUE(component<engine::Rigidbody>("Player/Loose").isKinematic());
    EXPECT_EQ(gm().totalCash, 10);
    EXPECT_EQ(component<engine::Text>("Player/LabelHolder/LabelParent/MoneyText").text(), "$10");
    EXPECT_TRUE(engine::tween::isTweening(object("Player/LabelHolder/LabelParent/MoneyText"))) << "the money label pulses";
    ASSERT_TRUE(player().CollectedTotalMoneyCanvas);
    EXPECT_EQ(player().CollectedTotalMoneyCanvas->child(0)->getComponent<engine::Text>()->text(), "$10");
    EXPECT_EQ(object("Player").childCount(), 2u + 1 + 1 + 1) << "pants, label holder, one label, no pop label";
    // It follows from the updates of the frame whose physics step joined it.
    EXPECT_FLOAT_EQ(localPos("Player/Loose").z, 3);
    EXPECT_FLOAT_EQ(localPos("Player/Loose").y, 0);
    EXPECT_FLOAT_EQ(localPos("Player/Loose").x, 0.15f) << "glides half-way at 1/60 s";
}

TEST_F(PantPickupTest, ThreePickupsInARowGrowTheColumnAtTheFront) {
    // All three wait at x 5, beside the column and out of its reach. They share one spot, yet none
    // is in a column, so they do not collect each other.
    loadRun(testsupport::column(1).with(loosePant("A", 5, 0) + loosePant("B", 5, 0) + loosePant("C", 5, 0)));
    frames(1);
    for (const char* name : {"A", "B", "C"}) {
        // The front is looked up anew each round because every join moves it 1.5 further on. The
        // next pant is put 0.8 ahead of it, within touch.
        float front = worldPos(player().pants.back()->path()).z;
        object(name).transform().setPosition({0, 0, front + 0.8f});
        frames(2);
    }
    ASSERT_EQ(player().pants.size(), 4u);
    EXPECT_FLOAT_EQ(localPos("Player/C").z, 4.5f);
    EXPECT_EQ(gm().totalCash, 30);
    EXPECT_EQ(player().collectedTotalMoney, 30);
}

TEST_F(PantPickupTest, OnlyTheColumnCollectsAndOnlyBeforeTheFinishLine) {
    // Each case breaks one condition of a pickup and leaves the rest as in a pickup that works, so
    // a failure points at that condition.
    enum Case { KnockedOffCollector, FallenLeadCollector, PastTheFinishLine, AlreadyInAColumn };
    for (Case c : {KnockedOffCollector, FallenLeadCollector, PastTheFinishLine, AlreadyInAColumn}) {
        SCOPED_TRACE(c);
        TearDown();
        SetUp();
        loadRun(testsupport::column(2).with(loosePant("Loose", 0, 10)));
        frames(1);
        if (c == KnockedOffCollector) {
            // Pant1 is the front pant, the one the loose pant will touch. It stays in the player's
            // list, so only its cleared flags can turn the pickup down.
            auto& p = component<PantScript>("Player/Pant1");
            p.isAllowedToFollow = p.isAllowedToStayInStack = false;
        }
        // A lead pant that fell stays firstPant, but it has left the column.
        if (c == FallenLeadCollector) component<PantScript>("Player/Pant0").isAllowedToStayInStack = false;
        if (c == PastTheFinishLine) gm().isPassedFinishLine = true;
        // This flag marks a pant as belonging to a column already, so a touch must neither add it
        // nor pay.
        if (c == AlreadyInAColumn) component<PantScript>("Loose").isAllowedToStayInStack = true;
        // At -0.8 the loose pant is 0.8 from the lead at 0 but 2.3 from Pant1, which could still
        // collect it. At 2.3 it is 0.8 ahead of Pant1.
        float z = c == FallenLeadCollector ? -0.8f : 2.3f;  // beside the lead pant, or ahead of the front one
        object("Loose").transform().setPosition({0, 0, z});
        // A valid pickup joins within one frame, so two are enough to show that none happens.
        frames(2);
        EXPECT_EQ(player().pants.size(), 2u);
        EXPECT_EQ(gm().totalCash, 0);
    }
}

TEST_F(PantPickupTest, LoosePantTouchedByTwoColumnPantsJoinsOnce) {
    loadRun(testsupport::column(2).with(loosePant("Loose", 0, 10)));
    frames(1);
    // Between the two column pants, touching both.
    object("Loose").transform().setPosition({0, 0, 0.75f});
    // Both column pants report the loose one in the same physics step. The second report must find
    // it taken, or the list would hold 4 pants and the cash would be 20.
    frames(1);
    EXPECT_EQ(player().pants.size(), 3u);
    EXPECT_EQ(gm().totalCash, 10);
}

}  // namespace
