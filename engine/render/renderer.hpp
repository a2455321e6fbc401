// The renderer behind one interface. A frame is a flat description (camera, environment, lights, draw
// items) that the scene layer collects from its nodes; a back end draws it into a target. Two back ends,
// chosen at run time: `null` draws nothing and keeps the last frame as data (tests, the match server, the
// tools without a window) and `gl`, a forward renderer on OpenGL 3.3 core / OpenGL ES 3.0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/aabb.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/multimesh.hpp"

namespace engine {

enum class RendererKind { NULL_RENDERER, GL };
// The feature level a game tunes its look for: the GL back end is FORWARD on the desktop and
// COMPATIBILITY on the web; MOBILE is reported on phones.
enum class RenderMethod { FORWARD, MOBILE, COMPATIBILITY };
enum class LightKind { DIRECTIONAL, OMNI, SPOT };
enum class ShadowMode { ORTHOGONAL, PSSM_2_SPLITS, PSSM_4_SPLITS };

struct DrawItem {
    const Mesh* mesh = nullptr;
    int surface = 0;
    const Material* material = nullptr;  // the material in effect; nullptr draws the default material
    Transform3D transform;               // world
    const MultiMesh* instances = nullptr;  // set: one instanced draw, instance transforms under `transform`
    AABB world_aabb;
    float cull_margin = 0.0f;            // already in world_aabb; added around a multimesh's blocks too
    bool cast_shadow = true;
    int layer = 0;                       // 0 for a surface's own material, 1 and up for next passes and overlays
    // Skinned: one transform per joint of the surface's skin (see skin.hpp), `transform` being the
    // skeleton's; valid while the frame is drawn.
    const Transform3D* joints = nullptr;
    int joint_count = 0;
};

struct LightItem {
    LightKind kind = LightKind::DIRECTIONAL;
    Color color{1, 1, 1, 1};
    float energy = 1.0f;
    float specular = 0.5f;
    Vector3 position{0.0f};
    Vector3 direction{0, 0, -1};         // where the light travels (the light's -Z)
    float range = 5.0f;
    float attenuation = 1.0f;
    float spot_angle_degrees = 45.0f;
    float spot_attenuation = 1.0f;
    bool shadow = false;
    float shadow_bias = 0.1f;
    float shadow_normal_bias = 1.0f;
    float shadow_blur = 1.0f;
    float shadow_max_distance = 100.0f;
    ShadowMode shadow_mode = ShadowMode::ORTHOGONAL;   // directional: one map, or 2 or 4 cascades
    float shadow_splits[3] = {0.1f, 0.2f, 0.5f};        // cascade ends as fractions of the max distance
};

struct CameraData {
    Transform3D transform;               // world, view offsets included
    glm::mat4 projection{1.0f};
    bool orthographic = false;
    float near = 0.05f;
    float far = 4000.0f;
};

struct RenderFrame {
    CameraData camera;
    int width = 0, height = 0;
    const Environment* environment = nullptr;
    Color clear_color{0.3f, 0.3f, 0.3f, 1};
    bool transparent_background = false;
    double time_seconds = 0;             // game time, for shaders that animate
    std::vector<DrawItem> items;
    std::vector<LightItem> lights;
    const DrawList2D* canvas = nullptr;  // the interface, drawn over the picture in window pixels

    // Empties the lists and keeps their storage, so that collecting a frame does not allocate.
    void clear();
};

// Where a frame is drawn: id 0 is the window; any other id is an off-screen target that the renderer
// creates on first use, resizes as asked and frees once `life` has expired.
struct RenderTarget {
    uint64_t id = 0;
    int width = 0, height = 0;
    int msaa = 0;                        // samples: 0 (off), 2, 4
    bool transparent = false;
    std::weak_ptr<const int> life;
};

struct RenderStats {
    int draw_calls = 0;
    int64_t primitives = 0;              // triangles (and lines) drawn
    int objects = 0;                     // draw items drawn after culling
    int64_t video_memory = 0;            // bytes in textures and buffers that this renderer made
    int64_t texture_memory = 0;
    int64_t buffer_memory = 0;
};

struct RendererInfo {
    std::string name;                    // "forward", "compatibility" or "null"
    std::string adapter;                 // e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    std::string vendor;
    std::string version;
};

struct RenderSettings {
    Color default_clear_color{0.3f, 0.3f, 0.3f, 1};
    int shadow_map_size = 2048;
    bool shadow_map_16_bits = false;
    int soft_shadow_quality = 2;         // 0 hard, 1 very low ... 5 ultra; the GL back end filters 0-1, 2, 3+
    int msaa_3d = 0;
    float render_scale_3d = 1.0f;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual RendererKind kind() const = 0;
    virtual RenderMethod method() const = 0;
    virtual const RendererInfo& info() const = 0;
    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    // Counts start over at begin_frame; stats() holds the figures of the frame ended last.
    virtual void begin_frame();
    virtual void render(const RenderFrame& frame, const RenderTarget& target) = 0;
    virtual void end_frame();
    const RenderStats& stats() const { return stats_; }

    // Blocks until everything sent so far has been drawn (for timing); the null back end returns at once.
    virtual void wait_idle() {}

    // The pixels of a target as last drawn, row 0 at the top (RGBA8); false when there are none.
    virtual bool capture(const RenderTarget& target, Image& out) = 0;

protected:
    RenderSettings settings_;
    RenderStats counting_;
    RenderStats stats_;
};

std::unique_ptr<Renderer> make_null_renderer();
// The GL back end on the context current on this thread; nullptr (with a warning) when it cannot start.
std::unique_ptr<Renderer> make_gl_renderer();

// The null back end, which also hands its last frame to tests.
class NullRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::NULL_RENDERER; }
    RenderMethod method() const override { return RenderMethod::FORWARD; }
    const RendererInfo& info() const override { return info_; }
    void render(const RenderFrame& frame, const RenderTarget& target) override;
    bool capture(const RenderTarget& target, Image& out) override;

    // The last frame, its joint transforms copied so that they stay readable.
    const RenderFrame& last_frame() const { return last_frame_; }
    // The positions an item of the last frame was drawn with, skinned, in the item's own space (before
    // `transform`). Empty for an item out of range.
    std::vector<Vector3> drawn_positions(size_t item) const;
    int frames_rendered() const { return frames_rendered_; }
    int renders_of(uint64_t target_id) const;

private:
    RendererInfo info_{"null", "none", "none", "none"};
    RenderFrame last_frame_;
    std::vector<std::vector<Transform3D>> last_joints_;
    int frames_rendered_ = 0;
    std::vector<std::pair<uint64_t, int>> renders_by_target_;
};

}  // namespace engine
