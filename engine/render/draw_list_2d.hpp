// The 2D layer of a frame as data: coloured, optionally textured triangles in window pixels (y down),
// in batches that share a texture, a 2D shader material and a clip rectangle, in drawing order. The
// interface fills one each frame; the GL back end draws it over the 3D picture and the null back end keeps
// it for tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/render/resource.hpp"
#include "engine/render/texture.hpp"

namespace engine {

struct Vertex2D {
    Vector2 position{0.0f};
    Vector2 uv{0.0f};                    // 0..1 over the batch's texture
    Color color{1, 1, 1, 1};
};

// A fragment shader for 2D items. `fragment` is the body of a GLSL function that sets COLOR from UV,
// COLOR (the vertex colour times the texture) and TEXTURE; float uniforms are declared from `uniforms`.
class ShaderMaterial2D : public Resource {
public:
    std::string fragment;
    std::map<std::string, float> uniforms;

    void set_uniform(const std::string& name, float value) { uniforms[name] = value; }
    float uniform(const std::string& name, float fallback = 0.0f) const;
};

struct ClipRect2D {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ClipRect2D& a, const ClipRect2D& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

struct DrawBatch2D {
    std::shared_ptr<const Texture> texture;          // nullptr: plain colour
    std::shared_ptr<const ShaderMaterial2D> material;
    bool clipped = false;
    ClipRect2D clip;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

class DrawList2D {
public:
    void clear();
    bool empty() const { return indices_.empty(); }

    // What the next triangles use; a change starts a new batch.
    void set_texture(std::shared_ptr<const Texture> texture);
    void set_material(std::shared_ptr<const ShaderMaterial2D> material);
    // Clips to the rectangle intersected with the clip in force; pop restores the previous one.
    void push_clip(ClipRect2D clip);
    void pop_clip();

    // Adds the vertices and returns the index of the first.
    uint32_t add_vertices(const Vertex2D* vertices, size_t count);
    void add_triangle(uint32_t a, uint32_t b, uint32_t c);

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawBatch2D>& batches() const { return batches_; }
    size_t triangle_count() const { return indices_.size() / 3; }

private:
    DrawBatch2D& current();

    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawBatch2D> batches_;
    std::shared_ptr<const Texture> texture_;
    std::shared_ptr<const ShaderMaterial2D> material_;
    std::vector<ClipRect2D> clips_;
};

}  // namespace engine
