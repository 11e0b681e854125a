// The human machine plans one human per column pant less three and makes them 0.25 s apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/runtime/game.h"
#include "finale/human_machine_script.h"
#include "finale_fixture.h"
#include "pants/pant_script.h"
#include "runner/player_script.h"

namespace {

using engine::Vector3;

// Builds a scene of a turned machine and a column of pants, puts a pant into the machine's
// trigger, then steps frames to see how many humans are made, when and where. The template text
// goes to disk first, because the scene names it as the machine's prefab. The fixture's play,
// frames and object lookups drive it all, and the contact has to come before the counts mean
// anything. The planned number and the real number are checked apart, since they differ for very
// short columns.
constexpr const char* kHuman = R"({ "id": "human", "name": "Human",
    "components": [ { "type": "MachineMovementScript" }, { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ],
    "children": [ { "name": "Machine", "components": [ { "type": "MachineScript", "machineMovementScript": "#human" } ] } ] })";

// A column of `n` pants on a player root far from the machine, and the machine's trigger strip, which
// the column's front pant is moved into by the test.
std::string sceneWithColumn(int n) {
    // Both strings grow in one loop, so the ids in the player's pants list match its child objects
    // in the same order. Pants stand 1.5 apart along z, so the highest index is in front: with
    // ten, Pant9 is at z = 13.5, well short of the strip at about z = 48.
    std::string pants, refs;
    for (int i = 0; i < n; ++i) {
        pants += std::string(i ? ", " : "") + R"({ "id": "p)" + std::to_string(i) + R"(", "name": "Pant)" +
                 std::to_string(i) + R"(", "tag": "Pants", "position": [0, 0, )" + std::to_string(1.5 * i) + R"(],
              "components": [ { "type": "PantScript" }, { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                              { "type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true } ] })";
        refs += std::string(i ? ", " : "") + "\"#p" + std::to_string(i) + "\"";
    }
    return R"({ "objects": [
        { "name": "HumanMachine", "position": [6, 0, 100], "rotation": [0, 30, 0],
          "components": [ { "type": "HumanMachineScript", "humanPrefab": "template:human" },
                          { "type": "BoxCollider", "center": [0, 0, -60], "size": [30, 4, 1], "isTrigger": true } ] },
        { "id": "player", "name": "Player", "position": [0, 0, 0],
          "components": [ { "type": "PlayerScript", "pants": [)" + refs + R"(] } ],
          "children": [ )" + pants + R"( ] } ] })";
}

class HumanMachineTest : public testsupport::FinaleFixture {
protected:
    // The template is written before the scene loads, and the machine pointer is taken after it,
    // as the component exists only from then on. PlayerParent is filled in by hand once the first
    // frame has run, so call this before touch.
    void playColumn(int n) {
        writeTemplate("human", kHuman);
        play(sceneWithColumn(n));
        machine = &component<HumanMachineScript>("HumanMachine");
        frames(1);
        for (auto& pant : component<PlayerScript>("Player").pants)
            pant->getComponent<PantScript>()->PlayerParent = engine::Ref<engine::SceneObject>(object("Player"));
    }
    // Moves a pant into the machine's strip (the strip lies across z = 100 - 60 cos 30 in world space).
    void touch(const std::string& pant) {
        // The strip's centre is local to the turned machine, so transformPoint carries it into
        // world space; a plain offset of -60 on z would miss the 30 degree turn.
        engine::SceneObject& strip = object("HumanMachine");
        object("Player/" + pant).transform().setPosition(strip.transform().transformPoint({0, 0, -60}));
    }

    // Points into the loaded scene, so it has to be fetched again after each TearDown and SetUp.
    HumanMachineScript* machine = nullptr;
};

TEST_F(HumanMachineTest, TenPantsMakeSevenHumansAQuarterSecondApartAtTheExitFacingTheWorldAxes) {
    playColumn(10);
    touch("Pant9");
    frames(1);  // the contact
    ASSERT_TRUE(machine->calledCoroutine);
    // Entry 0 is the contact time, so the list stays one longer than Humans and the first gap is
    // measured like the others.
    std::vector<double> madeAt{engine::Time::time()};
    // The limit of 9 leaves room for an unwanted eighth human: it would be recorded and fail the
    // size check below. With seven, the loop runs all 200 frames.
    for (int frame = 0; frame < 200 && madeAt.size() < 9; ++frame) {
        frames(1);
        if (machine->Humans.size() + 1 > madeAt.size()) {
            // Equality here means exactly one human was added in this frame; two at once would
            // leave Humans one too long.
            ASSERT_EQ(machine->Humans.size(), madeAt.size());
            madeAt.push_back(engine::Time::time());
            engine::Transform& t = machine->Humans.back()->transform();
            EXPECT_EQ(t.parent(), &object("HumanMachine").transform());
            EXPECT_NEAR(t.localPosition().x, 4.97f, 1e-4);
            EXPECT_NEAR(t.localPosition().y, 2.94f, 1e-4);
            EXPECT_NEAR(t.localPosition().z, 0.067f, 1e-4);
            const Vector3 forward = t.forward();
            // Had the human taken on the machine's 30 degree turn, forward.z would be about 0.866.
            EXPECT_NEAR(forward.z, 1, 1e-5);  // world Euler angles (0, 0, 0) under a turned machine
        }
        if (frame == 100) touch("Pant8");  // a second pant changes nothing
    }
    EXPECT_EQ(machine->instantiateNumb, 7);
    EXPECT_EQ(machine->instantiatedNumb, 7);
    ASSERT_EQ(madeAt.size(), 8u);  // the contact, then the seven humans
    // Waits end on whole frames, hence a tolerance of one and a half frames around 0.25 s.
    for (size_t i = 1; i < madeAt.size(); ++i) EXPECT_NEAR(madeAt[i] - madeAt[i - 1], 0.25, 1.5 * testsupport::kFrame);
}

TEST_F(HumanMachineTest, ShortColumnsStillMakeOneHuman) {
    // The plan is the pant count less three: 4 gives 1 and 2 gives -1, yet one human appears in
    // both cases.
    const struct { int pants; int planned; } cases[] = {{4, 1}, {2, -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.pants);
        // The framework has already run SetUp once and will run TearDown at the end, so this order
        // keeps the pairs balanced and gives each case a new scene.
        TearDown();
        SetUp();
        playColumn(c.pants);
        touch("Pant0");
        frames(60);
        EXPECT_EQ(machine->instantiateNumb, c.planned);
        EXPECT_EQ(machine->Humans.size(), 1u);
        EXPECT_TRUE(machine->calledCoroutine);
    }
}

}  // namespace
