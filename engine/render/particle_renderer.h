#pragma once
// A simple particle emitter: while enabled and active it emits `rate` particles a second from its
// object, each flying along the object's up axis at `speed` for `lifetime` seconds, drawn as a
// camera-facing square of `size` world units, tinted with `color` times the material's main colour.
// Headless nothing is emitted; the window's renderer simulates and draws the particles. So playing
// is being enabled on an active object: disable the renderer or deactivate its object to stop it.
#include "engine/render/renderer.h"

namespace engine {

class ParticleRenderer final : public Renderer {
    INDIGO_COMPONENT(ParticleRenderer)
public:
    Color color = Color::white();
    float rate = 10;      // particles per second
    float lifetime = 1;   // seconds
    float size = 0.1f;    // world units
    float speed = 1;      // world units per second

    static void reflect(Reflector<ParticleRenderer>& r);

    // Whether it emits now (enabled and active in the hierarchy).
    bool isPlaying() const { return isActiveAndEnabled(); }
};

}  // namespace engine
