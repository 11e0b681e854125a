#pragma once
// The particles of every ParticleRenderer, simulated on the CPU: plain C++ that the GL renderer only
// uploads and draws (and that tests step without a context). A spray leaves its emitter along the
// emitter's up axis within a cone of about 20 degrees, falls a little and fades and grows over its
// life. The spread draws on a generator of its own: a picture never changes the game's random
// sequence (the same seed gives the same run with or without rendering).
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class ParticleRenderer;

struct Particle {
    Vector3 position, velocity;
    float age = 0;
};

// A particle as drawn: a camera-facing square of `size` world units at `position`.
struct ParticleSprite {
    Vector3 position;
    float size = 0;
    Color color;
};

class ParticleSystem {
public:
    static constexpr size_t kMaxPerEmitter = 4000;

    // One frame of `dt` seconds: particles age, move and die; emitters playing now emit `rate` a
    // second (fractions carry to the next frame). An emitter missing from `emitters`
    // for more than two frames (its renderer destroyed) loses its particles.
    void step(const std::vector<Ref<ParticleRenderer>>& emitters, float dt);

    // The sprites of the particles of `emitters`, emitter by emitter, each tinted by its renderer's
    // colour times its material's main colour. Appends to `out`.
    void sprites(const std::vector<Ref<ParticleRenderer>>& emitters, std::vector<ParticleSprite>& out) const;

    // The live particles of an emitter (empty when it has none).
    const std::vector<Particle>& particles(const ParticleRenderer& emitter) const;

private:
    struct Emitter {
        std::vector<Particle> particles;
        float carry = 0;  // fractional particles owed to the next frame
        uint64_t lastFrame = 0;
    };
    std::unordered_map<uint64_t, Emitter> emitters_;
    uint64_t frame_ = 0;
    std::minstd_rand rng_{12345};
    std::uniform_real_distribution<float> spread_{0.0f, 1.0f};
};

}  // namespace engine
