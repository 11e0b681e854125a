// The UI's per-frame cost: layout of every active canvas (run twice a frame, before routing the
// pointer and before drawing), on a screen-space UI of nested panels like the game's menus and HUD.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace {

void BM_UiLayout(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    engine::Log::setEcho(false);
    engine::AppConfig config;
    config.assetsDir = std::filesystem::temp_directory_path() / "indigo-bench-none";
    config.dataDir = std::filesystem::temp_directory_path() / "indigo-bench-data";
    engine::Application app(config);
    auto& world = app.world();
    int elements = 0;
    for (int c = 0; c < 4; ++c) {
        auto& canvas = world.createObject("Canvas");
        canvas.addComponent<engine::Canvas>().sortingOrder = c;
        for (int i = 0; i < columns; ++i) {
            engine::SceneObject* parent = &canvas;
            for (int d = 0; d < depth; ++d) {
                auto& o = world.createObject("Element", parent);
                auto& r = o.addComponent<engine::UiRect>();
                r.setAnchorMin({0.1f, 0.1f});
                r.setAnchorMax({0.9f, 0.9f});
                o.addComponent<engine::Image>();
                parent = &o;
                ++elements;
            }
        }
    }
    engine::layoutUi(world);
    for (auto _ : state) engine::layoutUi(world);
    state.counters["elements"] = elements;
}

BENCHMARK(BM_UiLayout)->Args({25, 4})->Args({10, 10})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
