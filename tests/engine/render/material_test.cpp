/*
 * Pins down how materials, shaders and the environment hold their settings: which changes alter a
 * standard material's feature list, what a duplicate shares with its source, and how shader text
 * is split into kind, flags, uniforms and body. Several tests write to a copy and then read the
 * original, to prove that plain values are separate while textures and shaders stay the same
 * objects. The sky is checked by sampling directions, and the environment by reading and writing
 * settings by name.
 */
#include "engine/render/material.hpp"

#include <gtest/gtest.h>

#include "engine/render/environment.hpp"

namespace engine {
namespace {

TEST(StandardMaterial, FeatureSettingsIgnoreValuesAndFollowSwitches) {
    StandardMaterial a;
    StandardMaterial b;
    b.albedo_color = Color{0.2f, 0.4f, 0.6f, 1};
    b.roughness = 0.3f;
    b.albedo_texture = Texture::from_image(Image(4, 4, ImageFormat::RGB8));
    // Colour, roughness and even a newly assigned texture leave the list equal; only a switch such
    // as transparency changes it.
    EXPECT_EQ(a.feature_settings(), b.feature_settings());
    b.transparency = Transparency::ALPHA;
    EXPECT_NE(a.feature_settings(), b.feature_settings());
    EXPECT_EQ(b.feature_settings()[0], 1);
    StandardMaterial c;
    c.fixed_size = true;                 // the last of the 38
    // Positions count from zero, so the last of 38 is index 37 and the 25th is index 24. Adding or
    // moving a feature ahead of these shifts them and fails the test.
    EXPECT_EQ(c.feature_settings()[STANDARD_FEATURE_COUNT - 1], 1);
    c.uv1_triplanar = true;              // 25th
    EXPECT_EQ(c.feature_settings()[24], 1);
}

TEST(StandardMaterial, DuplicateIsANewResourceThatSharesTextures) {
    auto original = std::make_shared<StandardMaterial>();
    original->resource_name = "fur_Mat";
    original->normal_texture = Texture::from_image(Image(2, 2, ImageFormat::RGB8));
    // duplicate() returns a base pointer, so the cast gives null if the copy lost its concrete
    // type; the assertion stops the test before that null is used.
    auto copy = std::dynamic_pointer_cast<StandardMaterial>(original->duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->resource_id(), original->resource_id());
    EXPECT_EQ(copy->resource_name, "fur_Mat");
    // Compares pointers: both materials must hold the very same texture object.
    EXPECT_EQ(copy->normal_texture, original->normal_texture);
    EXPECT_TRUE(copy->has_texture(TextureSlot::NORMAL));
    EXPECT_FALSE(copy->has_texture(TextureSlot::ROUGHNESS));
    copy->albedo_color = Color{1, 0, 0, 1};
    EXPECT_EQ(original->albedo_color, (Color{1, 1, 1, 1}));
}

TEST(Shader, ReadsKindFlagsAndUniforms) {
    const auto shader = Shader::from_source("cloth", R"(#pragma kind surface
#pragma flags cull_disabled, blend_add
uniform sampler2D albedo_tex;
uniform highp float wave_amp = 0.1;
uniform vec3 glow_col;
uniform float flash;
void fragment(inout SurfaceData s) { s.albedo = vec3(flash); }
)");
    EXPECT_EQ(shader->kind(), ShaderKind::SURFACE);
    EXPECT_TRUE(shader->has_flag("cull_disabled"));
    EXPECT_TRUE(shader->has_flag("blend_add"));
    EXPECT_FALSE(shader->has_flag("unshaded"));
    // An assertion, because the next lines index the list.
    ASSERT_EQ(shader->uniforms().size(), 4u);
    EXPECT_EQ(shader->uniforms()[1].name, "wave_amp");
    EXPECT_EQ(shader->uniforms()[1].type, "float");
    EXPECT_TRUE(shader->has_uniform("flash"));
    EXPECT_EQ(shader->body().find("#pragma"), std::string::npos);
    EXPECT_EQ(Shader::from_source("sky", "#pragma kind sky\n")->kind(), ShaderKind::SKY);
    EXPECT_EQ(Shader::load("/nonexistent/shader.glsl"), nullptr);
}

TEST(ShaderMaterial, KeepsNamedValuesOfEveryType) {
    ShaderMaterial m(Shader::from_source("s", "uniform float flash;"));
    m.set_param("flash", 0.5f);
    // The shader declares only flash, yet a value under another name is kept and can be read back.
    m.set_param("clip", glm::mat4(2.0f));
    m.set_param("use_orm", true);
    m.set_param("glow_col", Color{1, 0.5f, 0, 1});
    ASSERT_NE(m.param("flash"), nullptr);
    EXPECT_EQ(std::get<float>(*m.param("flash")), 0.5f);
    // glm::mat4(2.0f) puts 2 on the diagonal. std::get throws if the value was stored as another
    // type.
    EXPECT_EQ(std::get<glm::mat4>(*m.param("clip"))[1][1], 2.0f);
    EXPECT_EQ(m.param("missing"), nullptr);
    auto copy = std::dynamic_pointer_cast<ShaderMaterial>(m.duplicate());
    copy->set_param("flash", 1.0f);
    EXPECT_EQ(std::get<float>(*m.param("flash")), 0.5f);
    EXPECT_EQ(copy->shader, m.shader);
}

TEST(ProceduralSky, HorizonTopAndGroundColours) {
    ProceduralSkyMaterial sky;
    sky.sky_top_color = Color{0, 0, 1, 1};
    sky.sky_horizon_color = Color{1, 1, 1, 1};
    sky.ground_horizon_color = Color{1, 1, 1, 1};
    sky.ground_bottom_color = Color{0, 1, 0, 1};
    EXPECT_EQ(sky.sample(Vector3(0, 1, 0)), (Color{0, 0, 1, 1}));
    EXPECT_EQ(sky.sample(Vector3(0, -1, 0)), (Color{0, 1, 0, 1}));
    // Both horizon colours are white, so it does not matter whether a level direction counts as
    // sky or ground.
    EXPECT_EQ(sky.sample(Vector3(1, 0, 0)), (Color{1, 1, 1, 1}));
    // Halfway up, the small default curve has almost reached the top colour.
    EXPECT_LT(sky.sample(Vector3(1, 1, 0)).r, 0.05f);
}

TEST(Environment, SettingsByNameWithTheirTypes) {
    Environment env;
    ASSERT_TRUE(env.property("fog_enabled").has_value());
    EXPECT_TRUE(env.property("fog_enabled")->is_bool());
    EXPECT_TRUE(env.property("tonemap_mode")->is_int());
    EXPECT_TRUE(env.property("tonemap_exposure")->is_real());
    EXPECT_TRUE(env.property("fog_light_color")->is_color());
    EXPECT_FALSE(env.property("no_such_setting").has_value());

    EXPECT_TRUE(env.set_property("fog_enabled", Variant(true)));
    EXPECT_TRUE(env.fog_enabled);
    EXPECT_TRUE(env.set_property("tonemap_mode", Variant(4)));
    EXPECT_EQ(env.tonemap_mode, ToneMapper::AGX);
    EXPECT_TRUE(env.set_property("tonemap_exposure", Variant(1.25)));
    EXPECT_FLOAT_EQ(env.tonemap_exposure, 1.25f);
    EXPECT_TRUE(env.set_property("ambient_light_color", Variant(Color{0.5f, 0.6f, 0.7f, 1})));
    EXPECT_EQ(env.ambient_light_color, (Color{0.5f, 0.6f, 0.7f, 1}));
    // An enumeration value out of range leaves the setting as it was.
    EXPECT_TRUE(env.set_property("tonemap_mode", Variant(99)));
    EXPECT_EQ(env.tonemap_mode, ToneMapper::AGX);
    // The result tells whether the name is known, not whether the value was taken: 99 returned
    // true above although the mode stayed at AGX.
    EXPECT_FALSE(env.set_property("no_such_setting", Variant(1)));
    // Adding or removing a setting means updating this count; the loop below then checks that each
    // listed name can be read.
    EXPECT_EQ(Environment::property_names().size(), 64u);
    for (const std::string& name : Environment::property_names()) EXPECT_TRUE(env.property(name).has_value()) << name;

    auto copy = env.duplicate();
    copy->fog_enabled = false;
    EXPECT_TRUE(env.fog_enabled);
}

}  // namespace
}  // namespace engine
