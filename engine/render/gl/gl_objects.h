#pragma once
// Owners of GL objects: each holds one name, deletes it when it goes and can only be moved, so that
// no GL object is deleted by hand, none twice and none left behind when a start-up error throws.
// A current GL ES 3 context must outlive every owner (the platform layer's display sees to it).
#include <epoxy/gl.h>

#include <utility>

namespace engine::gl {

template <class Kind>
class GlObject {
public:
    GlObject() = default;
    explicit GlObject(GLuint id) : id_(id) {}
    ~GlObject() { reset(); }
    GlObject(GlObject&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlObject& operator=(GlObject&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    // A new object of the kind (glGen*/glCreate*).
    static GlObject make() { return GlObject(Kind::create()); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_) Kind::destroy(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

namespace kinds {
struct Program {
    static GLuint create() { return glCreateProgram(); }
    static void destroy(GLuint id) { glDeleteProgram(id); }
};
struct VertexShader {
    static GLuint create() { return glCreateShader(GL_VERTEX_SHADER); }
    static void destroy(GLuint id) { glDeleteShader(id); }
};
struct FragmentShader {
    static GLuint create() { return glCreateShader(GL_FRAGMENT_SHADER); }
    static void destroy(GLuint id) { glDeleteShader(id); }
};
struct Buffer {
    static GLuint create() {
        GLuint id = 0;
        glGenBuffers(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteBuffers(1, &id); }
};
struct VertexArray {
    static GLuint create() {
        GLuint id = 0;
        glGenVertexArrays(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct Texture {
    static GLuint create() {
        GLuint id = 0;
        glGenTextures(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteTextures(1, &id); }
};
struct Framebuffer {
    static GLuint create() {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};
struct Renderbuffer {
    static GLuint create() {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        return id;
    }
    static void destroy(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
}  // namespace kinds

using Program = GlObject<kinds::Program>;
using VertexShader = GlObject<kinds::VertexShader>;
using FragmentShader = GlObject<kinds::FragmentShader>;
using Buffer = GlObject<kinds::Buffer>;
using VertexArray = GlObject<kinds::VertexArray>;
using Texture = GlObject<kinds::Texture>;
using Framebuffer = GlObject<kinds::Framebuffer>;
using Renderbuffer = GlObject<kinds::Renderbuffer>;

}  // namespace engine::gl
