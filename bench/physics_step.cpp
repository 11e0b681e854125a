// One trigger-index step on the game's shape of world: a column of kinematic trigger boxes (the
// pants following the runner) moving along a long, thin track of static trigger volumes (loose
// pants, obstacles, pools). Each iteration moves every mover and runs one step.
// For scale, the same scene in the Bullet world, where those volumes live only for ray casts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/physics/bullet_world.h"
#include "engine/physics/trigger_index.h"

namespace {

using engine::BodySettings;
using engine::BulletWorld;
using engine::ColliderShape;
using engine::ContactEvent;
using engine::TriggerFlags;
using engine::TriggerIndex;
using engine::TriggerShape;
using engine::Vector3;

constexpr TriggerFlags kStaticTrigger{true, false, false};
constexpr TriggerFlags kKinematicTrigger{true, true, true};
constexpr float kForwardPerStep = 0.1f;
constexpr float kSpacing = 0.5f;  // along the column; boxes are 0.6 long, so neighbours overlap

struct Scene {
    TriggerIndex index;
    std::vector<float> baseX, z;  // per mover
    std::uint32_t firstMover = 0;
    float trackLength = 0;
    long steps = 0;
};

float uniform(std::mt19937& g, float a, float b) {
    return a + (b - a) * float(g() >> 8) * (1.0f / 16777216.0f);
}

void build(Scene& s, int movers, int loosePants, int obstacles, int pools, float trackLength) {
    std::mt19937 g(12345);
    std::uint32_t id = 1;
    s.trackLength = trackLength;
    const float lanes[] = {-1.5f, 0, 1.5f};
    for (int i = 0; i < loosePants; ++i) {
        Vector3 at{lanes[g() % 3] + uniform(g, -0.3f, 0.3f), 0.3f, uniform(g, 0, trackLength)};
        s.index.add(id++, TriggerShape::box(at, {0.3f, 0.3f, 0.3f}), kStaticTrigger);
    }
    for (int i = 0; i < obstacles; ++i) {
        Vector3 at{uniform(g, -2, 2), 1, uniform(g, 0, trackLength)};
        s.index.add(id++, TriggerShape::box(at, {uniform(g, 0.5f, 1.5f), 1, uniform(g, 0.25f, 1)}),
                    kStaticTrigger);
    }
    for (int i = 0; i < pools; ++i) {
        Vector3 at{0, 0, (float(i) + 0.5f) * trackLength / float(pools)};
        s.index.add(id++, TriggerShape::box(at, {2.5f, 0.2f, 8}), kStaticTrigger);
    }
    s.firstMover = id;
    for (int i = 0; i < movers; ++i) {
        s.baseX.push_back(lanes[i % 3]);
        s.z.push_back(20 + kSpacing * float(movers - i));
        s.index.add(id++, TriggerShape::box({s.baseX.back(), 0.3f, s.z.back()}, {0.3f, 0.3f, 0.3f}),
                    kKinematicTrigger);
    }
    std::vector<ContactEvent> warm;
    s.index.step(warm);
}

void moveAndStep(Scene& s, std::vector<ContactEvent>& events) {
    ++s.steps;
    for (std::size_t i = 0; i < s.z.size(); ++i) {
        float& z = s.z[i];
        z += kForwardPerStep;
        if (z > s.trackLength) z -= s.trackLength;
        float x = s.baseX[i] + 0.4f * std::sin(0.05f * float(s.steps) + 0.3f * float(i));
        s.index.update(s.firstMover + std::uint32_t(i), TriggerShape::box({x, 0.3f, z}, {0.3f, 0.3f, 0.3f}));
    }
    events.clear();
    s.index.step(events);
}

void run(benchmark::State& state, Scene& scene) {
    std::vector<ContactEvent> events;
    events.reserve(1 << 16);
    double total = 0;
    for (auto _ : state) {
        moveAndStep(scene, events);
        total += double(events.size());
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["events/step"] = benchmark::Counter(total / double(state.iterations()));
}

// N movers among 4,000 statics: 3,180 loose pants, 800 obstacles, 20 pools on a 3,000-unit track.
void BM_TriggerStep(benchmark::State& state) {
    Scene scene;
    build(scene, int(state.range(0)), 3180, 800, 20, 3000);
    run(state, scene);
}
BENCHMARK(BM_TriggerStep)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The workload scaled with N: 4N loose pants, N obstacles, 20 pools; the track grows with N.
void BM_TriggerStepScaled(benchmark::State& state) {
    int n = int(state.range(0));
    Scene scene;
    build(scene, n, 4 * n, n, 20, std::max(600.0f, 2.0f * float(n)));
    run(state, scene);
}
BENCHMARK(BM_TriggerStepScaled)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The Bullet side of the same frame: every mover's pose set, one step. Triggers pair with nothing
// there, so this is the cost of keeping them visible to ray casts (plus one dynamic body, so that
// the world has something to simulate).
void BM_BulletPosesAndStep(benchmark::State& state) {
    const int movers = int(state.range(0));
    BulletWorld world;
    std::mt19937 g(12345);
    std::uint32_t id = 1;
    auto addStatic = [&](Vector3 at, Vector3 half) {
        BodySettings s;
        s.shape = ColliderShape::box(half);
        s.pose.position = at;
        s.hasBody = false;
        s.isTrigger = true;
        world.addBody(id++, s);
    };
    const float lanes[] = {-1.5f, 0, 1.5f};
    for (int i = 0; i < 3180; ++i) addStatic({lanes[g() % 3], 0.3f, uniform(g, 0, 3000)}, {0.3f, 0.3f, 0.3f});
    for (int i = 0; i < 800; ++i) addStatic({uniform(g, -2, 2), 1, uniform(g, 0, 3000)}, {1, 1, 0.5f});
    for (int i = 0; i < 20; ++i) addStatic({0, 0, (float(i) + 0.5f) * 150}, {2.5f, 0.2f, 8});
    BodySettings floor;
    floor.shape = ColliderShape::box({5, 0.5f, 1600});
    floor.pose.position = {0, -0.5f, 1500};
    floor.hasBody = false;
    world.addBody(id++, floor);
    BodySettings ball;
    ball.shape = ColliderShape::sphere(0.5f);
    ball.pose.position = {0, 0.5f, 10};
    world.addBody(id++, ball);
    const std::uint32_t first = id;
    for (int i = 0; i < movers; ++i) {
        BodySettings s;
        s.shape = ColliderShape::box({0.3f, 0.3f, 0.3f});
        s.pose.position = {lanes[i % 3], 0.3f, 20 + kSpacing * float(movers - i)};
        s.isKinematic = true;
        s.isTrigger = true;
        world.addBody(id++, s);
    }
    long steps = 0;
    for (auto _ : state) {
        ++steps;
        for (int i = 0; i < movers; ++i) {
            float z = std::fmod(20 + kSpacing * float(movers - i) + kForwardPerStep * float(steps), 3000.0f);
            float x = lanes[i % 3] + 0.4f * std::sin(0.05f * float(steps) + 0.3f * float(i));
            world.setPose(first + std::uint32_t(i), {{x, 0.3f, z}, {}});
        }
        world.step(1.0f / 60);
    }
}
BENCHMARK(BM_BulletPosesAndStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
