/*
 * Describes the emitter's settings to reflection, the Renderer base first and then its own five
 * values; no particle is emitted or moved here.
 */
#include "engine/render/particle_renderer.h"

#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(ParticleRenderer)

void ParticleRenderer::reflect(Reflector<ParticleRenderer>& r) {
    r.inherit<Renderer>();
    r.field("color", &ParticleRenderer::color).field("rate", &ParticleRenderer::rate);
    r.field("lifetime", &ParticleRenderer::lifetime).field("size", &ParticleRenderer::size);
    r.field("speed", &ParticleRenderer::speed);
}

}  // namespace engine
