#include "runner/player_script.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/load_check.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "pants/pant_script.h"
#include "engine/vcam/virtual_camera.h"
#include "runner/camera_follow.h"
#include "runner/game_manager.h"
#include "runner/money_follow_text.h"

INDIGO_DEFINE_COMPONENT(PlayerScript)

engine::Ref<engine::SceneObject> PlayerScript::lastMult;

namespace {

// The text label of a collection or pop label: on its child 0.
engine::Text* labelText(engine::SceneObject* label) {
    engine::SceneObject* c = label ? label->child(0) : nullptr;
    return c ? c->getComponent<engine::Text>() : nullptr;
}

// The blast that throws an obstacle: at its position + (0, -2, -2), force 10, radius 5, upward 1.
constexpr engine::Vector3 kObstacleBlastOffset{0, -2, -2};
constexpr float kObstacleBlastForce = 10, kObstacleBlastRadius = 5, kObstacleBlastUpwards = 1;
// The knock that carries a thrown obstacle off the road: how fast it rises; how fast it goes on along
// the track, away from the camera and faster than the blast throws the pant that hit it, so that the
// pant never catches it up; the share of that push that spins it; how far beyond the road's edge it
// lands; and the road's half width where no road is found under it.
constexpr float kKnockRise = 5.5f, kKnockForward = 7, kKnockSpin = 2, kKnockClearance = 0.6f, kRoadHalfWidth = 4.5f;
// The drag of a knocked obstacle once it has come down.
constexpr float kSkidDrag = 2.5f;

// The x extent of the solid ground under a point (the road's box), if any.
bool groundUnder(engine::Vector3 at, float& minX, float& maxX, float& topY) {
    engine::Hit hit;
    if (!engine::Physics::raycast(at, {0, -1, 0}, 5, hit) || !hit.collider || hit.collider->isTrigger()) return false;
    const auto* box = dynamic_cast<const engine::BoxCollider*>(hit.collider);
    if (!box) return false;
    const engine::Transform& t = box->transform();
    minX = 1e9f, maxX = -1e9f;
    for (float dx : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) {
            const float x = t.transformPoint(box->center() + engine::Vector3{dx * box->size().x, 0.0f, dz * box->size().z}).x;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    topY = hit.point.y;
    return true;
}

// Knocks a thrown obstacle aside, away from the column's lane at `laneX`: the blow lands on its end
// nearer the column, so it spins as it flies; it rises over whatever stands beside it and comes down
// beyond the road's edge, clear of the column, which runs back through here after its knock-back. The
// blast's own share of the motion is counted in, so where it lands does not depend on its mass.
// Returns how long it flies.
float knockAside(engine::SceneObject& obstacle, engine::Rigidbody& body, float laneX, engine::Vector3 blastAt) {
    // Its extent from its solid colliders: the end struck and how far past the edge it must land.
    engine::Vector3 centre = obstacle.transform().position();
    float halfLength = 0.5f, halfDepth = 0.5f;
    std::vector<const engine::SceneObject*> stack{&obstacle};
    while (!stack.empty()) {
        const engine::SceneObject* o = stack.back();
        stack.pop_back();
        const auto* box = o->getComponent<engine::BoxCollider>();
        if (box && !box->isTrigger()) {
            const engine::Vector3 scale = box->transform().lossyScale();
            centre = box->transform().transformPoint(box->center());
            halfLength = std::fabs(box->size().x * scale.x) / 2;
            halfDepth = std::fabs(box->size().z * scale.z) / 2;
            break;
        }
        for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
    }
    const float reach = std::sqrt(halfLength * halfLength + halfDepth * halfDepth);  // as it spins
    float side = centre.x > laneX ? 1.0f : centre.x < laneX ? -1.0f : centre.x < 0 ? -1.0f : 1.0f;
    // A barrier standing end to end with it (its volume or its solid box) would stop it at once: then
    // it goes the other way.
    auto blocked = [&](float towards) {
        engine::Hit hit;
        if (!engine::Physics::raycast(centre, {towards, 0, 0}, halfLength + 0.3f, hit) || !hit.collider) return false;
        if (hit.collider->transform().isChildOf(obstacle.transform())) return false;
        return !hit.collider->isTrigger() || hit.collider->sceneObject().compareTag("Obstacle");
    };
    if (blocked(side) && !blocked(-side)) side = -side;
    float minX = -kRoadHalfWidth, maxX = kRoadHalfWidth, landY = centre.y - 0.7f;
    groundUnder(centre, minX, maxX, landY);
    const float targetX = side > 0 ? maxX + reach + kKnockClearance : minX - reach - kKnockClearance;

    const float mass = std::max(body.mass(), 1e-3f);
    const engine::Vector3 blast =
        engine::explosionImpulse(centre, kObstacleBlastForce, blastAt, kObstacleBlastRadius, kObstacleBlastUpwards) / mass;
    const float rise = std::max(kKnockRise, blast.y);
    const float g = -engine::BulletWorld::kGravity.y;
    const float drop = std::max(0.0f, centre.y - landY);
    const float flight = (rise + std::sqrt(rise * rise + 2 * g * drop)) / g;
    const engine::Vector3 velocity{(targetX - centre.x) / flight, rise, std::max(kKnockForward, blast.z)};
    const engine::Vector3 knock = (velocity - blast) * mass;
    // Through its centre but for a share of the push along the track, which strikes its end nearer
    // the column: a spin about the vertical, no roll.
    const float spin = std::min(knock.z, kKnockSpin * mass);
    body.addImpulse({knock.x, knock.y, knock.z - spin});
    body.addImpulseAtPosition({0, 0, spin}, centre + engine::Vector3{-side * halfLength * 0.8f, 0, 0});
    return flight;
}

void setAlpha(engine::Text& text, float a) {
    engine::Color c = text.color();
    c.a = a;
    text.setColor(c);
}

// Where the collection label appears under the player root (x follows the lead: under the money
// label's plate), and how a pop label rises above that plate, so that the gain, the money and the
// streak's total never cover one another.
constexpr engine::Vector3 kCollectionLabelPosition{-0.4f, 1.35f, 0};
constexpr float kPopStart = 0.45f;  // above the money label's centre
constexpr float kPopRise = 0.5f;
// The least height between one pop and the next newer one: a line of the label's text and a gap,
// so that a gain just after the merge window does not stand touching the pop above it.
constexpr float kPopSpacing = 0.4f;
// The collection label's alpha steps per 60 fps frame.
constexpr float kLabelFadeInStep = 0.2f;
constexpr float kLabelFadeOutStep = 0.1f;

}  // namespace

void PlayerScript::onStart() {
    if (engine::SceneObject* found = engine::findWithTag("GameManager"))
        manager = engine::Ref<GameManager>(found->getComponent<GameManager>());
    if (!manager) engine::Log::warning("PlayerScript: no GameManager on an object tagged \"GameManager\"");
    // A pant named twice (or a reference to nothing; the load has warned of both) would follow itself
    // or a pant behind it: the column keeps each pant at its first place.
    for (size_t i = 0; i < pants.size();) {
        const bool seen = !pants[i] || std::find(pants.begin(), pants.begin() + static_cast<std::ptrdiff_t>(i), pants[i]) !=
                                           pants.begin() + static_cast<std::ptrdiff_t>(i);
        if (seen)
            pants.erase(pants.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (pants.empty()) {
        // Every attempt would be lost at the first touch, and restarted, for ever.
        engine::endStuckRun("PlayerScript: the column has no pants (pants is empty): the level cannot be played");
        return;
    }

    engine::Ref<engine::SceneObject> root(sceneObject());
    if (manager) manager->firstPant = pants[0];
    if (PantScript* lead = pants[0] ? pants[0]->getComponent<PantScript>() : nullptr) {
        lead->prevPant = root;
        lead->PlayerParent = root;
    }
    for (size_t i = 0; i < pants.size(); ++i) {
        PantScript* pant = pants[i] ? pants[i]->getComponent<PantScript>() : nullptr;
        if (!pant) continue;
        pant->RideKinematic();
        pant->isAllowedToStayInStack = true;
        if (i >= 1) {
            pant->prevPant = pants[i - 1];
            pant->PlayerParent = root;
            pant->isAllowedToFollow = true;
        }
    }
}

void PlayerScript::onUpdate() {
    GameManager* gm = manager.get();
    if (pants.empty() && gm) {
        // A column that empties during the run, before the finish line, loses the level; one whose
        // last pant was hung (an end platform reached without a finish line) has begun the finale.
        bool emptiedInRun = gm->isGameStarted && !gm->isPassedFinishLine && !gm->isFailed && index == 0;
        gm->isGameStarted = false;
        if (gm->TouchPanel) gm->TouchPanel->raycastTarget = false;
        gm->isForward = false;
        gm->TouchUp();
        gm->isFailed = true;
        if (emptiedInRun) gm->LoseLevel();
    }

    risePops(engine::Time::deltaTime());
    if (!startTimerForCollection) return;
    engine::SceneObject* label = CollectedTotalMoneyCanvas.get();
    engine::Text* text = labelText(label);
    if (!text) {
        // The label went away under us (destroyed by someone else): end the streak as its fade would.
        collectedTotalMoney = 0;
        startTimerForCollection = false;
        timer = 1;
        return;
    }
    const float dt = engine::Time::deltaTime();
    timer -= dt;
    float a = text->color().a;
    // The fade was tuned per 60 fps frame: its steps scale with the frame time.
    if (timer > 0) {
        if (a <= 1) setAlpha(*text, a + engine::perFrameStep(kLabelFadeInStep, dt));
    } else {
        if (a >= 0) setAlpha(*text, a - engine::perFrameStep(kLabelFadeOutStep, dt));
        if (text->color().a <= 0) {
            collectedTotalMoney = 0;
            engine::destroy(*label);
            CollectedTotalMoneyCanvas.reset();
            startTimerForCollection = false;
            timer = 1;
        }
    }
}

void PlayerScript::ReArrange() {
    if (pants.empty()) return;
    // The lead pant's predecessor is the root, which it does not follow; every other pant follows the
    // one before it (a loop from 1 alone would leave pants[0] following whatever pant it followed).
    engine::Ref<engine::SceneObject> root(sceneObject());
    for (size_t i = 0; i < pants.size(); ++i)
        if (PantScript* pant = pants[i] ? pants[i]->getComponent<PantScript>() : nullptr)
            pant->prevPant = i == 0 ? root : pants[i - 1];
    GameManager* gm = manager.get();
    if (!gm || !pants[0] || gm->firstPant == pants[0]) return;
    // The lead has left: pants[0] is steered from now on, stands where the lead stood (z 0 under the
    // root, on the track unless a pool moves it) and the run camera follows it.
    engine::SceneObject& lead = *pants[0];
    PantScript* leadScript = lead.getComponent<PantScript>();
    if (leadScript) leadScript->isAllowedToFollow = false;
    gm->firstPant = pants[0];
    const engine::Vector3 p = lead.transform().localPosition();
    lead.transform().setLocalPosition({p.x, leadScript && leadScript->isEnteringPool ? p.y : 0.0f, 0});
    engine::VirtualCamera* runCamera = gm->vCam1.get();
    if (CameraFollow* follow = runCamera ? runCamera->sceneObject().getComponent<CameraFollow>() : nullptr)
        follow->FollowObject = gm->firstPant;
}

bool PlayerScript::RemovePant(engine::SceneObject& pant) {
    const bool removed = std::erase(pants, engine::Ref<engine::SceneObject>(pant)) > 0;
    ReArrange();
    return removed;
}

// Pulses the pants one after another from the end of the list, 0.05 s apart, so five start at 0,
// 0.05, 0.1, 0.15 and 0.2 s. A pant that is missing or already tweened costs no wait; pulsing it
// again would build on its enlarged scale.
engine::Sequence PlayerScript::Wave() {
    const size_t n = pants.size();
    for (size_t k = n; k-- > 0;) {
        if (k >= pants.size()) co_return;  // pants left while the wave ran
        engine::SceneObject* pant = pants[k].get();
        if (!pant || engine::tween::isTweening(*pant)) continue;
        engine::tween::scale(*this, *pant, pant->transform().localScale() * 1.4f, 0.075f).loops(2);
        co_await engine::wait(0.05f);
    }
}

void PlayerScript::ObstacleHit(engine::SceneObject& Obstacle, int32_t index) {
    GameManager* gm = manager.get();
    if (!gm) return;
    gm->isForward = false;

    // Throw the obstacle aside. One standing on the track may have no body until it is thrown.
    auto* obstacleBody = Obstacle.getComponent<engine::Rigidbody>();
    if (!obstacleBody) obstacleBody = &Obstacle.addComponent<engine::Rigidbody>();
    obstacleBody->setUseGravity(true);
    obstacleBody->setKinematic(false);
    const engine::Vector3 blastAt = Obstacle.transform().position() + kObstacleBlastOffset;
    obstacleBody->addExplosionForce(kObstacleBlastForce, blastAt, kObstacleBlastRadius, kObstacleBlastUpwards);
    const engine::SceneObject* lead = gm->firstPant.get();
    const float flight =
        knockAside(Obstacle, *obstacleBody, lead ? lead->transform().position().x : sceneObject().transform().position().x, blastAt);
    // Down on the grass it skids to a stop within a few units instead of sliding on into the trees.
    engine::Ref<engine::Rigidbody> thrown(*obstacleBody);
    invoke(
        [thrown] {
            if (engine::Rigidbody* b = thrown.get()) b->setDrag(std::max(b->drag(), kSkidDrag));
        },
        flight);

    // Knock the root back; it runs on when the tween ends.
    engine::SceneObject& root = sceneObject();
    engine::Ref<GameManager> gmRef = manager;
    engine::tween::moveAxis(*this, root, engine::Axis::Z, root.transform().position().z - 10, 1)
        .ease(engine::Ease::OutSine)
        .onComplete([gmRef] {
            if (GameManager* g = gmRef.get()) g->isForward = true;
        });

    // Blast off every pant from `index` to the front. A negative index names no position: nothing leaves.
    int32_t lost = 0;
    if (index >= 0) {
        for (int32_t i = static_cast<int32_t>(pants.size()) - 1; i >= index; --i) {
            engine::SceneObject* p = pants[i].get();
            ++lost;
            if (!p) continue;
            p->transform().setParent(nullptr, true);
            auto* pant = p->getComponent<PantScript>();
            if (pant) {
                pant->isAllowedToStayInStack = false;
                pant->isAllowedToFollow = false;
            }
            auto* collider = p->getComponent<engine::Collider>();
            auto* body = p->getComponent<engine::Rigidbody>();
            if (collider) collider->setTrigger(false);
            if (body) {
                body->setKinematic(false);
                body->setUseGravity(true);
                engine::Vector3 at = p->transform().position();
                float r = engine::Random::range(-1.5f, 1.5f);
                body->addExplosionForce(20, {at.x - r, at.y, at.z - 2}, 30, 5);
            }
            if (pant) pant->FireAnimatorTrigger("default");
            // The blasted pant comes to rest as a kinematic trigger wherever it lies.
            engine::Ref<engine::SceneObject> ref(p);
            invoke(
                [ref] {
                    engine::SceneObject* o = ref.get();
                    if (!o) return;
                    if (auto* b = o->getComponent<engine::Rigidbody>()) {
                        b->setKinematic(true);
                        b->setUseGravity(false);
                    }
                    if (auto* c = o->getComponent<engine::Collider>()) c->setTrigger(true);
                },
                0.55f);
        }
    }

    gm->PulseMoneyText(1.1f);

    // The lost pants' share of the money, a moment later.
    invoke(
        [this, lost] {
            GameManager* g = manager.get();
            if (!g) return;
            int32_t divisor = lost + static_cast<int32_t>(pants.size());
            // In debt (mud before any pickup) the pants lost take nothing: a negative share would pay for the hit.
            const int32_t share = divisor != 0 ? std::max(0, g->totalCash / divisor) : 0;
            engine::Log::info("TotalCash = " + std::to_string(g->totalCash) + " totalLoose = " + std::to_string(lost) +
                              " pantCount = " + std::to_string(pants.size()) + " LoosePerPant =  " +
                              std::to_string(share));
            engine::Log::info(" multiply Amount = " + std::to_string(share));
            g->AddCash(-int64_t{lost} * share);
            g->ShowMoney();
        },
        0.1f);

    for (int32_t k = 0; k < lost; ++k) pants.pop_back();
}

void PlayerScript::MoneyPop(int32_t amount, const std::string& popText) {
    engine::SceneObject& root = sceneObject();
    engine::SceneObject* label = CollectedTotalMoneyCanvas.get();
    engine::SceneObject* prefab = CollectedTotalMoneyCanvasPrefab.get();
    if (!label) {
        if (prefab) {
            engine::SceneObject& made = engine::instantiate(*prefab, engine::Vector3{}, engine::Quaternion::identity());
            made.transform().setParent(&root.transform(), true);
            made.transform().setLocalPosition(kCollectionLabelPosition);
            engine::Log::info("pos=" + engine::toString(made.transform().localPosition()));
            CollectedTotalMoneyCanvas = engine::Ref<engine::SceneObject>(made);
            label = &made;
        }
    } else if (engine::SceneObject* showing = !pops_.empty() && pops_.back().age < kPopMerge ? pops_.back().label.get() : nullptr) {
        // A pop just born takes the new gain: one figure, rising on as it was.
        Pop& newest = pops_.back();
        newest.amount += amount;
        if (engine::Text* text = labelText(showing)) text->setText("+$" + std::to_string(newest.amount));
        risePops(0);
    } else if (prefab) {
        engine::SceneObject& pop = engine::instantiate(*prefab, engine::Vector3{}, engine::Quaternion::identity());
        pop.transform().setParent(&root.transform(), true);
        if (auto* follow = pop.getComponent<MoneyFollowText>()) {
            follow->followObject = CollectedTotalMoneyCanvas;
            follow->isFollow = true;
        }
        pop.transform().setLocalPosition(label->transform().localPosition());
        if (engine::Text* text = labelText(&pop)) text->setText(popText);
        pops_.push_back({engine::Ref<engine::SceneObject>(pop), 0, amount});
        risePops(0);
    }
    if (label && !engine::tween::isTweening(*label) && !pops_.empty())
        engine::tween::scale(*this, *label, label->transform().localScale() * 1.2f, 0.15f).loops(2);
    collectedTotalMoney += amount;
    if (engine::Text* text = labelText(label)) text->setText("$" + std::to_string(collectedTotalMoney));
    startTimerForCollection = true;
    timer = 1;
    if (manager) manager->ShowMoney();
}

void PlayerScript::risePops(float dt) {
    // Over the money label's plate, at its depth; over the total when there is no money label.
    engine::Vector3 base = kCollectionLabelPosition;
    const GameManager* gm = manager.get();
    if (const engine::SceneObject* money = gm ? gm->moneyText.get() : nullptr)
        base = sceneObject().transform().inverseTransformPoint(money->transform().position());
    else if (const engine::SceneObject* total = CollectedTotalMoneyCanvas.get())
        base = total->transform().localPosition();
    // Newest first: each older pop keeps at least kPopSpacing above the one born after it.
    float below = -1e9f;
    for (auto it = pops_.rbegin(); it != pops_.rend(); ++it) {
        Pop& pop = *it;
        engine::SceneObject* label = pop.label.get();
        if (!label) continue;
        pop.age += dt;
        if (pop.age >= kPopLife) {
            engine::destroy(*label);
            pop.label.reset();
            continue;
        }
        const float t = pop.age / kPopLife;
        engine::Vector3 p = label->transform().localPosition();
        p.y = std::max(base.y + kPopStart + kPopRise * t, below + kPopSpacing);
        below = p.y;
        p.z = base.z;
        label->transform().setLocalPosition(p);
        if (engine::Text* text = labelText(label)) setAlpha(*text, 1 - t * t);
    }
    std::erase_if(pops_, [](const Pop& p) { return !p.label; });
}

void PlayerScript::reflect(engine::Reflector<PlayerScript>& r) {
    r.field("pants", &PlayerScript::pants).required()
        .state("manager", &PlayerScript::manager)
        .state("index", &PlayerScript::index)
        .state("CollectedTotalMoneyCanvas", &PlayerScript::CollectedTotalMoneyCanvas)
        .field("instantCollectionMoneyCanvas", &PlayerScript::instantCollectionMoneyCanvas)
        .field("CollectedTotalMoneyCanvasPrefab", &PlayerScript::CollectedTotalMoneyCanvasPrefab).required()
        .state("startTimerForCollection", &PlayerScript::startTimerForCollection)
        .state("collectedTotalMoney", &PlayerScript::collectedTotalMoney)
        .state("mudEffectCount", &PlayerScript::mudEffectCount)
        .state("timer", &PlayerScript::timer)
        .field("isCPI", &PlayerScript::isCPI)
        .operation("ReArrange", &PlayerScript::ReArrange)
        .sequence("Wave", &PlayerScript::Wave);
    // A column that names a pant twice links it to itself (it would follow itself, or a pant behind it).
    r.check([](const PlayerScript& column, engine::LoadCheck& at) {
        for (size_t i = 0; i < column.pants.size(); ++i) {
            if (!column.pants[i]) {
                at.warn("pants", "pant " + std::to_string(i) + " of the column refers to nothing");
                continue;
            }
            for (size_t k = 0; k < i; ++k)
                if (column.pants[k] == column.pants[i]) {
                    at.warn("pants", "pant " + std::to_string(i) + " of the column is pant " + std::to_string(k) +
                                         " again: the column would loop (a pant following itself or one behind it)");
                    break;
                }
        }
    });
}
