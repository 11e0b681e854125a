// TargetFollow pins an object to its target at an offset, optionally at its own starting height, and
// previews the placement when a field is edited.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "framework/camera/target_follow.h"
#include "framework/support/flow_fixture.h"

namespace {

using engine::Vector3;

// A marker at (0, 7, 0) follows a target at (1, 2, 3), and this helper compares its position axis
// by axis within 1e-5, naming the step that failed. The placement is target plus offset, with the
// marker's starting height in place of y when keepStartingYPosition is set. The tests reach it in
// two ways, by running frames and by editing a field, and the order of the two decides which
// starting height is kept.
void expectAt(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

class TargetFollowTest : public testsupport::FlowFixture {
protected:
    // Splices keepY in as a bare JSON true or false. Calling it again loads the scene anew, so
    // both objects are back at their written positions.
    void load(bool keepY) {
        loadScene(std::string(R"({"objects": [
            {"name": "Target", "position": [1, 2, 3]},
            {"name": "Marker", "position": [0, 7, 0],
             "components": [{"type": "TargetFollow", "followTarget": "/Target", "followOffset": [0.5, 1, -2],
                             "keepStartingYPosition": )") + (keepY ? "true" : "false") + "}]}]}");
    }
    engine::Transform& at(const char* path) { return object(path).transform(); }
};

TEST_F(TargetFollowTest, FollowsTheTargetAtItsOffsetOrKeepsItsStartingHeight) {
    struct Case {
        bool keepY;
        Vector3 afterFirstFrame, afterJump;
    };
    // With offset (0.5, 1, -2), the target at (1, 2, 3) gives (1.5, 3, 1), and after its jump to
    // (3, 8, 7) it gives (3.5, 9, 5). The second row has the same x and z but keeps y at 7.
    const Case cases[] = {
        {false, {1.5f, 3, 1}, {3.5f, 9, 5}},
        {true, {1.5f, 7, 1}, {3.5f, 7, 5}},  // the target jumping up leaves the height alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepY ? "keepStartingYPosition" : "following the height");
        load(c.keepY);
        frames(1);
        expectAt(at("Marker").position(), c.afterFirstFrame, "first frame");
        at("Target").setPosition({3, 8, 7});
        frames(1);
        expectAt(at("Marker").position(), c.afterJump, "after the target moved");
    }
}

TEST_F(TargetFollowTest, EditingAFieldPreviewsThePlacementWithoutTheStartingHeight) {
    load(true);
    auto* follow = &component<Reusable::TargetFollow>("Marker");
    // The new offset gives (1, 2, 3) + (0, 4, 0) = (1, 6, 3). The height is 6 and not 7, although
    // keepStartingYPosition is on.
    ASSERT_FALSE(app->editField(*follow, "followOffset", engine::Json::array({0, 4, 0})));
    expectAt(at("Marker").position(), {1, 6, 3}, "preview at once, before any frame");
    frames(1);
    // The preview had already lifted the marker from 7 to 6 before this frame, so 6 is what gets
    // recorded.
    EXPECT_FLOAT_EQ(follow->startingYPosition, 6) << "the starting height is taken before the first frame";
    ASSERT_FALSE(app->editField(*follow, "followTarget", nullptr));
    frames(1);
    expectAt(at("Marker").position(), {1, 6, 3}, "no target: nothing moves");
}

}  // namespace
