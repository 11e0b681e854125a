/*
 * Drives the hand as a small state machine stepped once per frame. StartTutorial places it and
 * sets shouldMove; onUpdate then either moves it towards currentTargetPosition or, once
 * currentWaypointIndex equals waypointCount, counts the rest and calls StartTutorial again.
 * Clearing shouldMove halts everything until the next StartTutorial.
 */
#include "framework/tutorial/tutorial_hand_swipe_ab.h"

#include "engine/core/reflection.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/game.h"

namespace Reusable {

void TutorialHandSwipeAB::onStart() {
    // Must come before setVisible, which works through this handle.
    mr = engine::Ref<engine::MeshRenderer>(sceneObject().getComponent<engine::MeshRenderer>());
    setVisible(false);
    shouldMove = false;
    StartTutorial();
}

void TutorialHandSwipeAB::StartTutorial() {
    engine::Vector3 first;
    if (waypoints.empty()) {
        engine::Log::warning("Please provide waypoints to TutorialHand!");
    } else if (!waypointPosition(0, first)) {
        engine::Log::warning("TutorialHandSwipeAB: waypoint 0 is not assigned; the hand stays hidden");
    } else {
        transform().setPosition(first + followOffset);
        // The hand already stands on waypoint 0, so it heads for 1. With a single waypoint the
        // index equals the count at once, and the hand just rests and restarts.
        currentWaypointIndex = 1;
        timer = 0;
        // The count is fixed for this pass; waypoints appended during play join at the next
        // restart.
        waypointCount = static_cast<int32_t>(waypoints.size());
        shouldMove = true;
        setVisible(true);
        return;
    }
    // Nothing to show: a restart after the path was emptied stops here too instead of warning every frame.
    shouldMove = false;
    setVisible(false);
}

void TutorialHandSwipeAB::DisableTutorial() {
    shouldMove = false;
    sceneObject().setActive(false);
}

void TutorialHandSwipeAB::onUpdate() {
    if (!shouldMove) return;
    // Tested before the target is looked up, since the index is then one past the last waypoint
    // and the lookup would report it missing.
    if (HasReachedLastWaypoint()) {
        ProcessDelayTimer();
        return;
    }
    if (!SetTargetPosition()) return;
    MoveToTargetPosition();
}

void TutorialHandSwipeAB::ProcessDelayTimer() {
    timer += engine::Time::deltaTime();
    // The timer is reset by StartTutorial, not here. With a delay of 2.5 and frames of 0.5
    // seconds, the fifth resting frame restarts the path.
    if (timer >= delayBeforeRestart) StartTutorial();
}

bool TutorialHandSwipeAB::SetTargetPosition() {
    // Read afresh each frame, so the hand follows a waypoint that moves.
    if (!waypointPosition(currentWaypointIndex, currentTargetPosition)) return false;
    if (HasReachedTarget()) {
        // At most one waypoint is passed per frame. With three waypoints, reaching waypoint 1
        // makes the index 2 and loads the next target; reaching waypoint 2 makes it 3, the count,
        // and the old target stays.
        ++currentWaypointIndex;
        if (!HasReachedLastWaypoint() && !waypointPosition(currentWaypointIndex, currentTargetPosition)) return false;
    }
    return true;
}

void TutorialHandSwipeAB::MoveToTargetPosition() {
    // SetTargetPosition may have just advanced past the last waypoint; without this check the hand
    // would take one more step towards it.
    if (HasReachedLastWaypoint()) return;
    engine::Transform& t = transform();
    t.setPosition(engine::moveTowards(t.position(), currentTargetPosition + followOffset,
                                      engine::Time::deltaTime() * movementSpeed));
}

bool TutorialHandSwipeAB::HasReachedTarget() const {
    // Compares squares to avoid a root: 0.1 units away gives 0.01 and counts as reached, 0.15
    // gives 0.0225 and does not.
    engine::Vector3 d = transform().position() - (currentTargetPosition + followOffset);
    return engine::dot(d, d) < kReachedSqrDistance;
}

bool TutorialHandSwipeAB::waypointPosition(int32_t i, engine::Vector3& out) {
    const engine::SceneObject* w =
        i >= 0 && static_cast<size_t>(i) < waypoints.size() ? waypoints[static_cast<size_t>(i)].get() : nullptr;
    if (w) {
        out = w->transform().position();
        return true;
    }
    // Waypoint 0 fails without a message here because StartTutorial reports it and hides the hand
    // itself.
    if (i != 0) {
        // Gone during play (destroyed, or the list was shortened): the hand stops where it stands.
        engine::Log::warning("TutorialHandSwipeAB: waypoint " + std::to_string(i) + " is missing; the hand stops");
        shouldMove = false;
    }
    return false;
}

// Without a live renderer this does nothing, and the hand still travels its path.
void TutorialHandSwipeAB::setVisible(bool visible) {
    if (engine::MeshRenderer* r = mr.get()) r->setEnabled(visible);
}

INDIGO_DEFINE_COMPONENT(TutorialHandSwipeAB)

void TutorialHandSwipeAB::reflect(engine::Reflector<TutorialHandSwipeAB>& r) {
    r.field("movementSpeed", &TutorialHandSwipeAB::movementSpeed);
    r.field("delayBeforeRestart", &TutorialHandSwipeAB::delayBeforeRestart);
    r.field("followOffset", &TutorialHandSwipeAB::followOffset);
    r.field("waypoints", &TutorialHandSwipeAB::waypoints);
    r.state("shouldMove", &TutorialHandSwipeAB::shouldMove);
    r.state("mr", &TutorialHandSwipeAB::mr);
    r.state("waypointCount", &TutorialHandSwipeAB::waypointCount);
    r.state("currentWaypointIndex", &TutorialHandSwipeAB::currentWaypointIndex);
    r.state("timer", &TutorialHandSwipeAB::timer);
    r.state("currentTargetPosition", &TutorialHandSwipeAB::currentTargetPosition);
    r.operation("StartTutorial", &TutorialHandSwipeAB::StartTutorial);
    r.operation("DisableTutorial", &TutorialHandSwipeAB::DisableTutorial);
}

}  // namespace Reusable
