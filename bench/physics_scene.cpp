// One physics step of the whole module on scene objects: a column of moving kinematic trigger pants
// among static trigger volumes laid along a track, as a level has them. Measures what the game pays
// per frame for physics (transform sync, trigger index, contact delivery), not the index alone.
// BM_PhysicsModuleStepAfterLevels plays the same level after earlier levels' colliders were made and
// destroyed: a long session must cost the same per step as a fresh one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"

namespace {

void addStatics(engine::World& world, int statics) {
    // Statics: loose pants, obstacles and pools along a 3,000-unit track.
    for (int i = 0; i < statics; ++i) {
        auto& o = world.createObject("Static");
        float z = 3000.0f * static_cast<float>(i) / static_cast<float>(statics);
        o.transform().setPosition({static_cast<float>((i * 37) % 7) - 3.0f, 0, z});
        auto& c = o.addComponent<engine::BoxCollider>();
        c.setTrigger(true);
        c.setSize((i % 50 == 0) ? engine::Vector3{7, 0.2f, 3} : engine::Vector3{1, 1, 1});
    }
}

void runLevel(benchmark::State& state, int earlierLevels) {
    const int movers = static_cast<int>(state.range(0));
    const int statics = static_cast<int>(state.range(1));
    engine::Log::setEcho(false);
    engine::AppConfig config;
    config.assetsDir = std::filesystem::temp_directory_path() / "indigo-bench-none";
    config.dataDir = std::filesystem::temp_directory_path() / "indigo-bench-data";
    engine::Application app(config);
    auto& physics = app.addModule(std::make_unique<engine::PhysicsModule>());
    auto& world = app.world();
    for (int level = 0; level < earlierLevels; ++level) {
        addStatics(world, statics);
        physics.framePhysics(1.0f / 60.0f);
        std::vector<engine::SceneObject*> roots;
        for (auto& o : world.objects()) roots.push_back(o.get());
        for (engine::SceneObject* o : roots) world.destroy(*o);
        world.processDestroys();
    }
    addStatics(world, statics);
    auto& root = world.createObject("Player");
    for (int i = 0; i < movers; ++i) {
        auto& p = world.createObject("Pant", &root);
        p.transform().setLocalPosition({0, 0, 1.5f * static_cast<float>(i)});
        auto& rb = p.addComponent<engine::Rigidbody>();
        rb.setKinematic(true);
        rb.setUseGravity(false);
        auto& c = p.addComponent<engine::BoxCollider>();
        c.setTrigger(true);
    }
    physics.framePhysics(1.0f / 60.0f);
    float z = 0;
    int frame = 0;
    for (auto _ : state) {
        z += 9.0f / 60.0f;
        if (z > 1500) z = 0;
        root.transform().setPosition({std::sin(static_cast<float>(frame++) * 0.05f) * 3.0f, 0, z});
        physics.framePhysics(1.0f / 60.0f);
        benchmark::DoNotOptimize(physics.lastEvents().size());
    }
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}

void BM_PhysicsModuleStep(benchmark::State& state) { runLevel(state, 0); }
void BM_PhysicsModuleStepAfterLevels(benchmark::State& state) { runLevel(state, 20); }

BENCHMARK(BM_PhysicsModuleStep)->Args({200, 800})->Args({1000, 4000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsModuleStepAfterLevels)->Args({1000, 4000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
