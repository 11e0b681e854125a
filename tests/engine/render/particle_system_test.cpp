// The particles' simulation, stepped without a context: what the renderer uploads each frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/engine_types.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "support/app_fixture.h"

namespace {

// Each test gets an app with one emitter loaded from scene text and a ParticleSystem of its own.
// The system is moved on by step() with an explicit list of emitters, so a test decides which
// emitters a step sees and how much time passes.
class ParticleSystemTest : public testsupport::AppFixture {
protected:
    // An emitter of 60 a second for half a second, at (1, 2, 3), turned so that its up axis is +x.
    void SetUp() override {
        AppFixture::SetUp();
        engine::registerEngineTypes();
        // Written before start(), since the asset index is made when the app starts and the scene
        // names this material as "Half".
        testsupport::writeFile(assetsDir / "materials/Half.json", R"({"type": "Material", "color": [1, 0.5, 1, 0.5]})");
        start();
        auto err = loadSceneText(R"({"objects": [{"name": "Spray", "position": [1, 2, 3], "rotation": [0, 0, -90],
            "components": [{"type": "ParticleRenderer", "color": "#ff0000", "rate": 60, "lifetime": 0.5, "size": 0.2, "speed": 2,
                            "sharedMaterial": "Half"}]}]})");
        ASSERT_FALSE(err) << *err;
        emitter = object("Spray").getComponent<engine::ParticleRenderer>();
        ASSERT_NE(emitter, nullptr);
        emitters = {engine::Ref<engine::ParticleRenderer>(emitter)};
    }
    void step(int n) {
        // At a rate of 60 each step emits one particle, and the lifetime of 0.5 s is 30 steps.
        for (int i = 0; i < n; ++i) system.step(emitters, 1.0f / 60);
    }
    engine::ParticleSystem system;
    engine::ParticleRenderer* emitter = nullptr;
    std::vector<engine::Ref<engine::ParticleRenderer>> emitters;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAlongItsUpAxisAndParticlesDieAtTheirLifetime) {
    step(10);
    const auto& p = system.particles(*emitter);
    ASSERT_EQ(p.size(), 10u) << "one a frame at 60 a second";
    for (const engine::Particle& q : p) {
        // Within the cone around +x, from the emitter's place.
        EXPECT_GT(q.velocity.x, 1.8f);
        EXPECT_LT(std::hypot(q.velocity.y, q.velocity.z), 0.8f);
        EXPECT_GE(q.position.x, 1.0f);
    }
    EXPECT_LT(p.back().age, p.front().age) << "the newest last";
    step(50);
    // 60 steps have emitted 60 particles, of which the last 30 can be alive. 29 is allowed too,
    // because summed floats of 1/60 may bring the oldest to 0.5 a step early.
    EXPECT_GE(system.particles(*emitter).size(), 29u);
    EXPECT_LE(system.particles(*emitter).size(), 30u) << "half a second's worth";
    for (const engine::Particle& q : system.particles(*emitter)) EXPECT_LT(q.age, 0.5f);

    // Drawn fading and growing over their life, in the renderer's colour times the material's.
    std::vector<engine::ParticleSprite> sprites;
    system.sprites(emitters, sprites);
    ASSERT_EQ(sprites.size(), system.particles(*emitter).size());
    const engine::ParticleSprite &old = sprites.front(), &young = sprites.back();
    EXPECT_GT(old.size, young.size);
    EXPECT_LT(old.color.a, young.color.a);
    // The material's alpha of 0.5 caps the product; green is 0 times 0.5, so it stays 0.
    EXPECT_LE(young.color.a, 0.5f);
    EXPECT_FLOAT_EQ(young.color.r, 1.0f);
    EXPECT_FLOAT_EQ(young.color.g, 0.0f);
}

TEST_F(ParticleSystemTest, AStoppedEmitterEmitsNoMoreAndAGoneOneLosesItsParticles) {
    step(20);
    emitter->setEnabled(false);
    step(1);
    EXPECT_EQ(system.particles(*emitter).size(), 20u) << "what flies keeps flying";
    // The youngest particle came with step 20, so after 31 steps without emission it is past 30
    // steps of life.
    step(30);
    EXPECT_TRUE(system.particles(*emitter).empty()) << "and dies within its lifetime";
    emitter->setEnabled(true);
    step(5);
    EXPECT_EQ(system.particles(*emitter).size(), 5u);
    // Not in the list (its renderer destroyed) for more than two frames: gone.
    const std::vector<engine::Ref<engine::ParticleRenderer>> none;
    system.step(none, 1.0f / 60);
    system.step(none, 1.0f / 60);
    // The five are at most 8 steps old after the third empty step, far from their 30, so it is the
    // missing emitter that removes them and not their age.
    EXPECT_EQ(system.particles(*emitter).size(), 5u) << "kept over two frames";
    system.step(none, 1.0f / 60);
    EXPECT_TRUE(system.particles(*emitter).empty());
}

TEST_F(ParticleSystemTest, TheSprayNeverDrawsOnTheGamesRandomNumbers) {
    engine::Random::seed(42);
    const int32_t expected = engine::Random::range(0, 1 << 30);
    // Seeding again puts the generator back to where the expected number was drawn, so a single
    // draw made by the 30 steps would shift the next result.
    engine::Random::seed(42);
    step(30);
    EXPECT_EQ(engine::Random::range(0, 1 << 30), expected) << "the same seed gives the same run with or without a picture";
}

}  // namespace
