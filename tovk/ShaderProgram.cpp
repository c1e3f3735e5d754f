#include "tovk/ShaderProgram.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace tovk {

namespace {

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
    glShaderSourceARB(shader, 1, &source, &length);
    glCompileShaderARB(shader);
    GLint status = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    printInfoLog(shader);
    return status != 0;
}

} // namespace

unsigned int createShader(const char* vertexSource, const char* fragmentSource) {
    GLhandleARB vertex = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    GLhandleARB fragment = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    if (!compile(vertex, vertexSource)) {
        std::fprintf(stderr, "error : Compile error in vertex shader.\n");
        glDeleteObjectARB(vertex);
        glDeleteObjectARB(fragment);
        return 0;
    }
    if (!compile(fragment, fragmentSource)) {
        std::fprintf(stderr, "error : Compile error in fragment shader.\n");
        glDeleteObjectARB(vertex);
        glDeleteObjectARB(fragment);
        return 0;
    }
    GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, vertex);
    glAttachObjectARB(program, fragment);
    // The shader objects live on inside the program until it is deleted.
    glDeleteObjectARB(vertex);
    glDeleteObjectARB(fragment);
    glLinkProgramARB(program);
    GLint status = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
    printInfoLog(program);
    if (status == 0) {
        std::fprintf(stderr, "error : GLSL link error.\n");
        glDeleteObjectARB(program);
        return 0;
    }
    glUseProgramObjectARB(0);
    return static_cast<unsigned int>(program);
}

void deleteShaderProgram(unsigned int program) {
    if (program)
        glDeleteObjectARB(static_cast<GLhandleARB>(program));
}

} // namespace tovk
