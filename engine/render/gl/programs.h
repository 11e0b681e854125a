#pragma once
// The renderer's shader programs (GLSL ES 3.00) and the uniforms each pass sets on them.
#include <string>

#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector.h"
#include "engine/render/gl/gl_objects.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine::gl {

// Compiles and links a program of GLSL ES 3.00 sources; throws GlStartupError naming `name` and the
// driver's log.
Program linkProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);

// What a camera gives the lit shader: its view, the light and sky of its background, its fog.
struct LitView {
    Matrix4 viewProj;
    Vector3 eye;
    Color background;
    bool fog = true;  // perspective cameras only
    float fogStart = 90, fogEnd = 320;
};

// The lit shader draws meshes, models, shadows and particles (instanced; how an instance is shaded
// travels in its emission's w). Built with and without its texture sample, and with and without
// posing each vertex by its node from the frame's node matrices (models with moving limbs).
struct LitProgram {
    Program program;
    GLint viewProj = -1, lightDir = -1, cameraPos = -1, sky = -1, ground = -1, fog = -1, fogRange = -1, tex = -1, poses = -1;
    static constexpr int kPoseUnit = 1;  // the texture unit of the models' node matrices

    LitProgram() = default;
    LitProgram(const std::string& name, bool textured, bool posed);
    GLuint id() const { return program.id(); }
    // Uses the program and sets the view's uniforms.
    void use(const LitView& view) const;
};

// The UI shader draws canvases' triangles and the sky.
struct UiProgram {
    Program program;
    GLint viewProj = -1, tex = -1, alphaOnly = -1;

    UiProgram() = default;
    explicit UiProgram(const std::string& name);
    GLuint id() const { return program.id(); }
};

}  // namespace engine::gl
