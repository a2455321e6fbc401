/*
 * Checks the lighting presets for battle and ranch, the choice of renderer class, and the soft
 * shadow placed under a model. The preset tests build fresh scenes, pass pointers to the
 * environment and the sun to the tuner, then read both back. Tuning one scene twice separates
 * settings that are multiplied from settings that are assigned. The platform is handed in there,
 * while the renderer test sets up a main view and lets the code work out the platform itself.
 */
#include "game/kit/look.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::DirectionalLight3D;
using engine::Environment;
using engine::Vector3;

const LookPlatform FULL{RendererClass::FULL, false};
const LookPlatform MOBILE{RendererClass::MOBILE, false};
const LookPlatform COMPAT{RendererClass::COMPATIBILITY, false};
const LookPlatform WEB{RendererClass::COMPATIBILITY, true};

// A scene's own environment and sun, made new for each use as every scene builder must.
struct Scene {
    // These start values differ from the ones the tests expect the presets to assign, so a kept, a
    // scaled and an overwritten value can be told apart. White sunlight keeps the warming easy to
    // compute.
    Scene() {
        env.tonemap_exposure = 1.2f;
        env.ambient_light_energy = 0.5f;
        env.ambient_light_color = Color{0.1f, 0.2f, 0.3f, 1};
        sun.light_color = Color{1, 1, 1, 1};
        sun.light_energy = 1.5f;
        sun.set_rotation_degrees(Vector3(-60, 20, 0));
    }
    Environment env;
    DirectionalLight3D sun{"Sun"};
};

// Goes by the environment's own list of names, so a setting added to that list is compared without
// a change here. The name is printed with a mismatch.
void expect_same_settings(const Environment& a, const Environment& b) {
    for (const std::string& name : Environment::property_names()) EXPECT_EQ(a.property(name), b.property(name)) << name;
}

TEST(Look, CompatibilityPresetsMultiplyWhatTheSceneHolds) {
    Scene once, twice, web;
    Look::tune_battle(&once.env, &once.sun, COMPAT);
    Look::tune_battle(&twice.env, &twice.sun, COMPAT);
    Look::tune_battle(&twice.env, &twice.sun, COMPAT);
    Look::tune_battle(&web.env, &web.sun, WEB);
    EXPECT_NEAR(once.env.tonemap_exposure, 1.2f * 0.78f, 1e-5f);
    // The first call takes 1.2 to 0.936 and the second to about 0.730. On this renderer a scene
    // must therefore be tuned once only, or it gets darker with each call.
    EXPECT_NEAR(twice.env.tonemap_exposure, 1.2f * 0.78f * 0.78f, 1e-5f);
    // The web factor is 0.78 * 1.05, so the same renderer class comes out slightly brighter there.
    EXPECT_NEAR(web.env.tonemap_exposure, 1.2f * 0.819f, 1e-5f);
    EXPECT_NEAR(twice.env.ambient_light_energy, 0.5f * 0.88f * 0.88f, 1e-5f);
    // Warmed by 0.4 toward (1, 0.84, 0.62), twice.
    EXPECT_NEAR(once.sun.light_color.b, 1.0f - 0.38f * 0.4f, 1e-5f);
    // Each pass closes 0.4 of the gap that is left. After two passes 0.6 * 0.6 = 0.36 of it
    // remains, so blue ends at 1 - 0.38 * 0.64, about 0.757.
    EXPECT_NEAR(twice.sun.light_color.b, 1.0f - 0.38f * (1 - 0.6f * 0.6f), 1e-5f);
    EXPECT_TRUE(once.env.glow_enabled);
    EXPECT_EQ(once.env.glow_blend_mode, engine::GlowBlendMode::ADDITIVE);
    EXPECT_FLOAT_EQ(once.env.glow_hdr_threshold, 2.4f);
    // COMPAT and WEB share a renderer class, so glow being on for one and off for the other comes
    // from the web flag alone.
    EXPECT_FALSE(web.env.glow_enabled);
    EXPECT_FALSE(web.env.ssao_enabled);
    EXPECT_EQ(web.sun.directional_shadow_mode, engine::ShadowMode::ORTHOGONAL);
    EXPECT_FLOAT_EQ(web.sun.directional_shadow_max_distance, 38.0f);
    EXPECT_FLOAT_EQ(web.sun.shadow_blur, 0.45f);
    EXPECT_EQ(once.sun.directional_shadow_mode, engine::ShadowMode::PSSM_4_SPLITS);

    Scene ranch, ranch_web;
    Look::tune_ranch(&ranch.env, &ranch.sun, COMPAT);
    Look::tune_ranch(&ranch_web.env, &ranch_web.sun, WEB);
    EXPECT_NEAR(ranch.env.tonemap_exposure, 1.2f * 0.96f, 1e-5f);
    EXPECT_NEAR(ranch_web.env.tonemap_exposure, 1.2f * 0.99f, 1e-5f);
    EXPECT_NEAR(ranch.sun.light_energy, 1.5f * 1.32f, 1e-5f);
    // Exposure and sun energy are scaled here, but the ambient colour is assigned: nothing of the
    // scene's (0.1, 0.2, 0.3) is left.
    EXPECT_EQ(ranch.env.ambient_light_color, (Color{0.52f, 0.6f, 0.72f, 1}));
    EXPECT_FLOAT_EQ(ranch_web.sun.directional_shadow_max_distance, 42.0f);
    EXPECT_FALSE(ranch_web.env.volumetric_fog_enabled);
    EXPECT_FALSE(ranch_web.env.ssil_enabled);
}

TEST(Look, FullAndMobilePresetsSetAbsoluteValues) {
    for (LookPlatform platform : {FULL, MOBILE}) {
        const bool mobile = platform.renderer == RendererClass::MOBILE;
        SCOPED_TRACE(mobile ? "mobile" : "full");
        Scene once, twice;
        Look::tune_battle(&once.env, &once.sun, platform);
        Look::tune_battle(&twice.env, &twice.sun, platform);
        Look::tune_battle(&twice.env, &twice.sun, platform);
        // One call and two calls must agree, which holds only if the environment is assigned
        // values that do not depend on what it held before.
        expect_same_settings(once.env, twice.env);
        EXPECT_FLOAT_EQ(once.sun.light_energy, twice.sun.light_energy);
        EXPECT_NE(once.sun.light_color, twice.sun.light_color);  // only the warming compounds
        EXPECT_FLOAT_EQ(once.env.tonemap_exposure, mobile ? 1.02f : 0.98f);
        EXPECT_FLOAT_EQ(once.env.ambient_light_energy, mobile ? 0.78f : 0.68f);
        EXPECT_EQ(once.env.ambient_light_color, (Color{0.1f, 0.2f, 0.3f, 1}));  // as the scene has it
        EXPECT_EQ(once.env.tonemap_mode, engine::ToneMapper::AGX);
        // The screen-space and volumetric effects are kept for the full renderer, while glow stays
        // on for both.
        EXPECT_EQ(once.env.ssao_enabled, !mobile);
        EXPECT_EQ(once.env.ssil_enabled, !mobile);
        EXPECT_EQ(once.env.volumetric_fog_enabled, !mobile);
        EXPECT_TRUE(once.env.glow_enabled);
        EXPECT_EQ(once.env.fog_mode, engine::FogMode::DEPTH);
        EXPECT_FLOAT_EQ(once.env.fog_depth_end, 115.0f);
        EXPECT_FLOAT_EQ(once.sun.light_energy, 2.05f);
        EXPECT_FLOAT_EQ(once.sun.light_angular_distance, 0.72f);

        Scene ranch;
        Look::tune_ranch(&ranch.env, &ranch.sun, platform);
        EXPECT_FLOAT_EQ(ranch.env.tonemap_exposure, mobile ? 1.04f : 1.0f);
        EXPECT_FLOAT_EQ(ranch.env.ambient_light_energy, 0.5f);  // as the scene has it
        EXPECT_EQ(ranch.env.volumetric_fog_enabled, !mobile);
        EXPECT_FLOAT_EQ(ranch.sun.directional_shadow_split_1, 0.07f);
        EXPECT_FLOAT_EQ(ranch.sun.directional_shadow_split_3, 0.45f);
    }
}

TEST(Look, TheRanchTurnsTheSunOnEveryRendererAndTheBattleNever) {
    for (LookPlatform platform : {FULL, MOBILE, COMPAT, WEB}) {
        Scene ranch, battle;
        Look::tune_ranch(&ranch.env, &ranch.sun, platform);
        Look::tune_battle(&battle.env, &battle.sun, platform);
        // The scene starts at (-60, 20, 0). The ranch replaces that angle, and the battle keeps
        // whatever direction the scene builder chose.
        EXPECT_TRUE(engine::is_equal_approx(ranch.sun.rotation_degrees(), Vector3(-44, -32, 0), 1e-3f));
        EXPECT_TRUE(engine::is_equal_approx(battle.sun.rotation_degrees(), Vector3(-60, 20, 0), 1e-3f));
    }
}

TEST(Look, WithoutASunOnlyTheEnvironmentAndWithoutAnEnvironmentNothing) {
    for (LookPlatform platform : {FULL, COMPAT, WEB}) {
        Scene scene;
        // A missing sun must not end the call early: the environment still has to be tuned.
        Look::tune_battle(&scene.env, nullptr, platform);
        EXPECT_TRUE(scene.env.adjustment_enabled);
        Scene untouched;
        const Color before = untouched.sun.light_color;
        // A null environment has to stop both tuners before they touch the sun. Otherwise the
        // battle would warm its colour, and on FULL its energy would go from 1.5 to 2.05.
        Look::tune_battle(nullptr, &untouched.sun, platform);
        Look::tune_ranch(nullptr, &untouched.sun, platform);
        EXPECT_EQ(untouched.sun.light_color, before);
        EXPECT_FLOAT_EQ(untouched.sun.light_energy, 1.5f);
    }
}

// Reports the method it was built with and leaves the rest to NullRenderer, so a test can pick the
// renderer kind without a graphics device.
class MethodRenderer : public engine::NullRenderer {
public:
    explicit MethodRenderer(engine::RenderMethod method) : method_(method) {}
    engine::RenderMethod method() const override { return method_; }

private:
    engine::RenderMethod method_;
};

TEST(Look, TheRendererKindComesFromTheMainView) {
    struct Case {
        engine::RenderMethod method;
        RendererClass want;
    };
    const Case cases[] = {
        {engine::RenderMethod::FORWARD, RendererClass::FULL},
        {engine::RenderMethod::MOBILE, RendererClass::MOBILE},
        {engine::RenderMethod::COMPATIBILITY, RendererClass::COMPATIBILITY},
    };
    for (const Case& c : cases) {
        engine::SceneTree tree;
        MethodRenderer renderer(c.method);
        auto* view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
        // current() takes no argument and goes by the main view, so the view needs both this mark
        // and a renderer before it is asked.
        view->set_main(true);
        view->set_renderer(&renderer);
        EXPECT_EQ(LookPlatform::current().renderer, c.want);
        EXPECT_EQ(Look::is_compat(), c.want == RendererClass::COMPATIBILITY);
        EXPECT_EQ(Look::is_mobile_gpu(), c.want == RendererClass::MOBILE);
        // The compatibility renderer alone does not make a platform web; the two are separate
        // facts.
        EXPECT_FALSE(LookPlatform::current().web);
    }
    engine::SceneTree bare;  // no view, no renderer: the full renderer
    EXPECT_EQ(LookPlatform::current().renderer, RendererClass::FULL);
}

TEST(Look, ContactShadowGradientAndPlacement) {
    struct Case {
        LookPlatform platform;
        float centre;
    };
    // The same requested strength of 0.6 shows in full on COMPAT, but on FULL the centre is only
    // 0.6 * 0.6 = 0.36.
    for (const Case& c : {Case{COMPAT, 0.6f}, Case{FULL, 0.36f}}) {
        engine::SceneTree tree;
        engine::Node3D* model = tree.root()->add_child(std::make_unique<engine::Node3D>("Model"));
        engine::MeshInstance3D* shadow = Look::contact_shadow(model, 1.3, 0.6, c.platform);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->name(), "ContactShadow");
        EXPECT_EQ(shadow->parent(), model);
        // Lifted a little, so the flat quad does not share a plane with a floor at the model's
        // origin and flicker against it.
        EXPECT_EQ(shadow->position(), Vector3(0, 0.03f, 0));
        EXPECT_FALSE(shadow->cast_shadow);
        // The first argument is a radius: 1.3 gives a quad 2.6 wide.
        EXPECT_NEAR(shadow->mesh()->aabb().size.x, 2.6f, 1e-4f);
        EXPECT_NEAR(shadow->mesh()->aabb().size.z, 2.6f, 1e-4f);
        EXPECT_NEAR(shadow->mesh()->aabb().size.y, 0.0f, 1e-6f);
        auto material = std::dynamic_pointer_cast<engine::StandardMaterial>(shadow->surface_override_material(0));
        // The cast gives null for another material type, and the assertion leaves the test before
        // the pointer is used.
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->shading_mode, engine::ShadingMode::UNSHADED);
        EXPECT_EQ(material->transparency, engine::Transparency::ALPHA);
        EXPECT_EQ(material->cull_mode, engine::CullMode::DISABLED);
        // A white tint leaves the black and the alpha of the texture as they are.
        EXPECT_EQ(material->albedo_color, (Color{1, 1, 1, 1}));
        const engine::Image& image = material->albedo_texture->image();
        ASSERT_EQ(image.width(), 128);
        const float d = c.centre;
        EXPECT_NEAR(image.pixel(64, 64).a, d, 0.01f);
        // The radius is 64 pixels, so 16 pixels out is a quarter: 0.42 on COMPAT and 0.252 on
        // FULL. This sample goes along x and the next along y, so the fade has to be round.
        EXPECT_NEAR(image.pixel(64 + 16, 64).a, 0.7f * d, 0.02f);   // a quarter of the radius
        EXPECT_NEAR(image.pixel(64, 64 + 48).a, 0.2f * d, 0.02f);   // three quarters
        // A corner is about 90 pixels from the centre, well past the radius of 64.
        EXPECT_EQ(image.pixel(0, 0).a, 0.0f);                       // corners are clear
        EXPECT_EQ(image.pixel(127, 127).a, 0.0f);
        EXPECT_EQ(image.pixel(64, 64).r, 0.0f);
    }
    EXPECT_EQ(Look::contact_shadow(nullptr), nullptr);
}

}  // namespace
}  // namespace vostrel
