#pragma once
// The start screen's sound switch: a button that mutes or unmutes the game's sound, its choice kept
// in the settings store ("soundMuted": 1 muted) so that the next session starts as the player left it.
// Its label reads "Sound: on" or "Sound: off".
#include "engine/core/component.h"

namespace engine {
class Text;
}

class SoundToggle : public engine::Component {
    INDIGO_COMPONENT(SoundToggle)
public:
    engine::Ref<engine::Text> label;

    void onStart() override;
    // Bound to the button: flips the mute and saves it.
    void Toggle();

    static void reflect(engine::Reflector<SoundToggle>& r);

private:
    void show(bool muted);
};
