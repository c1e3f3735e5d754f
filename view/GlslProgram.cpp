/*
 * Compiles and links a vertex and a fragment shader into one program handle, supplies a GLSL
 * snippet that turns three planar textures into RGB, and draws a quad over the viewport in
 * immediate mode.
 */
#include "view/GlslProgram.h"

#include <epoxy/gl.h>

namespace wexaMedia {

namespace {

wexaUtil::GlShader compile(GLenum type, const std::string& source) {
    wexaUtil::GlShader shader(glCreateShader(type));
    const char* text = source.c_str();
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    // A failed compile yields an empty handle, which linkGlslProgram checks before it links.
    if (ok != GL_TRUE)
        shader.reset();
    return shader;
}

} // namespace

wexaUtil::GlProgram linkGlslProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    const wexaUtil::GlShader vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const wexaUtil::GlShader fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment)
        return {};
    wexaUtil::GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex.get());
    glAttachShader(program.get(), fragment.get());
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        program.reset();
    return program;
}

const char* planarSourceGlsl() {
    return R"(
uniform sampler2D sourceCb;
uniform sampler2D sourceCr;
vec4 planesAt(vec2 st) {
    float y = texture2D(source, st).r;
    float cb = texture2D(sourceCb, st).r - 0.5;
    float cr = texture2D(sourceCr, st).r - 0.5;
    return vec4(y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb, 1.0);
}
)";
}

void drawViewportQuad() {
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

} // namespace wexaMedia
