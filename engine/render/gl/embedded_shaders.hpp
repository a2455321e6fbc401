// The engine's own GLSL files (shaders/engine/*.glsl), compiled into the program at build time.
#pragma once

namespace engine::shader_source {

extern const char* const COMMON;
extern const char* const STANDARD;
extern const char* const SKY;
extern const char* const PRESENT;

}  // namespace engine::shader_source
