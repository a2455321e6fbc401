/*
 * Draws one frame's 2D batches with a GLSL program generated for each material. The draw entry
 * point makes the shared buffers on first use, uploads the whole list's vertices and indices once,
 * then walks the batches in list order, so later batches blend over earlier ones. For each batch
 * it fetches or builds a cached program, sets that program's uniforms, texture and scissor, and
 * draws a range of the index buffer. A GL context must be current for all of this, destruction
 * included.
 */
#include "engine/render/gl/gl_canvas.hpp"

#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/gl/gl_shader.hpp"

namespace engine {

namespace {

// Has to come first in each source: GLSL accepts nothing but comments and white space ahead of the
// version line.
std::string prelude() {
#ifdef VOSTREL_GLES
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#else
    return "#version 330 core\n";
#endif
}

// Maps pixels with y down to clip space with y up: in an 800 x 600 viewport, (0, 0) becomes (-1,
// 1) and (200, 150) becomes (-0.5, 0.5).
const char* VERTEX = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_viewport.x * 2.0 - 1.0, 1.0 - a_position.y / u_viewport.y * 2.0, 0.0, 1.0);
}
)";

GLuint compile(GLenum stage, const std::string& source) {
    std::string error;
    const GLuint shader = compile_shader(stage, source, error);
    if (shader == 0) log_warn("[render] a 2D shader does not compile: {}", error);
    return shader;
}

}  // namespace

// GL ignores the name 0 in these calls, so failed programs and a canvas that never drew need no
// special case.
GlCanvas::~GlCanvas() {
    for (auto& [source, program] : programs_) glDeleteProgram(program.id);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &white_);
}

// The pointer returned stays good while other programs are added, since an unordered_map does not
// move its elements when it rehashes.
GlCanvas::Program* GlCanvas::program_for(const ShaderMaterial2D* material) {
    const std::string user = material != nullptr ? material->fragment : std::string();
    std::string uniforms_key;
    if (material != nullptr)
        for (const auto& [name, value] : material->uniforms) uniforms_key += name + ";";
    // Uniform names are part of the key because they are declared in the generated source; their
    // values are not, so animating a value reuses the program.
    const std::string key = user + "\n//" + uniforms_key;
    auto found = programs_.find(key);
    if (found != programs_.end()) return found->second.id != 0 ? &found->second : nullptr;
    Program& program = programs_[key];   // a failed build stays cached as id 0: it is not retried each frame

    std::string fragment = prelude() + "in vec2 v_uv;\nin vec4 v_color;\nout vec4 out_color;\n"
                           "uniform sampler2D u_texture;\nuniform float u_textured;\n";
    if (material != nullptr)
        for (const auto& [name, value] : material->uniforms) fragment += "uniform float " + name + ";\n";
    // COLOR is inout: what the material's code writes there becomes the output, and an empty body
    // leaves the tinted texel as it is.
    fragment += "void user_fragment(inout vec4 COLOR, vec2 UV, sampler2D TEXTURE) {\n" + user + "\n}\n";
    fragment += "void main() {\n"
                "    vec4 color = v_color;\n"
                "    if (u_textured > 0.5) color *= texture(u_texture, v_uv);\n"
                "    user_fragment(color, v_uv, u_texture);\n"
                "    out_color = color;\n"
                "}\n";
    const GLuint vs = compile(GL_VERTEX_SHADER, prelude() + VERTEX);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (vs == 0 || fs == 0) {
        // One of the two may be 0, which glDeleteShader ignores; the stage that did compile is
        // freed.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return nullptr;
    }
    std::string error;
    const GLuint id = link_program(vs, fs, error);
    if (id == 0) {
        log_warn("[render] a 2D shader does not link");
        return nullptr;
    }
    program.id = id;
    program.viewport = glGetUniformLocation(id, "u_viewport");
    program.texture = glGetUniformLocation(id, "u_texture");
    program.textured = glGetUniformLocation(id, "u_textured");
    // A uniform the GLSL compiler dropped gets location -1, and glUniform1f silently skips it.
    if (material != nullptr)
        for (const auto& [name, value] : material->uniforms) program.uniforms[name] = glGetUniformLocation(id, name.c_str());
    return &program;
}

bool GlCanvas::ensure_buffers() {
    if (vao_ != 0) return true;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the index buffer and the attribute layout, so draw only has to bind
    // it again.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

bool GlCanvas::draw(const DrawList2D& list, int width, int height, const TextureLookup& texture_for) {
    if (list.empty() || width <= 0 || height <= 0) return true;
    ensure_buffers();
    glBindVertexArray(vao_);
    // This binding is not part of the vertex array, so without it the upload would go to whichever
    // buffer was bound last.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex2D)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage accumulates: 0.5 over an empty 0 gives 0.5, not
    // 0.25, and over 1 it stays 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bool ok = true;
    for (const DrawBatch2D& batch : list.batches()) {
        if (batch.index_count == 0) continue;
        Program* program = program_for(batch.material.get());
        if (program == nullptr) {
            // Only this batch is lost; the others are still drawn and the caller learns of it from
            // the result.
            ok = false;
            continue;
        }
        glUseProgram(program->id);
        glUniform2f(program->viewport, static_cast<float>(width), static_cast<float>(height));
        GLuint texture = batch.texture != nullptr ? texture_for(*batch.texture) : 0;
        // Selected after the lookup, which may upload and leave another unit active.
        glActiveTexture(GL_TEXTURE0);
        glUniform1f(program->textured, texture != 0 ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : white_);
        glUniform1i(program->texture, 0);
        if (batch.material != nullptr)
            for (const auto& [name, location] : program->uniforms)
                glUniform1f(location, batch.material->uniform(name));
        if (batch.clipped) {
            glEnable(GL_SCISSOR_TEST);
            const auto x = static_cast<GLint>(batch.clip.x), w = static_cast<GLsizei>(batch.clip.width);
            const auto h = static_cast<GLsizei>(batch.clip.height);
            // The clip counts y from the top, GL from the bottom: with height 600, a clip at y 100
            // and 50 tall starts at 600 - 100 - 50 = 450.
            glScissor(x, height - static_cast<GLint>(batch.clip.y) - h, w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The last argument is a byte offset into the index buffer: first index 6 gives 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.first_index) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return ok;
}

}  // namespace engine
