// Loading a large valid scene: parse and build, per object. Loading must grow linearly: the time per
// object at 100,000 objects stays that of 10,000 (at most 10 µs an object).
//   taskset -c 2 ./build/bench_scene_load
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/io/asset_database.h"
#include "engine/io/json_file.h"
#include "engine/io/scene_loader.h"
#include "engine/physics/physics_types.h"

namespace {

// Root objects with an id, a transform and a collider each; every tenth has a child.
std::string sceneText(int n) {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < n; ++i) {
        std::string id = std::to_string(i);
        s += std::string(i ? ",\n" : "") + "{\"id\": \"o" + id + "\", \"name\": \"Crate" + id + "\", \"position\": [" + id +
             ", 0, 2.5], \"components\": [{\"type\": \"BoxCollider\", \"size\": [1, 2, 1], \"isTrigger\": true}]";
        if (i % 10 == 0) s += ", \"children\": [{\"name\": \"Lid\", \"position\": [0, 1, 0]}]";
        s += "}";
    }
    return s + "\n]}\n";
}

void BM_LoadScene(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::registerPhysicsTypes();
    const int n = static_cast<int>(state.range(0));
    const std::string text = sceneText(n);
    engine::AssetDatabase assets(std::filesystem::temp_directory_path() / "indigo-bench-no-assets");
    for (auto _ : state) {
        engine::Json doc;
        if (engine::parseJsonText(text, doc)) state.SkipWithError("the scene does not parse");
        engine::SceneLoader loader(assets);
        engine::StagedScene staged = loader.loadScene(doc, "bench", text);
        if (!staged.ok()) state.SkipWithError(staged.error->c_str());
        benchmark::DoNotOptimize(staged.objects.data());
    }
    // Seconds per object (kIsRate | kInvert), shown with a unit prefix: "5u" is 5 µs.
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadScene)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
