#pragma once
// Base of touch controllers that poll input themselves (a singleton: TouchControl::Instance).
//
// Touches are accepted 0.25 s after the controller's first frame (the timed sequence
// "EnableInteractionAsync"); until then TouchDown and TouchUp are ignored entirely. The first accepted
// TouchDown of the scene announces the level start (GameFlowActions::LevelStarted), once.
//
// A derived controller overrides:
//   Setup()     called once before the first frame, after the enable sequence has been started;
//   onUpdate()  the per-frame step: poll input here and call TouchDown / TouchUp;
//   TouchDown() / TouchUp()  call the base versions to keep the acceptance rules and the level start.
// TouchDown and TouchUp are also operations, so a scene file may bind them to a touch area.
//
// `cam` is the camera for pointer conversions (pointerViewportOffset); left unset, the main camera is
// taken before the first frame (and again whenever the one held is gone).
#include <cstdint>
#include <optional>

#include "engine/core/type_decl.h"
#include "engine/render/camera.h"
#include "engine/timing/sequence.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class TouchControl : public NonPersistentSingleton<TouchControl> {
    INDIGO_COMPONENT(TouchControl)
public:
    static constexpr float kInitialDelay = 0.25f;  // seconds after the first frame before touches count

    engine::Ref<engine::Camera> cam;
    bool isTouched = false;           // a finger is down
    bool interactionEnabled = false;  // touches are accepted
    int32_t touchCount = 0;           // 1 once the first touch was accepted; never back to 0

    void onStart() override;
    void onUpdate() override {}

    virtual void Setup() {}
    virtual void TouchDown();
    virtual void TouchUp();

    engine::Sequence EnableInteractionAsync();

    // The wait of the enable sequence, in seconds.
    float initialDelayToPreventInput() const { return initialDelayToPreventInput_; }

    static void reflect(engine::Reflector<TouchControl>& r);

protected:
    // Starts the enable sequence again / refuses touches from now on. Nothing in the game calls them.
    void EnableInteraction();
    void DisableInteraction() { interactionEnabled = false; }

    // The pointer's horizontal viewport position minus 0.5 through `cam`; empty (one warning) without
    // any camera.
    std::optional<float> pointerViewportOffset();

private:
    float initialDelayToPreventInput_ = kInitialDelay;
    bool warnedNoCamera_ = false;
};

}  // namespace Reusable
