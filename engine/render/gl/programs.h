#pragma once
// The renderer's shader programs (GLSL ES 3.00).
#include <string>

#include "engine/render/gl/gl_objects.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine::gl {

// Compiles and links a program of GLSL ES 3.00 sources; throws GlStartupError naming `name` and the
// driver's log.
Program linkProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);

}  // namespace engine::gl
