// The render environment of a world: background and sky, ambient light, tone mapping and colour
// adjustment, depth fog, and the settings of effects this renderer keeps as data only (screen-space
// occlusion and indirect light, glow, volumetric fog). Every setting can also be read and written by name
// (`property`, `set_property`), so a developer can override any of them without rebuilding.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/render/material.hpp"
#include "engine/render/resource.hpp"

namespace engine {

enum class BackgroundMode { CLEAR_COLOR, COLOR, SKY };
enum class AmbientSource { BACKGROUND, DISABLED, COLOR, SKY };
enum class ToneMapper { LINEAR, REINHARD, FILMIC, ACES, AGX };
enum class GlowBlendMode { ADDITIVE, SCREEN, SOFTLIGHT, REPLACE, MIX };
enum class FogMode { EXPONENTIAL, DEPTH };

class Environment : public Resource {
public:
    // A copy whose edits stay local (the sky material is shared until replaced).
    std::shared_ptr<Environment> duplicate() const { return std::make_shared<Environment>(*this); }

    // The setting's value (bool, int for whole numbers and enumerations, real, or Color), or nothing when
    // there is no setting of that name. Names are the field names below.
    std::optional<Variant> property(const std::string& name) const;
    // Converts value to the setting's type; false when there is no setting of that name.
    bool set_property(const std::string& name, const Variant& value);
    static const std::vector<std::string>& property_names();

    // ---- background ----
    BackgroundMode background_mode = BackgroundMode::CLEAR_COLOR;
    Color background_color{0, 0, 0, 1};
    float background_energy_multiplier = 1.0f;
    std::shared_ptr<Material> sky;       // ProceduralSkyMaterial or a sky ShaderMaterial
    float sky_rotation_degrees = 0.0f;   // about the vertical axis

    // ---- ambient light ----
    AmbientSource ambient_light_source = AmbientSource::BACKGROUND;
    Color ambient_light_color{0, 0, 0, 1};
    float ambient_light_sky_contribution = 1.0f;
    float ambient_light_energy = 1.0f;

    // ---- tone mapping and adjustments ----
    ToneMapper tonemap_mode = ToneMapper::LINEAR;
    float tonemap_exposure = 1.0f;
    float tonemap_white = 1.0f;
    bool adjustment_enabled = false;
    float adjustment_brightness = 1.0f;
    float adjustment_contrast = 1.0f;
    float adjustment_saturation = 1.0f;

    // ---- depth fog (drawn) ----
    bool fog_enabled = false;
    FogMode fog_mode = FogMode::EXPONENTIAL;
    Color fog_light_color{0.518f, 0.553f, 0.608f, 1};
    float fog_light_energy = 1.0f;
    float fog_sun_scatter = 0.0f;
    // Exponential mode: 1 - exp(-density * distance). Depth mode: the fog at fog_depth_end, reached
    // along ((distance - begin) / (end - begin)) ^ curve.
    float fog_density = 0.01f;
    float fog_aerial_perspective = 0.0f;
    float fog_sky_affect = 1.0f;
    float fog_height = 0.0f;
    float fog_height_density = 0.0f;
    float fog_depth_curve = 1.0f;
    float fog_depth_begin = 10.0f;
    float fog_depth_end = 100.0f;

    // ---- kept as data ----
    bool ssao_enabled = false;
    float ssao_radius = 1.0f;
    float ssao_intensity = 2.0f;
    float ssao_power = 1.5f;
    float ssao_detail = 0.5f;
    float ssao_horizon = 0.06f;
    float ssao_sharpness = 0.98f;
    float ssao_light_affect = 0.0f;
    float ssao_ao_channel_affect = 0.0f;
    bool ssil_enabled = false;
    float ssil_radius = 5.0f;
    float ssil_intensity = 1.0f;
    float ssil_sharpness = 0.98f;
    float ssil_normal_rejection = 1.0f;
    bool ssr_enabled = false;
    bool glow_enabled = false;
    bool glow_normalized = false;
    float glow_intensity = 0.8f;
    float glow_strength = 1.0f;
    float glow_mix = 0.05f;
    float glow_bloom = 0.0f;
    GlowBlendMode glow_blend_mode = GlowBlendMode::SOFTLIGHT;
    float glow_hdr_threshold = 1.0f;
    float glow_hdr_scale = 2.0f;
    float glow_hdr_luminance_cap = 12.0f;
    bool volumetric_fog_enabled = false;
    float volumetric_fog_density = 0.05f;
    Color volumetric_fog_albedo{1, 1, 1, 1};
    Color volumetric_fog_emission{0, 0, 0, 1};
    float volumetric_fog_emission_energy = 1.0f;
    float volumetric_fog_gi_inject = 1.0f;
    float volumetric_fog_anisotropy = 0.2f;
    float volumetric_fog_length = 64.0f;
    float volumetric_fog_detail_spread = 2.0f;
    float volumetric_fog_ambient_inject = 0.0f;
    float volumetric_fog_sky_affect = 1.0f;
};

}  // namespace engine
