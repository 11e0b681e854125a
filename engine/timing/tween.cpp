/*
 * Plays timed changes on scene objects. Each factory in the tween namespace fills a shared state
 * and gives it to the current manager, whose list keeps it alive; the returned Tween holds just a
 * weak reference. An advance drops tweens whose target or owner is gone, moves the clocks of the
 * rest, applies the eased value and runs the callbacks. Finished and killed tweens are marked dead
 * and swept after the walk, so callbacks may add or kill tweens during it.
 */
#include "engine/timing/tween.h"

#include <cassert>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/timing/scheduler.h"

namespace engine {

enum class TweenKind { Move, MoveAxis, LocalMove, LocalMoveAxis, Scale, RotateAround, RotateY, Value };

struct TweenState {
    TweenKind kind;
    Handle target;
    Handle owner;
    // Frame of the add call; the tween stays still until the manager's frame is greater.
    int64_t createdFrame = 0;
    float duration = 0;
    float delay = 0;
    double elapsed = 0;  // summed like the scheduler's clock, so that tweens and waits end on the same frame
    Ease ease = Ease::OutQuad;
    int loops = 1;
    bool started = false;
    bool paused = false;
    bool dead = false;
    Axis axis = Axis::X;
    // For RotateAround, to holds the axis instead of an end point, and toValue holds the degrees.
    Vector3 from{}, to{};
    float fromValue = 0, toValue = 0, applied = 0;
    std::function<void(float)> valueStep;
    std::function<void()> updateStep, completeStep;
};

namespace {
TweenManager* g_tweens = nullptr;

// Brings an angle difference into -180 to 180 degrees. fmod leaves less than a full turn, so one
// correction is enough: 270 becomes -90, -340 becomes 20, and exactly 180 or -180 stays as it is.
float wrap180(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Reads the start value once the delay has run out, not when the tween is made, so a delayed tween
// starts from wherever the object is by then. Value tweens got theirs from the caller.
void capture(TweenState& t, SceneObject& o) {
    Transform& tr = o.transform();
    switch (t.kind) {
        case TweenKind::Move: t.from = tr.position(); break;
        case TweenKind::MoveAxis: t.fromValue = tr.position()[static_cast<int>(t.axis)]; break;
        case TweenKind::LocalMove: t.from = tr.localPosition(); break;
        case TweenKind::LocalMoveAxis: t.fromValue = tr.localPosition()[static_cast<int>(t.axis)]; break;
        case TweenKind::Scale: t.from = tr.localScale(); break;
        case TweenKind::RotateAround: t.applied = 0; break;
        case TweenKind::RotateY: t.from = tr.eulerAngles(); break;
        case TweenKind::Value: break;
    }
}

void apply(TweenState& t, SceneObject& o, float e) {
    Transform& tr = o.transform();
    auto lerpV = [&](Vector3 a, Vector3 b) { return a + (b - a) * e; };
    switch (t.kind) {
        case TweenKind::Move: tr.setPosition(lerpV(t.from, t.to)); break;
        case TweenKind::LocalMove: tr.setLocalPosition(lerpV(t.from, t.to)); break;
        case TweenKind::MoveAxis: {
            // The position is read afresh and one component replaced, so that other movers, such
            // as a second tween on another axis, keep their effect.
            Vector3 p = tr.position();
            p[static_cast<int>(t.axis)] = lerpUnclamped(t.fromValue, t.toValue, e);
            tr.setPosition(p);
            break;
        }
        case TweenKind::LocalMoveAxis: {
            Vector3 p = tr.localPosition();
            p[static_cast<int>(t.axis)] = lerpUnclamped(t.fromValue, t.toValue, e);
            tr.setLocalPosition(p);
            break;
        }
        case TweenKind::Scale: tr.setLocalScale(lerpV(t.from, t.to)); break;
        case TweenKind::RotateAround: {
            // Turns by the difference from the angle already applied, so other rotations made
            // meanwhile are kept. Going from 30 to 45 degrees turns by 15; on the way back the
            // difference is negative.
            float angle = t.toValue * e;
            tr.setRotation(Quaternion::angleAxis(angle - t.applied, t.to) * tr.rotation());
            t.applied = angle;
            break;
        }
        case TweenKind::RotateY: {
            // From 350 to 10 the raw difference is -340, wrapped to 20, so y runs from 350 to 370
            // instead of back through 180.
            float dy = wrap180(t.toValue - t.from.y);
            tr.setEulerAngles({t.from.x, t.from.y + dy * e, t.from.z});
            break;
        }
        case TweenKind::Value: t.valueStep(lerpUnclamped(t.fromValue, t.toValue, e)); break;
    }
}

std::shared_ptr<TweenState> make(Component& owner, SceneObject& target, TweenKind kind, float duration) {
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->owner = owner.handle();
    s->target = target.handle();
    // A negative duration counts as 0, which completes at the first advance past the delay.
    s->duration = std::max(0.0f, duration);
    return s;
}

Tween start(std::shared_ptr<TweenState> s) {
    TweenManager* m = TweenManager::current();
    assert(m && "tweens need a running application");
    return m->add(std::move(s));
}
}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() {
    // Clears the pointer only if it is this manager, so destroying one already replaced leaves its
    // successor in place.
    if (g_tweens == this) g_tweens = nullptr;
}
TweenManager* TweenManager::current() { return g_tweens; }
void TweenManager::setCurrent(TweenManager* m) { g_tweens = m; }

Tween TweenManager::add(std::shared_ptr<TweenState> s) {
    s->createdFrame = frame_;
    tweens_.push_back(s);
    return Tween(s);
}

void TweenManager::advance(float dt) {
    advancing_ = true;
    constexpr double eps = Scheduler::kTimeEpsilon;
    size_t n = tweens_.size();
    // The count is taken before the walk, so tweens added by steps wait for a later call.
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];  // steps may add tweens and grow the vector
        if (t->dead) continue;
        // A tween whose target or owner is gone is released, paused or not.
        auto* target = static_cast<SceneObject*>(Object::resolve(t->target));
        if (!target || !Object::resolve(t->owner)) {
            t->dead = true;
            continue;
        }
        if (t->paused || t->createdFrame >= frame_) continue;
        t->elapsed += dt;
        // elapsed counts from creation, delay included; the tolerance keeps float rounding from
        // costing a frame.
        if (t->elapsed + eps < t->delay) continue;
        if (!t->started) {
            t->started = true;
            capture(*t, *target);
        }
        // The tolerance above can let elapsed through slightly short of the delay, hence the floor
        // at 0.
        double sinceStart = std::max(0.0, t->elapsed - t->delay);
        double total = static_cast<double>(t->duration) * t->loops;
        bool done = sinceStart + eps >= total;
        float local = static_cast<float>(sinceStart);
        float e;
        if (done || t->duration <= 0) {
            // The last step uses exactly 0 or 1 rather than the ease, so the target lands on its
            // end value, or for an even loop count back on its start, however far the frame
            // overshot.
            bool endsBack = t->loops % 2 == 0;
            e = endsBack ? 0.0f : 1.0f;
            done = true;
        } else {
            // With duration 0.075 and two loops, 0.1 s after the start gives loop 1 and frac 0.33,
            // so the ease is evaluated at 0.67: odd loops retrace the same curve backwards.
            int loop = static_cast<int>(local / t->duration);
            float frac = (local - static_cast<float>(loop) * t->duration) / t->duration;
            e = (loop % 2 == 0) ? evaluate(t->ease, frac) : evaluate(t->ease, 1.0f - frac);
        }
        apply(*t, *target, e);
        // apply may have run a value step that killed this tween; then neither callback follows.
        if (t->updateStep && !t->dead) t->updateStep();
        if (done && !t->dead) {
            // Marked dead before the callback, so that alive and isTweening no longer count this
            // tween inside it. The owner is resolved again because the update step may have
            // destroyed it.
            t->dead = true;
            if (t->completeStep && Object::resolve(t->owner)) t->completeStep();
        }
    }
    advancing_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->dead; });
}

bool TweenManager::isTweening(const SceneObject& target) const {
    for (auto& t : tweens_)
        if (!t->dead && t->target == target.handle() && Object::resolve(t->owner)) return true;
    return false;
}

void TweenManager::pauseAll() {
    for (auto& t : tweens_) t->paused = true;
}

void TweenManager::resumeAll() {
    for (auto& t : tweens_) t->paused = false;
}

void TweenManager::killAll() {
    for (auto& t : tweens_) t->dead = true;
    // During advance() the list is being walked; it drops the dead ones when it is done.
    if (!advancing_) tweens_.clear();
}

// The setters lock the weak reference first, so on a released tween they do nothing and still
// return the Tween for chaining.
Tween& Tween::delay(float seconds) {
    if (auto s = state_.lock()) s->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::ease(Ease e) {
    if (auto s = state_.lock()) s->ease = e;
    return *this;
}
Tween& Tween::loops(int n) {
    if (auto s = state_.lock()) s->loops = std::max(1, n);
    return *this;
}
Tween& Tween::onUpdate(std::function<void()> step) {
    if (auto s = state_.lock()) s->updateStep = std::move(step);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> step) {
    if (auto s = state_.lock()) s->completeStep = std::move(step);
    return *this;
}
bool Tween::alive() const {
    auto s = state_.lock();
    return s && !s->dead;
}
// Runs no callback; the entry stays in the list, and in count(), until an advance sweeps it.
void Tween::kill() {
    if (auto s = state_.lock()) s->dead = true;
}

namespace tween {
Tween move(Component& owner, SceneObject& target, Vector3 to, float duration) {
    auto s = make(owner, target, TweenKind::Move, duration);
    s->to = to;
    return start(std::move(s));
}
Tween moveAxis(Component& owner, SceneObject& target, Axis axis, float to, float duration) {
    auto s = make(owner, target, TweenKind::MoveAxis, duration);
    s->axis = axis;
    s->toValue = to;
    return start(std::move(s));
}
Tween localMove(Component& owner, SceneObject& target, Vector3 to, float duration) {
    auto s = make(owner, target, TweenKind::LocalMove, duration);
    s->to = to;
    return start(std::move(s));
}
Tween localMoveAxis(Component& owner, SceneObject& target, Axis axis, float to, float duration) {
    auto s = make(owner, target, TweenKind::LocalMoveAxis, duration);
    s->axis = axis;
    s->toValue = to;
    return start(std::move(s));
}
Tween scale(Component& owner, SceneObject& target, Vector3 to, float duration) {
    auto s = make(owner, target, TweenKind::Scale, duration);
    s->to = to;
    return start(std::move(s));
}
Tween rotateAround(Component& owner, SceneObject& target, Vector3 axis, float degrees, float duration) {
    auto s = make(owner, target, TweenKind::RotateAround, duration);
    s->to = axis;
    s->toValue = degrees;
    return start(std::move(s));
}
Tween rotateY(Component& owner, SceneObject& target, float degrees, float duration) {
    auto s = make(owner, target, TweenKind::RotateY, duration);
    s->toValue = degrees;
    return start(std::move(s));
}
Tween value(Component& owner, SceneObject& target, float from, float to, float duration,
            std::function<void(float)> step) {
    auto s = make(owner, target, TweenKind::Value, duration);
    s->fromValue = from;
    s->toValue = to;
    s->valueStep = std::move(step);
    return start(std::move(s));
}
bool isTweening(const SceneObject& target) {
    TweenManager* m = TweenManager::current();
    return m && m->isTweening(target);
}
void pauseAll() {
    if (TweenManager* m = TweenManager::current()) m->pauseAll();
}
void resumeAll() {
    if (TweenManager* m = TweenManager::current()) m->resumeAll();
}
}  // namespace tween

}  // namespace engine
