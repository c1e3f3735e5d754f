/*
 * Builds a GLSL program from vertex and fragment source through the ARB shader-object calls. Each
 * stage is compiled, and its info log is printed to standard error even when compilation succeeds.
 * The two shaders are then attached and the program is linked. Any failure returns an empty
 * handle.
 */
#include "tovk/ShaderProgram.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace tovk {

namespace {

// The reported length counts the terminating NUL, so a length of 0 or 1 means the log is empty and
// nothing is printed. The buffer is one byte longer than that length and zero-filled, so the text
// always ends in a NUL.
void printInfoLog(GLhandleARB object) {
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 1)
        return;
    std::vector<GLcharARB> log(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    glGetInfoLogARB(object, length, &written, log.data());
    std::fprintf(stderr, "InfoLog:\n%s\n\n", log.data());
}

bool compile(GLhandleARB shader, const char* source) {
    const GLint length = static_cast<GLint>(std::strlen(source));
    // Passes the length explicitly, so the source is read as one string of exactly strlen
    // characters.
    glShaderSourceARB(shader, 1, &source, &length);
    glCompileShaderARB(shader);
    GLint status = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    // The log is printed before the status is checked, so warnings from a successful compile also
    // reach standard error.
    printInfoLog(shader);
    return status != 0;
}

} // namespace

wexaUtil::GlProgram createShader(const char* vertexSource, const char* fragmentSource) {
    // ARB handles are the program and shader names of the context, so the handles delete them.
    wexaUtil::GlShader vertex(glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB));
    wexaUtil::GlShader fragment(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));
    if (!compile(vertex.get(), vertexSource)) {
        std::fprintf(stderr, "error : Compile error in vertex shader.\n");
        // Returning here lets both shader handles go out of scope. That releases the shaders
        // created so far.
        return {};
    }
    if (!compile(fragment.get(), fragmentSource)) {
        std::fprintf(stderr, "error : Compile error in fragment shader.\n");
        return {};
    }
    wexaUtil::GlProgram program(glCreateProgramObjectARB());
    glAttachObjectARB(program.get(), vertex.get());
    glAttachObjectARB(program.get(), fragment.get());
    // The shader objects live on inside the program until it is deleted.
    vertex.reset();
    fragment.reset();
    glLinkProgramARB(program.get());
    GLint status = 0;
    glGetObjectParameterivARB(program.get(), GL_OBJECT_LINK_STATUS_ARB, &status);
    printInfoLog(program.get());
    if (status == 0) {
        std::fprintf(stderr, "error : GLSL link error.\n");
        return {};
    }
    // Leaves no program in use, so the caller must bind the returned program itself before drawing
    // with it.
    glUseProgramObjectARB(0);
    return program;
}

} // namespace tovk
