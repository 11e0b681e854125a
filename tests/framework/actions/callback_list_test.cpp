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
using Reusable::Span;

// Only the raiser named by a list can raise it; the tests are that raiser.
struct TestRaiser;
using List = Reusable::CallbackList<TestRaiser, int>;
struct TestRaiser {
    static void raise(List& list, int v) { list.raise(v); }
};

// Two handlers of one owner, told apart by their member functions.
class Listener : public engine::Component {
    INDIGO_COMPONENT(Listener)
public:
    V* calls = nullptr;
    void first(int v) { calls->push_back(sceneObject().name() + ".first:" + std::to_string(v)); }
    void second(int v) { calls->push_back(sceneObject().name() + ".second:" + std::to_string(v)); }
    static void reflect(engine::Reflector<Listener>&) {}
};
INDIGO_DEFINE_COMPONENT(Listener)

class CallbackListTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        start();
        a = &probe("A");
        b = &probe("B");
    }
    FlowProbe& probe(const std::string& name) { return world().createObject(name).addComponent<FlowProbe>(); }
    Listener& listener(const std::string& name) {
        Listener& l = world().createObject(name).addComponent<Listener>();
        l.calls = &calls;
        return l;
    }
    // A handler that notes "<label>:<value>" in `calls`.
    List::Handler note(const std::string& label) {
        return [this, label](int v) { calls.push_back(label + ":" + std::to_string(v)); };
    }
    void raise(int v) { TestRaiser::raise(list, v); }

    List list;
    V calls;
    FlowProbe* a = nullptr;
    FlowProbe* b = nullptr;
};

TEST_F(CallbackListTest, CallsInSubscriptionOrderAndRemovesByOwnerAndKey) {
    list.subscribe(*a, "x", note("a.x"));
    list.subscribe(*b, "x", note("b.x"));
    list.subscribe(*a, "y", note("a.y"));
    list.subscribe(*a, "x", note("a.x again"));
    raise(1);
    EXPECT_EQ(calls, (V{"a.x:1", "b.x:1", "a.y:1"})) << "subscribing the same key again keeps the one place";

    EXPECT_FALSE(list.unsubscribe(*b, "y")) << "same owner, other key: not in the list";
    EXPECT_TRUE(list.unsubscribe(*a, "x"));
    EXPECT_FALSE(list.unsubscribe(*a, "x")) << "removing it again is harmless";
    calls.clear();
    raise(2);
    EXPECT_EQ(calls, (V{"b.x:2", "a.y:2"}));
    EXPECT_EQ(list.count(), 2u);
}

TEST_F(CallbackListTest, MemberFunctionsAreTheIdentity) {
    Listener& l = listener("L");
    list.subscribe(l, &Listener::first);
    list.subscribe(l, &Listener::second);
    list.subscribe(l, &Listener::first);
    raise(1);
    EXPECT_EQ(calls, (V{"L.first:1", "L.second:1"}));
    EXPECT_TRUE(list.contains(l, &Listener::second));
    EXPECT_TRUE(list.unsubscribe(l, &Listener::first));
    EXPECT_FALSE(list.unsubscribe(l, &Listener::first));
    calls.clear();
    raise(2);
    EXPECT_EQ(calls, (V{"L.second:2"}));
}

TEST_F(CallbackListTest, ARaiseCallsTheHandlersThatStoodWhenItBegan) {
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
    raise(1);
    EXPECT_EQ(calls, (V{"a:1", "b:1", "c:1"})) << "c stood when the raise began; late was added during it";
    calls.clear();
    raise(2);
    EXPECT_EQ(calls, (V{"a:2", "late:2"}));
    EXPECT_EQ(list.count(), 2u);
}

TEST_F(CallbackListTest, AHandlerMayRaiseTheSameListAgain) {
    list.subscribe(*a, "x", [&](int v) {
        calls.push_back("a:" + std::to_string(v));
        if (v == 1) raise(2);
    });
    list.subscribe(*b, "x", note("b"));
    raise(1);
    EXPECT_EQ(calls, (V{"a:1", "a:2", "b:2", "b:1"}));
}

TEST_F(CallbackListTest, HandlersOfDestroyedOrDyingOwnersAreNeverCalled) {
    list.subscribe(*a, "x", note("a"), Span::ForLife);
    list.subscribe(*b, "x", note("b"), Span::ForLife);
    engine::destroy(b->sceneObject());
    raise(1);
    EXPECT_EQ(calls, (V{"a:1"})) << "an owner waiting for its end-of-frame destruction hears nothing";
    frames(1);
    EXPECT_EQ(list.count(), 1u) << "the destroyed owner's handler is gone";
    // A new component may reuse the destroyed one's slot: it must not inherit its handlers.
    FlowProbe& fresh = probe("Fresh");
    EXPECT_FALSE(list.contains(fresh, "x"));
    EXPECT_FALSE(list.unsubscribe(fresh, "x"));

    // Destroyed by an earlier handler of the same raise: not called either.
    FlowProbe& victim = probe("Victim");
    list.subscribe(fresh, "kill", [&](int) { engine::destroy(victim.sceneObject()); }, Span::ForLife);
    list.subscribe(victim, "x", note("victim"), Span::ForLife);
    calls.clear();
    raise(2);
    EXPECT_EQ(calls, (V{"a:2"}));
}

TEST_F(CallbackListTest, SpansDecideWhoHearsARaise) {
    list.subscribe(*a, "enabled", note("a enabled"));
    list.subscribe(*b, "life", note("b life"), Span::ForLife);
    a->sceneObject().setActive(false);
    b->sceneObject().setActive(false);
    raise(1);
    EXPECT_EQ(calls, (V{"b life:1"})) << "an enabled span is over while its owner is inactive";
    a->sceneObject().setActive(true);
    a->setEnabled(false);
    calls.clear();
    raise(2);
    EXPECT_EQ(calls, (V{"b life:2"})) << "nor while the owner is disabled";
    a->setEnabled(true);
    calls.clear();
    raise(3);
    EXPECT_EQ(calls, (V{"a enabled:3", "b life:3"})) << "and hears again once enabled";

    // Disabled by an earlier handler of the same raise: still called in it, not in the next.
    FlowProbe& c = probe("C");
    list.subscribe(c, "off", [&](int) { a->sceneObject().setActive(false); });
    list.unsubscribe(*a, "enabled");
    list.subscribe(*a, "enabled", note("a enabled"));
    calls.clear();
    raise(4);
    EXPECT_EQ(calls, (V{"b life:4", "a enabled:4"}));
    calls.clear();
    raise(5);
    EXPECT_EQ(calls, (V{"b life:5"}));
}

}  // namespace
