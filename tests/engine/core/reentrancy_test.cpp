// Hooks that change the world while the world is running hooks: activation, re-parenting, destruction,
// scene unloads and quit. Every component must see a legal hook sequence (create first, enable and
// disable alternating, destroy last and nothing after it), and nothing may outlive its tree.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/runtime/application.h"
#include "engine/core/module.h"
#include "engine/core/scene_object.h"
#include "support/app_fixture.h"
#include "engine/core/reflection.h"

namespace {

using engine::SceneObject;

// One heard hook. Entries from all objects share one record in the order the hooks ran, so the
// tests can compare order between objects as well as within one.
struct HookCall {
    std::string who;  // object name, "#i" for its later components
    uint64_t id;      // the component's handle: names from two scenes may repeat, handles do not
    std::string hook;
};
// Shared by every Hooked in the process, so it outlives worlds and tests. SetUp clears it, and a
// test that runs several cases clears it again before each; otherwise one case's entries would be
// judged with the next.
std::vector<HookCall> g_hooks;

class Hooked : public engine::Component {
    INDIGO_COMPONENT(Hooked)
public:
    // Each callback runs after its hook has been noted, so whatever the callback sets off is
    // recorded behind the hook that caused it. An empty one is skipped.
    std::function<void(Hooked&)> whenUpdated, whenDisabled, whenDestroyed, whenQuit;
    static void reflect(engine::Reflector<Hooked>&) {}
    // Finds this component by identity in its object's list. The first is labelled with the bare
    // name and later ones by position: the second component of "O" is "O#1". A component that is
    // not in the list also gets the bare name.
    std::string label() const {
        const auto& list = sceneObject().components();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this) return sceneObject().name() + (i ? "#" + std::to_string(i) : "");
        return sceneObject().name();
    }
    void note(const char* hook) {
        // The slot index goes in the high half and the generation in the low half, so a reused
        // slot gets a new key: index 3, generation 2 gives 3 * 2^32 + 2 = 12884901890. The index
        // is widened first, since a shift by 32 would not fit a 32-bit type.
        g_hooks.push_back({label(), (uint64_t{handle().index} << 32) | handle().generation, hook});
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override {
        note("update");
        if (whenUpdated) whenUpdated(*this);
    }
    void onDisable() override {
        note("disable");
        if (whenDisabled) whenDisabled(*this);
    }
    void onDestroy() override {
        note("destroy");
        if (whenDestroyed) whenDestroyed(*this);
    }
    void onQuit() override {
        note("quit");
        if (whenQuit) whenQuit(*this);
    }
    // Suspends at once on a long wait, so had it been allowed to start, it would still count as
    // live when the test looks one frame later.
    engine::Sequence Idle() { co_await engine::wait(10); }
};
INDIGO_DEFINE_COMPONENT(Hooked)

// The first broken rule in the recorded hooks, or "" when every component's sequence is legal.
std::string firstViolation() {
    struct State {
        bool created = false, enabled = false, destroyed = false;
    };
    // Keyed by handle rather than label, because objects in successive scenes may share a name. A
    // handle seen for the first time gets a State with all flags false.
    std::map<uint64_t, State> states;
    for (auto& [who, id, hook] : g_hooks) {
        State& s = states[id];
        std::string at = who + "." + hook + ": ";
        // Tested before anything else, so a second destroy or a late create is reported here too.
        if (s.destroyed) return at + "a hook after onDestroy";
        if (hook == "create") {
            if (s.created) return at + "created twice";
            s.created = true;
        } else if (!s.created) {
            // Start, update and quit match none of the branches below, so they are held only to
            // coming after create and before destroy.
            return at + "a hook before onCreate";
        } else if (hook == "enable") {
            if (s.enabled) return at + "enabled twice";
            s.enabled = true;
        } else if (hook == "disable") {
            if (!s.enabled) return at + "disabled while not enabled";
            s.enabled = false;
        } else if (hook == "destroy") {
            if (s.enabled) return at + "destroyed while still enabled";
            s.destroyed = true;
        }
    }
    // A component that was never destroyed is legal here. Tests that expect destruction check the
    // world's objects or the last hook themselves.
    return "";
}

// The hooks `who` heard, from entry `from` of the record on.
std::vector<std::string> hooksOf(const std::string& who, size_t from = 0) {
    std::vector<std::string> out;
    // The label must match exactly, so "O" leaves out "O#1", while objects that share a name are
    // merged. Tests pass the record's size taken before an action as `from` to see only what
    // followed.
    for (size_t i = from; i < g_hooks.size(); ++i)
        if (g_hooks[i].who == who) out.push_back(g_hooks[i].hook);
    return out;
}

using V = std::vector<std::string>;

class ReentrancyTest : public testsupport::AppFixture {
public:
    void SetUp() override {
        AppFixture::SetUp();
        // Registered by type so that the scene files written below can name "Hooked" as a
        // component.
        engine::TypeRegistry::instance().add<Hooked>();
        start();
        g_hooks.clear();
    }
    // Under an active parent, or none, the new component hears create and enable before this
    // returns; start waits for a frame.
    SceneObject& make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = world().createObject(name, parent);
        o.addComponent<Hooked>();
        return o;
    }
    // Dereferences without a check, so the object must carry a Hooked.
    static Hooked& hooked(SceneObject& o) { return *o.getComponent<Hooked>(); }
};

TEST_F(ReentrancyTest, ReparentingFollowsTheNewParentsActivity) {
    SceneObject& off = make("Off");
    off.setActive(false);
    SceneObject& x = make("X");
    // The second half of X's expected sequence comes from the two moves: going under Off disables
    // it, and returning to the root enables it again. Create is not repeated.
    x.transform().setParent(&off.transform());
    EXPECT_FALSE(x.activeInHierarchy());
    EXPECT_FALSE(hooked(x).isActiveAndEnabled());
    x.transform().setParent(nullptr);
    EXPECT_TRUE(x.activeInHierarchy());
    EXPECT_EQ(hooksOf("X"), (V{"create", "enable", "disable", "enable"}));

    // Made under an inactive parent, it is created when a re-parent makes it active.
    SceneObject& late = world().createObject("Late", &off);
    // An inactive ancestor holds back even create, so the record has nothing for Late until it
    // moves under X.
    late.addComponent<Hooked>();
    EXPECT_TRUE(hooksOf("Late").empty());
    late.transform().setParent(&x.transform());
    EXPECT_EQ(hooksOf("Late"), (V{"create", "enable"}));
    frames(1);
    EXPECT_EQ(hooksOf("Late"), (V{"create", "enable", "start", "update"}));
    EXPECT_EQ(firstViolation(), "");
}

TEST_F(ReentrancyTest, DisableHookThatReactivatesLeavesEveryComponentEnabled) {
    SceneObject& o = make("O");
    o.addComponent<Hooked>();
    SceneObject& child = make("Child", &o);
    // Runs while setActive(false) is still in progress, so the activation nests inside the
    // deactivation. The later request has to win for both components of O and for Child, whichever
    // of them had already been disabled.
    hooked(o).whenDisabled = [&](Hooked&) { o.setActive(true); };
    o.setActive(false);
    EXPECT_TRUE(o.activeInHierarchy());
    for (SceneObject* s : {&o, &child})
        for (auto& c : s->components()) EXPECT_TRUE(c->isActiveAndEnabled()) << s->name();
    EXPECT_EQ(firstViolation(), "");
}

TEST_F(ReentrancyTest, DestructionHooksCannotBringTheDyingTreeBack) {
    struct Case {
        const char* what;
        std::function<void(ReentrancyTest&, SceneObject& root, SceneObject& mid, SceneObject& leaf)> arrange;
    };
    std::vector<Case> cases{
        {"leaf's onDestroy activates its inactive parent",
         [](ReentrancyTest&, SceneObject&, SceneObject& mid, SceneObject& leaf) {
             // Leaf has already been created and is disabled by this, so it still hears onDestroy,
             // and its callback then tries to activate an ancestor that is itself being destroyed.
             mid.setActive(false);
             hooked(leaf).whenDestroyed = [&mid](Hooked&) { mid.setActive(true); };
         }},
        {"onDestroy adds a component to its own object",
         [](ReentrancyTest&, SceneObject&, SceneObject&, SceneObject& leaf) {
             hooked(leaf).whenDestroyed = [](Hooked& h) { h.sceneObject().addComponent<Hooked>(); };
         }},
        {"onDisable disables and re-enables itself",
         [](ReentrancyTest&, SceneObject&, SceneObject&, SceneObject& leaf) {
             hooked(leaf).whenDisabled = [](Hooked& h) {
                 h.setEnabled(false);
                 h.setEnabled(true);
             };
         }},
        {"onDestroy makes a child under its dying object",
         [](ReentrancyTest& t, SceneObject&, SceneObject& mid, SceneObject&) {
             // The spawned object is created inside a tree already being taken down. It must go in
             // the same frame, as the empty world below requires.
             hooked(mid).whenDestroyed = [&t](Hooked& h) { t.make("Spawned", &h.sceneObject()); };
         }},
        {"onDestroy moves a live object into the dying tree",
         [](ReentrancyTest& t, SceneObject& root, SceneObject&, SceneObject& leaf) {
             SceneObject& outsider = t.make("Outsider");
             // Outsider was never passed to destroy. Joining the dying tree is what dooms it, and
             // the check for an empty world covers it as well.
             hooked(leaf).whenDestroyed = [&outsider, &root](Hooked&) { outsider.transform().setParent(&root.transform()); };
         }},
        {"onDestroy starts a sequence",
         [](ReentrancyTest&, SceneObject&, SceneObject&, SceneObject& leaf) {
             hooked(leaf).whenDestroyed = [](Hooked& h) { h.startSequence(h.Idle()); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_hooks.clear();
        SceneObject& root = make("Root");
        SceneObject& mid = make("Mid", &root);
        SceneObject& leaf = make("Leaf", &mid);
        c.arrange(*this, root, mid, leaf);
        // Only requests the destruction; the frame that follows carries it out and runs the armed
        // hooks.
        engine::destroy(root);
        frames(1);
        EXPECT_EQ(firstViolation(), "");
        // The streamed message is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(world().objects().empty()) << "left alive: " << world().objects().front()->path();
        EXPECT_EQ(app->scheduler().liveSequenceCount(), 0u);
        // Drops whatever a failed case left alive, so that the next one starts from an empty
        // world.
        world().clearWithoutHooks();
    }
    // Counted over all the cases: only the last one starts a sequence, and its leaf has the path
    // Root/Mid/Leaf.
    EXPECT_EQ(engine::Log::count(engine::LogLevel::Warning, "Sequence not started: Root/Mid/Leaf is being destroyed"), 1);
}

TEST_F(ReentrancyTest, DestroyingAnObjectAndItsParentOrReparentingBeforeTheFrameEnds) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& parent, SceneObject& child, SceneObject& other)> act;
        // A child that was not itself passed to destroy is saved by leaving its parent before the
        // frame ends. One that was passed to destroy goes wherever it has moved.
        bool childSurvives;
    };
    std::vector<Case> cases{
        {"child, then parent",
         [](SceneObject& p, SceneObject& c, SceneObject&) {
             engine::destroy(c);
             engine::destroy(p);
         },
         false},
        {"parent, then child",
         [](SceneObject& p, SceneObject& c, SceneObject&) {
             engine::destroy(p);
             engine::destroy(c);
         },
         false},
        {"parent, then the child moves out",
         [](SceneObject& p, SceneObject& c, SceneObject& o) {
             engine::destroy(p);
             c.transform().setParent(&o.transform());
         },
         true},
        {"both, then the child moves out",
         [](SceneObject& p, SceneObject& c, SceneObject& o) {
             engine::destroy(c);
             engine::destroy(p);
             c.transform().setParent(&o.transform());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_hooks.clear();
        SceneObject& other = make("Other");
        SceneObject& parent = make("Parent");
        SceneObject& child = make("Child", &parent);
        // Reads empty once the child is gone, so it can be tested after the frame when the plain
        // reference may dangle.
        engine::Ref<SceneObject> childRef(child);
        c.act(parent, child, other);
        frames(1);
        EXPECT_EQ(firstViolation(), "");
        EXPECT_EQ(static_cast<bool>(childRef), c.childSurvives);
        EXPECT_EQ(hooksOf("Parent").back(), "destroy");
        if (!c.childSurvives) {
            EXPECT_EQ(hooksOf("Child").back(), "destroy");
            // Start and update appear because destruction waits for the end of the frame: doomed
            // objects still take part in it.
            EXPECT_EQ(hooksOf("Child"), (V{"create", "enable", "start", "update", "disable", "destroy"}));
            auto at = [](const char* who) {
                // Gives the position of an object's destroy in the record, so an earlier iterator
                // means an earlier destruction.
                return std::find_if(g_hooks.begin(), g_hooks.end(),
                                    [&](const HookCall& h) { return h.who == who && h.hook == "destroy"; });
            };
            EXPECT_LT(at("Child"), at("Parent")) << "children go first";
        }
        world().clearWithoutHooks();
    }
}

TEST_F(ReentrancyTest, ObjectsMadeWhileASceneUnloadsOrTheGameQuitsGoWithIt) {
    testsupport::writeFile(assetsDir / "scenes/s.json", R"({"objects": [{"name": "Spawner", "components": [{"type": "Hooked"}]}]})");
    testsupport::writeFile(assetsDir / "scenes.json", R"({"scenes": [{"name": "S", "file": "scenes/s.json"}]})");
    // These calls return an optional error, so false means success.
    ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
    ASSERT_FALSE(app->loadSceneNow(0));
    auto arm = [&] {
        SceneObject* spawner = world().findByPath("Spawner");
        ASSERT_TRUE(spawner);
        // An effect left behind by onDestroy, which itself leaves one more behind.
        hooked(*spawner).whenDestroyed = [this](Hooked&) {
            // Two generations of leftovers: Debris appears while Spawner is destroyed, and Dust
            // while Debris is. A single sweep over the objects present at the start would miss
            // both.
            make("Debris").getComponent<Hooked>()->whenDestroyed = [this](Hooked&) { make("Dust"); };
        };
    };
    arm();
    engine::SceneManager::loadScene("S");
    frames(1);
    EXPECT_FALSE(world().findByPath("Debris")) << "debris of the old scene does not move into the new one";
    EXPECT_FALSE(world().findByPath("Dust"));
    // The one object is the new scene's own Spawner.
    EXPECT_EQ(world().objects().size(), 1u);
    EXPECT_EQ(hooksOf("Debris"), (V{"create", "enable", "disable", "destroy"}));

    // The reload made a new Spawner without callbacks, so it has to be armed again.
    arm();
    // Taken after the reload, so the sequences checked below hold only what quitting causes.
    size_t mark = g_hooks.size();
    hooked(*world().findByPath("Spawner")).whenQuit = [](Hooked&) { engine::Application::current().quit(); };
    app->quit();
    EXPECT_TRUE(world().objects().empty());
    EXPECT_EQ(hooksOf("Spawner", mark), (V{"quit", "disable", "destroy"})) << "a quit asked for while quitting is ignored";
    EXPECT_EQ(hooksOf("Dust", mark), (V{"create", "enable", "disable", "destroy"}));
    EXPECT_EQ(firstViolation(), "");
}

// A module that tries to replace the scene while one is being replaced.
class ReloadingModule : public engine::Module {
public:
    explicit ReloadingModule(engine::Application& app) : app_(app) {}
    // Called in the middle of an outer load, so this load is nested in it. The result is kept for
    // the test to read afterwards; it stays empty if the load was accepted or never tried.
    void beforeSceneUnload() override { nestedError = app_.loadSceneNow(0); }
    std::optional<std::string> nestedError;

private:
    engine::Application& app_;
};

TEST_F(ReentrancyTest, CallsThatWouldFreeTheWorldUnderTheEngineAreRefusedFromHooks) {
    testsupport::writeFile(assetsDir / "scenes/s.json",
                           R"({"objects": [{"name": "A", "components": [{"type": "Hooked"}]},
                                           {"name": "B", "components": [{"type": "Hooked"}]}]})");
    testsupport::writeFile(assetsDir / "scenes.json", R"({"scenes": [{"name": "S", "file": "scenes/s.json"}]})");
    ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
    ASSERT_FALSE(app->loadSceneNow(0));
    std::optional<std::string> loadError;
    hooked(*world().findByPath("A")).whenUpdated = [&](Hooked&) {
        loadError = app->loadSceneNow(0);  // would free A and B while the update step walks them
        app->frame(0.1f);                  // a frame inside a frame
        app->quit();                       // becomes a request
    };
    // Both objects were created and enabled by the load above, which is why B's expected hooks
    // begin with start.
    size_t mark = g_hooks.size();
    frames(1);
    EXPECT_TRUE(loadError);
    // A single start and update for B shows that it survived A's callback and that the nested
    // frame did not update it a second time.
    EXPECT_EQ(hooksOf("B", mark), (V{"start", "update"}));
    EXPECT_EQ(app->framesRun(), 1);
    EXPECT_TRUE(app->quitRequested());
    EXPECT_FALSE(app->hasQuit());

    hooked(*world().findByPath("A")).whenUpdated = nullptr;
    auto& reloader = app->addModule(std::make_unique<ReloadingModule>(*app));
    EXPECT_FALSE(app->loadSceneNow(0));
    EXPECT_TRUE(reloader.nestedError) << "a load inside a load is refused";
    // A and B once each: the refused inner load added nothing to what the outer one made.
    EXPECT_EQ(world().objects().size(), 2u);
    // Called outside any hook this time, so it takes effect at once instead of becoming a request.
    app->quit();
    EXPECT_TRUE(app->hasQuit());
    EXPECT_EQ(firstViolation(), "");
}

// Input routing (step 1) that makes a component: it starts and updates on the next frame, not this one.
class SpawningInput : public engine::Module {
public:
    explicit SpawningInput(engine::World& w) : world_(w) {}
    void frameInput(float) override {
        // The flag limits this to one object, so the second frame adds no other FromInput whose
        // hooks would mix with the first one's under the same name.
        if (!done_) world_.createObject("FromInput").addComponent<Hooked>();
        done_ = true;
    }

private:
    engine::World& world_;
    bool done_ = false;
};

TEST_F(ReentrancyTest, ComponentMadeDuringInputRoutingStartsOnTheNextFrame) {
    app->addModule(std::make_unique<SpawningInput>(world()));
    frames(1);
    // Create and enable run as the component is added, but this frame does not start it even
    // though input is routed before the updates.
    EXPECT_EQ(hooksOf("FromInput"), (V{"create", "enable"}));
    frames(1);
    EXPECT_EQ(hooksOf("FromInput"), (V{"create", "enable", "start", "update"}));
}

}  // namespace
