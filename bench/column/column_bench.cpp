/*
 * Builds a synthetic runner track from plain boxes and times the engine's frames on it. In the
 * column run a ColumnRunner on the player root moves the root and its pants each update, while a
 * ColumnPant on each pant passes trigger contacts back to it, and a touched loose pant may become
 * a column pant with a ColumnPant of its own. The statics run has no such scripts: it times the
 * first frame, the later frames and a first ray cast separately. Both print their figures to
 * standard output.
 */
#include "bench/column/column_bench.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "bench/column/bench_common.h"
#include "engine/core/reflection.h"
#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"

namespace bench {
namespace {

class ColumnRunner;

// On every column pant: hears the pant's contacts and hands them to the runner.
class ColumnPant final : public engine::Component {
    INDIGO_COMPONENT(ColumnPant)
public:
    engine::Ref<ColumnRunner> runner;
    void onTriggerEnter(engine::Collider& other) override;
};
INDIGO_DEFINE_COMPONENT(ColumnPant)

// On the player root: moves the root and the column, counts contacts, lets loose pants join.
class ColumnRunner final : public engine::Component {
    INDIGO_COMPONENT(ColumnRunner)
public:
    size_t maxColumn = 0;
    std::vector<engine::Ref<engine::SceneObject>> column;
    uint64_t picked = 0, obstacleContacts = 0, poolContacts = 0, joins = 0;

    void onUpdate() override {
        const float dt = engine::Time::deltaTime();
        const double t = engine::Time::time();
        // Position comes from the total time, not from adding steps: 9 units a second, the same
        // speed that runColumn uses to work out the track's length.
        transform().setPosition({0, 0, static_cast<float>(9.0 * t)});
        // At 60 frames a second this is 1/60 * 30 = 0.5, so each follower closes half of its
        // sideways gap per frame. The clamp keeps a long frame from overshooting.
        const float follow = engine::clamp01(dt * 30.0f);
        float prevX = 0, prevZ = 0;
        for (size_t i = 0; i < column.size(); ++i) {
            engine::SceneObject* pant = column[i].get();
            // A pant that no longer exists is skipped without touching prevX and prevZ, so the
            // next one closes up to the last living pant.
            if (!pant) continue;
            engine::Transform& tr = pant->transform();
            engine::Vector3 p = tr.localPosition();
            if (i == 0) {
                // The sine swings to 4.5 but is cut at 3.8, so the lead rests at each edge for a
                // while before it turns back.
                p.x = static_cast<float>(std::clamp(4.5 * std::sin(1.3 * t), -3.8, 3.8));
                p.z = 0;
            } else {
                // prevX is the position the pant ahead was given in this same update, so the loop
                // must run from front to back.
                p.x = engine::lerp(p.x, prevX, follow);
                p.z = prevZ + 1.5f;
            }
            p.y = 0;
            tr.setLocalPosition(p);
            prevX = p.x;
            prevZ = p.z;
        }
    }

    void touched(engine::Collider& other) {
        engine::SceneObject& o = other.sceneObject();
        if (o.compareTag("Obstacle")) {
            ++obstacleContacts;
        } else if (o.compareTag("MudEnter")) {
            ++poolContacts;
        } else if (o.compareTag("Pants")) {
            ++picked;
            // Changing the tag first means a second column pant touching the same box no longer
            // matches "Pants", so it is picked only once. When the column is full the box keeps
            // this tag and stays where it is.
            o.setTag("Picked");
            if (column.size() < maxColumn) join(o);
        }
    }

private:
    void join(engine::SceneObject& pant) {
        ++joins;
        pant.setTag("Column");
        // onUpdate writes local positions, so a joined pant has to be a child of the moving root.
        pant.transform().setParent(&transform(), true);
        auto& body = pant.addComponent<engine::Rigidbody>();
        // Kinematic and without gravity, as for the starting pants: onUpdate alone places the
        // column, not the simulation.
        body.setKinematic(true);
        body.setUseGravity(false);
        // From here on the new pant's own contacts reach the runner too, so the column can grow
        // from any of its members.
        pant.addComponent<ColumnPant>().runner = engine::Ref<ColumnRunner>(this);
        // runColumn reserved room for maxColumn entries and touched() joins only below that, so
        // this never reallocates during the measured loop.
        column.emplace_back(pant);
    }
};
INDIGO_DEFINE_COMPONENT(ColumnRunner)

void ColumnPant::onTriggerEnter(engine::Collider& other) {
    // Defined down here because it needs the complete ColumnRunner. A runner that is gone makes
    // the contact a no-op.
    if (ColumnRunner* r = runner.get()) r->touched(other);
}

engine::SceneObject& addBox(engine::World& world, const char* name, const char* tag, engine::Vector3 position,
                            engine::Vector3 size, engine::SceneObject* parent = nullptr) {
    auto& o = world.createObject(name, parent);
    o.setTag(tag);
    // The position is local, so it is relative to the parent when one is given.
    o.transform().setLocalPosition(position);
    auto& c = o.addComponent<engine::BoxCollider>();
    c.setTrigger(true);
    c.setSize(size);
    return o;
}

const engine::Vector3 kPantSize{0.8f, 1.0f, 0.8f};

engine::AppConfig benchConfig() {
    engine::AppConfig config;
    auto dir = std::filesystem::temp_directory_path() / "indigo-run-bench";
    config.assetsDir = dir / "assets";
    config.dataDir = dir / "data";
    return config;
}

int runColumn(int n, int frames, uint64_t seed) {
    const float dt = 1.0f / 60.0f;
    auto setupStart = Clock::now();
    engine::Application app(benchConfig());
    app.addModule(std::make_unique<engine::PhysicsModule>());
    engine::World& world = app.world();

    auto& root = world.createObject("Player");
    root.setTag("Player");
    auto& runner = root.addComponent<ColumnRunner>();
    // The column can at most double: it starts with n pants and has room for n of the 4n loose
    // ones.
    runner.maxColumn = static_cast<size_t>(2 * n);
    runner.column.reserve(runner.maxColumn);
    for (int i = 0; i < n; ++i) {
        auto& pant = addBox(world, "Pant", "Column", {0, 0, 1.5f * static_cast<float>(i)}, kPantSize, &root);
        auto& body = pant.addComponent<engine::Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        pant.addComponent<ColumnPant>().runner = engine::Ref<ColumnRunner>(&runner);
        runner.column.emplace_back(pant);
    }
    // The far end is the distance the root travels plus the length of the starting column: 100
    // pants and 3000 frames give 450 + 150 = 600.
    const double zLo = 2.0, zHi = 9.0 * frames / 60.0 + 1.5 * n;
    TrackRandom random{seed};
    for (int i = 0; i < 4 * n; ++i) {
        // x is drawn before z, and loose pants before obstacles. Changing the order or number of
        // draws would give another track for the same seed.
        float x = static_cast<float>(random.uniform(-3.5, 3.5)), z = static_cast<float>(random.uniform(zLo, zHi));
        addBox(world, "LoosePant", "Pants", {x, 0, z}, kPantSize);
    }
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(random.uniform(-3.5, 3.5)), z = static_cast<float>(random.uniform(zLo, zHi));
        addBox(world, "Obstacle", "Obstacle", {x, 0, z}, {1, 1, 1});
    }
    for (int k = 0; k < 20; ++k) {
        // Each pool sits in the middle of one of 20 equal stretches. With zHi = 600 a stretch is
        // 29.9 long and the first pool is at 16.95.
        float z = static_cast<float>(zLo + (k + 0.5) * (zHi - zLo) / 20);
        addBox(world, "Pool", "MudEnter", {0, -0.45f, z}, {7, 0.2f, 3});
    }
    auto setupEnd = Clock::now();

    AllocationTrace trace(frames);
    auto loopStart = Clock::now();
    for (int f = 0; f < frames; ++f) {
        // Taken before the frame, so the difference to the next sample belongs to frame f alone.
        trace.sample(runner.joins);
        app.frame(dt);
    }
    auto loopEnd = Clock::now();
    // Closes the last frame's interval; summarize reads this extra sample. The clock has already
    // stopped.
    trace.sample(runner.joins);

    const double wall = seconds(loopStart, loopEnd);
    std::printf("N=%d frames=%d wall_s=%.4f us_per_frame=%.2f picked=%llu obstacle_contacts=%llu\n", n, frames,
                wall, frames ? wall * 1e6 / frames : 0.0, static_cast<unsigned long long>(runner.picked),
                static_cast<unsigned long long>(runner.obstacleContacts));
    std::printf("setup_s=%.4f peak_rss_mb=%.1f colliders=%zu column=%zu pool_contacts=%llu\n",
                seconds(setupStart, setupEnd), peakRssMb(), app.module<engine::PhysicsModule>()->colliderCount(),
                runner.column.size(), static_cast<unsigned long long>(runner.poolContacts));
    const AllocationSummary allocs = summarize(trace, frames);
    std::printf(
        "allocs_loop=%llu joins=%llu allocs_per_join_mean=%.1f allocs_per_join_worst_frame=%.1f "
        "frames_after_last_join=%zu allocs_after_last_join=%llu allocs_last_%zu_frames=%llu\n",
        static_cast<unsigned long long>(allocs.loop), static_cast<unsigned long long>(runner.joins),
        allocs.perJoinMean, allocs.perJoinWorstFrame, allocs.framesAfterLastJoin,
        static_cast<unsigned long long>(allocs.afterLastJoin), allocs.tailFrames,
        static_cast<unsigned long long>(allocs.tail));
    return 0;
}

// A level designer's track: `n` static trigger volumes and one kinematic pant, nothing moving.
int runStatics(int n, int frames) {
    const float dt = 1.0f / 60.0f;
    engine::Application app(benchConfig());
    app.addModule(std::make_unique<engine::PhysicsModule>());
    engine::World& world = app.world();
    auto& pant = addBox(world, "Pant", "Column", {0, 0, 0}, kPantSize);
    auto& body = pant.addComponent<engine::Rigidbody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    for (int i = 0; i < n; ++i) {
        float z = 2.0f + 1.5f * static_cast<float>(i);
        // 37 leaves 2 when divided by 7, so x steps through -3, -1, 1, 3, -2, 0, 2 and repeats,
        // which spreads the boxes over seven lanes without random numbers.
        float x = static_cast<float>((i * 37) % 7) - 3.0f;
        // Every 50th volume, starting with the first, is a wide flat slab instead of a pant-sized
        // box.
        addBox(world, "Static", "Pants", {x, 0, z}, i % 50 == 0 ? engine::Vector3{7, 0.2f, 3} : kPantSize);
    }
    auto t0 = Clock::now();
    // Timed alone, so that one-time work in the first frame does not blur the average of the later
    // ones.
    app.frame(dt);
    auto t1 = Clock::now();
    uint64_t a0 = allocations();
    // Starts at 1 because one frame has already run. With --frames 1 there are no later frames,
    // and the average is printed as 0.
    for (int f = 1; f < frames; ++f) app.frame(dt);
    auto t2 = Clock::now();
    uint64_t a1 = allocations();
    // Bullet takes the volumes in when a ray cast first needs them.
    engine::Hit hit;
    bool found = engine::Physics::raycast({0, 0, -10}, {0, 0, 1}, 1e6f, hit);
    auto t3 = Clock::now();
    std::printf(
        "statics=%d frames=%d first_frame_ms=%.3f later_us_per_frame=%.2f allocs_later=%llu first_raycast_ms=%.3f "
        "hit=%d peak_rss_mb=%.1f\n",
        n, frames, seconds(t0, t1) * 1e3, frames > 1 ? seconds(t1, t2) * 1e6 / (frames - 1) : 0.0,
        static_cast<unsigned long long>(a1 - a0), seconds(t2, t3) * 1e3, found ? 1 : 0, peakRssMb());
    return 0;
}

constexpr const char* kUsage =
    "usage: indigo-run --bench-column N [--frames F] [--seed S]\n"
    "       indigo-run --bench-statics N [--frames F]\n";

}  // namespace

bool runBenchmarkIfAsked(const std::vector<std::string>& args, int& exitCode) {
    if (args.empty() || (args[0] != "--bench-column" && args[0] != "--bench-statics")) return false;
    const bool column = args[0] == "--bench-column";
    BenchArgs a;
    // Only the column run draws random numbers, so only it accepts --seed. After bad arguments the
    // result is still true, since a benchmark was asked for and exitCode already holds 2.
    if (!readBenchArgs(args, column ? 3000 : 600, 1000000, "expected a count from 1 to 1000000 after the benchmark's name",
                       column, kUsage, a, exitCode))
        return true;
    exitCode = column ? runColumn(a.n, a.frames, a.trackSeed) : runStatics(a.n, a.frames);
    return true;
}

}  // namespace bench
