/*
 * Turns GLSL text into GL objects: compile_shader makes one stage, and link_program joins a vertex
 * and a fragment stage into a program. Both need a current GL context, read the driver's status
 * and free the failed object before returning 0.
 */
#include "engine/render/gl/gl_shader.hpp"

namespace engine {

namespace {

constexpr GLsizei MAX_LOG = 2048;

}  // namespace

GLuint compile_shader(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[MAX_LOG] = {};
        glGetShaderInfoLog(shader, MAX_LOG - 1, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link_program(GLuint vertex, GLuint fragment, std::string& error) {
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // An attached stage is only marked here; GL frees it once the program itself is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[MAX_LOG] = {};
        glGetProgramInfoLog(id, MAX_LOG - 1, nullptr, log);
        error = log;
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

}  // namespace engine
