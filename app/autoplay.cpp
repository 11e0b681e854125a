/*
 * Turns the state of the running scene into pointer events, one addEvents call per frame. A call
 * first clears the per-scene state if the scene-load count has changed, then either taps a button
 * of a finished level or, once the first-touch frame is reached, steers. Steering puts the finger
 * down, asks chooseLane where to go, and converts the remaining distance to pixels through
 * unitsPerPixel_, which it corrects from the effect of the previous drag. held_ and pointer_ carry
 * the finger from frame to frame, so code that lifts it must clear held_ too.
 */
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
constexpr float kMaxDragPx = 0.06f;        // of the screen width per frame: a quick but human finger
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

}  // namespace

// All draws come from one generator, so their order is part of what a seed means: adding or moving
// a draw changes how existing seeds play.
AutoPlayer::AutoPlayer(uint64_t seed) : random_(static_cast<std::mt19937::result_type>(seed * 2654435761u + 1)) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); };
    greed_ = uniform(0.6f, 1.4f);
    // The cast drops the fraction: a draw of 8.7 gives 8 frames.
    reactionFrames_ = static_cast<int>(uniform(0, 9));
    aimSpread_ = uniform(0, 0.3f);
    firstTouchFrame_ = kFirstTouchFrame + static_cast<int64_t>(uniform(0, 60));
}

void AutoPlayer::addEvents(engine::Application& app, int64_t, std::vector<engine::InputEvent>& events) {
    // A new scene: start over, finger up.
    const uint64_t serial = app.sceneLoads().total();
    if (serial != sceneSerial_) {
        sceneSerial_ = serial;
        sceneFrame_ = 0;
        // sceneFrame_ restarts at 0, so a tap time kept from the old scene would block taps for a
        // long while; -1000 allows one at once. unitsPerPixel_ is not reset, so the learnt drag
        // response carries over.
        tappedAt_ = -1000;
        held_ = false;
        haveLast_ = false;
        lanes_.clear();
        aimUntil_ = 0;
    }
    ++sceneFrame_;
    const engine::Vector2 screen = app.input().screenSize();

    auto* level = Reusable::LevelManager::Instance.get();
    if (level && (level->levelCompleted || level->gameOver)) {
        // The steering finger is lifted first, so that the tap begins with a PointerDown of its
        // own.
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
    steer(app, *gm, screen, events);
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

// Scores lanes 0.1 apart between the steering bounds and returns the best one. It draws no random
// numbers and changes no state; delay and inaccuracy are added in steer.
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
        // An item whose near edge is level with the front pant weighs 1, one 12 units further 0.5,
        // and one more than 32 units ahead is dropped.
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
            // Objects under PlayerParent are skipped, so that pants already in the column do not
            // attract it to itself.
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
    // The small tolerance keeps the last lane when repeated adding of 0.1 lands just above hi.
    for (float x = lo; x <= hi + 1e-4f; x += 0.1f) {
        // Moving costs 0.3 per unit, so with nothing ahead the lane nearest the current position
        // wins. On equal scores the lower x is kept.
        float score = -0.3f * std::abs(x - current);
        for (const Item& it : items) {
            const float cx = (it.e.x0 + it.e.x1) / 2;
            const bool inside = x + kPantHalfWidth > it.e.x0 && x - kPantHalfWidth < it.e.x1;
            switch (it.kind) {
                // The pull fades smoothly with distance from the pant's centre: at weight 1 and
                // greed 1 it is 10 on the centre and about 2.9 one unit away. A gate instead pays
                // the same wherever the pant overlaps it.
                case Item::Pant: score += greed_ * 10 * it.w * std::exp(-(x - cx) * (x - cx) / 0.8f); break;
                case Item::Gate: score += inside ? greed_ * 6 * it.w : 0; break;
                case Item::Obstacle:
                    // The margin adds up to 0.8 on each side, so an obstacle from x 1 to 2 counts
                    // against lanes between 0.2 and 2.8.
                    score -= (x + kPantHalfWidth + 0.35f > it.e.x0 && x - kPantHalfWidth - 0.35f < it.e.x1) ? 80 * it.w : 0;
                    break;
                case Item::Drop:
                    // Unlike the obstacle's, this penalty is not weighted by distance: a drop at
                    // the far end of the look-ahead costs as much as one right in front.
                    score -= (x + kPantHalfWidth + 0.4f > it.e.x0 && x - kPantHalfWidth - 0.4f < it.e.x1) ? 300 : 0;
                    break;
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
    // The finger goes down before this test, so it is already held when isGameStarted becomes
    // true.
    if (!gm.isGameStarted || gm.isPassedFinishLine || !lead) return;

    // How far did the lead pant go for the pixels dragged last frame? (Only an unclamped move tells.)
    const float leadX = lead->transform().position().x;
    if (haveLast_ && std::abs(lastDragPx_) > 2) {
        const float moved = leadX - lastLeadX_;
        const float response = moved / lastDragPx_;
        // The bounds reject a lead that stood still or moved against the drag, and keep
        // unitsPerPixel_ above zero for the division below. Moving 0.3 units for 10 pixels is a
        // response of 0.03, which takes 0.02 to 0.023.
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
    // The front is the oldest lane kept: with reactionFrames_ 3 the queue holds up to four.
    // Clamping comes last because the aim offset can push a lane at the edge out of bounds.
    targetX_ = std::clamp(lanes_.front() + aimOffset_, rootX + gm.minClamp, rootX + gm.maxClamp);
    // One unit to go at 0.02 units per pixel asks for 50 pixels; a screen 720 wide allows 43.2 in
    // a frame.
    float dragPx = (targetX_ - leadX) / unitsPerPixel_;
    const float limit = kMaxDragPx * screen.x;
    dragPx = std::clamp(dragPx, -limit, limit);
    if (std::abs(dragPx) < 0.5f) dragPx = 0;

    // Out of room on the screen: lift the finger and put it down again at the middle.
    const float nextX = pointer_.x + dragPx;
    if (nextX < screen.x * 0.03f || nextX > screen.x * 0.97f) {
        events.push_back({engine::InputEvent::Kind::PointerUp, pointer_, {}});
        held_ = false;
        // The jump back to the middle is not a drag, so it must not be measured as one.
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
