// The GL pass that draws a frame's 2D draw list over the 3D picture: one streamed vertex buffer, one
// program per 2D shader material, alpha blending, scissor clipping. Only the GL back end uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list_2d.hpp"
#include "engine/render/gl/gl_api.hpp"

namespace engine {

class GlCanvas {
public:
    // Looks a texture up (uploading it when new or changed) and answers its GL name, or 0.
    using TextureLookup = std::function<GLuint(const Texture&)>;

    GlCanvas() = default;
    ~GlCanvas();
    GlCanvas(const GlCanvas&) = delete;
    GlCanvas& operator=(const GlCanvas&) = delete;

    // Draws into the framebuffer bound now, `width` x `height` pixels; false when a program failed.
    bool draw(const DrawList2D& list, int width, int height, const TextureLookup& texture_for);

private:
    struct Program {
        GLuint id = 0;
        GLint viewport = -1, texture = -1, textured = -1;
        std::unordered_map<std::string, GLint> uniforms;
    };
    Program* program_for(const ShaderMaterial2D* material);
    bool ensure_buffers();

    std::unordered_map<std::string, Program> programs_;   // by fragment source
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
};

}  // namespace engine
