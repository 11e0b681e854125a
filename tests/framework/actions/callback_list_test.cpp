// The callback lists behind every level-flow event: order, removal by owner and operation, changes
// made by handlers during a raise, and owners that are destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "framework/actions/callback_list.h"
#include "framework/support/flow_fixture.h"

namespace {

using testsupport::FlowProbe;
using V = std::vector<std::string>;

class CallbackListTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        start();
        a = &probe("A");
        b = &probe("B");
    }
    FlowProbe& probe(const std::string& name) { return world().createObject(name).addComponent<FlowProbe>(); }
    // A handler that notes "<label>" in `calls`.
    Reusable::CallbackList<int>::Handler note(const std::string& label) {
        return [this, label](int v) { calls.push_back(label + ":" + std::to_string(v)); };
    }

    Reusable::CallbackList<int> list;
    V calls;
    FlowProbe* a = nullptr;
    FlowProbe* b = nullptr;
};

TEST_F(CallbackListTest, CallsInSubscriptionOrderAndRemovesByOwnerAndOperation) {
    list.subscribe(*a, "x", note("a.x"));
    list.subscribe(*b, "x", note("b.x"));
    list.subscribe(*a, "y", note("a.y"));
    list.raise(1);
    EXPECT_EQ(calls, (V{"a.x:1", "b.x:1", "a.y:1"}));

    EXPECT_FALSE(list.unsubscribe(*b, "y")) << "same owner, other operation: not in the list";
    EXPECT_FALSE(list.unsubscribe(*a, "z"));
    EXPECT_TRUE(list.unsubscribe(*a, "x"));
    EXPECT_FALSE(list.unsubscribe(*a, "x")) << "removing it again is harmless";
    calls.clear();
    list.raise(2);
    EXPECT_EQ(calls, (V{"b.x:2", "a.y:2"}));
    EXPECT_EQ(list.count(), 2u);
}

TEST_F(CallbackListTest, SamePairTwiceIsCalledTwiceAndEachRemovalTakesTheLatest) {
    list.subscribe(*a, "x", note("first"));
    list.subscribe(*b, "x", note("b"));
    list.subscribe(*a, "x", note("second"));
    list.raise(0);
    EXPECT_EQ(calls, (V{"first:0", "b:0", "second:0"}));
    ASSERT_TRUE(list.unsubscribe(*a, "x"));
    calls.clear();
    list.raise(0);
    EXPECT_EQ(calls, (V{"first:0", "b:0"}));
}

TEST_F(CallbackListTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    FlowProbe& c = probe("C");
    FlowProbe& late = probe("Late");
    // a: adds "late" (once) and removes c, which has not run yet; b: removes itself.
    bool added = false;
    list.subscribe(*a, "x", [&](int v) {
        calls.push_back("a:" + std::to_string(v));
        if (!added) {
            added = true;
            list.subscribe(late, "x", note("late"));
        }
        list.unsubscribe(c, "x");
    });
    list.subscribe(*b, "x", [&](int v) {
        calls.push_back("b:" + std::to_string(v));
        list.unsubscribe(*b, "x");
    });
    list.subscribe(c, "x", note("c"));
    list.raise(1);
    EXPECT_EQ(calls, (V{"a:1", "b:1"})) << "late was added during the raise, c removed before its turn";
    calls.clear();
    list.raise(2);
    EXPECT_EQ(calls, (V{"a:2", "late:2"}));
    EXPECT_EQ(list.count(), 2u);
}

TEST_F(CallbackListTest, AHandlerMayRaiseTheSameListAgain) {
    list.subscribe(*a, "x", [&](int v) {
        calls.push_back("a:" + std::to_string(v));
        if (v == 1) list.raise(2);
    });
    list.subscribe(*b, "x", note("b"));
    list.raise(1);
    EXPECT_EQ(calls, (V{"a:1", "a:2", "b:2", "b:1"}));
}

TEST_F(CallbackListTest, HandlersOfDestroyedOwnersAreNeverCalled) {
    list.subscribe(*a, "x", note("a"));
    list.subscribe(*b, "x", note("b"));
    engine::destroy(b->sceneObject());
    list.raise(1);
    EXPECT_EQ(calls, (V{"a:1"})) << "an owner waiting for its end-of-frame destruction hears nothing";
    frames(1);
    EXPECT_EQ(list.count(), 1u) << "the destroyed owner's handler is gone";
    calls.clear();
    list.raise(2);
    EXPECT_EQ(calls, (V{"a:2"}));
    // A new component may reuse the destroyed one's slot: it must not inherit its handlers.
    FlowProbe& fresh = probe("Fresh");
    EXPECT_FALSE(list.contains(fresh, "x"));
    EXPECT_FALSE(list.unsubscribe(fresh, "x"));
}

TEST_F(CallbackListTest, InactiveOwnersAreStillCalled) {
    list.subscribe(*a, "x", note("a"));
    a->sceneObject().setActive(false);
    list.raise(1);
    EXPECT_EQ(calls, (V{"a:1"})) << "components that must not hear events unsubscribe in onDisable";
}

}  // namespace
