/*
 * Holds the frame statistics of a renderer, and a renderer that draws nothing but records what it
 * was given. Between begin_frame() and end_frame() each NullRenderer::render() adds to counting_,
 * and end_frame() publishes the totals in stats_, which until then holds the previous frame's. The
 * latest frame and its joints are kept for inspection after the call.
 */
#include "engine/render/renderer.hpp"

#include "engine/render/skin.hpp"

namespace engine {

void RenderFrame::clear() {
    items.clear();
    lights.clear();
    environment = nullptr;
}

void Renderer::begin_frame() {
    // The memory figures are carried across the reset, while the other counters start again each
    // frame.
    const RenderStats memory = counting_;
    counting_ = RenderStats();
    counting_.video_memory = memory.video_memory;
    counting_.texture_memory = memory.texture_memory;
    counting_.buffer_memory = memory.buffer_memory;
}

void Renderer::end_frame() { stats_ = counting_; }

std::unique_ptr<Renderer> make_null_renderer() { return std::make_unique<NullRenderer>(); }

void NullRenderer::render(const RenderFrame& frame, const RenderTarget& target) {
    last_frame_.camera = frame.camera;
    last_frame_.width = frame.width;
    last_frame_.height = frame.height;
    last_frame_.environment = frame.environment;
    last_frame_.clear_color = frame.clear_color;
    last_frame_.transparent_background = frame.transparent_background;
    last_frame_.items.assign(frame.items.begin(), frame.items.end());
    last_frame_.lights.assign(frame.lights.begin(), frame.lights.end());
    last_joints_.resize(last_frame_.items.size());
    for (size_t i = 0; i < last_frame_.items.size(); ++i) {
        DrawItem& item = last_frame_.items[i];
        // The item's joints pointer refers to the caller's memory, so the joints are copied and
        // the pointer aimed at the copy, after assign() since that may reallocate. A null pointer
        // gives an empty range.
        last_joints_[i].assign(item.joints, item.joints + (item.joints != nullptr ? item.joint_count : 0));
        item.joints = item.joints != nullptr ? last_joints_[i].data() : nullptr;
    }
    ++frames_rendered_;
    bool found = false;
    for (auto& [id, count] : renders_by_target_) {
        if (id == target.id) {
            ++count;
            found = true;
        }
    }
    if (!found) renders_by_target_.emplace_back(target.id, 1);
    for (const DrawItem& item : frame.items) {
        // Skipped items remain in last_frame_ but are not counted.
        if (item.mesh == nullptr || item.surface >= item.mesh->surface_count()) continue;
        const Surface& s = item.mesh->surface(item.surface);
        const int64_t corners = s.indices.empty() ? static_cast<int64_t>(s.positions.size())
                                                  : static_cast<int64_t>(s.indices.size());
        const int64_t copies = item.instances ? item.instances->visible_instance_count() : 1;
        // An instanced item is still one draw call: 36 triangle indices with 500 visible copies
        // add 12 * 500 = 6000 primitives.
        counting_.primitives += (s.primitive == PrimitiveType::LINES ? corners / 2 : corners / 3) * copies;
        ++counting_.draw_calls;
        ++counting_.objects;
    }
}

bool NullRenderer::capture(const RenderTarget&, Image&) { return false; }

std::vector<Vector3> NullRenderer::drawn_positions(size_t index) const {
    std::vector<Vector3> positions;
    if (index >= last_frame_.items.size()) return positions;
    const DrawItem& item = last_frame_.items[index];
    if (item.mesh == nullptr || item.surface < 0 || item.surface >= item.mesh->surface_count()) return positions;
    // Read from the mesh at the time of this call, not from a copy taken in render(); the joints
    // are the recorded copy.
    const Surface& surface = item.mesh->surface(item.surface);
    if (item.joints == nullptr) return surface.positions;
    skin_surface(surface, item.joints, item.joint_count, positions);
    return positions;
}

// A target that was never rendered to has no entry and gives 0.
int NullRenderer::renders_of(uint64_t target_id) const {
    for (const auto& [id, count] : renders_by_target_) {
        if (id == target_id) return count;
    }
    return 0;
}

}  // namespace engine
