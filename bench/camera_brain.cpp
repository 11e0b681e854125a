// The camera brain's frame step in a level-sized world: a few virtual cameras among thousands of
// other components (the track's colliders), which it must not walk every frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/vcam_module.h"
#include "engine/vcam/virtual_camera.h"

namespace {

// Builds the whole world before the timed loop, so creating objects is not part of the result. The
// state's argument sets how many unrelated components surround the cameras.
void BM_CameraBrainFrame(benchmark::State& state) {
    const int others = static_cast<int>(state.range(0));
    engine::Log::setEcho(false);
    engine::AppConfig config;
    config.assetsDir = std::filesystem::temp_directory_path() / "indigo-bench-none";
    config.dataDir = std::filesystem::temp_directory_path() / "indigo-bench-data";
    engine::Application app(config);
    auto& brains = app.addModule(std::make_unique<engine::CameraBrainModule>());
    auto& world = app.world();
    for (int i = 0; i < others; ++i) world.createObject("Static").addComponent<engine::BoxCollider>();
    auto& main = world.createObject("Main");
    main.addComponent<engine::Camera>().isMain = true;
    main.addComponent<engine::CameraBrain>();
    for (int i = 0; i < 3; ++i) {
        auto& v = world.createObject("Vcam");
        v.transform().setPosition({0, 3, static_cast<float>(i)});
        // Priorities run 10, 11, 12, so no two cameras tie and the last one made has the highest.
        v.addComponent<engine::VirtualCamera>().priority = 10 + i;
    }
    // Calls the brain module's step directly rather than a full application frame, which keeps
    // other work out of the figure. Nothing here moves between iterations, so each one steps the
    // same scene.
    for (auto _ : state) brains.frameRender(1.0f / 60.0f);
}

// Runs with 5,000 colliders beside the three virtual cameras.
BENCHMARK(BM_CameraBrainFrame)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
