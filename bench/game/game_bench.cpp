/*
 * Plays the column benchmark's track with the game's own scripts and assets and times the frames.
 * Set-up registers the game's types, builds the manager, player, column and track, runs one
 * untimed frame and then sends a touch to start from. BenchSteering moves the lead pant during
 * each frame. The scripts report no counts here, so between frames the loop compares the player's
 * current pants with those of the frame before to find joins and pool entries, and feeds the joins
 * to the allocation trace.
 */
#include "bench/game/game_bench.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include "bench/column/bench_common.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/io/asset_database.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/runtime/application.h"
#include "engine/runtime/game.h"
#include "engine/ui/text.h"
#include "framework/actions/game_flow_actions.h"
#include "game/game_types.h"
#include "pants/pant_script.h"
#include "pants/pool_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace bench {
namespace {

// Stands in for the finger: puts the lead pant where --bench-column's lead goes, inside the bounds.
class BenchSteering final : public engine::Component {
    INDIGO_COMPONENT(BenchSteering)
public:
    engine::Ref<GameManager> manager;
    void onUpdate() override {
        GameManager* gm = manager.get();
        engine::SceneObject* lead = gm ? gm->firstPant.get() : nullptr;
        // Does nothing while the manager or its first pant is missing.
        if (!lead) return;
        engine::Vector3 p = lead->transform().localPosition();
        // Same curve as the column benchmark's lead, but the limits are the manager's own instead
        // of a fixed 3.8.
        p.x = engine::clamp(4.5f * std::sin(1.3f * static_cast<float>(engine::Time::time())), gm->minClamp, gm->maxClamp);
        lead->transform().setLocalPosition(p);
    }
    static void reflect(engine::Reflector<BenchSteering>&) {}
};
INDIGO_DEFINE_COMPONENT(BenchSteering)

engine::SceneObject& copyOf(engine::Application& app, const char* name, engine::Vector3 position,
                            engine::SceneObject* parent = nullptr) {
    std::string error;
    engine::SceneObject* prototype = app.assets().templateRoot(name, error);
    // Without the template there is no workload to measure, so the whole process ends with code 1
    // after printing the reason.
    if (!prototype) {
        std::fprintf(stderr, "indigo-run --bench-game: %s\n", error.c_str());
        std::exit(1);
    }
    engine::SceneObject& o = engine::instantiate(*prototype, position);
    if (parent) o.transform().setParent(&parent->transform(), true);
    return o;
}

int runGame(int n, int frames, uint64_t seed) {
    const float dt = 1.0f / 60.0f;
    auto setupStart = Clock::now();
    game::registerGameTypes();
    engine::TypeRegistry::instance().add<BenchSteering>();
    engine::AppConfig config;
    // The real asset folder, unlike the column benchmark's temporary one, because the pants,
    // obstacles and pools are copied from its templates.
    config.assetsDir = INDIGO_SOURCE_ASSETS;
    config.dataDir = std::filesystem::temp_directory_path() / "indigo-run-bench" / "data";
    engine::Application app(config);
    app.addModule(std::make_unique<engine::PhysicsModule>());
    engine::World& world = app.world();

    world.createObject("GameFlow").addComponent<Reusable::GameFlowActions>();
    auto& gmObject = world.createObject("GameManager");
    gmObject.setTag("GameManager");
    auto& gm = gmObject.addComponent<GameManager>();
    gmObject.addComponent<BenchSteering>().manager = engine::Ref<GameManager>(gm);
    // Must agree with the 9.0 in zHi below, or the track would be too long or too short for the
    // distance run.
    gm.forwardSpeed = 9;

    auto& root = world.createObject("Player");
    gm.PlayerParent = engine::Ref<engine::SceneObject>(root);
    auto& player = root.addComponent<PlayerScript>();
    std::string error;
    player.CollectedTotalMoneyCanvasPrefab =
        engine::Ref<engine::SceneObject>(app.assets().templateRoot("collection-label", error));
    for (int i = 0; i < n; ++i)
        player.pants.emplace_back(copyOf(app, "pant", {0, 0, 1.5f * static_cast<float>(i)}, &root));
    auto& holder = world.createObject("MoneyLabel", &root);
    auto& label = world.createObject("Label", &world.createObject("Canvas", &holder));
    label.addComponent<engine::Text>().setText("$0");
    gm.moneyText = engine::Ref<engine::SceneObject>(label);

    // The track: the same generator and draws as --bench-column's loose pants, obstacles and pools (here mud and water in turn, each
    // an entry and an exit volume), on a road that blasted pants land on.
    const double zLo = 2.0, zHi = 9.0 * frames / 60.0 + 1.5 * n;
    TrackRandom random{seed};
    for (int i = 0; i < 4 * n; ++i) {
        // The draws follow the column benchmark's order, x then z and pants before obstacles, so
        // one seed places both tracks alike.
        float x = static_cast<float>(random.uniform(-3.5, 3.5)), z = static_cast<float>(random.uniform(zLo, zHi));
        copyOf(app, "pant", {x, 0, z});
    }
    std::vector<engine::Ref<engine::Collider>> obstacles;
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(random.uniform(-3.5, 3.5)), z = static_cast<float>(random.uniform(zLo, zHi));
        // The colliders are kept because their enabled state is what tells, after the run, which
        // obstacles were hit.
        obstacles.emplace_back(copyOf(app, "obstacle", {x, 0, z}).getComponent<engine::BoxCollider>());
    }
    for (int k = 0; k < 20; ++k) {
        float z = static_cast<float>(zLo + (k + 0.5) * (zHi - zLo) / 20);
        // Even k gives mud and odd k water, so there are ten of each, starting with mud.
        copyOf(app, k % 2 ? "water-pool" : "mud-pool", {0, 0, z});
    }
    auto& road = world.createObject("Road");
    // The box is centred here and is zHi + 40 long, so it reaches from -20 to zHi + 20, beyond
    // both ends of the track. One unit thick around y = -1, its top lies at -0.5.
    road.transform().setPosition({0, -1, static_cast<float>(zHi / 2)});
    road.addComponent<engine::BoxCollider>().setSize({12, 1, static_cast<float>(zHi + 40)});

    app.frame(dt);  // set-up: every component starts
    // Press and release come after the first frame, when the components have started.
    gm.TouchDown();
    gm.TouchUp();
    auto setupEnd = Clock::now();

    // What the frames did, counted between frames (outside the timing): joins to the column and pool
    // entries of column pants.
    std::unordered_set<uint32_t> inColumn, inPool;
    // The starting pants are entered beforehand; otherwise the first frame would count all of them
    // as joins.
    for (auto& p : player.pants) inColumn.insert(p.handle().index);
    uint64_t joins = 0, poolContacts = 0;
    AllocationTrace trace(frames);
    std::unordered_set<uint32_t> now, pooled;
    double wall = 0;
    for (int f = 0; f < frames; ++f) {
        trace.sample(joins);
        // The clock runs around the frame call only, so the set comparisons below add nothing to
        // the wall time.
        auto t0 = Clock::now();
        app.frame(dt);
        wall += seconds(t0, Clock::now());
        now.clear();
        pooled.clear();
        for (auto& ref : player.pants) {
            engine::SceneObject* p = ref.get();
            // References to destroyed pants stay out of the set and are not counted.
            if (!p) continue;
            now.insert(ref.handle().index);
            // In the column now but not one frame earlier means a join. A pant that left and came
            // back would count again.
            if (!inColumn.count(ref.handle().index)) ++joins;
            auto* pant = p->getComponent<PantScript>();
            if (pant && (pant->isEnteredMud || pant->isEnteredWater)) {
                pooled.insert(ref.handle().index);
                // Counts the change from outside to inside: a pant whose flag stays set for 50
                // frames adds one contact, not 50.
                if (!inPool.count(ref.handle().index)) ++poolContacts;
            }
        }
        // This frame's sets become the previous ones. The old sets land in now and pooled, which
        // are cleared before they are filled again.
        std::swap(inColumn, now);
        std::swap(inPool, pooled);
    }
    // The sample after the last frame, needed by summarize for that frame's difference.
    trace.sample(joins);
    uint64_t obstacleHits = 0;
    // An obstacle counts as hit when its collider still exists but is disabled, so each adds at
    // most one, whereas the column benchmark counts every contact.
    for (auto& c : obstacles) obstacleHits += c && !c->enabled();

    // picked shows the joins here, since a pant is noticed only once it is in the player's list.
    std::printf("N=%d frames=%d wall_s=%.4f us_per_frame=%.2f picked=%llu obstacle_contacts=%llu\n", n, frames, wall,
                frames ? wall * 1e6 / frames : 0.0, static_cast<unsigned long long>(joins),
                static_cast<unsigned long long>(obstacleHits));
    std::printf("setup_s=%.4f peak_rss_mb=%.1f colliders=%zu column=%zu pool_contacts=%llu\n",
                seconds(setupStart, setupEnd), peakRssMb(), app.module<engine::PhysicsModule>()->colliderCount(),
                player.pants.size(), static_cast<unsigned long long>(poolContacts));
    const AllocationSummary allocs = summarize(trace, frames);
    std::printf(
        "allocs_loop=%llu joins=%llu allocs_per_join_mean=%.1f allocs_per_join_worst_frame=%.1f "
        "steady_frames=%zu allocs_steady=%llu\n",
        static_cast<unsigned long long>(allocs.loop), static_cast<unsigned long long>(joins), allocs.perJoinMean,
        allocs.perJoinWorstFrame, allocs.framesAfterLastJoin, static_cast<unsigned long long>(allocs.afterLastJoin));
    std::printf("total_cash=%d\n", gm.totalCash);
    return 0;
}

constexpr const char* kUsage = "usage: indigo-run --bench-game N [--frames F] [--seed S]\n";

}  // namespace

bool runGameBenchmarkIfAsked(const std::vector<std::string>& args, int& exitCode) {
    // Other arguments leave exitCode untouched, so the caller can go on to read them itself.
    if (args.empty() || args[0] != "--bench-game") return false;
    BenchArgs a;
    if (!readBenchArgs(args, 3000, 100000, "expected a count from 1 to 100000 after --bench-game", true, kUsage, a,
                       exitCode))
        return true;
    // Reached only with good arguments; bad ones have returned true above with exitCode 2.
    exitCode = runGame(a.n, a.frames, a.trackSeed);
    return true;
}

}  // namespace bench
