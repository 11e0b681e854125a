/*
 * Simulates each emitter's spray on the CPU and turns it into sprites to draw. A step ages, moves
 * and expires the particles an emitter already has, then emits new ones at its current transform,
 * so fresh particles are first drawn at age 0. Sprites are built from the state the last step
 * left, found by a key made from the renderer's handle.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"

namespace engine {
namespace {

// The generation is part of the key, so a new renderer in a reused slot does not inherit old
// particles.
uint64_t key(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }

}  // namespace

void ParticleSystem::step(const std::vector<Ref<ParticleRenderer>>& emitters, float dt) {
    ++frame_;
    // Emitters of renderers that are gone take their particles with them.
    std::erase_if(emitters_, [&](const auto& kv) { return kv.second.lastFrame + 2 < frame_; });
    for (const Ref<ParticleRenderer>& ref : emitters) {
        ParticleRenderer* p = ref.get();
        if (!p) continue;
        Emitter& e = emitters_[key(p->handle())];
        // A renderer listed twice is stepped only once a frame.
        if (e.lastFrame == frame_) continue;
        e.lastFrame = frame_;
        float life = std::max(p->lifetime, 0.01f);
        for (Particle& q : e.particles) {
            q.age += dt;
            q.velocity.y -= 3.0f * dt;  // a spray falls a little
            q.position += q.velocity * dt;
        }
        std::erase_if(e.particles, [&](const Particle& q) { return q.age >= life; });
        // Checked after the ageing above, so particles in flight finish their lives when the
        // emitter stops.
        if (!p->isActiveAndEnabled()) continue;
        // At rate 10 and dt 0.016 each frame adds 0.16: the seventh reaches 1.12, emits one and
        // keeps 0.12.
        e.carry += std::max(p->rate, 0.0f) * dt;
        const Transform& t = p->transform();
        Vector3 up = t.up(), right = t.right(), fwd = t.forward();
        while (e.carry >= 1 && e.particles.size() < kMaxPerEmitter) {
            e.carry -= 1;
            // The sideways offset s stays below 0.35 of the up vector: at most about 19 degrees
            // off the axis.
            float a = spread_(rng_) * 6.2831853f, s = spread_(rng_) * 0.35f;
            Vector3 dir = up + right * (std::cos(a) * s) + fwd * (std::sin(a) * s);
            Particle q;
            q.position = t.position();
            q.velocity = dir * p->speed;
            e.particles.push_back(q);
        }
    }
}

void ParticleSystem::sprites(const std::vector<Ref<ParticleRenderer>>& emitters, std::vector<ParticleSprite>& out) const {
    for (const Ref<ParticleRenderer>& ref : emitters) {
        const ParticleRenderer* p = ref.get();
        if (!p) continue;
        auto it = emitters_.find(key(p->handle()));
        if (it == emitters_.end()) continue;
        const Material* mat = p->sharedMaterial.get();
        Color tint = p->color;
        if (mat) tint = {tint.r * mat->color.r, tint.g * mat->color.g, tint.b * mat->color.b, tint.a * mat->color.a};
        float life = std::max(p->lifetime, 0.01f);
        for (const Particle& q : it->second.particles) {
            float k = q.age / life;
            // Halfway through life k is 0.5: the full `size` and half the alpha.
            out.push_back({q.position, p->size * (0.6f + 0.8f * k), tint.withAlpha(std::min(tint.a, 0.998f) * (1.0f - k))});
        }
    }
}

const std::vector<Particle>& ParticleSystem::particles(const ParticleRenderer& emitter) const {
    static const std::vector<Particle> none;
    auto it = emitters_.find(key(emitter.handle()));
    return it == emitters_.end() ? none : it->second.particles;
}

}  // namespace engine
