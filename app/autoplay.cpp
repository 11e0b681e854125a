#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/runtime/application.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "framework/managers/level_manager.h"
#include "pants/spray_gate_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace app {

namespace {

constexpr int64_t kFirstTouchFrame = 45;  // after the level's opening moment, as a player would
constexpr float kMaxDragPerSecond = 3.6f;  // screen widths a second: a quick but human finger
constexpr float kReferenceWidth = 1080;    // a person's aim error is in pixels of a screen this wide
constexpr int64_t kTapFrames = 6;          // how long the idle player's one touch is held
constexpr float kLookAhead = 32;           // world units beyond the front of the column
constexpr float kPantHalfWidth = 0.45f;

// The x and z extent of an object's box collider in the world (its position alone when it has none).
struct Extent {
    float x0, x1, z0, z1;
};

// Size and centre are scaled by the object's world scale, and the box is taken as aligned with the
// world axes. The absolute value keeps x0 <= x1 under a mirroring scale: position 2, centre 0.5,
// size 1 and scale -2 give a half width of 1 around x 1, so 0 to 2.
Extent extentOf(const engine::SceneObject& o) {
    const engine::Vector3 p = o.transform().position();
    if (auto* box = o.getComponent<engine::BoxCollider>()) {
        const engine::Vector3 s = o.transform().lossyScale();
        const float hx = std::abs(box->size().x * s.x) / 2, hz = std::abs(box->size().z * s.z) / 2;
        const float cx = p.x + box->center().x * s.x, cz = p.z + box->center().z * s.z;
        return {cx - hx, cx + hx, cz - hz, cz + hz};
    }
    return {p.x, p.x, p.z, p.z};
}

bool isUnder(const engine::SceneObject& o, const engine::SceneObject& root) {
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent())
        if (p == &root) return true;
    return false;
}

uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t nameHash(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

const std::vector<PlayerModel>& playerModels() {
    // name, reaction s, aim error px, drift s, a lapse every s, lapse s, steers
    static const std::vector<PlayerModel> models = {
        {"expert", 0, 0, 0, 0, 0, true},
        {"good", 0.15f, 15, 1.0f, 60, 0.4f, true},
        {"average", 0.3f, 40, 1.0f, 20, 0.8f, true},
        {"novice", 0.5f, 80, 1.0f, 10, 1.2f, true},
        {"idle", 0, 0, 0, 0, 0, false},
    };
    return models;
}

const PlayerModel* findPlayerModel(std::string_view name) {
    for (const PlayerModel& m : playerModels())
        if (name == m.name) return &m;
    return nullptr;
}

std::string playerNames() {
    std::string names;
    for (const PlayerModel& m : playerModels()) names += (names.empty() ? "" : ", ") + std::string(m.name);
    return names;
}

PersonAim::PersonAim(const PlayerModel& model, uint64_t seed)
    : model_(model), state_(seed * 0xD1B54A32D192ED03ull ^ nameHash(model.name)) {
    delay_ = model_.reactionSeconds * (0.8f + 0.4f * uniform());
    reset();
}

void PersonAim::reset() {
    time_ = 0;
    seen_.clear();
    errorPx_ = 0;
    from_ = drawError();
    to_ = drawError();
    legAt_ = 0;
    legLength_ = drawLeg();
    lapseLeft_ = 0;
    nextLapse_ = drawLapseWait();
}

float PersonAim::uniform() { return static_cast<float>(splitmix(state_) >> 40) * (1.0f / 16777216.0f); }

float PersonAim::gauss() {
    // Box-Muller; the first draw is kept off 0 so that its logarithm is finite.
    const float u = 1.0f - uniform(), v = uniform();
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

// The error eases from one drawn value to the next; easing between two independent draws narrows
// their spread to 0.862 of it on average over a leg, which the draws make up for.
float PersonAim::drawError() { return model_.aimNoisePx > 0 ? model_.aimNoisePx / 0.862f * gauss() : 0; }

float PersonAim::drawLeg() { return std::max(0.05f, model_.driftSeconds) * (0.5f + uniform()); }

float PersonAim::drawLapseWait() {
    if (model_.lapseEverySeconds <= 0) return 1e30f;
    return -model_.lapseEverySeconds * std::log(1.0f - uniform());  // waits of a steady rate
}

float PersonAim::aim(float expertX, float dt, float unitsPerPixel) {
    time_ += dt;
    seen_.push_back({time_, expertX});
    while (seen_.size() > 1 && seen_[1].time <= time_ - delay_ + 1e-6f) seen_.pop_front();
    // Draws happen per leg and per lapse, never per frame: the same person at any frame rate.
    if (model_.aimNoisePx > 0) {
        legAt_ += dt;
        while (legAt_ >= legLength_) {
            legAt_ -= legLength_;
            from_ = to_;
            to_ = drawError();
            legLength_ = drawLeg();
        }
        const float t = legAt_ / legLength_, w = t * t * (3 - 2 * t);
        errorPx_ = from_ + (to_ - from_) * w;
    }
    if (lapseLeft_ > 0) lapseLeft_ -= dt;
    nextLapse_ -= dt;
    if (nextLapse_ <= 0) {
        lapseLeft_ = model_.lapseSeconds * (0.7f + 0.6f * uniform());
        nextLapse_ = lapseLeft_ + drawLapseWait();
    }
    return seen_.front().x + errorPx_ * unitsPerPixel;
}

AutoPlayer::AutoPlayer(uint64_t seed, const PlayerModel& model)
    : random_(static_cast<std::mt19937::result_type>(seed * 2654435761u + 1)), person_(model, seed) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); };
    greed_ = uniform(0.6f, 1.4f);
    reactionFrames_ = static_cast<int>(uniform(0, 9));
    aimSpread_ = uniform(0, 0.3f);
    firstTouchFrame_ = kFirstTouchFrame + static_cast<int64_t>(uniform(0, 60));
}

void AutoPlayer::addEvents(engine::Application& app, int64_t, std::vector<engine::InputEvent>& events) {
    // A new scene: start over, finger up.
    const uint64_t serial = app.sceneSerial();
    if (serial != sceneSerial_) {
        sceneSerial_ = serial;
        sceneFrame_ = 0;
        tappedAt_ = -1000;
        held_ = false;
        haveLast_ = false;
        lanes_.clear();
        aimUntil_ = 0;
        person_.reset();
        touchedOnce_ = false;
        liftAt_ = -1;
    }
    ++sceneFrame_;
    const engine::Vector2 screen = app.input().screenSize();

    auto* level = Reusable::LevelManager::Instance.get();
    if (level && (level->levelCompleted || level->gameOver)) {
        if (held_) {
            events.push_back({engine::InputEvent::Kind::PointerUp, pointer_, {}});
            held_ = false;
        }
        tapButton(app, screen, level->levelCompleted ? "LoadNextLevel" : "RestartLevel", events);
        return;
    }
    engine::SceneObject* tagged = app.world().findWithTag("GameManager");
    GameManager* gm = tagged ? tagged->getComponent<GameManager>() : nullptr;
    if (!gm || sceneFrame_ < firstTouchFrame_) return;
    if (person_.model().steers) steer(app, *gm, screen, events);
    else touchOnce(screen, events);
}

void AutoPlayer::touchOnce(engine::Vector2 screen, std::vector<engine::InputEvent>& events) {
    if (!touchedOnce_) {
        pointer_ = {screen.x * 0.5f, screen.y * 0.3f};
        events.push_back({engine::InputEvent::Kind::PointerDown, pointer_, {}});
        held_ = true;
        touchedOnce_ = true;
        liftAt_ = sceneFrame_ + kTapFrames;
    } else if (held_ && sceneFrame_ >= liftAt_) {
        events.push_back({engine::InputEvent::Kind::PointerUp, pointer_, {}});
        held_ = false;
    }
}

// Taps the first usable button that binds the operation and has its centre on the screen. When
// none is found tappedAt_ stays as it was, so the search is repeated on the next frame.
bool AutoPlayer::tapButton(engine::Application& app, engine::Vector2 screen, const char* operation,
                           std::vector<engine::InputEvent>& events) {
    // One tap a second at most: a panel that opens with an animation hides its button a while.
    if (sceneFrame_ - tappedAt_ < 60) return false;
    for (engine::Button* b : app.world().findObjectsOfType<engine::Button>()) {
        if (!b->isActiveAndEnabled() || !b->interactable) continue;
        bool binds = false;
        for (const auto& binding : b->onClick) binds = binds || binding.operation == operation;
        for (const auto& binding : b->onPointerUp) binds = binds || binding.operation == operation;
        if (!binds) continue;
        auto* rect = b->sceneObject().getComponent<engine::UiRect>();
        if (!rect) continue;
        const auto corners = rect->worldCorners();
        engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
        events.push_back({engine::InputEvent::Kind::PointerDown, centre, {}});
        events.push_back({engine::InputEvent::Kind::PointerUp, centre, {}});
        pointer_ = centre;
        tappedAt_ = sceneFrame_;
        return true;
    }
    return false;
}

float AutoPlayer::chooseLane(engine::Application& app, GameManager& gm, engine::SceneObject& lead) const {
    PlayerScript* player = gm.playerScript();
    engine::SceneObject* root = gm.PlayerParent.get();
    const float leadZ = lead.transform().position().z;
    float frontZ = leadZ;
    if (player)
        for (auto& p : player->pants)
            if (p) frontZ = std::max(frontZ, p->transform().position().z);
    const float rootX = root ? root->transform().position().x : 0;
    const float lo = rootX + gm.minClamp, hi = rootX + gm.maxClamp;
    const float current = lead.transform().position().x;

    // Distance weight: nearer things matter more; things behind the lead pant no longer matter.
    auto weight = [&](const Extent& e) -> float {
        if (e.z1 < leadZ - 0.5f || e.z0 > frontZ + kLookAhead) return 0;
        return 1.0f / (1.0f + std::max(0.0f, e.z0 - frontZ) / 12.0f);
    };
    struct Item {
        Extent e;
        float w;
        enum Kind { Pant, Gate, Obstacle, Drop } kind;
    };
    std::vector<Item> items;
    auto collect = [&](const char* tag, Item::Kind kind) {
        for (engine::SceneObject* o : app.world().findAllWithTag(tag)) {
            if (!o->activeInHierarchy() || (root && isUnder(*o, *root))) continue;
            Extent e = extentOf(*o);
            if (float w = weight(e); w > 0) items.push_back({e, w, kind});
        }
    };
    collect("Pants", Item::Pant);
    collect("Obstacle", Item::Obstacle);
    collect("Fall", Item::Drop);
    for (SprayGateScript* g : app.world().findObjectsOfType<SprayGateScript>()) {
        Extent e = extentOf(g->sceneObject());
        if (float w = weight(e); w > 0) items.push_back({e, w, Item::Gate});
    }

    float best = std::clamp(current, lo, hi), bestScore = -1e30f;
    for (float x = lo; x <= hi + 1e-4f; x += 0.1f) {
        float score = -0.3f * std::abs(x - current);
        for (const Item& it : items) {
            const float cx = (it.e.x0 + it.e.x1) / 2;
            const bool inside = x + kPantHalfWidth > it.e.x0 && x - kPantHalfWidth < it.e.x1;
            // Keep clear of a barrier or a gap at x; and one beside the column (the front is past it, the
            // rest to come) must not lie on the way there either: the pants still before it would sweep it.
            const bool alongside = it.e.z0 <= frontZ;
            auto blocked = [&](float margin) {
                if (x + kPantHalfWidth + margin > it.e.x0 && x - kPantHalfWidth - margin < it.e.x1) return true;
                // (A column already over it gets out by the nearest way, which the first test leaves open.)
                const bool over = current + kPantHalfWidth > it.e.x0 && current - kPantHalfWidth < it.e.x1;
                return alongside && !over && std::max(x, current) + kPantHalfWidth > it.e.x0 &&
                       std::min(x, current) - kPantHalfWidth < it.e.x1;
            };
            switch (it.kind) {
                case Item::Pant: score += greed_ * 10 * it.w * std::exp(-(x - cx) * (x - cx) / 0.8f); break;
                case Item::Gate: score += inside ? greed_ * 6 * it.w : 0; break;
                case Item::Obstacle: score -= blocked(0.35f) ? 80 * it.w : 0; break;
                case Item::Drop: score -= blocked(0.4f) ? 300 * it.w : 0; break;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

void AutoPlayer::steer(engine::Application& app, GameManager& gm, engine::Vector2 screen,
                       std::vector<engine::InputEvent>& events) {
    const engine::Vector2 home{screen.x * 0.5f, screen.y * 0.3f};
    if (!held_) {
        pointer_ = home;
        events.push_back({engine::InputEvent::Kind::PointerDown, pointer_, {}});
        held_ = true;
        haveLast_ = false;
        return;
    }
    engine::SceneObject* lead = gm.firstPant.get();
    if (!gm.isGameStarted || gm.isPassedFinishLine || !lead) return;

    // How far did the lead pant go for the pixels dragged last frame? (Only an unclamped move tells.)
    const float leadX = lead->transform().position().x;
    if (haveLast_ && std::abs(lastDragPx_) > 2) {
        const float moved = leadX - lastLeadX_;
        const float response = moved / lastDragPx_;
        if (response > 0.001f && response < 0.5f) unitsPerPixel_ = 0.7f * unitsPerPixel_ + 0.3f * response;
    }

    // The lane it steers to is the one it chose a moment ago, and its aim wanders a little.
    lanes_.push_back(chooseLane(app, gm, *lead));
    while (static_cast<int>(lanes_.size()) > reactionFrames_ + 1) lanes_.pop_front();
    if (sceneFrame_ >= aimUntil_) {
        aimOffset_ = std::uniform_real_distribution<float>(-aimSpread_, aimSpread_)(random_);
        aimUntil_ = sceneFrame_ + 20 + static_cast<int64_t>(random_() % 40);
    }
    engine::SceneObject* root = gm.PlayerParent.get();
    const float rootX = root ? root->transform().position().x : 0;
    const float lo = rootX + gm.minClamp, hi = rootX + gm.maxClamp;
    expertX_ = std::clamp(lanes_.front() + aimOffset_, lo, hi);
    const float dt = app.deltaTime();
    // The person's error is in pixels of a 1080-wide screen; the drag's response is per pixel of this one.
    targetX_ = std::clamp(person_.aim(expertX_, dt, unitsPerPixel_ * screen.x / kReferenceWidth), lo, hi);
    if (person_.inLapse()) {  // the finger rests where it is
        haveLast_ = false;
        return;
    }
    float dragPx = (targetX_ - leadX) / unitsPerPixel_;
    const float limit = kMaxDragPerSecond * dt * screen.x;
    dragPx = std::clamp(dragPx, -limit, limit);
    if (std::abs(dragPx) < 0.5f) dragPx = 0;

    // Out of room on the screen: lift the finger and put it down again at the middle.
    const float nextX = pointer_.x + dragPx;
    if (nextX < screen.x * 0.03f || nextX > screen.x * 0.97f) {
        events.push_back({engine::InputEvent::Kind::PointerUp, pointer_, {}});
        held_ = false;
        haveLast_ = false;
        return;
    }
    if (dragPx != 0) {
        pointer_.x = nextX;
        events.push_back({engine::InputEvent::Kind::PointerMove, pointer_, {}});
    }
    lastLeadX_ = leadX;
    lastDragPx_ = dragPx;
    haveLast_ = true;
}

}  // namespace app
