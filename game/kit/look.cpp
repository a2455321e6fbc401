/*
 * Applies two lighting presets, battle and ranch, to an environment and sun, and builds a soft
 * shadow disc from a gradient texture on a plane. The public calls take a LookPlatform or work one
 * out, and its renderer class picks either a forward function, which mostly assigns fixed values,
 * or a compatibility one, which also scales some values already held. Small helpers each fill in
 * one effect and serve both presets. Environment and sun are changed in place and nothing is
 * remembered between calls.
 */
#include "game/kit/look.hpp"

#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::DirectionalLight3D;
using engine::Environment;
using engine::Vector3;

// Used by both ranch_forward and ranch_compat, so a change here turns the ranch sun on every
// renderer.
const Vector3 RANCH_SUN_DEGREES{-44.0f, -32.0f, 0.0f};

// The sun's colour moved the fraction `amount` toward the warm sun colour.
void warm(DirectionalLight3D& sun, float amount) {
    // A linear blend per channel: a white sun with amount 0.28 becomes (1, 0.955, 0.894). It
    // starts from the colour the sun holds, so a second call on the same sun moves it further,
    // even in the forward presets. Alpha is left alone.
    Color& c = sun.light_color;
    c.r += (Look::WARM_SUN.r - c.r) * amount;
    c.g += (Look::WARM_SUN.g - c.g) * amount;
    c.b += (Look::WARM_SUN.b - c.b) * amount;
}

// One orthogonal shadow map of `distance` metres instead of cascades.
void web_sun(DirectionalLight3D& sun, float distance) {
    // One map has to cover the whole distance, so a larger distance spreads the same texels over
    // more ground and makes the shadows coarser.
    sun.directional_shadow_mode = engine::ShadowMode::ORTHOGONAL;
    sun.directional_shadow_max_distance = distance;
    sun.shadow_blur = 0.45f;
}

// Always switches the glow on. The normalized flag and HDR scale are not set here: the forward
// presets set them after the call, and the compatibility ones leave them as held.
void glow(Environment& env, float intensity, float strength, float bloom, float threshold,
          engine::GlowBlendMode blend) {
    env.glow_enabled = true;
    env.glow_intensity = intensity;
    env.glow_strength = strength;
    env.glow_bloom = bloom;
    env.glow_hdr_threshold = threshold;
    env.glow_blend_mode = blend;
}

// The parameters are written even when `on` is false, so only the flag differs between the full
// and mobile renderers. The same holds for ssil and volumetric_fog below.
void ssao(Environment& env, bool on, float radius, float intensity, float power, float detail, float light) {
    env.ssao_enabled = on;
    env.ssao_radius = radius;
    env.ssao_intensity = intensity;
    env.ssao_power = power;
    env.ssao_detail = detail;
    env.ssao_light_affect = light;
}

void ssil(Environment& env, bool on, float radius, float intensity) {
    env.ssil_enabled = on;
    env.ssil_radius = radius;
    env.ssil_intensity = intensity;
    env.ssil_sharpness = 0.94f;
    env.ssil_normal_rejection = 1.0f;
}

void volumetric_fog(Environment& env, bool on, float density, Color albedo, float anisotropy, float length,
                    float sky_affect) {
    env.volumetric_fog_enabled = on;
    env.volumetric_fog_density = density;
    env.volumetric_fog_albedo = albedo;
    env.volumetric_fog_anisotropy = anisotropy;
    env.volumetric_fog_length = length;
    env.volumetric_fog_detail_spread = 2.0f;
    env.volumetric_fog_gi_inject = 1.0f;
    env.volumetric_fog_ambient_inject = 0.12f;
    env.volumetric_fog_sky_affect = sky_affect;
}

// The full and mobile renderers: absolute values.
void battle_forward(Environment& env, DirectionalLight3D* sun, bool mobile) {
    env.tonemap_mode = engine::ToneMapper::AGX;
    // Mobile runs without ambient occlusion, indirect light and volumetric fog, so its exposure
    // and ambient energy are tuned separately from the full renderer's; retune both values of a
    // pair.
    env.tonemap_exposure = mobile ? 1.02f : 0.98f;
    env.tonemap_white = 3.4f;
    env.ambient_light_sky_contribution = 0.72f;
    env.ambient_light_energy = mobile ? 0.78f : 0.68f;
    env.adjustment_enabled = true;
    env.adjustment_contrast = 1.11f;
    env.adjustment_saturation = 1.06f;
    ssao(env, !mobile, 1.25f, 2.5f, 1.9f, 0.95f, 0.16f);
    ssil(env, !mobile, 4.5f, 1.05f);
    glow(env, 0.52f, 0.94f, 0.055f, 1.15f, engine::GlowBlendMode::SOFTLIGHT);
    env.glow_normalized = true;
    env.glow_hdr_scale = 1.65f;
    env.fog_enabled = true;
    env.fog_mode = engine::FogMode::DEPTH;
    env.fog_light_color = Color{0.95f, 0.87f, 0.74f, 1};
    env.fog_density = 0.14f;
    // Depth fog sets in at 28 units from the camera and reaches its full amount at 115, so nearby
    // play stays clear of it.
    env.fog_depth_begin = 28.0f;
    env.fog_depth_end = 115.0f;
    env.fog_aerial_perspective = 0.4f;
    env.fog_sky_affect = 0.0f;
    volumetric_fog(env, !mobile, 0.0021f, Color{1.0f, 0.93f, 0.8f, 1}, 0.72f, 72.0f, 0.05f);
    // The environment is complete by now; everything below dereferences the sun, so new
    // environment settings belong above this line.
    if (sun == nullptr) return;
    warm(*sun, 0.28f);
    sun->light_energy = 2.05f;
    sun->light_angular_distance = 0.72f;
    sun->shadow_blur = 0.8f;
    sun->light_volumetric_fog_energy = 1.35f;
}

// Unlike battle_forward, this sets the ambient colour but not the ambient energy, and leaves the
// fog's colour, density and depth range as the scene built them. Those must be set by the caller
// for the depth fog to look right.
void ranch_forward(Environment& env, DirectionalLight3D* sun, bool mobile) {
    env.tonemap_mode = engine::ToneMapper::AGX;
    env.tonemap_exposure = mobile ? 1.04f : 1.0f;
    env.tonemap_white = 3.4f;
    env.ambient_light_sky_contribution = 0.65f;
    env.ambient_light_color = Color{0.56f, 0.65f, 0.78f, 1};
    env.adjustment_enabled = true;
    env.adjustment_contrast = 1.09f;
    env.adjustment_saturation = 1.05f;
    ssao(env, !mobile, 1.18f, 2.2f, 1.8f, 0.85f, 0.18f);
    ssil(env, !mobile, 4.2f, 0.92f);
    glow(env, 0.5f, 0.94f, 0.055f, 1.15f, engine::GlowBlendMode::SOFTLIGHT);
    env.glow_normalized = true;
    env.glow_hdr_scale = 1.65f;
    env.fog_enabled = true;
    env.fog_mode = engine::FogMode::DEPTH;
    env.fog_aerial_perspective = 0.58f;
    env.fog_sky_affect = 0.0f;
    volumetric_fog(env, !mobile, 0.0026f, Color{0.96f, 0.93f, 0.86f, 1}, 0.68f, 96.0f, 0.0f);
    if (sun == nullptr) return;
    warm(*sun, 0.28f);
    sun->set_rotation_degrees(RANCH_SUN_DEGREES);
    sun->light_energy = 2.05f;
    sun->light_angular_distance = 0.78f;
    sun->shadow_blur = 0.9f;
    sun->light_volumetric_fog_energy = 1.35f;
    // The splits divide the shadow distance among the cascades and have to stay in ascending
    // order.
    sun->directional_shadow_split_1 = 0.07f;
    sun->directional_shadow_split_2 = 0.19f;
    sun->directional_shadow_split_3 = 0.45f;
}

// The compatibility renderer: factors of the values held at the call.
void battle_compat(Environment& env, DirectionalLight3D* sun, bool web) {
    env.adjustment_enabled = true;
    env.adjustment_contrast = 1.03f;
    env.adjustment_saturation = 1.05f;
    // Scaling keeps the scene's own balance: an exposure of 1.2 becomes 0.936 here, and 0.983 on
    // the web after the further factor below.
    env.tonemap_exposure *= 0.78f;
    env.ambient_light_energy *= 0.88f;
    if (sun != nullptr) warm(*sun, 0.4f);
    // The web branch returns early because the glow call at the end would switch the glow on
    // again.
    if (web) {
        env.glow_enabled = false;
        env.ssao_enabled = false;
        env.tonemap_exposure *= 1.05f;
        if (sun != nullptr) web_sun(*sun, 38.0f);
        return;
    }
    // With no bloom and a threshold of 2.4, only very bright parts of the picture feed the
    // additive glow.
    glow(env, 0.8f, 0.9f, 0.0f, 2.4f, engine::GlowBlendMode::ADDITIVE);
}

void ranch_compat(Environment& env, DirectionalLight3D* sun, bool web) {
    env.adjustment_enabled = true;
    env.adjustment_contrast = 1.12f;
    env.adjustment_saturation = 0.82f;
    env.ambient_light_color = Color{0.52f, 0.6f, 0.72f, 1};
    if (sun != nullptr) {
        warm(*sun, 0.28f);
        sun->set_rotation_degrees(RANCH_SUN_DEGREES);
        // A factor, unlike the fixed 2.05 of ranch_forward: a sun built with energy 1.5 ends at
        // 1.98.
        sun->light_energy *= 1.32f;
    }
    // As in the battle preset, the web leaves before the glow call. Its exposure factor is 0.99
    // instead of the 0.96 applied below, never both.
    if (web) {
        env.glow_enabled = false;
        env.ssao_enabled = false;
        env.volumetric_fog_enabled = false;
        env.ssil_enabled = false;
        env.tonemap_exposure *= 0.99f;
        if (sun != nullptr) web_sun(*sun, 42.0f);
        return;
    }
    glow(env, 0.55f, 0.9f, 0.04f, 1.0f, engine::GlowBlendMode::SOFTLIGHT);
    env.tonemap_exposure *= 0.96f;
}

}  // namespace

LookPlatform LookPlatform::current(const engine::Node* near) {
    LookPlatform platform;
    platform.web = engine::has_feature("web");
    // A node that is null or not yet in a tree falls back to the running tree. If there is no
    // tree, view or renderer either, the chain of null checks ends at FORWARD.
    const engine::SceneTree* tree = near != nullptr && near->tree() != nullptr ? near->tree()
                                                                               : engine::SceneTree::current();
    const engine::Viewport* view = tree != nullptr ? engine::Viewport::main_of(tree) : nullptr;
    const engine::Renderer* renderer = view != nullptr ? view->renderer() : nullptr;
    const engine::RenderMethod method = renderer != nullptr ? renderer->method() : engine::RenderMethod::FORWARD;
    // Compatibility is tested first, so a phone running that renderer counts as COMPATIBILITY and
    // not MOBILE. On Android and iOS any other method counts as MOBILE, even FORWARD. What remains
    // keeps the default, FULL.
    if (method == engine::RenderMethod::COMPATIBILITY) {
        platform.renderer = RendererClass::COMPATIBILITY;
    } else if (method == engine::RenderMethod::MOBILE || engine::has_feature("android") ||
               engine::has_feature("ios")) {
        platform.renderer = RendererClass::MOBILE;
    }
    return platform;
}

bool Look::is_compat() { return LookPlatform::current().renderer == RendererClass::COMPATIBILITY; }

bool Look::is_mobile_gpu() {
    const LookPlatform platform = LookPlatform::current();
    // The feature tags are checked again because current() reports COMPATIBILITY for a phone on
    // that renderer, and this must still answer true there.
    if (platform.renderer == RendererClass::MOBILE) return true;
    return engine::has_feature("android") || engine::has_feature("ios");
}

void Look::tune_battle(Environment* env, DirectionalLight3D* sun) {
    // The sun serves only to find the tree; a null sun, or one not yet attached, leads to the
    // running tree.
    tune_battle(env, sun, LookPlatform::current(sun));
}

void Look::tune_battle(Environment* env, DirectionalLight3D* sun, LookPlatform platform) {
    if (env == nullptr) return;
    if (platform.renderer == RendererClass::COMPATIBILITY) {
        battle_compat(*env, sun, platform.web);
    } else {
        battle_forward(*env, sun, platform.renderer == RendererClass::MOBILE);
    }
}

void Look::tune_ranch(Environment* env, DirectionalLight3D* sun) { tune_ranch(env, sun, LookPlatform::current(sun)); }

void Look::tune_ranch(Environment* env, DirectionalLight3D* sun, LookPlatform platform) {
    if (env == nullptr) return;
    if (platform.renderer == RendererClass::COMPATIBILITY) {
        ranch_compat(*env, sun, platform.web);
    } else {
        ranch_forward(*env, sun, platform.renderer == RendererClass::MOBILE);
    }
}

engine::MeshInstance3D* Look::contact_shadow(engine::Node* parent, double radius, double darkness) {
    return contact_shadow(parent, radius, darkness, LookPlatform::current(parent));
}

engine::MeshInstance3D* Look::contact_shadow(engine::Node* parent, double radius, double darkness,
                                             LookPlatform platform) {
    if (parent == nullptr) return nullptr;
    float d = static_cast<float>(darkness);
    // The default darkness of 0.5 gives a centre alpha of 0.3 here and 0.5 on the compatibility
    // renderer.
    if (platform.renderer != RendererClass::COMPATIBILITY) d *= 0.6f;
    // Black throughout, with only the alpha falling: d at the centre, 0.4 * d halfway and 0 at the
    // rim. For d = 0.3 that is 0.3, 0.12 and 0.
    const engine::Gradient gradient{{0.0f, 0.5f, 1.0f},
                                    {Color{0, 0, 0, d}, Color{0, 0, 0, 0.4f * d}, Color{0, 0, 0, 0}}};
    // The radial fill runs from the image's centre to the middle of its right edge, so the fade
    // ends exactly where the plane does and shows no hard border.
    engine::Image image = engine::make_gradient_image(gradient, 128, 128, engine::GradientFill::RADIAL,
                                                      engine::Vector2(0.5f, 0.5f), engine::Vector2(1.0f, 0.5f),
                                                      true);
    auto material = std::make_shared<engine::StandardMaterial>();
    material->shading_mode = engine::ShadingMode::UNSHADED;
    material->transparency = engine::Transparency::ALPHA;
    material->cull_mode = engine::CullMode::DISABLED;
    material->albedo_color = Color{1, 1, 1, 1};
    material->albedo_texture = engine::Texture::from_image(std::move(image), true);

    const auto size = static_cast<float>(2.0 * radius);
    auto part = std::make_unique<engine::MeshInstance3D>("ContactShadow");
    part->set_mesh(engine::make_plane(engine::Vector2(size, size)));
    part->set_surface_override_material(0, std::move(material));
    part->cast_shadow = false;
    // The small lift keeps the plane from coinciding with ground at the parent's origin, where the
    // two surfaces would flicker.
    part->set_position(Vector3(0.0f, 0.03f, 0.0f));
    // Ownership passes to the parent; the returned pointer is only for adjusting the part and must
    // not be deleted.
    return parent->add_child(std::move(part));
}

}  // namespace vostrel
