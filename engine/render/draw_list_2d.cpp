/*
 * Collects 2D triangles into shared vertex and index arrays and cuts the indices into batches
 * wherever the drawing state changes. Setting a texture, material or clip only records it;
 * current() compares that state with the last batch when a triangle arrives. Vertices go in first,
 * and triangles then refer to them by the index add_vertices() returned.
 */
#include "engine/render/draw_list_2d.hpp"

#include <algorithm>
#include <utility>

namespace engine {

float ShaderMaterial2D::uniform(const std::string& name, float fallback) const {
    auto found = uniforms.find(name);
    return found != uniforms.end() ? found->second : fallback;
}

// Also drops the texture, material and clip stack, so no state carries over into the next fill.
void DrawList2D::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    texture_.reset();
    material_.reset();
    clips_.clear();
}

void DrawList2D::set_texture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

void DrawList2D::set_material(std::shared_ptr<const ShaderMaterial2D> material) { material_ = std::move(material); }

void DrawList2D::push_clip(ClipRect2D clip) {
    if (!clips_.empty()) {
        const ClipRect2D& outer = clips_.back();
        const float x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
        const float x1 = std::min(clip.x + clip.width, outer.x + outer.width);
        const float y1 = std::min(clip.y + clip.height, outer.y + outer.height);
        // With an outer clip of 0..100 on both axes, a 50 by 50 clip at (80, 80) becomes 20 by 20.
        // Clips that do not meet get size 0 and are still pushed, so each push keeps its matching
        // pop.
        clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(clip);
}

void DrawList2D::pop_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

DrawBatch2D& DrawList2D::current() {
    const bool clipped = !clips_.empty();
    const ClipRect2D clip = clipped ? clips_.back() : ClipRect2D{};
    if (!batches_.empty()) {
        DrawBatch2D& last = batches_.back();
        // Textures and materials are compared by pointer, so two materials with equal contents
        // still split a batch.
        if (last.texture == texture_ && last.material == material_ && last.clipped == clipped &&
            (!clipped || last.clip == clip))
            return last;
        if (last.index_count == 0) {  // nothing drawn with it: reuse
            last.texture = texture_;
            last.material = material_;
            last.clipped = clipped;
            last.clip = clip;
            return last;
        }
    }
    DrawBatch2D batch;
    batch.texture = texture_;
    batch.material = material_;
    batch.clipped = clipped;
    batch.clip = clip;
    batch.first_index = static_cast<uint32_t>(indices_.size());
    batches_.push_back(std::move(batch));
    return batches_.back();
}

// Indices count over the whole list, not per batch: with 4 vertices already stored, the next call
// returns 4.
uint32_t DrawList2D::add_vertices(const Vertex2D* vertices, size_t count) {
    const auto first = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    return first;
}

void DrawList2D::add_triangle(uint32_t a, uint32_t b, uint32_t c) {
    // The batch has to be fetched before the indices go in, because a new batch takes the present
    // index count as its start. After two triangles that is 6; inserting first would make it 9 and
    // lose this triangle.
    DrawBatch2D& batch = current();
    indices_.insert(indices_.end(), {a, b, c});
    batch.index_count += 3;
}

}  // namespace engine
