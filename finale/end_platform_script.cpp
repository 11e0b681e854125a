/*
 * Turns an object at a speed that delayed steps wear down to a halt. The per-frame update and the
 * decreaseSpeed steps share rotationSpeed and the flags: the update sets the speed when a spin
 * begins and applies it, while the steps lower it and clear the flags at the end. Nothing here
 * sets isSpinning to true; a spin begins when outside code does so.
 */
#include "finale/end_platform_script.h"

#include <string>

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/runtime/game.h"

void EndPlatformScript::onUpdate() {
    if (!isSpinning) return;
    timer -= engine::Time::deltaTime();
    if (timer <= 0) {
        isTimerEnd = true;
        // Time overshot below 0 is dropped, so the next chain starts at least a full second after
        // this one.
        timer = 1;
        startSequence("decreaseSpeed");
    }
    // A chain started just above cannot lower the speed before it is set here, because each step
    // waits before it subtracts.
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
    // One chain alone would need 100 steps, about 2 s at short frames. A second chain joins after
    // 1 s with about 100 left, and together they take 4 per 0.02 s, so the halt comes about 0.5 s
    // later.
    if (rotationSpeed > 0) {
        startSequence("decreaseSpeed");
    } else {
        isSpinning = false;
        isCalledEnum = false;
    }
}

INDIGO_DEFINE_COMPONENT(EndPlatformScript)

void EndPlatformScript::reflect(engine::Reflector<EndPlatformScript>& r) {
    // startSequence finds the chain by its text name, so the name registered here must match the
    // one used in the calls.
    r.field("placeHolders", &EndPlatformScript::placeHolders).required()
        .field("spinningObject", &EndPlatformScript::spinningObject)
        .field("index", &EndPlatformScript::index)
        .state("rotationSpeed", &EndPlatformScript::rotationSpeed)
        .state("isSpinning", &EndPlatformScript::isSpinning)
        .state("isCalledEnum", &EndPlatformScript::isCalledEnum)
        .state("isTimerEnd", &EndPlatformScript::isTimerEnd)
        .state("timer", &EndPlatformScript::timer)
        .sequence("decreaseSpeed", &EndPlatformScript::decreaseSpeed);
    // A platform that can hang nothing, or that no pant can reach, never ends its level.
    r.check([](const EndPlatformScript& platform, engine::LoadCheck& at) {
        for (size_t i = 0; i < platform.placeHolders.size(); ++i)
            if (!platform.placeHolders[i])
                at.warn("placeHolders", "placeholder " + std::to_string(i) + " refers to nothing: a pant sent to it is " +
                                            "never hung and the level cannot end");
        // The collider may be null, so it is tested before isTrigger both in the condition and in
        // the message.
        const engine::SceneObject& self = platform.sceneObject();
        const auto* volume = self.getComponent<engine::Collider>();
        if (!self.compareTag("Hang") || !volume || !volume->isTrigger())
            at.warn("", "the end platform's object must be a trigger volume tagged \"Hang\" (it is tagged \"" + self.tag() +
                            "\"" + (volume ? (volume->isTrigger() ? "" : ", its collider is no trigger") : ", it has no collider") +
                            "): no pant can reach the platform and the level cannot end");
    });
}
