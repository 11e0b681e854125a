#include "engine/render/gl/gl_renderer.h"

#include "engine/render/gl/gl_objects.h"
#include "engine/render/gl/programs.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"  // typeInfoOf<T> is instantiated here, not left to other files
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/io/asset_database.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_events.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine::gl {
namespace {

// ---------------------------------------------------------------------------------------------
// Shaders (GLSL ES 3.00)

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
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vEmission;
out vec2 vLocal;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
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

template <class Shader>
Shader compile(const char* src, const std::string& name) {
    Shader s = Shader::make();
    glShaderSource(s.id(), 1, &src, nullptr);
    glCompileShader(s.id());
    GLint ok = 0;
    glGetShaderiv(s.id(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s.id(), sizeof log, nullptr, log);
        throw GlStartupError("the " + name + " shader's " + (std::is_same_v<Shader, VertexShader> ? "vertex" : "fragment") +
                             " stage did not compile: " + log);
    }
    return s;
}

const char* errorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "an unknown GL error";
    }
}

}  // namespace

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

namespace {

// ---------------------------------------------------------------------------------------------
// Per-instance data: a model matrix, a colour, an emission (w: 1 lit, 0 unlit).

struct Instance {
    float m[16];
    float color[4];
    float emission[4];
};
static_assert(sizeof(Instance) == 24 * sizeof(float));

struct Geometry {
    VertexArray vao;
    Buffer vbo, ibo;
    GLsizei indexCount = 0;
};

// A vertex as the lit shader reads it: the mesh's and its material's (see aTint, aGlow).
struct GpuVertex {
    Vector3 position, normal;
    Vector2 uv;
    float tint[4] = {1, 1, 1, 1};
    float glow[3] = {0, 0, 0};
};

struct GpuMesh {
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    void append(const MeshData& m, Color tint, bool tinted, Color glow) {
        auto base = static_cast<uint32_t>(vertices.size());
        for (const MeshVertex& v : m.vertices)
            vertices.push_back({v.position, v.normal, v.uv, {tint.r, tint.g, tint.b, tinted ? 1.0f : 0.0f}, {glow.r, glow.g, glow.b}});
        for (uint32_t i : m.indices) indices.push_back(base + i);
    }
};

struct Transparent {
    float depth;
    int geometry;
    GLuint texture;
    Instance instance;
};

// Opaque instances of one geometry drawn with one texture: one instanced draw call.
struct Batch {
    int geometry = 0;
    GLuint texture = 0;
    std::vector<Instance> instances;
};

struct TargetBuffers {
    std::weak_ptr<RenderTexture> texture;
    Framebuffer fbo;
    Renderbuffer color, depth;
    int width = 0, height = 0, depthBits = 0;
};

struct Particle {
    Vector3 position, velocity;
    float age = 0;
};

struct Emitter {
    std::vector<Particle> particles;
    float carry = 0;  // fractional particles owed to the next frame
    uint64_t lastFrame = 0;
};

struct UiVertex {
    float x, y, z, u, v, r, g, b, a;
    // Rounded rectangles: the point relative to the rectangle's centre, its half size and corner
    // radius, in the element's units (radius 0: square corners).
    float lx = 0, ly = 0, hx = 0, hy = 0, radius = 0;
};

Matrix4 worldMatrix(const Transform& t) {
    // Built from how the transform maps points, so shears under non-uniform parents come out exact.
    Vector3 o = t.transformPoint({0, 0, 0});
    Vector3 ax = t.transformPoint({1, 0, 0}) - o, ay = t.transformPoint({0, 1, 0}) - o, az = t.transformPoint({0, 0, 1}) - o;
    Matrix4 m;
    m.at(0, 0) = ax.x, m.at(1, 0) = ax.y, m.at(2, 0) = ax.z;
    m.at(0, 1) = ay.x, m.at(1, 1) = ay.y, m.at(2, 1) = ay.z;
    m.at(0, 2) = az.x, m.at(1, 2) = az.y, m.at(2, 2) = az.z;
    m.at(0, 3) = o.x, m.at(1, 3) = o.y, m.at(2, 3) = o.z;
    return m;
}

void setMatrix(Instance& inst, const Matrix4& m) { std::memcpy(inst.m, m.m.data(), sizeof inst.m); }

Color clamp01(Color c) {
    auto cl = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {cl(c.r), cl(c.g), cl(c.b), cl(c.a)};
}

struct Frustum {
    float planes[6][4];
    void fromMatrix(const Matrix4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                float* p = planes[i * 2 + s];
                float sign = s == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + sign * vp.at(i, c);
                float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (l > 0)
                    for (float& v : std::span<float>(p, 4)) v /= l;
            }
    }
    // Moves the far plane to `distance` in front of `eye` along `forward`.
    void limitDistance(Vector3 eye, Vector3 forward, float distance) {
        float* p = planes[5];
        p[0] = -forward.x, p[1] = -forward.y, p[2] = -forward.z;
        p[3] = forward.x * eye.x + forward.y * eye.y + forward.z * eye.z + distance;
    }
    bool sphereVisible(Vector3 c, float r) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
};

}  // namespace

struct GlRenderer::Impl {
    AssetDatabase* assets = nullptr;
    Program uiProgram;
    // The lit program without and with its texture sample; both get the camera's uniforms.
    struct LitProgram {
        Program program;
        GLuint id = 0;
        GLint viewProj = -1, lightDir = -1, cameraPos = -1, sky = -1, ground = -1, fog = -1, fogRange = -1, tex = -1;
        void find() {
            id = program.id();
            viewProj = glGetUniformLocation(id, "uViewProj");
            lightDir = glGetUniformLocation(id, "uLightDir");
            cameraPos = glGetUniformLocation(id, "uCameraPos");
            sky = glGetUniformLocation(id, "uSky");
            ground = glGetUniformLocation(id, "uGround");
            fog = glGetUniformLocation(id, "uFog");
            fogRange = glGetUniformLocation(id, "uFogRange");
            tex = glGetUniformLocation(id, "uTex");
        }
    };
    LitProgram lit, litTextured;
    GLuint litProgram = 0;  // the untextured one, the program a camera's world starts with
    GLuint currentLit = 0;
    GLint uiViewProj = -1, uiTex = -1, uiAlphaOnlyLoc = -1;
    std::vector<Geometry> geometries;
    std::unordered_map<std::string, int> geometryIndex;  // primitive name -> geometry
    Buffer instanceVbo;
    VertexArray uiVao;
    Buffer uiVbo;
    Texture white, font;
    GLuint whiteTexture = 0, fontTexture = 0;  // their names
    // Every texture the frame samples, made once: image files by name (sprites, UI images, materials)
    // and a model's own images by "<model>#<image>". A file that cannot be read maps to white.
    // An unreadable file keeps an empty texture here and draws white.
    std::unordered_map<std::string, Texture> textures;

    // A model of the assets, its primitives' geometries and its images' textures.
    struct ModelEntry {
        std::shared_ptr<Model> model;
        // Per mesh: its primitives merged by what they sample (materials travel in the vertices).
        struct Part {
            int geometry = -1;
            int image = -1;     // the model's own image, or -1
            bool uv = false;    // without an own image: the renderer's texture applies
        };
        std::vector<std::vector<Part>> parts;
        std::vector<GLuint> images;
        Vector3 centre;
        float radius = 1;
        float bottom = 0;  // the lowest y of the rest pose, where a blob shadow lies
    };
    std::unordered_map<std::string, ModelEntry> models;

    // The screen: 0 for a window's default framebuffer, else our own.
    TargetBuffers screen;
    // With multisampling the screen is drawn into `multisampled` and resolved into `screen` after
    // the frame.
    Framebuffer msFbo;
    Renderbuffer msColor, msDepth;
    int samples = 0;
    GLuint screenFbo() const { return screen.fbo.id(); }
    GLuint drawFbo() const { return msFbo ? msFbo.id() : screenFbo(); }
    void freeScreen() {
        screen = {};
        msFbo.reset();
        msColor.reset();
        msDepth.reset();
    }
    int screenW = 1, screenH = 1;

    std::vector<TargetBuffers> targets;

    // Renderers found again only when components come or go.
    uint64_t structureVersion = ~0ull;
    std::vector<Ref<MeshRenderer>> meshes;
    std::vector<Ref<ParticleRenderer>> emitters;
    std::unordered_map<uint64_t, Emitter> emitterState;
    uint64_t frameNo = 0;
    // The look of particles draws on a generator of its own: a picture must never change the game's
    // random sequence (the same seed gives the same run with or without rendering).
    std::minstd_rand particleRng{12345};
    std::uniform_real_distribution<float> spread{0.0f, 1.0f};

    // Scratch, kept for their capacity.
    std::vector<Batch> batches;
    std::unordered_map<uint64_t, size_t> batchIndex;  // (geometry, texture) -> batches
    std::vector<Transparent> transparent;
    std::vector<Instance> upload;
    std::vector<Matrix4> pose;
    std::vector<UiVertex> uiVerts;
    std::vector<GlyphQuad> glyphs;

    FrameStats* stats = nullptr;
    float fogStart = 90, fogEnd = 320;

    int geometryFor(std::string_view name) {
        auto it = geometryIndex.find(std::string(name));
        if (it != geometryIndex.end()) return it->second;
        MeshData data = makePrimitive(name);
        if (data.indices.empty()) return -1;
        GpuMesh gpu;
        gpu.append(data, Color::white(), true, Color::clear());
        int index = makeGeometry(gpu);
        geometryIndex.emplace(std::string(name), index);
        return index;
    }

    int makeGeometry(const GpuMesh& data) {
        Geometry g;
        g.vao = VertexArray::make();
        glBindVertexArray(g.vao.id());
        g.vbo = Buffer::make();
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(GpuVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        auto attribute = [](GLuint at, GLint n, size_t offset) {
            glEnableVertexAttribArray(at);
            glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offset));
        };
        attribute(0, 3, offsetof(GpuVertex, position));
        attribute(1, 3, offsetof(GpuVertex, normal));
        attribute(8, 2, offsetof(GpuVertex, uv));
        attribute(9, 4, offsetof(GpuVertex, tint));
        attribute(10, 3, offsetof(GpuVertex, glow));
        g.ibo = Buffer::make();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo.id());
        for (int i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(2 + i));
            glVertexAttribDivisor(static_cast<GLuint>(2 + i), 1);
        }
        glBindVertexArray(0);
        int index = static_cast<int>(geometries.size());
        geometries.push_back(std::move(g));
        return index;
    }

    // The model a mesh name gives, read once; a model that cannot be read is said once and drawn as
    // a cube where its object stands.
    ModelEntry& modelFor(const std::string& name) {
        auto it = models.find(name);
        if (it != models.end()) return it->second;
        ModelEntry e;
        std::string error;
        if (assets) e.model = findModel(*assets, name, error);
        else error = "no assets to read the model \"" + name + "\" from";
        if (!e.model) {
            Log::warning("Model \"" + name + "\" not drawn: " + error);
            return models.emplace(name, std::move(e)).first->second;
        }
        const Model& m = *e.model;
        for (const ModelMesh& mesh : m.meshes) {
            std::vector<ModelEntry::Part> parts;
            std::vector<GpuMesh> merged;
            for (const ModelPrimitive& p : mesh.primitives) {
                if (p.mesh.indices.empty()) continue;
                const ModelMaterial* pm = m.material(p.material);
                int image = pm ? pm->image : -1;
                bool uv = image < 0 && p.mesh.hasUv;
                size_t k = 0;
                while (k < parts.size() && !(parts[k].image == image && parts[k].uv == uv)) ++k;
                if (k == parts.size()) {
                    parts.push_back({-1, image, uv});
                    merged.emplace_back();
                }
                Color tint = pm ? (pm->tint ? *pm->tint : pm->color) : Color::white();
                // glTF's default material is plain white, as it is in the file.
                merged[k].append(p.mesh, tint, pm && pm->tint.has_value(), pm ? pm->emission : Color::clear());
            }
            for (size_t k = 0; k < parts.size(); ++k) parts[k].geometry = makeGeometry(merged[k]);
            e.parts.push_back(std::move(parts));
        }
        for (size_t i = 0; i < m.images.size(); ++i) {
            const Image8& img = m.images[i];
            Texture t = makeTexture(img.width, img.height, GL_RGBA, img.rgba.data(), true);
            e.images.push_back(t.id());
            textures.insert_or_assign(name + "#" + std::to_string(i), std::move(t));
        }
        // A sphere around the rest pose, with room for limbs that swing.
        std::vector<Matrix4> rest;
        poseModel(m, "", 0, rest);
        std::vector<Vector3> points;
        bool moves = false;
        for (size_t n = 0; n < m.nodes.size(); ++n) {
            moves |= m.nodes[n].motion != NodeMotion::None;
            if (m.nodes[n].mesh < 0) continue;
            for (const ModelPrimitive& p : m.meshes[static_cast<size_t>(m.nodes[n].mesh)].primitives)
                for (const MeshVertex& v : p.mesh.vertices) points.push_back(rest[n].multiplyPoint(v.position));
        }
        Bounds b = boundsOf(points, moves ? 1.15f : 1.0f);
        e.centre = b.centre;
        e.radius = b.radius;
        e.bottom = b.bottom;
        return models.emplace(name, std::move(e)).first->second;
    }

    // Points the instance attributes of a geometry at `first` instances into the instance buffer.
    void bindInstances(const Geometry& g, size_t first) {
        glBindVertexArray(g.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo.id());
        auto base = static_cast<uintptr_t>(first * sizeof(Instance));
        for (int i = 0; i < 4; ++i)
            glVertexAttribPointer(static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + static_cast<uintptr_t>(i) * 16));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, emission)));
    }

    static Texture makeTexture(int w, int h, GLenum format, const void* pixels, bool mipmaps) {
        Texture t = Texture::make();
        glBindTexture(GL_TEXTURE_2D, t.id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return t;
    }

    // The texture of an image file of the assets, read once.
    GLuint fileTexture(const std::string& image, const char* user) {
        if (image.empty() || !assets) return whiteTexture;
        auto it = textures.find(image);
        if (it != textures.end()) return it->second ? it->second.id() : whiteTexture;
        Texture tex;
        if (auto path = assets->file(image))
            if (auto img = readImage(*path)) {
                // Our images are bottom row first; GL's texture rows run from the bottom too.
                tex = makeTexture(img->width, img->height, GL_RGBA, img->rgba.data(), true);
            }
        if (!tex) Log::warning(std::string(user) + " image \"" + image + "\" could not be read; drawn without it");
        GLuint id = tex ? tex.id() : whiteTexture;
        textures.emplace(image, std::move(tex));
        return id;
    }

    GLuint spriteTexture(const Sprite* sprite) { return sprite ? fileTexture(sprite->image, "Sprite") : whiteTexture; }

    void refresh(World& world) {
        structureVersion = world.structureVersion();
        meshes.clear();
        emitters.clear();
        // Both types are final: comparing type descriptions finds them without a dynamic_cast per
        // component (copies made and destroyed in play bring us here often).
        const TypeInfo& mesh = typeInfoOf<MeshRenderer>();
        const TypeInfo& emitter = typeInfoOf<ParticleRenderer>();
        for (Component* c : world.components()) {
            const TypeInfo& type = c->typeInfo();
            if (&type == &mesh) meshes.emplace_back(static_cast<MeshRenderer*>(c));
            else if (&type == &emitter) emitters.emplace_back(static_cast<ParticleRenderer*>(c));
        }
    }

    static uint64_t key(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }

    // The animator that drives a renderer's model: on its object or the nearest ancestor.
    static const Animator* animatorOf(const SceneObject& o) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (auto* a = t->sceneObject().getComponent<Animator>(); a && a->enabled()) return a;
        return nullptr;
    }

    // How an instance is shaded (the emission's w in the shader).
    static constexpr float kUnlit = 0, kLit = 1, kParticle = 2, kShadow = 3;

    void add(int geometry, GLuint texture, const Matrix4& m, Color color, Color emission, float shading, const Vector3& camPos,
             const Vector3& camFwd) {
        Instance inst;
        setMatrix(inst, m);
        Color c = clamp01(color);
        inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
        inst.emission[0] = emission.r, inst.emission[1] = emission.g, inst.emission[2] = emission.b;
        inst.emission[3] = shading;
        if (c.a <= 0.001f) return;
        if (c.a < 0.999f) {
            Vector3 p{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
            Vector3 d = p - camPos;
            transparent.push_back({d.x * camFwd.x + d.y * camFwd.y + d.z * camFwd.z, geometry, texture, inst});
        } else {
            uint64_t key = (static_cast<uint64_t>(geometry) << 32) | texture;
            auto [it, fresh] = batchIndex.emplace(key, batches.size());
            if (fresh) batches.push_back({geometry, texture, {}});
            batches[it->second].instances.push_back(inst);
        }
    }

    // A sphere around a mesh or model in its own units, for culling.
    struct Bounds {
        Vector3 centre;
        float radius = 1;
        float bottom = 0;
    };
    std::unordered_map<std::string, Bounds> bounds;  // primitives by name

    static Bounds boundsOf(const std::vector<Vector3>& points, float room) {
        Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (Vector3 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        Bounds b;
        if (points.empty()) return b;
        b.centre = (lo + hi) * 0.5f;
        b.bottom = lo.y;
        b.radius = 0;
        for (Vector3 p : points) b.radius = std::max(b.radius, (p - b.centre).length() * room);
        return b;
    }

    const Bounds& primitiveBounds(const std::string& mesh) {
        auto it = bounds.find(mesh);
        if (it != bounds.end()) return it->second;
        MeshData d = makePrimitive(mesh);
        if (d.vertices.empty()) d = makePrimitive("cube");
        std::vector<Vector3> points;
        for (const MeshVertex& v : d.vertices) points.push_back(v.position);
        return bounds.emplace(mesh, boundsOf(points, 1.0f)).first->second;
    }

    void collectMeshes(const Frustum& frustum, Vector3 camPos, Vector3 camFwd) {
        for (const Ref<MeshRenderer>& ref : meshes) {
            MeshRenderer* r = ref.get();
            if (!r || !r->isActiveAndEnabled()) continue;
            const Material* mat = r->sharedMaterial.get();
            Color base = mat ? mat->color : Color::white();
            Color emission = mat ? mat->getColor("_EmissionColor") : Color::clear();
            float shading = !mat || mat->shader != "Unlit" ? kLit : kUnlit;
            GLuint texture = mat && !mat->texture.empty() ? fileTexture(mat->texture, "Material") : whiteTexture;
            const Transform& t = r->transform();
            ModelEntry* entry = isPrimitiveName(r->mesh) ? nullptr : &modelFor(r->mesh);
            if (entry && !entry->model) entry = nullptr;  // unreadable: a cube marks the place
            Vector3 centre;
            float radius, bottom;
            if (entry) {
                centre = entry->centre;
                radius = entry->radius;
                bottom = entry->bottom;
            } else {
                const Bounds& b = primitiveBounds(r->mesh);
                centre = b.centre;
                radius = b.radius;
                bottom = b.bottom;
            }
            Matrix4 world = worldMatrix(t);
            Vector3 ls = t.lossyScale();
            radius *= std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
            if (!frustum.sphereVisible(world.multiplyPoint(centre), radius)) continue;
            if (mat && mat->fadeFar > mat->fadeNear) {
                Vector3 d = t.position() - camPos;
                float depth = d.x * camFwd.x + d.y * camFwd.y + d.z * camFwd.z;
                float k = std::clamp((depth - mat->fadeNear) / (mat->fadeFar - mat->fadeNear), 0.0f, 1.0f);
                base.a *= k;
                emission = {emission.r * k, emission.g * k, emission.b * k, emission.a};
                if (base.a <= 0.001f) continue;
            }
            if (r->shadow > 0) addShadow(world, bottom, r->shadow * std::max(std::fabs(ls.x), std::fabs(ls.z)), base.a, camPos, camFwd);
            if (entry) {
                const Model& model = *entry->model;
                const Animator* a = animatorOf(r->sceneObject());
                poseModel(model, a ? std::string_view(a->state()) : std::string_view(), a ? a->stateTime() : 0, pose);
                for (size_t n = 0; n < model.nodes.size(); ++n) {
                    int meshIndex = model.nodes[n].mesh;
                    if (meshIndex < 0) continue;
                    Matrix4 m = world * pose[n];
                    for (const ModelEntry::Part& part : entry->parts[static_cast<size_t>(meshIndex)]) {
                        GLuint tex = part.image >= 0 ? entry->images[static_cast<size_t>(part.image)] : part.uv ? texture : whiteTexture;
                        add(part.geometry, tex, m, base, emission, shading, camPos, camFwd);
                    }
                }
            } else {
                int g = geometryFor(r->mesh);
                if (g < 0) g = geometryFor("cube");  // an unknown mesh still shows where the object is
                add(g, texture, world, base, emission, shading, camPos, camFwd);
            }
        }
    }

    // A blob shadow flat on the ground under a mesh: the soft disc of the particle square, lying down.
    void addShadow(const Matrix4& world, float bottom, float size, float alpha, Vector3 camPos, Vector3 camFwd) {
        Vector3 at = world.multiplyPoint({0, bottom, 0});
        Matrix4 m;
        m.at(0, 0) = size;
        m.at(2, 1) = size;   // the square's y along the ground's z
        m.at(1, 2) = -1;     // its face up
        m.at(0, 3) = at.x, m.at(1, 3) = at.y + 0.02f, m.at(2, 3) = at.z;
        add(geometryFor("quad"), whiteTexture, m, Color{0.05f, 0.05f, 0.1f, std::min(0.998f, 0.5f * alpha)}, Color::clear(), kShadow,
            camPos, camFwd);
    }

    void simulateParticles(float dt) {
        for (const Ref<ParticleRenderer>& ref : emitters) {
            ParticleRenderer* p = ref.get();
            if (!p) continue;
            Emitter& e = emitterState[key(p->handle())];
            if (e.lastFrame == frameNo) continue;
            e.lastFrame = frameNo;
            float life = std::max(p->lifetime, 0.01f);
            for (Particle& q : e.particles) {
                q.age += dt;
                q.velocity.y -= 3.0f * dt;  // a spray falls a little
                q.position += q.velocity * dt;
            }
            std::erase_if(e.particles, [&](const Particle& q) { return q.age >= life; });
            if (!p->isActiveAndEnabled()) continue;
            e.carry += std::max(p->rate, 0.0f) * dt;
            const Transform& t = p->transform();
            Vector3 up = t.up(), right = t.right(), fwd = t.forward();
            while (e.carry >= 1 && e.particles.size() < 4000) {
                e.carry -= 1;
                // A cone of about 20 degrees around the emitter's up axis; the look of a spray only.
                float a = spread(particleRng) * 6.2831853f, s = spread(particleRng) * 0.35f;
                Vector3 dir = up + right * (std::cos(a) * s) + fwd * (std::sin(a) * s);
                Particle q;
                q.position = t.position();
                q.velocity = dir * p->speed;
                e.particles.push_back(q);
            }
        }
    }

    void collectParticles(const Camera& cam, Vector3 camPos, Vector3 camFwd) {
        int quad = geometryFor("quad");
        const Transform& ct = cam.transform();
        Vector3 right = ct.right(), up = ct.up(), fwd = ct.forward();
        for (const Ref<ParticleRenderer>& ref : emitters) {
            ParticleRenderer* p = ref.get();
            if (!p) continue;
            auto it = emitterState.find(key(p->handle()));
            if (it == emitterState.end()) continue;
            const Material* mat = p->sharedMaterial.get();
            Color tint = p->color;
            if (mat) tint = {tint.r * mat->color.r, tint.g * mat->color.g, tint.b * mat->color.b, tint.a * mat->color.a};
            float life = std::max(p->lifetime, 0.01f);
            for (const Particle& q : it->second.particles) {
                float k = q.age / life;
                float size = p->size * (0.6f + 0.8f * k);
                Matrix4 m;
                m.at(0, 0) = right.x * size, m.at(1, 0) = right.y * size, m.at(2, 0) = right.z * size;
                m.at(0, 1) = up.x * size, m.at(1, 1) = up.y * size, m.at(2, 1) = up.z * size;
                m.at(0, 2) = fwd.x * size, m.at(1, 2) = fwd.y * size, m.at(2, 2) = fwd.z * size;
                m.at(0, 3) = q.position.x, m.at(1, 3) = q.position.y, m.at(2, 3) = q.position.z;
                Color c = tint.withAlpha(std::min(tint.a, 0.998f) * (1.0f - k));
                add(quad, whiteTexture, m, c, Color::clear(), kParticle, camPos, camFwd);
            }
        }
    }

    std::vector<size_t> order;

    void bindLitTexture(GLuint texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLuint want = texture != whiteTexture ? litTextured.id : lit.id;
        if (want != currentLit) glUseProgram(currentLit = want);
    }

    void drawBatches() {
        size_t total = 0;
        for (auto& b : batches) total += b.instances.size();
        if (!total) return;
        // Upload order is draw order: planes (ground) last, so that what stands on them is drawn first
        // and the early depth test skips the ground under it.
        auto planeIt = geometryIndex.find("plane");
        int plane = planeIt != geometryIndex.end() ? planeIt->second : -1;
        order.clear();
        for (size_t i = 0; i < batches.size(); ++i)
            if (batches[i].geometry != plane && !batches[i].instances.empty()) order.push_back(i);
        for (size_t i = 0; i < batches.size(); ++i)
            if (batches[i].geometry == plane && !batches[i].instances.empty()) order.push_back(i);
        upload.clear();
        for (size_t i : order) upload.insert(upload.end(), batches[i].instances.begin(), batches[i].instances.end());
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(Instance)), upload.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        GLuint bound = 0;
        size_t first = 0;
        for (size_t i : order) {
            const Batch& b = batches[i];
            size_t n = b.instances.size();
            const Geometry& g = geometries[static_cast<size_t>(b.geometry)];
            if (b.texture != bound) bindLitTexture(bound = b.texture);
            bindInstances(g, first);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
            ++stats->drawCalls;
            stats->instances += static_cast<int>(n);
            stats->triangles += static_cast<int64_t>(n) * g.indexCount / 3;
            first += n;
        }
    }

    void drawTransparent() {
        if (transparent.empty()) return;
        std::stable_sort(transparent.begin(), transparent.end(), [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
        upload.clear();
        for (auto& t : transparent) upload.push_back(t.instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(Instance)), upload.data(), GL_STREAM_DRAW);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        size_t i = 0;
        glActiveTexture(GL_TEXTURE0);
        while (i < transparent.size()) {
            size_t j = i + 1;
            while (j < transparent.size() && transparent[j].geometry == transparent[i].geometry &&
                   transparent[j].texture == transparent[i].texture)
                ++j;
            const Geometry& g = geometries[static_cast<size_t>(transparent[i].geometry)];
            bindLitTexture(transparent[i].texture);
            bindInstances(g, i);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
            ++stats->drawCalls;
            stats->instances += static_cast<int>(j - i);
            stats->triangles += static_cast<int64_t>(j - i) * g.indexCount / 3;
            i = j;
        }
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    // ---- UI ----------------------------------------------------------------------------------

    GLuint uiTexture = 0;
    bool uiAlphaOnly = false;

    void flushUi() {
        if (uiVerts.empty()) return;
        glBindVertexArray(uiVao.id());
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glUniform1i(uiAlphaOnlyLoc, uiAlphaOnly ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts.size()));
        ++stats->drawCalls;
        uiVerts.clear();
    }

    // World-space canvases (labels, trail sprites) are gathered by texture and drawn one batch per
    // texture after all of them, so their number never adds draw calls: plain shapes first, then
    // images, then text on top. Screen-space canvases keep strict painter's order.
    bool batchByTexture = false;
    std::vector<std::pair<std::pair<GLuint, bool>, std::vector<UiVertex>>> uiBuckets;

    void useUiTexture(GLuint tex, bool alphaOnly) {
        if (tex == uiTexture && alphaOnly == uiAlphaOnly) return;
        if (batchByTexture) stashUi();
        else flushUi();
        uiTexture = tex;
        uiAlphaOnly = alphaOnly;
    }

    void stashUi() {
        if (uiVerts.empty()) return;
        auto key = std::pair{uiTexture, uiAlphaOnly};
        auto it = std::find_if(uiBuckets.begin(), uiBuckets.end(), [&](auto& b) { return b.first == key; });
        if (it == uiBuckets.end()) {
            uiBuckets.push_back({key, {}});
            it = uiBuckets.end() - 1;
        }
        it->second.insert(it->second.end(), uiVerts.begin(), uiVerts.end());
        uiVerts.clear();
    }

    void flushBuckets() {
        stashUi();
        auto rank = [&](const std::pair<GLuint, bool>& k) { return k.second ? 2 : k.first == whiteTexture ? 0 : 1; };
        std::stable_sort(uiBuckets.begin(), uiBuckets.end(), [&](auto& a, auto& b) { return rank(a.first) < rank(b.first); });
        for (auto& [key, verts] : uiBuckets) {
            if (verts.empty()) continue;
            uiTexture = key.first;
            uiAlphaOnly = key.second;
            uiVerts.swap(verts);
            flushUi();
            verts.clear();
        }
    }

    void uiQuad(const Matrix4& m, Vector2 min, Vector2 max, Vector2 uv0, Vector2 uv1, Color c, float radius = 0) {
        Vector3 p[4] = {m.multiplyPoint({min.x, min.y, 0}), m.multiplyPoint({max.x, min.y, 0}), m.multiplyPoint({max.x, max.y, 0}),
                        m.multiplyPoint({min.x, max.y, 0})};
        Vector2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
        Vector2 half = (max - min) * 0.5f;
        Vector2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        Color k = clamp01(c);
        for (int i : {0, 1, 2, 0, 2, 3})
            uiVerts.push_back({p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, k.r, k.g, k.b, k.a, local[i].x, local[i].y, half.x, half.y, radius});
    }

    void drawCanvas(const Canvas& canvas) {
        static const Font noFont;
        const Font& font = assets ? Font::ui(*assets) : noFont;
        const Vector2 canvasSize = canvas.rect().size();
        forEachInDrawOrder(canvas, [&](SceneObject& o) {
            const UiRect* rect = o.getComponent<UiRect>();
            UiLocalRect r = rect ? rect->rect() : uiRectOf(o);
            if (rect == nullptr && !o.getComponent<Canvas>()) return;
            if (const Canvas* c = o.getComponent<Canvas>(); c && !rect) r = c->rect();
            Matrix4 m = worldMatrix(o.transform());
            if (auto* img = o.getComponent<Image>(); img && img->enabled()) {
                Color c = img->color();
                const Sprite* s = img->sprite.get();
                if (s) c = {c.r * s->color.r, c.g * s->color.g, c.b * s->color.b, c.a * s->color.a};
                if (c.a > 0.001f) {
                    useUiTexture(spriteTexture(s), false);
                    // Plain panels, bars, badges and buttons get soft rounded corners; backgrounds that
                    // cover the whole canvas stay square to its edges.
                    Vector2 size = r.size();
                    bool covers = size.x >= canvasSize.x * 0.95f && size.y >= canvasSize.y * 0.95f;
                    float radius = (s && !s->image.empty()) || covers ? 0 : std::min(28.0f, 0.25f * std::min(size.x, size.y));
                    uiQuad(m, r.min, r.max, {0, 0}, {1, 1}, c, radius);
                }
            }
            if (auto* text = o.getComponent<Text>(); text && text->enabled() && font.valid() && !text->text().empty()) {
                Color c = text->color();
                if (c.a > 0.001f) {
                    if (!fontTexture) {
                        this->font = makeTexture(font.atlasWidth(), font.atlasHeight(), GL_RED, font.atlas().data(), true);
                        fontTexture = this->font.id();
                    }
                    useUiTexture(fontTexture, true);
                    glyphs.clear();
                    float size = layoutLabel(font, *text, r, glyphs);
                    // A soft drop shadow keeps labels readable over any background.
                    float off = std::max(1.0f, size * 0.045f);
                    Color shadow{0, 0, 0, 0.35f * std::clamp(c.a, 0.0f, 1.0f)};
                    for (const GlyphQuad& q : glyphs)
                        uiQuad(m, q.min + Vector2{off * 0.5f, -off}, q.max + Vector2{off * 0.5f, -off}, q.uvMin, q.uvMax, shadow);
                    for (const GlyphQuad& q : glyphs) uiQuad(m, q.min, q.max, q.uvMin, q.uvMax, c);
                }
            }
        });
    }

    void beginUi(const Matrix4& viewProj) {
        glUseProgram(uiProgram.id());
        glUniformMatrix4fv(uiViewProj, 1, GL_FALSE, viewProj.m.data());
        glUniform1i(uiTex, 0);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        uiTexture = whiteTexture;
        uiAlphaOnly = false;
        uiVerts.clear();
    }

    void endUi() {
        flushUi();
        glDepthMask(GL_TRUE);
    }

    // A perspective camera's background is a soft vertical gradient around its colour: lighter
    // overhead, the colour itself at the horizon.
    void drawSky(Color bg) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        beginUi(Matrix4::identity());
        auto lift = [](Color c, float k) { return Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1}; };
        Color top = lift(bg, 0.35f), bottom = bg;
        const UiVertex v[6] = {{-1, -1, 1, 0, 0, bottom.r, bottom.g, bottom.b, 1}, {1, -1, 1, 1, 0, bottom.r, bottom.g, bottom.b, 1},
                               {1, 1, 1, 1, 1, top.r, top.g, top.b, 1},             {-1, -1, 1, 0, 0, bottom.r, bottom.g, bottom.b, 1},
                               {1, 1, 1, 1, 1, top.r, top.g, top.b, 1},             {-1, 1, 1, 0, 1, top.r, top.g, top.b, 1}};
        static_assert(sizeof(UiVertex) == 14 * sizeof(float));
        uiVerts.insert(uiVerts.end(), std::begin(v), std::end(v));
        endUi();
    }

    // ---- Targets -----------------------------------------------------------------------------

    // Frees the buffers of textures that are gone or given back to the pool.
    void sweepTargets() {
        std::erase_if(targets, [](TargetBuffers& t) {
            auto tex = t.texture.lock();
            return !tex || tex->isReleased();
        });
    }

    TargetBuffers& targetFor(const std::shared_ptr<RenderTexture>& tex) {
        tex->pixelBuffer();  // clamps the size
        for (TargetBuffers& t : targets)
            if (t.texture.lock() == tex) {
                if (t.width == tex->width && t.height == tex->height && t.depthBits == tex->depth) return t;
                makeTarget(t, tex->width, tex->height, tex->depth);
                return t;
            }
        TargetBuffers t;
        t.texture = tex;
        makeTarget(t, tex->width, tex->height, tex->depth);
        targets.push_back(std::move(t));
        return targets.back();
    }

    static bool makeTarget(TargetBuffers& t, int w, int h, int depthBits) {
        t.width = w, t.height = h, t.depthBits = depthBits;
        // New owners first: the old buffers (a texture that changed size) go as they are replaced.
        t.fbo = Framebuffer::make();
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.id());
        t.color = Renderbuffer::make();
        glBindRenderbuffer(GL_RENDERBUFFER, t.color.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color.id());
        // Even a texture asked without depth gets one: the world must still be drawn front to back.
        t.depth = Renderbuffer::make();
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth.id());
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 || depthBits == 0 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth.id());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("A render texture of " + std::to_string(w) + "x" + std::to_string(h) + " could not be made");
            return false;
        }
        return true;
    }

    // ---- A camera ----------------------------------------------------------------------------

    void renderCamera(Camera& cam, int width, int height, const std::vector<Canvas*>& worldCanvases) {
        glViewport(0, 0, width, height);
        Color bg = cam.backgroundColor;
        glDepthMask(GL_TRUE);
        if (cam.clearFlags == CameraClear::SolidColor) {
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == CameraClear::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        Matrix4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
        // Distance fog: things fade into the background colour (the sky's horizon) and are not drawn
        // at all past its end.
        float far = std::max(cam.farClip, 1.0f);
        fogStart = std::min(90.0f, far * 0.5f);
        fogEnd = std::min(320.0f, far);
        Frustum frustum;
        frustum.fromMatrix(viewProj);
        Vector3 eye = cam.transform().position(), ahead = cam.transform().forward();
        if (!cam.orthographic) frustum.limitDistance(eye, ahead, fogEnd);
        Vector3 camPos = cam.transform().position(), camFwd = cam.transform().forward();

        for (auto& b : batches) b.instances.clear();
        transparent.clear();
        collectMeshes(frustum, camPos, camFwd);
        collectParticles(cam, camPos, camFwd);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The world is left-handed (x right, y up, z forward) and the view turns it into GL's
        // right-handed eye space: a mirror, so faces wound counter-clockwise seen from outside
        // reach the screen clockwise.
        glFrontFace(GL_CW);
        for (const LitProgram* p : {&litTextured, &lit}) {
        glUseProgram(p->id);
        glUniform1i(p->tex, 0);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m.data());
        // The sun stands high behind the camera's left shoulder; sky and ground tints come from the
        // background so that every level's palette lights its own world.
        Vector3 light{0.35f, -0.85f, 0.4f};
        float ll = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
        glUniform3f(p->lightDir, light.x / ll, light.y / ll, light.z / ll);
        glUniform3f(p->cameraPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(p->sky, 0.36f + bg.r * 0.2f, 0.37f + bg.g * 0.2f, 0.4f + bg.b * 0.2f);
        glUniform3f(p->ground, 0.24f + bg.r * 0.08f, 0.22f + bg.g * 0.08f, 0.22f + bg.b * 0.08f);
        glUniform4f(p->fog, bg.r, bg.g, bg.b, cam.orthographic ? 0.0f : 1.0f);
        glUniform2f(p->fogRange, fogStart, fogEnd);
        }
        currentLit = lit.id;
        glDisable(GL_BLEND);
        drawBatches();
        // The sky after the opaque world, at the far plane: only pixels nothing covers are shaded.
        if (cam.clearFlags == CameraClear::SolidColor && !cam.orthographic) {
            drawSky(bg);
            glUseProgram(currentLit = litProgram);
            glEnable(GL_CULL_FACE);
        }
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawTransparent();

        if (!worldCanvases.empty()) {
            beginUi(viewProj);
            batchByTexture = true;
            for (auto& b : uiBuckets) b.second.clear();
            for (Canvas* c : worldCanvases) drawCanvas(*c);
            flushBuckets();
            batchByTexture = false;
            endUi();
        }
        glFrontFace(GL_CCW);
        glBindVertexArray(0);
    }
};

GlRenderer::GlRenderer(AssetDatabase* assets) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.assets = assets;
    d.lit.program = linkProgram("lit", kLitVertex, kLitFragment);
    d.lit.find();
    d.litProgram = d.lit.id;
    // The same fragment shader with its texture sample: "#version" must stay the first line.
    std::string textured = kLitFragment;
    textured.insert(textured.find('\n') + 1, "#define TEXTURED 1\n");
    d.litTextured.program = linkProgram("textured lit", kLitVertex, textured.c_str());
    d.litTextured.find();
    d.uiProgram = linkProgram("UI", kUiVertex, kUiFragment);
    d.uiViewProj = glGetUniformLocation(d.uiProgram.id(), "uViewProj");
    d.uiTex = glGetUniformLocation(d.uiProgram.id(), "uTex");
    d.uiAlphaOnlyLoc = glGetUniformLocation(d.uiProgram.id(), "uAlphaOnly");
    d.instanceVbo = Buffer::make();

    d.uiVao = VertexArray::make();
    glBindVertexArray(d.uiVao.id());
    d.uiVbo = Buffer::make();
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, hx)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    d.white = Impl::makeTexture(1, 1, GL_RGBA, white, false);
    d.whiteTexture = d.white.id();
}

// Every GL object goes with its owner, while the context still lives.
GlRenderer::~GlRenderer() = default;

void GlRenderer::setWindowScreen(Vector2 pixels) {
    Impl& d = *impl_;
    d.freeScreen();
    d.screenW = std::max(1, static_cast<int>(pixels.x));
    d.screenH = std::max(1, static_cast<int>(pixels.y));
}

void GlRenderer::setOffscreenScreen(int width, int height, int samples) {
    Impl& d = *impl_;
    d.freeScreen();
    TargetBuffers t;
    if (!Impl::makeTarget(t, std::max(1, width), std::max(1, height), 24))
        throw GlStartupError("the screen's framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " could not be made");
    d.screen = std::move(t);
    d.screenW = d.screen.width;
    d.screenH = d.screen.height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    d.samples = std::min(samples, static_cast<int>(maxSamples));
    if (d.samples > 1) {
        d.msFbo = Framebuffer::make();
        glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo.id());
        d.msColor = Renderbuffer::make();
        glBindRenderbuffer(GL_RENDERBUFFER, d.msColor.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, d.samples, GL_RGBA8, d.screenW, d.screenH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.msColor.id());
        d.msDepth = Renderbuffer::make();
        glBindRenderbuffer(GL_RENDERBUFFER, d.msDepth.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, d.samples, GL_DEPTH_COMPONENT24, d.screenW, d.screenH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.msDepth.id());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("Multisampling is not available here; the picture is drawn without it");
            d.msFbo.reset();
            d.msColor.reset();
            d.msDepth.reset();
        }
    }
}

Vector2 GlRenderer::screenPixels() const { return {static_cast<float>(impl_->screenW), static_cast<float>(impl_->screenH)}; }

void GlRenderer::renderFrame(World& world, Vector2 logicalScreen, float dt) {
    Impl& d = *impl_;
    stats_ = {};
    d.stats = &stats_;
    ++d.frameNo;
    if (world.structureVersion() != d.structureVersion) d.refresh(world);
    // Emitters of renderers that are gone take their particles with them.
    std::erase_if(d.emitterState, [&](const auto& kv) { return kv.second.lastFrame + 2 < d.frameNo; });
    d.simulateParticles(dt);
    d.sweepTargets();

    layoutUi(world);
    std::vector<Canvas*> worldCanvases, screenCanvases;
    for (Canvas* c : Canvas::rootCanvasesInDrawOrder()) (c->screenSpace() ? screenCanvases : worldCanvases).push_back(c);

    bool screenDrawn = false;
    for (Camera* cam : Camera::allCameras()) {
        Ref<Camera> alive(cam);
        std::shared_ptr<RenderTexture> target = cam->targetTexture;
        if (target) {
            TargetBuffers& t = d.targetFor(target);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.id());
            d.renderCamera(*cam, t.width, t.height, worldCanvases);
            std::vector<uint8_t>& px = target->pixelBuffer();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, d.drawFbo());
            d.renderCamera(*cam, d.screenW, d.screenH, worldCanvases);
            screenDrawn = true;
        }
        ++stats_.cameras;
        RenderPipeline::endCameraRendering(*cam);
        if (!alive) break;  // a subscriber destroyed the camera list under us: draw the rest next frame
    }

    glBindFramebuffer(GL_FRAMEBUFFER, d.drawFbo());
    glViewport(0, 0, d.screenW, d.screenH);
    if (!screenDrawn) {
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!screenCanvases.empty()) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Vector2 s{std::max(logicalScreen.x, 1.0f), std::max(logicalScreen.y, 1.0f)};
        d.beginUi(Matrix4::orthographic(0, s.x, 0, s.y, -10000, 10000));
        for (Canvas* c : screenCanvases) d.drawCanvas(*c);
        d.endUi();
        glBindVertexArray(0);
    }
    if (d.msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.screenFbo());
        glBlitFramebuffer(0, 0, d.screenW, d.screenH, 0, 0, d.screenW, d.screenH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, d.screenFbo());
    }
    stats_.targets = static_cast<int>(d.targets.size());
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++stats_.glErrors;
        ++errors_.total;
        errors_.last = e;
        errors_.lastFrame = static_cast<int64_t>(d.frameNo);
    }
    // Said in every mode, at most once in kErrorLogFrames frames: a fault that repeats every frame
    // must not flood the log.
    if (stats_.glErrors && (errors_.loggedFrame < 0 || static_cast<int64_t>(d.frameNo) - errors_.loggedFrame >= kErrorLogFrames)) {
        Log::warning(std::string("GL error ") + errorName(errors_.last) + " in frame " + std::to_string(d.frameNo) + " (" +
                     std::to_string(errors_.total) + " so far; said at most every " + std::to_string(kErrorLogFrames) + " frames)");
        errors_.loggedFrame = static_cast<int64_t>(d.frameNo);
    }
    d.stats = nullptr;
}

Image8 GlRenderer::readScreen() {
    Impl& d = *impl_;
    Image8 img;
    img.width = d.screenW;
    img.height = d.screenH;
    img.rgba.resize(static_cast<size_t>(d.screenW) * static_cast<size_t>(d.screenH) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, d.screenFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.screenW, d.screenH, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

}  // namespace engine::gl
