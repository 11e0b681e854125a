// The lifecycle and frame order every component relies on, pinned by a recording component.
#include <gtest/gtest.h>

#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/io/scene_loader.h"
#include "support/app_fixture.h"
#include "engine/core/reflection.h"

namespace {

// Shared by all recorders and kept outside them, so destroy events can still be read once the
// components are gone.
std::vector<std::string> g_events;

class Recorder : public engine::Component {
    INDIGO_COMPONENT(Recorder)
public:
    std::string label;
    engine::Ref<engine::SceneObject> other;
    engine::Ref<Recorder> peer;
    bool activateOtherOnStart = false;
    // These are the names the scene files below use. A copy made by instantiate carries the label
    // too, so its events read just like its source's.
    static void reflect(engine::Reflector<Recorder>& r) {
        r.field("label", &Recorder::label).field("other", &Recorder::other).field("peer", &Recorder::peer);
        r.field("activateOtherOnStart", &Recorder::activateOtherOnStart);
    }
    void note(const char* hook) { g_events.push_back(label + "." + hook); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override {
        // Noted before the activation, so the start event comes ahead of the create and enable
        // events the activation causes.
        note("start");
        if (activateOtherOnStart && other) other->setActive(true);
    }
    void onUpdate() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onQuit() override { note("quit"); }
};
INDIGO_DEFINE_COMPONENT(Recorder)

class LifecycleTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::TypeRegistry::instance().add<Recorder>();
        // Drops events left by an earlier test.
        g_events.clear();
    }
    // Writes the scene and a one-entry list, starts the application and loads entry 0 at once. On
    // return the create and enable events are already recorded, while start events wait for the
    // first frame.
    void load(const std::string& json) {
        testsupport::writeFile(assetsDir / "scenes/s.json", json);
        testsupport::writeFile(assetsDir / "scenes.json", R"({"scenes": [{"name": "S", "file": "scenes/s.json"}]})");
        start();
        ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
        auto err = app->loadSceneNow(0);
        ASSERT_FALSE(err) << *err;
    }
    // Reading also empties the record, so each check sees only what happened since the one before.
    static std::vector<std::string> take() {
        auto e = g_events;
        g_events.clear();
        return e;
    }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, SceneCreatesInFileOrderAndStartsBeforeFirstUpdate) {
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a1"}, {"type": "Recorder", "label": "a2"}],
         "children": [{"name": "A1", "components": [{"type": "Recorder", "label": "child"}]}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b", "enabled": false}]}
    ]})");
    // An object's own components come before its children's, and each is enabled right after its
    // creation. The disabled b is created but not enabled.
    EXPECT_EQ(take(), (V{"a1.create", "a1.enable", "a2.create", "a2.enable", "child.create", "child.enable", "b.create"}));
    frames(2);
    // The starts all come before the first update, and the second frame brings updates only. The
    // disabled b gets neither.
    EXPECT_EQ(take(), (V{"a1.start", "a2.start", "child.start", "a1.update", "a2.update", "child.update", "a1.update",
                         "a2.update", "child.update"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedAtFirstActivationAndStartsNextFrame) {
    load(R"({"objects": [
        {"name": "Starter", "components": [{"type": "Recorder", "label": "s", "other": "#late", "activateOtherOnStart": true}]},
        {"id": "late", "name": "Late", "active": false, "components": [{"type": "Recorder", "label": "late"}]}
    ]})");
    EXPECT_EQ(take(), (V{"s.create", "s.enable"}));
    // late has no update in this frame, because a component isn't updated before it has started.
    frames(1);
    // Activated during the start step: created and enabled at once, started on the next frame.
    EXPECT_EQ(take(), (V{"s.start", "late.create", "late.enable", "s.update"}));
    frames(1);
    // The start step runs ahead of the updates, so late starts before s updates and then takes its
    // own update in the same frame.
    EXPECT_EQ(take(), (V{"late.start", "s.update", "late.update"}));
}

TEST_F(LifecycleTest, DeactivationDisablesDescendantsAndDestroyIsDeferredToFrameEnd) {
    load(R"({"objects": [
        {"id": "p", "name": "P", "components": [{"type": "Recorder", "label": "p"}],
         "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}
    ]})");
    frames(1);
    take();
    engine::SceneObject* p = world().findByPath("P");
    ASSERT_TRUE(p);
    p->setActive(false);
    // The hooks run inside setActive, parent before child, with no frame needed.
    EXPECT_EQ(take(), (V{"p.disable", "c.disable"}));
    p->setActive(true);
    EXPECT_EQ(take(), (V{"p.enable", "c.enable"}));

    // Taken while the objects still exist, to show later that both references read empty instead
    // of dangling.
    engine::Ref<engine::SceneObject> ref(p);
    engine::Ref<Recorder> childRecorder(p->child(0)->getComponent<Recorder>());
    engine::destroy(*p);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    frames(1);
    // Children go first, each disabled before destroyed; refs read empty afterwards.
    EXPECT_EQ(take(), (V{"p.update", "c.update", "c.disable", "c.destroy", "p.disable", "p.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRecorder);
}

TEST_F(LifecycleTest, ObjectReactivatedWhileItsDestructionIsPendingLivesUntilFrameEnd) {
    // Until the end of the frame a destroyed object is an ordinary one: activated again, it and its
    // components come up with their hooks; then it goes as every destroyed object does.
    load(R"({"objects": [{"name": "P", "components": [{"type": "Recorder", "label": "p"}],
                          "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}]})");
    frames(1);
    take();
    engine::SceneObject* p = world().findByPath("P");
    engine::destroy(*p);
    p->setActive(false);
    // Reactivation doesn't cancel the pending destruction. It brings enable events only: both
    // components were created and started earlier, so neither step runs again.
    p->setActive(true);
    EXPECT_TRUE(p->activeInHierarchy());
    EXPECT_TRUE(p->child(0)->activeInHierarchy());
    EXPECT_TRUE(p->getComponent<Recorder>()->isActiveAndEnabled());
    EXPECT_EQ(take(), (V{"p.disable", "c.disable", "p.enable", "c.enable"}));
    frames(1);
    EXPECT_EQ(take(), (V{"p.update", "c.update", "c.disable", "c.destroy", "p.disable", "p.destroy"}));
}

TEST_F(LifecycleTest, HierarchiesFarDeeperThanTheStackAllowsAreWalkedWithoutRecursion) {
    // A chain built at run time, 100,000 deep: world poses, copies, deactivation and destruction.
    start();
    // A walk that called itself once per level would need 100,000 nested calls.
    constexpr int kDepth = 100000;
    engine::SceneObject& root = world().createObject("Root");
    engine::SceneObject* leaf = &root;
    for (int i = 1; i < kDepth; ++i) {
        leaf = &world().createObject("N", leaf);
        leaf->transform().setLocalPosition({0, 0, 1});
    }
    // The only recorder sits at the far end of the chain, so its events show that a walk got all
    // the way down.
    leaf->addComponent<Recorder>().label = "leaf";
    frames(1);
    take();
    root.transform().setPosition({0, 2, 0});
    // The 99,999 objects below the root each add 1 to z, and the root's new position adds 2 to y.
    // Floats hold whole numbers of this size exactly, so the comparison can be exact.
    EXPECT_EQ(leaf->transform().position(), (engine::Vector3{0, 2, kDepth - 1.0f}));
    engine::SceneObject& copy = engine::instantiate(root);
    EXPECT_EQ(take(), (V{"leaf.create", "leaf.enable"}));
    root.setActive(false);
    EXPECT_EQ(take(), V{"leaf.disable"});
    EXPECT_FALSE(leaf->activeInHierarchy());
    engine::destroy(root);
    engine::destroy(copy);
    frames(1);
    // Both recorders are labelled leaf. The start and update are the copy's, as the original is
    // inactive. The first destroy is the original's, with no disable before it because
    // setActive(false) already did that; the last two events are the copy's.
    EXPECT_EQ(take(), (V{"leaf.start", "leaf.update", "leaf.destroy", "leaf.disable", "leaf.destroy"}));
    EXPECT_TRUE(world().objects().empty());
}

TEST_F(LifecycleTest, TypesReportTheHooksTheyOverride) {
    struct None : engine::Component {};  // abstract: the check reads the type only
    struct Exit : None {
        void onTriggerExit(engine::Collider&) override {}
    };
    struct Hidden : None {
    private:
        void onUpdate() override {}  // not visible from outside: counted as an override
    };
    EXPECT_EQ(engine::overriddenHooks<None>(), 0);
    EXPECT_EQ(engine::overriddenHooks<Exit>(), engine::kOverridesTriggerExit);
    // Only the update bit is checked, so this says nothing about the type's other bits.
    EXPECT_EQ(engine::overriddenHooks<Hidden>() & engine::kOverridesUpdate, engine::kOverridesUpdate);
    // Recorder also overrides create, enable, start, disable, destroy and quit, yet only the
    // update bit is set: those hooks have no part in the mask.
    EXPECT_EQ(engine::overriddenHooks<Recorder>(), engine::kOverridesUpdate);
}

TEST_F(LifecycleTest, CopyIsCreatedInsideInstantiateWithInnerReferencesRepointed) {
    // The two reference forms are both covered: #t/Inner is a path below an id, #inner an id
    // alone. Inner's own reference leads out of the copied tree.
    load(R"({"objects": [
        {"id": "outside", "name": "Outside"},
        {"id": "t", "name": "T", "components": [{"type": "Recorder", "label": "root", "other": "#t/Inner", "peer": "#inner"}],
         "children": [{"id": "inner", "name": "Inner", "components": [{"type": "Recorder", "label": "inner", "other": "#outside"}]}]}
    ]})");
    frames(1);
    take();
    engine::SceneObject* t = world().findByPath("T");
    engine::SceneObject& copy = engine::instantiate(*t, engine::Vector3{1, 2, 3});
    EXPECT_EQ(take(), (V{"root.create", "root.enable", "inner.create", "inner.enable"}));
    auto* rootRec = copy.getComponent<Recorder>();
    auto* innerRec = copy.child(0)->getComponent<Recorder>();
    // The source's field names the source's Inner; the copy's must name its own child, or the copy
    // would act on the original.
    EXPECT_EQ(rootRec->other.get(), copy.child(0));
    EXPECT_EQ(rootRec->peer.get(), innerRec);
    EXPECT_EQ(innerRec->other.get(), world().findByPath("Outside")) << "references outside the copy stay";
    EXPECT_EQ(copy.transform().position(), (engine::Vector3{1, 2, 3}));
    frames(1);
    V e = take();
    // The source started in the first frame, so the single start here is the copy's.
    EXPECT_EQ(std::count(e.begin(), e.end(), "root.start"), 1);
}

TEST_F(LifecycleTest, QuitRunsQuitHooksThenSavesThenDestroys) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
    frames(1);
    take();
    app->settings().setInt("k", 5);
    app->quit();
    // The quit hook runs while the component is still enabled; disable and destroy follow.
    EXPECT_EQ(take(), (V{"a.quit", "a.disable", "a.destroy"}));
    // No save was asked for, so the stored value shows that quit wrote the settings.
    EXPECT_EQ(app->settings().savedJson(), (engine::Json{{"k", 5}}));
}

TEST_F(LifecycleTest, SceneLoadAtFrameEndKeepsSurvivorsAndRejectsUnknownNames) {
    load(R"({"objects": [{"name": "Keep", "components": [{"type": "Recorder", "label": "keep"}]},
                         {"name": "Gone", "components": [{"type": "Recorder", "label": "gone"}]}]})");
    frames(1);
    take();
    engine::dontDestroyOnLoad(*world().findByPath("Keep"));
    // An unknown name is answered with a warning, and the current scene stays.
    engine::SceneManager::loadScene("Nope");
    EXPECT_EQ(engine::Log::count(engine::LogLevel::Warning, "Scene \"Nope\" is not in the scene list"), 1);
    // The load is carried out at the end of the next frame, so its events appear only after
    // frames(1).
    engine::SceneManager::loadScene(0);
    frames(1);
    // Searched for single events, because the reloaded scene adds create and enable events under
    // the same labels.
    V e = take();
    EXPECT_NE(std::find(e.begin(), e.end(), "gone.destroy"), e.end());
    EXPECT_EQ(std::find(e.begin(), e.end(), "keep.destroy"), e.end());
    EXPECT_TRUE(world().findByPath("Keep"));
    EXPECT_EQ(world().findAllWithTag("Untagged").size(), 3u) << "Keep plus the reloaded Keep and Gone";
}

}  // namespace
