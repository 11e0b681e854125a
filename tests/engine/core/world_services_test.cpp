// Modules and components on a bare world, without an application: everything they need of the game
// (the frame clock, the input, the other modules) comes from the world they live on, so two worlds at
// once do not see each other's.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/platform/haptics.h"
#include "engine/platform/input.h"
#include "engine/platform/sound.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/vcam_module.h"
#include "engine/vcam/virtual_camera.h"

namespace {

using engine::Vector3;

// One frame of a world's own steps, as the application would run them around its modules.
void frame(engine::World& world, engine::FrameClock clock) {
    // The clock is set first so that starts and updates already read this frame's number and time.
    // Rendering is no part of this helper: the camera test calls frameRender() itself afterwards.
    world.setClock(clock);
    world.beginFrame();
    world.runPendingStarts();
    world.runUpdates();
}

TEST(WorldServicesTest, TheCameraBrainRunsOnABareWorld) {
    engine::World world;
    engine::CameraBrainModule brains;
    world.install(brains);
    // The world hands back the very object that was installed, not a copy, so the test can go on
    // driving `brains` directly.
    EXPECT_EQ(world.service<engine::CameraBrainModule>(), &brains);
    engine::SceneObject& main = world.createObject("Main");
    // Placed away from both virtual cameras, so that a brain that did nothing would show in the
    // position checks.
    main.transform().setPosition({0, 50, 0});
    main.addComponent<engine::Camera>();
    auto& brain = main.addComponent<engine::CameraBrain>();
    engine::SceneObject& run = world.createObject("Run");
    run.transform().setPosition({0, 3, -5});
    auto& runCam = run.addComponent<engine::VirtualCamera>();
    engine::SceneObject& final = world.createObject("Final");
    final.transform().setPosition({10, 8, -2});
    auto& finalCam = final.addComponent<engine::VirtualCamera>();
    // Low enough that Run goes live first; raising it to 20 below is what hands the view to Final.
    finalCam.priority = 5;

    frame(world, {0, 0.1, 0.1f});
    brains.frameRender(0.1f);
    EXPECT_EQ(brain.liveCamera(), &runCam);
    EXPECT_EQ(main.transform().position(), (Vector3{0, 3, -5})) << "the first live camera is a cut";

    // A live camera already exists this time, so the change of priority starts a blend instead of
    // a cut.
    finalCam.priority = 20;
    frame(world, {1, 0.2, 0.1f});
    brains.frameRender(0.1f);
    EXPECT_EQ(brain.liveCamera(), &finalCam);
    EXPECT_TRUE(brain.blending());
    // Frames 2 to 7 give the blend another 0.6 s, at clock times 0.3 to 0.8, by which it must have
    // ended exactly on Final's position.
    for (int f = 2; f < 8; ++f) {
        frame(world, {f, 0.1 * (f + 1), 0.1f});
        brains.frameRender(0.1f);
    }
    EXPECT_FALSE(brain.blending());
    EXPECT_EQ(main.transform().position(), (Vector3{10, 8, -2}));

    // A brain of another world moves only that world's camera.
    engine::World other;
    // This world has a camera and a brain but no virtual camera. Were the brains to share their
    // cameras, the main camera here would jump to Final instead of staying at the origin.
    engine::CameraBrainModule otherBrains;
    other.install(otherBrains);
    engine::SceneObject& otherMain = other.createObject("Main");
    otherMain.addComponent<engine::Camera>();
    otherMain.addComponent<engine::CameraBrain>();
    otherBrains.frameRender(0.1f);
    EXPECT_EQ(otherMain.transform().position(), Vector3::zero()) << "no virtual camera in that world";
}

TEST(WorldServicesTest, AnimatorsAndPlatformModulesTellTimeByTheirWorldsClock) {
    engine::World world;
    engine::SceneObject& pant = world.createObject("Pant");
    auto& animator = pant.addComponent<engine::Animator>();
    animator.states = {"idle", "run"};
    // A whole frame runs first, so the animator has started before the trigger arrives.
    frame(world, {6, 0.5, 0.25f});
    // Only the clock moves on to frame 7, with no update run, which shows that the trigger takes
    // its number from the world's clock and not from the animator's last update.
    world.setClock({7, 0.75, 0.25f});
    animator.setTrigger("run");
    ASSERT_EQ(animator.triggers().size(), 1u);
    EXPECT_EQ(animator.triggers()[0].frame, 7);
    // Runs the frame whose number the trigger carries, so its 0.25 s is left out; frame 8 is the
    // first to count. 0.25 is exact in binary, hence the plain equality checks.
    frame(world, {7, 0.75, 0.25f});
    EXPECT_EQ(animator.stateTime(), 0.0f) << "the frame of the switch does not count";
    frame(world, {8, 1.0, 0.25f});
    EXPECT_EQ(animator.stateTime(), 0.25f) << "the world's frame time";

    // `loose` is never installed, so it has no world to ask for the time and stamps its pulse with
    // frame 0, while the installed modules read frame 8, the last clock set.
    engine::Haptics haptics, loose;
    engine::Sound sound;
    world.install(haptics);
    world.install(sound);
    haptics.play(engine::HapticKind::Heavy);
    sound.play(engine::SoundEffect::Pickup);
    loose.play(engine::HapticKind::Light);
    EXPECT_EQ(haptics.pulses().back().frame, 8);
    EXPECT_EQ(sound.started().back().frame, 8);
    EXPECT_EQ(loose.pulses().back().frame, 0) << "installed nowhere: no clock";
}

TEST(WorldServicesTest, TheScreenAndThePhysicsAreTheWorldsOwn) {
    engine::World phone, tablet;
    engine::Input phoneInput, tabletInput;
    phoneInput.setScreenSize({540, 960});
    tabletInput.setScreenSize({1536, 2048});
    // The inputs are provided before any object exists, because the canvas is fitted to the screen
    // as soon as it is added: no frame runs in this test.
    phone.provide(phoneInput);
    tablet.provide(tabletInput);
    engine::PhysicsModule phonePhysics;
    // Only the phone gets physics. The loop below adds a box to both worlds, so a count of 2 would
    // mean that colliders reach a module outside their own world.
    phone.install(phonePhysics);

    // Both worlds get the same objects, so that any difference in scale or pixel size can come
    // only from the input each one was given.
    for (engine::World* w : {&phone, &tablet}) {
        engine::SceneObject& ui = w->createObject("Ui");
        auto& canvas = ui.addComponent<engine::Canvas>();
        const engine::Vector2 screen = w->service<engine::Input>()->screenSize();
        EXPECT_EQ(engine::uiScreenSize(w), screen);
        EXPECT_FLOAT_EQ(ui.transform().localScale().x, canvas.scaleFactor(screen)) << "fitted to its own world's screen";
        engine::SceneObject& eye = w->createObject("Eye");
        EXPECT_EQ(eye.addComponent<engine::Camera>().pixelSize(), screen);
        w->createObject("Box").addComponent<engine::BoxCollider>();
    }
    EXPECT_NE(phone.service<engine::Input>(), tablet.service<engine::Input>());
    EXPECT_EQ(phonePhysics.colliderCount(), 1u) << "the tablet's box is in no physics";
    EXPECT_EQ(tablet.service<engine::PhysicsModule>(), nullptr);
    EXPECT_EQ(engine::uiScreenSize(nullptr), (engine::Vector2{1080, 1920})) << "no world: the reference screen";
}

}  // namespace
