/*
 * Spins an object and slows it to a halt. onUpdate counts the timer down, starts decreaseSpeed
 * chains and turns the object; the chains lower the shared rotationSpeed until it is used up and
 * then clear isSpinning, which stops onUpdate.
 */
#include "finale/end_platform_script.h"

#include "engine/core/reflection.h"
#include "engine/runtime/game.h"

void EndPlatformScript::onUpdate() {
    if (!isSpinning) return;
    timer -= engine::Time::deltaTime();
    if (timer <= 0) {
        isTimerEnd = true;
        // Set back so that another chain joins a second later: one chain takes 2 off per step, two
        // take 4 between them.
        timer = 1;
        startSequence("decreaseSpeed");
    }
    // Guarded by the flag so that the start speed is set once per spin; setting it every frame
    // would undo the slow-down.
    if (!isCalledEnum) {
        isCalledEnum = true;
        rotationSpeed = kStartSpeed;
    }
    if (engine::SceneObject* spinning = spinningObject.get()) {
        engine::Transform& t = spinning->transform();
        engine::Vector3 e = t.localEulerAngles();
        e.y -= engine::Time::deltaTime() * rotationSpeed;
        t.setLocalEulerAngles(e);
    }
}

engine::Sequence EndPlatformScript::decreaseSpeed() {
    co_await engine::wait(kSpeedStepSeconds);
    rotationSpeed -= kSpeedStep;
    if (rotationSpeed > 0) {
        // Each run does one step and starts the next by name. A single chain would need 100 steps
        // to bring 200 down to 0.
        startSequence("decreaseSpeed");
    } else {
        isSpinning = false;
        isCalledEnum = false;
    }
}

INDIGO_DEFINE_COMPONENT(EndPlatformScript)

void EndPlatformScript::reflect(engine::Reflector<EndPlatformScript>& r) {
    r.field("placeHolders", &EndPlatformScript::placeHolders)
        .field("spinningObject", &EndPlatformScript::spinningObject)
        .field("index", &EndPlatformScript::index)
        .state("rotationSpeed", &EndPlatformScript::rotationSpeed)
        .state("isSpinning", &EndPlatformScript::isSpinning)
        .state("isCalledEnum", &EndPlatformScript::isCalledEnum)
        .state("isTimerEnd", &EndPlatformScript::isTimerEnd)
        .state("timer", &EndPlatformScript::timer)
        .sequence("decreaseSpeed", &EndPlatformScript::decreaseSpeed);
}
