#pragma once
// Tweens: move, local move (whole or one axis), scale, rotate around an axis, rotate about Y, and
// value tweens driving an update step. Each tween has a target object and an owning component and
// dies quietly with either of them: it never runs its steps on a destroyed object or component.
//
//   engine::tween::scale(*this, pant, pant.transform().localScale() * 1.4f, 0.075f).loops(2);
//
// Timing: a tween advances in step 6 of every frame after the one it was made in, so a tween of
// duration d made at time t completes on the same frame as a wait of d begun at t. Default ease is
// out-quad. loops(n) plays n times ping-pong: loops(2) goes to the end value and back.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/easing.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Component;
class SceneObject;
struct TweenState;

enum class Axis { X = 0, Y = 1, Z = 2 };

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}
    Tween& delay(float seconds);
    Tween& ease(Ease e);
    Tween& loops(int pingPongLoops);
    // Runs after every advance, after the value was applied.
    Tween& onUpdate(std::function<void()> step);
    Tween& onComplete(std::function<void()> step);
    bool alive() const;
    void kill();

private:
    std::weak_ptr<TweenState> state_;
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    static TweenManager* current();
    static void setCurrent(TweenManager* m);

    void setFrame(int64_t frame) { frame_ = frame; }
    void advance(float dt);
    bool isTweening(const SceneObject& target) const;
    // Pauses every tween that exists now; tweens made later play. A paused tween still dies with its
    // target or owner (it is released at the next advance).
    void pauseAll();
    // Lets every paused tween play on from where it stopped.
    void resumeAll();
    // Kills every tween without its steps (also from inside a tween's step).
    void killAll();
    size_t count() const { return tweens_.size(); }

    Tween add(std::shared_ptr<TweenState> state);

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    int64_t frame_ = 0;
    bool advancing_ = false;
};

namespace tween {
Tween move(Component& owner, SceneObject& target, Vector3 to, float duration);
Tween moveAxis(Component& owner, SceneObject& target, Axis axis, float to, float duration);
Tween localMove(Component& owner, SceneObject& target, Vector3 to, float duration);
Tween localMoveAxis(Component& owner, SceneObject& target, Axis axis, float to, float duration);
Tween scale(Component& owner, SceneObject& target, Vector3 to, float duration);
// Turns the target by `degrees` about a world axis through its own position.
Tween rotateAround(Component& owner, SceneObject& target, Vector3 axis, float degrees, float duration);
// Turns the target's world Y angle to `degrees` the short way round, keeping its X and Z angles.
Tween rotateY(Component& owner, SceneObject& target, float degrees, float duration);
// Drives a value from `from` to `to`, calling `step(value)` every advance.
Tween value(Component& owner, SceneObject& target, float from, float to, float duration, std::function<void(float)> step);
bool isTweening(const SceneObject& target);
void pauseAll();
void resumeAll();
}  // namespace tween

}  // namespace engine
