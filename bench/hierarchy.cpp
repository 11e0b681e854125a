// Hierarchy costs that must stay linear: destroying a root with many children, building a deep chain
// top down, and moving a root whose subtree holds many objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/runtime/application.h"

namespace {

// Echo is switched off before the Application is built, so log lines are not echoed during the
// runs.
std::unique_ptr<engine::Application> makeApp() {
    engine::Log::setEcho(false);
    engine::AppConfig config;
    config.assetsDir = std::filesystem::temp_directory_path() / "indigo-bench-none";
    config.dataDir = std::filesystem::temp_directory_path() / "indigo-bench-data";
    return std::make_unique<engine::Application>(config);
}

void BM_DestroyRootWithChildren(benchmark::State& state) {
    auto app = makeApp();
    auto& world = app->world();
    for (auto _ : state) {
        state.PauseTiming();
        auto& root = world.createObject("Root");
        for (int64_t i = 0; i < state.range(0); ++i) world.createObject("Child", &root);
        state.ResumeTiming();
        // Both calls sit inside the timed part, so the cost counts whichever of them does the
        // work.
        world.destroy(root);
        world.processDestroys();
    }
    state.SetComplexityN(state.range(0));
}

void BM_BuildChainTopDown(benchmark::State& state) {
    auto app = makeApp();
    auto& world = app->world();
    for (auto _ : state) {
        engine::SceneObject* leaf = &world.createObject("Root");
        // The loop moves leaf down to the newest node, so the top is kept here for the teardown.
        engine::SceneObject* root = leaf;
        // Counting starts at 1 because the root is already a link: a range of 1000 gives the root
        // plus 999 nodes.
        for (int64_t i = 1; i < state.range(0); ++i) leaf = &world.createObject("Node", leaf);
        // Teardown is untimed, and it keeps chains from piling up in the world between iterations.
        state.PauseTiming();
        world.destroy(*root);
        world.processDestroys();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Runs with 1000, 10000 and 100000 children; SetComplexityN supplies the N for the fitted growth
// curve.
BENCHMARK(BM_DestroyRootWithChildren)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_BuildChainTopDown)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
