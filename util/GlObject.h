#pragma once
// Move-only owners of OpenGL object names: textures, buffers, framebuffers, renderbuffers,
// shaders, programs and ranges of display lists. Each deletes its name when it is destroyed
// or reset, so no GL name is ever deleted by hand or leaked on an early return. Deleting
// happens on the thread that owns the GL context, like every GL call; an empty handle (name 0)
// makes no GL call at all and may be destroyed without a context.
#include <epoxy/gl.h>

#include <utility>

namespace wexaUtil {

namespace glDeleters {
struct Texture {
    static void destroy(GLuint name) { glDeleteTextures(1, &name); }
};
struct Buffer {
    static void destroy(GLuint name) { glDeleteBuffers(1, &name); }
};
struct Framebuffer {
    static void destroy(GLuint name) { glDeleteFramebuffers(1, &name); }
};
struct Renderbuffer {
    static void destroy(GLuint name) { glDeleteRenderbuffers(1, &name); }
};
struct Shader {
    static void destroy(GLuint name) { glDeleteShader(name); }
};
struct Program {
    static void destroy(GLuint name) { glDeleteProgram(name); }
};
} // namespace glDeleters

// Owns one GL name of the kind the deleter deletes.
template <typename Deleter>
class GlObject {
public:
    GlObject() = default;
    explicit GlObject(GLuint name) : name_(name) {}
    ~GlObject() { reset(); }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.name_, 0));
        return *this;
    }

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    // Deletes the owned name (if any) and takes name instead.
    void reset(GLuint name = 0) {
        if (name_ != 0 && name_ != name)
            Deleter::destroy(name_);
        name_ = name;
    }
    // Gives up ownership without deleting.
    GLuint release() { return std::exchange(name_, 0); }

private:
    GLuint name_ = 0;
};

using GlTexture = GlObject<glDeleters::Texture>;
using GlBuffer = GlObject<glDeleters::Buffer>;
using GlFramebuffer = GlObject<glDeleters::Framebuffer>;
using GlRenderbuffer = GlObject<glDeleters::Renderbuffer>;
using GlShader = GlObject<glDeleters::Shader>;
using GlProgram = GlObject<glDeleters::Program>;

// New names, each already owned.
inline GlTexture makeGlTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}
inline GlBuffer makeGlBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}
inline GlFramebuffer makeGlFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return GlFramebuffer(name);
}
inline GlRenderbuffer makeGlRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return GlRenderbuffer(name);
}

// Owns a range of count consecutive display lists starting at base (glGenLists).
class GlDisplayLists {
public:
    GlDisplayLists() = default;
    // Generates count lists; empty when count is not positive or GL has no names left.
    explicit GlDisplayLists(GLsizei count) {
        if (count > 0) {
            base_ = glGenLists(count);
            count_ = base_ != 0 ? count : 0;
        }
    }
    ~GlDisplayLists() { reset(); }
    GlDisplayLists(const GlDisplayLists&) = delete;
    GlDisplayLists& operator=(const GlDisplayLists&) = delete;
    GlDisplayLists(GlDisplayLists&& other) noexcept
        : base_(std::exchange(other.base_, 0)), count_(std::exchange(other.count_, 0)) {}
    GlDisplayLists& operator=(GlDisplayLists&& other) noexcept {
        if (this != &other) {
            reset();
            base_ = std::exchange(other.base_, 0);
            count_ = std::exchange(other.count_, 0);
        }
        return *this;
    }

    GLuint base() const { return base_; }
    GLsizei count() const { return count_; }
    explicit operator bool() const { return base_ != 0; }
    void reset() {
        if (base_ != 0)
            glDeleteLists(base_, count_);
        base_ = 0;
        count_ = 0;
    }

private:
    GLuint base_ = 0;
    GLsizei count_ = 0;
};

} // namespace wexaUtil
