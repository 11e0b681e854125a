// The renderer's cost per frame offscreen (EGL, Mesa's software rasteriser here) on a level-shaped
// world: the scenery, a 400-unit track, a column of N running pants with 4N loose pants ahead, N/5
// obstacles, gates with spray, pools, humans on machines, the end platform and multiplier steps, and
// world-space money labels. Counters: draw calls and instances per frame (instanced: they do not grow
// with N), frames per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/platform/display.h"
#include "engine/render/gl/render_module.h"
#include "engine/runtime/application.h"
#include "engine/vcam/vcam_module.h"

namespace {

std::string num(float v) { return std::to_string(v); }

// The opening text leaves the "objects" array open after the track, so each later entry begins
// with a comma and the return closes the array. Strings are pasted in unescaped: names, meshes and
// materials must hold no quotes or backslashes.
std::string levelScene(int n) {
    std::string o = R"({"objects": [
      {"name": "Cam", "position": [0, 6, -8], "rotation": [25, 0, 0],
       "components": [{"type": "Camera", "main": true, "backgroundColor": "#86c9f2"}]},
      {"template": "scenery"},
      {"name": "Track", "position": [0, -0.55, 195], "scale": [7, 0.1, 410], "components": [{"type": "MeshRenderer", "mesh": "models/track.glb", "sharedMaterial": "track"}]})";
    // `extra` lands inside the components array, right after the MeshRenderer, so it must be empty
    // or start with a comma, as `run` does.
    auto add = [&](const std::string& name, float x, float y, float z, const std::string& mesh, const std::string& mat,
                   const std::string& extra = "", float sx = 1, float sy = 1, float sz = 1) {
        o += ",\n{\"name\": \"" + name + "\", \"position\": [" + num(x) + ", " + num(y) + ", " + num(z) + "], \"scale\": [" + num(sx) +
             ", " + num(sy) + ", " + num(sz) + "], \"components\": [{\"type\": \"MeshRenderer\", \"mesh\": \"models/" + mesh +
             ".glb\", \"sharedMaterial\": \"" + mat + "\"}" + extra + "]}";
    };
    const std::string run = R"(, {"type": "Animator", "states": ["run"]})";
    // i % 3 - 1 gives -1, 0 or 1, so the column has three lanes, at x -0.4, 0 and 0.4. With n = 50
    // the last pant stands at z 73.5.
    for (int i = 0; i < n; ++i) add("Pant" + std::to_string(i), (i % 3 - 1) * 0.4f, 0, 1.5f * static_cast<float>(i), "jeans", "jeans-clean", run);
    for (int i = 0; i < 4 * n; ++i)
        add("Loose" + std::to_string(i), static_cast<float>(i % 5 - 2) * 1.2f, 0, 20 + 0.9f * static_cast<float>(i), "jeans",
            i % 2 ? "paint-red" : "jeans-clean");
    // Integer division: n = 50 gives 10 obstacles, from z 30 to 183 on alternating sides, and n
    // below 5 gives none.
    for (int i = 0; i < n / 5; ++i)
        add("Obstacle" + std::to_string(i), i % 2 ? -1.8f : 1.8f, 0, 30 + 17.0f * static_cast<float>(i), "barrier", "obstacle", "", 2.5f, 1, 1);
    const char* paints[] = {"paint-yellow", "paint-red", "paint-pink", "paint-orange", "paint-green"};
    for (int i = 0; i < 10; ++i) {
        // Gates stand at z 25 to 295 whatever n is, each with a pool 10 units further on.
        float z = 25 + 30.0f * static_cast<float>(i);
        o += ",\n{\"name\": \"Gate" + std::to_string(i) + "\", \"position\": [0, -0.5, " + num(z) +
             R"(], "scale": [7, 3.5, 1], "components": [{"type": "MeshRenderer", "mesh": "models/spray-gate.glb", "sharedMaterial": ")" + paints[i % 5] +
             R"("}], "children": [{"name": "Spray", "position": [0, 0.85, 0], "rotation": [180, 0, 0],
               "components": [{"type": "ParticleRenderer", "rate": 60, "lifetime": 0.8, "size": 0.25, "speed": 3, "sharedMaterial": "spray"}]}]})";
        add("Pool" + std::to_string(i), i % 2 ? -1.5f : 1.5f, -0.48f, z + 10, "pool", i % 2 ? "mud" : "water", "", 3, 1, 4);
    }
    // A human shares x and z with its machine and sits 0.8 higher; the pairs alternate between x
    // -2.5 and 2.5.
    for (int i = 0; i < 10; ++i) {
        add("Machine" + std::to_string(i), -2.5f + static_cast<float>(i % 2) * 5, -0.5f, 360 + 2.5f * static_cast<float>(i), "machine", "machine");
        add("Human" + std::to_string(i), -2.5f + static_cast<float>(i % 2) * 5, 0.3f, 360 + 2.5f * static_cast<float>(i), "human",
            "human-shirt", run);
    }
    add("Platform", 0, -0.4f, 395, "end-platform", "end-platform", "", 4.6f, 1, 4.6f);
    for (int i = 0; i < 10; ++i) add("Step" + std::to_string(i), 0, 0.6f + 1.2f * static_cast<float>(i), 402, "multiplier-step", "multiplier", "", 3.2f, 1.16f, 0.3f);
    // A 300 by 100 canvas scaled by 0.01 covers 3 by 1 world units.
    for (int i = 0; i < 11; ++i)
        o += ",\n{\"name\": \"Label" + std::to_string(i) + "\", \"position\": [0, 2.4, " + num(static_cast<float>(i) * 3) +
             R"(], "scale": [0.01, 0.01, 0.01], "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [300, 100]}],
               "children": [{"name": "Text", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                          {"type": "Text", "text": "$120", "fontSize": 80, "color": "#ffd21f"}]}]})";
    return o + "\n]}";
}

void BM_RenderLevelFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1)), n = static_cast<int>(state.range(2));
    engine::Log::setEcho(false);
    std::string error;
    auto display = engine::openOffscreen(w, h, error);
    if (!display) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The scene text names its component types by string, so the types are registered before it is
    // loaded.
    engine::registerEngineTypes();
    auto dir = std::filesystem::temp_directory_path() / "indigo-bench-render";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before it is loaded below; each run overwrites the last one's scene.
    std::ofstream(dir / "level.json") << levelScene(n);
    engine::AppConfig config;
    config.assetsDir = INDIGO_SOURCE_ASSETS;
    config.dataDir = dir / "data";
    {
        // The render module is given `*display`, so the display has to outlive the application;
        // this block ends the application first.
        engine::Application app(config);
        app.input().setScreenSize({1080, 1920});
        app.addModule(std::make_unique<engine::CameraBrainModule>());
        auto& render = app.addModule(std::make_unique<engine::gl::RenderModule>(app.assets(), *display));
        if (auto err = app.loadSceneFileNow(dir / "level.json")) {
            state.SkipWithError(err->c_str());
            return;
        }
        // Thirty steps of 1/60 s play half a second of the level outside the timed loop.
        for (int i = 0; i < 30; ++i) app.frame(1.0f / 60);  // particles and batches warm
        // An iteration's time covers the frame and the readback together, with an empty input each
        // time.
        for (auto _ : state) {
            app.input().beginFrame({});
            app.frame(1.0f / 60);
            render.renderer().readScreen();  // wait for the picture: software GL finishes here
        }
        // Read once after the loop, so both counters describe a single frame and are not averages
        // over the run.
        const auto& f = render.renderer().lastFrame();
        state.counters["drawCalls"] = f.drawCalls;
        state.counters["instances"] = f.instances;
        // kIsRate divides the iterations by the elapsed time: 120 iterations in 2 seconds show as
        // 60.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
}

// The arguments are width, height and n. Both sizes run with both values of n, which separates the
// cost of pixels (1080 by 1920 has four times those of 540 by 960) from that of objects. Real time
// is used because CPU time would miss work done on other threads.
BENCHMARK(BM_RenderLevelFrame)
    ->Args({540, 960, 50})
    ->Args({1080, 1920, 50})
    ->Args({540, 960, 200})
    ->Args({1080, 1920, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();
