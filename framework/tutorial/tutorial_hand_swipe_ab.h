#pragma once
// A hand that demonstrates a swipe along a path of waypoints: it appears at the first waypoint (+
// followOffset), glides through the others at movementSpeed, rests at the last one for
// delayBeforeRestart seconds, then jumps back to the first and plays again, for as long as it lives.
//
// - Before its first frame the hand's own MeshRenderer is hidden and StartTutorial runs; the renderer
//   shows while the hand plays. No waypoints: the warning "Please provide waypoints to TutorialHand!"
//   (once per start) and the hand stays hidden and still. A waypoint that is unassigned or destroyed
//   stops the hand where it is, with a warning.
// - A waypoint is reached when the squared distance to it (+ offset) is below 0.02. In the frame in
//   which the hand reaches one it already turns towards the next; the rest begins on the frame after
//   it reaches the last (currentWaypointIndex == waypointCount).
// - DisableTutorial stops the hand and deactivates its object (bind it to a control or an event of the
//   scene); StartTutorial plays it again from the first waypoint.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/vector.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace Reusable {

class TutorialHandSwipeAB : public engine::Component {
    INDIGO_COMPONENT(TutorialHandSwipeAB)
public:
    static constexpr float kReachedSqrDistance = 0.02f;

    float movementSpeed = 5;         // units per second between waypoints
    float delayBeforeRestart = 2.5f; // seconds of rest at the last waypoint
    engine::Vector3 followOffset;    // added to every waypoint
    std::vector<engine::Ref<engine::SceneObject>> waypoints;

    // Own state.
    bool shouldMove = false;
    engine::Ref<engine::MeshRenderer> mr;
    int32_t waypointCount = 0;
    int32_t currentWaypointIndex = 0;  // the waypoint headed for; waypointCount once the last is reached
    float timer = 0;                   // seconds rested at the last waypoint
    engine::Vector3 currentTargetPosition;  // the waypoint approached, without the offset

    void onStart() override;
    void onUpdate() override;

    void StartTutorial();
    void DisableTutorial();

    static void reflect(engine::Reflector<TutorialHandSwipeAB>& r);

private:
    void ProcessDelayTimer();
    // False (and the hand stopped, with a warning) when the waypoint is gone.
    bool SetTargetPosition();
    void MoveToTargetPosition();
    bool HasReachedTarget() const;
    bool HasReachedLastWaypoint() const { return currentWaypointIndex == waypointCount; }
    // The world position of waypoint i, or false when it is unassigned or destroyed (past the first,
    // that stops the hand).
    bool waypointPosition(int32_t i, engine::Vector3& out);
    void setVisible(bool visible);
};

}  // namespace Reusable
