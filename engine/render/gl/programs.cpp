/*
 * Holds the GLSL sources of the lit and UI shaders and turns them into linked programs with their
 * uniform locations looked up once. Each constructor hands its sources to linkProgram, which
 * compiles both stages and throws with the driver's log when a stage or the link fails. The lit
 * variants come from one pair of sources, told apart by defines inserted as text. Attribute
 * locations are fixed in the sources, so the vertex arrays that feed them must use the same
 * numbers.
 */
#include "engine/render/gl/programs.h"

#include <cmath>
#include <type_traits>

namespace engine::gl {
namespace {

// With POSED the matrix comes from uPoses and aM0 to aM3 go unread, so an instance drawn that way
// needs a real pose base. Matrix 300 starts at texel 1200, which is column 176 of row 1; as 1024
// is a multiple of 4, no matrix is split over two rows. The 0.5 makes the conversion to int round
// instead of truncating. For the normal, a scale of 2 along x gives 2 * (1 / 4) = 0.5, the inverse
// scale, and the floor of 1e-12 prevents a division by zero when an axis is flattened.
constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
layout(location = 8) in vec2 aUv;
// A model's material, per vertex, so that one draw call covers every material of a mesh: rgb a tint
// of the instance's colour (w = 1) or a colour of its own (w = 0), and an emission factor.
layout(location = 9) in vec4 aTint;
layout(location = 10) in vec3 aGlow;
// A model drawn in one call: each vertex names its node, each instance where the matrices of its
// nodes start in uPoses (-1: the instance's own matrix serves every vertex).
layout(location = 11) in float aNode;
layout(location = 12) in float aPoseBase;
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vEmission;
out vec2 vLocal;
#ifdef POSED
// Only the program of models with moving limbs reads it: a software rasteriser pays for the fetches
// of every vertex, whether a branch would take them or not.
uniform highp sampler2D uPoses;  // four texels a matrix, by columns, 1024 texels a row
mat4 poseMatrix(int index) {
    ivec2 at = ivec2((index * 4) % 1024, (index * 4) / 1024);
    return mat4(texelFetch(uPoses, at, 0), texelFetch(uPoses, at + ivec2(1, 0), 0), texelFetch(uPoses, at + ivec2(2, 0), 0),
                texelFetch(uPoses, at + ivec2(3, 0), 0));
}
#endif
void main() {
#ifdef POSED
    mat4 m = poseMatrix(int(aPoseBase + aNode + 0.5));
#else
    mat4 m = mat4(aM0, aM1, aM2, aM3);
#endif
    vLocal = aPos.xy;
    vUv = aUv;
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // The inverse transpose of a rotation-and-scale matrix without its inverse: R S^-1 n = M S^-2 n.
    mat3 m3 = mat3(m);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vNormal = m3 * (aNormal / max(s2, vec3(1e-12)));
    bool tinted = aTint.w > 0.5;
    vColor = vec4(tinted ? min(aColor.rgb * aTint.rgb, vec3(1.0)) : aTint.rgb, aColor.a);
    vEmission = vec4(aEmission.rgb + aGlow * (tinted ? aColor.rgb : vec3(1.0)), aEmission.w);
    gl_Position = uViewProj * w;
}
)";

// The emission's w picks the branch: above 2.5 a shadow, above 1.5 a particle, above 0.5 a lit
// surface, otherwise the plain colour. The thresholds lie between whole numbers, so a slightly
// inexact interpolated value still picks the right one. The discs end 0.5 from the square's
// centre, where r is 1; a shadow at 0.3 has r = 0.6 and keeps half its alpha. Back faces turn
// their normal round, so both sides are lit. Emission is added before the fog, which therefore
// hides glowing things too, and fog leaves alpha alone.
constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vEmission;
in vec2 vLocal;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uCameraPos;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec4 uFog;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    // A software rasteriser pays for every sample, even under a branch: untextured batches are drawn
    // by a program built without it.
#ifdef TEXTURED
    vec4 t = texture(uTex, vUv);
#else
    vec4 t = vec4(1.0);
#endif
    vec3 base = vColor.rgb * t.rgb;
    vec3 col = base;
    float alpha = vColor.a * t.a;
    if (vEmission.w > 2.5) {
        // A blob shadow: a dark disc on the ground, soft from well inside its rim.
        float r = length(vLocal) * 2.0;
        alpha *= 1.0 - smoothstep(0.2, 1.0, r);
        if (alpha <= 0.002) discard;
    } else if (vEmission.w > 1.5) {
        // A particle: a soft round dot on its square.
        float r = length(vLocal) * 2.0;
        alpha *= 1.0 - smoothstep(0.6, 1.0, r);
        if (alpha <= 0.002) discard;
    } else if (vEmission.w > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCameraPos - vWorld);
        float ndl = max(dot(n, -uLightDir), 0.0);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(v - uLightDir);
        float spec = pow(max(dot(n, h), 0.0), 40.0) * 0.18;
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.22;
        col = base * (ambient + ndl * vec3(1.0, 0.96, 0.9) * 0.6) + vec3(spec) + rim * uSky;
    }
    col += vEmission.rgb;
    float d = length(vWorld - uCameraPos);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    col = mix(col, uFog.rgb, f * uFog.a);
    fragColor = vec4(col, alpha);
}
)";

// There is no matrix per object here, so positions must already be in the space uViewProj expects.
// aLocal and aBox pass through for the corner rounding of the fragment stage.
constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aBox;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vBox;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vBox = aBox;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// vBox holds a box's half size and its corner radius; a radius of 0 skips the rounding. d is the
// signed distance to the rounded edge, negative inside. For a half size of 50 by 20 and radius 8,
// the point (50, 0) gives q = (8, -12) and d = 0, on the edge, while the corner (50, 20) gives
// about 3.3, outside. fwidth keeps the soft edge about a pixel wide at any scale, and its floor
// keeps the two smoothstep limits apart. With uAlphaOnly the red channel serves as coverage.
constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vBox;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    vec4 c = t * vColor;
    if (vBox.z > 0.0) {
        vec2 q = abs(vLocal) - vBox.xy + vBox.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vBox.z;
        float aa = max(fwidth(d), 1e-4);
        c.a *= 1.0 - smoothstep(-aa, aa, d);
    }
    fragColor = c;
}
)";

// The owner type chosen as Shader decides the stage, both for the object made and for the word in
// the error.
template <class Shader>
Shader compile(const char* src, const std::string& name) {
    Shader s = Shader::make();
    glShaderSource(s.id(), 1, &src, nullptr);
    glCompileShader(s.id());
    GLint ok = 0;
    glGetShaderiv(s.id(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it reads as an empty string if the driver writes nothing; a longer log is cut
        // to fit.
        char log[2048] = {};
        glGetShaderInfoLog(s.id(), sizeof log, nullptr, log);
        throw GlStartupError("the " + name + " shader's " + (std::is_same_v<Shader, VertexShader> ? "vertex" : "fragment") +
                             " stage did not compile: " + log);
    }
    return s;
}

}  // namespace

// The vertex stage is compiled first, so when both stages are broken its error is the one
// reported. Needs a current GL context.
Program linkProgram(const std::string& name, const char* vs, const char* fs) {
    VertexShader v = compile<VertexShader>(vs, name);
    FragmentShader f = compile<FragmentShader>(fs, name);
    Program p = Program::make();
    glAttachShader(p.id(), v.id());
    glAttachShader(p.id(), f.id());
    glLinkProgram(p.id());
    // The shaders go with their owners; the linked program keeps what it needs.
    GLint ok = 0;
    glGetProgramiv(p.id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id(), sizeof log, nullptr, log);
        throw GlStartupError("the " + name + " shader did not link: " + log);
    }
    return p;
}

LitProgram::LitProgram(const std::string& name, bool textured, bool posed) {
    std::string vertex = kLitVertex, fragment = kLitFragment;
    // "#version" must stay the first line.
    if (posed) vertex.insert(vertex.find('\n') + 1, "#define POSED 1\n");
    if (textured) fragment.insert(fragment.find('\n') + 1, "#define TEXTURED 1\n");
    program = linkProgram(name, vertex.c_str(), fragment.c_str());
    GLuint id = program.id();
    // A uniform the built variant does not use, such as uPoses without POSED, gets location -1. GL
    // ignores values set at -1, so use() needs no cases for the variants.
    viewProj = glGetUniformLocation(id, "uViewProj");
    lightDir = glGetUniformLocation(id, "uLightDir");
    cameraPos = glGetUniformLocation(id, "uCameraPos");
    sky = glGetUniformLocation(id, "uSky");
    ground = glGetUniformLocation(id, "uGround");
    fog = glGetUniformLocation(id, "uFog");
    fogRange = glGetUniformLocation(id, "uFogRange");
    tex = glGetUniformLocation(id, "uTex");
    poses = glGetUniformLocation(id, "uPoses");
}

// Uniform values belong to a program, so each variant needs this call for every new view. It
// leaves its program the current one.
void LitProgram::use(const LitView& v) const {
    glUseProgram(program.id());
    glUniform1i(tex, 0);
    glUniform1i(poses, kPoseUnit);
    // Sent without transposing, so the matrix must be stored by columns.
    glUniformMatrix4fv(viewProj, 1, GL_FALSE, v.viewProj.m.data());
    // The sun stands high behind the camera's left shoulder; sky and ground tints come from the
    // background so that every level's palette lights its own world.
    Vector3 light{0.35f, -0.85f, 0.4f};
    // The shader does not normalise uLightDir, so it is made unit length here. It points the way
    // the light travels, hence the minus signs in the shader.
    float ll = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
    glUniform3f(lightDir, light.x / ll, light.y / ll, light.z / ll);
    glUniform3f(cameraPos, v.eye.x, v.eye.y, v.eye.z);
    Color bg = v.background;
    // A black background still gives a sky light of (0.36, 0.37, 0.4) and a white one (0.56, 0.57,
    // 0.6), so no background leaves the ambient light dark.
    glUniform3f(sky, 0.36f + bg.r * 0.2f, 0.37f + bg.g * 0.2f, 0.4f + bg.b * 0.2f);
    glUniform3f(ground, 0.24f + bg.r * 0.08f, 0.22f + bg.g * 0.08f, 0.22f + bg.b * 0.08f);
    // The fourth component is the fog's switch: at 0 the shader's mix leaves the colour unchanged.
    glUniform4f(fog, bg.r, bg.g, bg.b, v.fog ? 1.0f : 0.0f);
    glUniform2f(fogRange, v.fogStart, v.fogEnd);
}

// Sets no uniforms itself; whoever draws with the program has to set all three.
UiProgram::UiProgram(const std::string& name) {
    program = linkProgram(name, kUiVertex, kUiFragment);
    viewProj = glGetUniformLocation(program.id(), "uViewProj");
    tex = glGetUniformLocation(program.id(), "uTex");
    alphaOnly = glGetUniformLocation(program.id(), "uAlphaOnly");
}

}  // namespace engine::gl
