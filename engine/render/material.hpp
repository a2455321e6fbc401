// Materials as data: the standard lit material, shader materials (our GLSL with named uniforms) and the
// procedural sky. A material is a shared, mutable resource: every mesh that points to it sees an edit.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/resource.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {

class Material : public Resource {
public:
    // A shallow copy: textures and the next pass are shared, the material itself is new.
    virtual std::shared_ptr<Material> duplicate() const = 0;

    std::shared_ptr<Material> next_pass;  // drawn again over the same geometry after this one
    int render_priority = 0;             // among transparent surfaces, higher draws later
};

enum class Transparency { DISABLED, ALPHA, ALPHA_SCISSOR, ALPHA_HASH, ALPHA_DEPTH_PRE_PASS };
enum class BlendMode { MIX, ADD, SUB, MUL };
enum class CullMode { BACK, FRONT, DISABLED };
enum class DepthDrawMode { OPAQUE_ONLY, ALWAYS, DISABLED };
enum class ShadingMode { UNSHADED, PER_PIXEL, PER_VERTEX };
enum class DiffuseMode { BURLEY, LAMBERT, LAMBERT_WRAP, TOON };
enum class SpecularMode { SCHLICK_GGX, TOON, DISABLED };
enum class TextureFilter { NEAREST, LINEAR, NEAREST_MIPMAP, LINEAR_MIPMAP };
enum class EmissionOperator { ADD, MULTIPLY };
enum class BillboardMode { DISABLED, ENABLED, FIXED_Y, PARTICLES };
enum class DistanceFadeMode { DISABLED, PIXEL_ALPHA, PIXEL_DITHER, OBJECT_DITHER };
enum class AlphaAntialiasing { OFF, ALPHA_TO_COVERAGE, ALPHA_TO_COVERAGE_AND_TO_ONE };
enum class TextureChannel { RED, GREEN, BLUE, ALPHA, GRAYSCALE };

enum class TextureSlot { ALBEDO, NORMAL, ROUGHNESS, METALLIC, EMISSION, AMBIENT_OCCLUSION };

constexpr int STANDARD_FEATURE_COUNT = 38;

// The standard lit material. Fields are plain data; the GL back end draws the ones listed in its header
// and keeps the rest as settings that can be read back.
class StandardMaterial : public Material {
public:
    std::shared_ptr<Material> duplicate() const override;
    std::shared_ptr<StandardMaterial> copy() const { return std::make_shared<StandardMaterial>(*this); }

    bool has_texture(TextureSlot slot) const;
    // The feature settings in a fixed order (transparency, blend mode, cull mode, depth-draw mode, shading
    // mode, diffuse mode, specular mode, vertex colour as albedo, texture filter, texture repeat, emission,
    // emission operator, normal map, rim, clearcoat, anisotropy, ambient occlusion, height map, deep
    // parallax, subsurface scattering, back lighting, refraction, detail, billboard mode, UV1 triplanar,
    // UV2 triplanar, grow, proximity fade, distance fade mode, alpha antialiasing, receive shadows off,
    // shadow to opacity, ambient light off, fog off, no depth test, point size, particle trails, fixed size):
    // materials that differ only in colours, textures and numbers give the same array.
    std::array<int, STANDARD_FEATURE_COUNT> feature_settings() const;

    // ---- feature settings ----
    Transparency transparency = Transparency::DISABLED;
    BlendMode blend_mode = BlendMode::MIX;
    CullMode cull_mode = CullMode::BACK;
    DepthDrawMode depth_draw_mode = DepthDrawMode::OPAQUE_ONLY;
    ShadingMode shading_mode = ShadingMode::PER_PIXEL;
    DiffuseMode diffuse_mode = DiffuseMode::BURLEY;
    SpecularMode specular_mode = SpecularMode::SCHLICK_GGX;
    bool vertex_color_use_as_albedo = false;
    TextureFilter texture_filter = TextureFilter::LINEAR_MIPMAP;
    bool texture_repeat = true;
    bool emission_enabled = false;
    EmissionOperator emission_operator = EmissionOperator::ADD;
    bool normal_enabled = false;
    bool rim_enabled = false;
    bool clearcoat_enabled = false;
    bool anisotropy_enabled = false;
    bool ao_enabled = false;
    bool heightmap_enabled = false;
    bool heightmap_deep_parallax = false;
    bool subsurf_scatter_enabled = false;
    bool backlight_enabled = false;
    bool refraction_enabled = false;
    bool detail_enabled = false;
    BillboardMode billboard_mode = BillboardMode::DISABLED;
    bool uv1_triplanar = false;
    bool uv2_triplanar = false;
    bool grow = false;
    bool proximity_fade_enabled = false;
    DistanceFadeMode distance_fade_mode = DistanceFadeMode::DISABLED;
    AlphaAntialiasing alpha_antialiasing_mode = AlphaAntialiasing::OFF;
    bool disable_receive_shadows = false;
    bool shadow_to_opacity = false;
    bool disable_ambient_light = false;
    bool disable_fog = false;
    bool no_depth_test = false;
    bool use_point_size = false;
    bool use_particle_trails = false;
    bool fixed_size = false;

    // ---- values ----
    Color albedo_color{1, 1, 1, 1};
    std::shared_ptr<Texture> albedo_texture;
    float roughness = 1.0f;
    std::shared_ptr<Texture> roughness_texture;
    TextureChannel roughness_texture_channel = TextureChannel::RED;
    float metallic = 0.0f;
    float metallic_specular = 0.5f;
    std::shared_ptr<Texture> metallic_texture;
    TextureChannel metallic_texture_channel = TextureChannel::RED;
    Color emission{0, 0, 0, 1};
    float emission_energy_multiplier = 1.0f;
    std::shared_ptr<Texture> emission_texture;
    std::shared_ptr<Texture> normal_texture;
    float normal_scale = 1.0f;
    float rim = 1.0f;
    float rim_tint = 0.5f;
    float clearcoat = 1.0f;
    float clearcoat_roughness = 0.5f;
    std::shared_ptr<Texture> ao_texture;
    TextureChannel ao_texture_channel = TextureChannel::RED;
    float ao_light_affect = 0.0f;
    Vector3 uv1_scale{1, 1, 1};
    Vector3 uv1_offset{0, 0, 0};
    float uv1_triplanar_sharpness = 1.0f;
    bool uv1_world_triplanar = false;    // triplanar in world space instead of the object's own
    Vector3 uv2_scale{1, 1, 1};
    Vector3 uv2_offset{0, 0, 0};
    float alpha_scissor_threshold = 0.5f;
    float grow_amount = 0.0f;
    float point_size = 1.0f;
    bool billboard_keep_scale = false;
};

enum class ShaderKind { SURFACE, SKY, CANVAS };

// One of our GLSL shader files. The first line that starts with "#pragma kind" names the stage it plugs
// into ("surface", "sky" or "canvas"); "#pragma flags" lists render switches (unshaded, cull_disabled,
// cull_front, blend_add, blend_mul, blend_mix, depth_draw_never, depth_test_off, shadows_off, fog_off).
// A surface shader defines `void fragment(inout Surface s)` and may define `void vertex(inout Vertex v)`;
// a sky shader defines `vec3 sky(vec3 eye_dir)`. Uniforms are declared as plain GLSL uniforms.
class Shader : public Resource {
public:
    struct Uniform {
        std::string type;                // GLSL type name: float, vec2, vec3, vec4, mat4, bool, int, sampler2D
        std::string name;
    };

    // From a file in the shaders folder; nullptr (and a warning) when it is missing.
    static std::shared_ptr<Shader> load(const std::string& path);
    static std::shared_ptr<Shader> from_source(std::string name, std::string code);

    const std::string& code() const { return code_; }
    ShaderKind kind() const { return kind_; }
    const std::vector<std::string>& flags() const { return flags_; }
    bool has_flag(const std::string& flag) const;
    const std::vector<Uniform>& uniforms() const { return uniforms_; }
    bool has_uniform(const std::string& name) const;
    // The body without the pragma lines, ready to be placed after the renderer's own prelude.
    const std::string& body() const { return body_; }

private:
    std::string code_;
    std::string body_;
    ShaderKind kind_ = ShaderKind::SURFACE;
    std::vector<std::string> flags_;
    std::vector<Uniform> uniforms_;
};

using ShaderValue = std::variant<bool, int, float, Vector2, Vector3, Vector4, Color, glm::mat4,
                                 std::shared_ptr<Texture>>;

class ShaderMaterial : public Material {
public:
    ShaderMaterial() = default;
    explicit ShaderMaterial(std::shared_ptr<Shader> shader) : shader(std::move(shader)) {}

    std::shared_ptr<Material> duplicate() const override;

    // Values kept by name whether or not the shader declares them (a missing uniform is simply not sent).
    void set_param(const std::string& name, ShaderValue value) { params_[name] = std::move(value); }
    const ShaderValue* param(const std::string& name) const;
    bool has_param(const std::string& name) const { return params_.count(name) != 0; }
    const std::map<std::string, ShaderValue>& params() const { return params_; }

    std::shared_ptr<Shader> shader;

private:
    std::map<std::string, ShaderValue> params_;
};

// The sky's colours from the zenith through the horizon to the ground below.
class ProceduralSkyMaterial : public Material {
public:
    std::shared_ptr<Material> duplicate() const override;

    Color sky_top_color{0.385f, 0.454f, 0.55f, 1};
    Color sky_horizon_color{0.646f, 0.656f, 0.67f, 1};
    float sky_curve = 0.15f;
    float sky_energy_multiplier = 1.0f;
    Color ground_bottom_color{0.2f, 0.169f, 0.133f, 1};
    Color ground_horizon_color{0.646f, 0.656f, 0.67f, 1};
    float ground_curve = 0.02f;
    float ground_energy_multiplier = 1.0f;
    float sun_angle_max = 30.0f;         // degrees of the sun's glow
    float sun_curve = 0.15f;
    bool use_sun_disk = true;

    // The colour seen looking along a unit direction (before any sun glow).
    Color sample(Vector3 direction) const;
};

}  // namespace engine
