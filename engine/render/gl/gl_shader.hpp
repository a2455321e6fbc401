// Compiling and linking GLSL for the GL back end's passes. Each caller words its own warning, so these
// hand back the driver's log instead of logging it.
#pragma once

#include <string>

#include "engine/render/gl/gl_api.hpp"

namespace engine {

// One compiled stage, or 0 with the driver's log in `error`.
GLuint compile_shader(GLenum stage, const std::string& source, std::string& error);

// A program linked from two compiled stages, which it deletes either way; 0 with the log in `error`.
GLuint link_program(GLuint vertex, GLuint fragment, std::string& error);

}  // namespace engine
