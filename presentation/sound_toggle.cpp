/*
 * Keeps the stored mute flag, the sound device and the label in step: onStart applies the stored
 * choice, Toggle reverses it, and both end in show.
 */
#include "presentation/sound_toggle.h"

#include "engine/core/reflection.h"
#include "engine/io/settings_store.h"
#include "engine/platform/sound.h"
#include "engine/runtime/game.h"
#include "engine/ui/text.h"

INDIGO_DEFINE_COMPONENT(SoundToggle)

void SoundToggle::onStart() {
    const bool muted = engine::settings().getInt(engine::Sound::kMutedKey, 0) != 0;
    if (engine::Sound* sound = engine::sound()) sound->setMuted(muted);
    show(muted);
}

void SoundToggle::Toggle() {
    // True when the stored flag is 0, so this is the new state: a stored 0 (or no entry yet)
    // becomes muted and is saved as 1.
    const bool muted = engine::settings().getInt(engine::Sound::kMutedKey, 0) == 0;
    engine::settings().setInt(engine::Sound::kMutedKey, muted ? 1 : 0);
    engine::settings().save();
    if (engine::Sound* sound = engine::sound()) sound->setMuted(muted);
    show(muted);
}

void SoundToggle::show(bool muted) {
    if (engine::Text* text = label.get()) text->setText(muted ? "Sound: off" : "Sound: on");
}

void SoundToggle::reflect(engine::Reflector<SoundToggle>& r) {
    r.field("label", &SoundToggle::label).operation("Toggle", &SoundToggle::Toggle);
}
