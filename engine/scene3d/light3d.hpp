// Lights: directional (a sun, from its -Z), omni (a point with a range) and spot (a cone along -Z).
// The settings are plain fields that the renderer reads every frame. The GL back end shadows the first
// directional light that asks for it (one map, or 2 or 4 cascades in one atlas); omni and spot shadows are
// kept as settings.
#pragma once

#include "engine/render/renderer.hpp"
#include "engine/scene3d/visual_instance.hpp"

namespace engine {

class Light3D : public VisualInstance3D {
public:
    const char* type_name() const override { return "Light3D"; }
    using VisualInstance3D::VisualInstance3D;

    Color light_color{1, 1, 1, 1};
    float light_energy = 1.0f;
    float light_indirect_energy = 1.0f;
    float light_specular = 0.5f;
    float light_volumetric_fog_energy = 1.0f;
    float light_angular_distance = 0.0f;  // degrees of the sun's disc (soft shadows)
    bool shadow_enabled = false;
    float shadow_bias = 0.1f;
    float shadow_normal_bias = 1.0f;
    float shadow_blur = 1.0f;
    float shadow_opacity = 1.0f;

protected:
    LightItem base_item(const Transform3D& global) const;
};

class DirectionalLight3D : public Light3D {
public:
    const char* type_name() const override { return "DirectionalLight3D"; }
    explicit DirectionalLight3D(std::string name = "DirectionalLight3D") : Light3D(std::move(name)) {}

    ShadowMode directional_shadow_mode = ShadowMode::PSSM_4_SPLITS;
    float directional_shadow_split_1 = 0.1f;
    float directional_shadow_split_2 = 0.2f;
    float directional_shadow_split_3 = 0.5f;
    bool directional_shadow_blend_splits = false;
    float directional_shadow_max_distance = 100.0f;

    void collect(RenderFrame& frame, const Transform3D& global) const override;
};

class OmniLight3D : public Light3D {
public:
    const char* type_name() const override { return "OmniLight3D"; }
    explicit OmniLight3D(std::string name = "OmniLight3D") : Light3D(std::move(name)) {}

    float omni_range = 5.0f;
    float omni_attenuation = 1.0f;       // the falloff's exponent

    void collect(RenderFrame& frame, const Transform3D& global) const override;
};

class SpotLight3D : public Light3D {
public:
    const char* type_name() const override { return "SpotLight3D"; }
    explicit SpotLight3D(std::string name = "SpotLight3D") : Light3D(std::move(name)) {}

    float spot_range = 5.0f;
    float spot_attenuation = 1.0f;
    float spot_angle = 45.0f;            // degrees from the axis to the cone's edge
    float spot_angle_attenuation = 1.0f;

    void collect(RenderFrame& frame, const Transform3D& global) const override;
};

}  // namespace engine
