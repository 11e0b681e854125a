#include "bench/game/game_bench.h"

#include <LinearMath/btAlignedAllocator.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include "bench/column/alloc_count.h"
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

std::atomic<uint64_t> g_bulletAllocations{0};
void* bulletAlloc(size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void bulletFree(void* p) { std::free(p); }
uint64_t allocations() { return allocationCount() + g_bulletAllocations.load(std::memory_order_relaxed); }

// The same generator and draws as --bench-column, so that a seed lays out the same track.
struct TrackRandom {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) * 0x1.0p-53; }
};

// Stands in for the finger: puts the lead pant where --bench-column's lead goes, inside the bounds.
class BenchSteering final : public engine::Component {
    INDIGO_COMPONENT(BenchSteering)
public:
    engine::Ref<GameManager> manager;
    void onUpdate() override {
        GameManager* gm = manager.get();
        engine::SceneObject* lead = gm ? gm->firstPant.get() : nullptr;
        if (!lead) return;
        engine::Vector3 p = lead->transform().localPosition();
        p.x = engine::clamp(4.5f * std::sin(1.3f * static_cast<float>(engine::Time::time())), gm->minClamp, gm->maxClamp);
        lead->transform().setLocalPosition(p);
    }
    static void reflect(engine::Reflector<BenchSteering>&) {}
};
INDIGO_DEFINE_COMPONENT(BenchSteering)

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

engine::SceneObject& copyOf(engine::Application& app, const char* name, engine::Vector3 position,
                            engine::SceneObject* parent = nullptr) {
    std::string error;
    engine::SceneObject* prototype = app.assets().templateRoot(name, error);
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

    // The track: --bench-column's loose pants, obstacles and pools (here mud and water in turn, each
    // an entry and an exit volume), on a road that blasted pants land on.
    const double zLo = 2.0, zHi = 9.0 * frames / 60.0 + 1.5 * n;
    TrackRandom random{seed};
    for (int i = 0; i < 4 * n; ++i) {
        float x = static_cast<float>(random.uniform(-3.5, 3.5)), z = static_cast<float>(random.uniform(zLo, zHi));
        copyOf(app, "pant", {x, 0, z});
    }
    std::vector<engine::Ref<engine::Collider>> obstacles;
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(random.uniform(-3.5, 3.5)), z = static_cast<float>(random.uniform(zLo, zHi));
        obstacles.emplace_back(copyOf(app, "obstacle", {x, 0, z}).getComponent<engine::BoxCollider>());
    }
    for (int k = 0; k < 20; ++k) {
        float z = static_cast<float>(zLo + (k + 0.5) * (zHi - zLo) / 20);
        copyOf(app, k % 2 ? "water-pool" : "mud-pool", {0, 0, z});
    }
    auto& road = world.createObject("Road");
    road.transform().setPosition({0, -1, static_cast<float>(zHi / 2)});
    road.addComponent<engine::BoxCollider>().setSize({12, 1, static_cast<float>(zHi + 40)});

    app.frame(dt);  // set-up: every component starts
    gm.TouchDown();
    gm.TouchUp();
    auto setupEnd = Clock::now();

    // What the frames did, counted between frames (outside the timing): joins to the column and pool
    // entries of column pants.
    std::unordered_set<uint32_t> inColumn, inPool;
    for (auto& p : player.pants) inColumn.insert(p.handle().index);
    uint64_t joins = 0, poolContacts = 0;
    std::vector<uint64_t> allocsAtFrame, joinsAtFrame;
    allocsAtFrame.reserve(static_cast<size_t>(frames) + 1);
    joinsAtFrame.reserve(static_cast<size_t>(frames) + 1);
    std::unordered_set<uint32_t> now, pooled;
    double wall = 0;
    for (int f = 0; f < frames; ++f) {
        allocsAtFrame.push_back(allocations());
        joinsAtFrame.push_back(joins);
        auto t0 = Clock::now();
        app.frame(dt);
        wall += seconds(t0, Clock::now());
        now.clear();
        pooled.clear();
        for (auto& ref : player.pants) {
            engine::SceneObject* p = ref.get();
            if (!p) continue;
            now.insert(ref.handle().index);
            if (!inColumn.count(ref.handle().index)) ++joins;
            auto* pant = p->getComponent<PantScript>();
            if (pant && (pant->isEnteredMud || pant->isEnteredWater)) {
                pooled.insert(ref.handle().index);
                if (!inPool.count(ref.handle().index)) ++poolContacts;
            }
        }
        std::swap(inColumn, now);
        std::swap(inPool, pooled);
    }
    allocsAtFrame.push_back(allocations());
    joinsAtFrame.push_back(joins);
    uint64_t obstacleHits = 0;
    for (auto& c : obstacles) obstacleHits += c && !c->enabled();

    std::printf("N=%d frames=%d wall_s=%.4f us_per_frame=%.2f picked=%llu obstacle_contacts=%llu\n", n, frames, wall,
                frames ? wall * 1e6 / frames : 0.0, static_cast<unsigned long long>(joins),
                static_cast<unsigned long long>(obstacleHits));
    std::printf("setup_s=%.4f peak_rss_mb=%.1f colliders=%zu column=%zu pool_contacts=%llu\n",
                seconds(setupStart, setupEnd), peakRssMb(), app.module<engine::PhysicsModule>()->colliderCount(),
                player.pants.size(), static_cast<unsigned long long>(poolContacts));
    size_t lastJoinFrame = 0;
    double worstPerJoin = 0;
    uint64_t withJoins = 0;
    for (size_t f = 0; f < static_cast<size_t>(frames); ++f) {
        uint64_t j = joinsAtFrame[f + 1] - joinsAtFrame[f];
        if (!j) continue;
        lastJoinFrame = f + 1;
        uint64_t a = allocsAtFrame[f + 1] - allocsAtFrame[f];
        withJoins += a;
        worstPerJoin = std::max(worstPerJoin, static_cast<double>(a) / static_cast<double>(j));
    }
    const uint64_t loopAllocs = allocsAtFrame.back() - allocsAtFrame.front();
    const uint64_t steadyAllocs = allocsAtFrame.back() - allocsAtFrame[lastJoinFrame];
    std::printf(
        "allocs_loop=%llu joins=%llu allocs_per_join_mean=%.1f allocs_per_join_worst_frame=%.1f "
        "steady_frames=%zu allocs_steady=%llu\n",
        static_cast<unsigned long long>(loopAllocs), static_cast<unsigned long long>(joins),
        joins ? static_cast<double>(withJoins) / static_cast<double>(joins) : 0.0, worstPerJoin,
        static_cast<size_t>(frames) - lastJoinFrame, static_cast<unsigned long long>(steadyAllocs));
    std::printf("total_cash=%d\n", gm.totalCash);
    return 0;
}

bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

constexpr const char* kUsage = "usage: indigo-run --bench-game N [--frames F] [--seed S]\n";

}  // namespace

bool runGameBenchmarkIfAsked(const std::vector<std::string>& args, int& exitCode) {
    if (args.empty() || args[0] != "--bench-game") return false;
    int n = 0, frames = 3000, seed = -1;
    auto bad = [&](const char* why) {
        std::fprintf(stderr, "indigo-run: %s\n%s", why, kUsage);
        exitCode = 2;
        return true;
    };
    if (args.size() < 2 || !parseInt(args[1], n) || n < 1 || n > 100000)
        return bad("expected a count from 1 to 100000 after --bench-game");
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return bad("an option without its value");
        if (args[i] == "--frames") {
            if (!parseInt(args[i + 1], frames) || frames < 1) return bad("--frames expects a number above 0");
        } else if (args[i] == "--seed") {
            if (!parseInt(args[i + 1], seed) || seed < 0) return bad("--seed expects a non-negative integer");
        } else {
            return bad("unknown benchmark option");
        }
    }
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    engine::Log::setEcho(false);
    uint64_t trackSeed = seed >= 0 ? static_cast<uint64_t>(seed) : 0x5eed0000ull + static_cast<uint64_t>(n);
    exitCode = runGame(n, frames, trackSeed);
    return true;
}

}  // namespace bench
