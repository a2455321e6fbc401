// Picture tests of the GL back end: known scenes drawn offscreen with Mesa's software OpenGL
// (SDL_VIDEODRIVER=offscreen), checked pixel by pixel and saved as PNG for a person to look at.
#include "engine/render/renderer.hpp"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "tests/support/picture_test.hpp"

namespace engine {
namespace {

constexpr int WIDTH = 320, HEIGHT = 240;

float luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

std::shared_ptr<StandardMaterial> lit(Color color) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo_color = color;
    m->roughness = 0.9f;
    return m;
}

std::shared_ptr<StandardMaterial> flat(Color color) {
    auto m = lit(color);
    m->shading_mode = ShadingMode::UNSHADED;
    return m;
}

class GlPicture : public ::testing::Test {
protected:
    virtual bool opengl_es() const { return false; }

    void SetUp() override {
        if (!fixture::open_offscreen_window(window_, WIDTH, HEIGHT, opengl_es())) {
            GTEST_SKIP() << "no " << (opengl_es() ? "OpenGL ES 3.0" : "OpenGL 3.3") << " context can be made here";
        }
        renderer_ = make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, window_.width(), window_.height());
        view_->clear_color = Color{0, 0, 0, 1};
        scene_ = tree_.root()->add_child(std::make_unique<Node3D>("Scene"));
        camera_ = scene_->add_child(std::make_unique<Camera3D>());
        env_ = scene_->add_child(std::make_unique<WorldEnvironment>())->environment.get();
        env_->background_mode = BackgroundMode::COLOR;
        env_->background_color = Color{0, 0, 0, 1};
        env_->ambient_light_source = AmbientSource::COLOR;
        env_->ambient_light_color = Color{0.2f, 0.2f, 0.2f, 1};
    }

    void TearDown() override {
        // The renderer's GL objects go before the context that owns them.
        tree_.root()->remove_child(view_);
        renderer_.reset();
        window_.close();
    }

    // Draws one frame and reads it back; saved as <name>.png under the test output folder.
    Image draw(const std::string& name) { return fixture::draw_picture(tree_, *view_, "render", name + ".png"); }

    Color at(const Image& image, Vector3 world) const {
        const Vector2 p = camera_->project_to_screen(world);
        return image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    MeshInstance3D* add_mesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position) {
        auto* node = scene_->add_child(std::make_unique<MeshInstance3D>());
        node->set_mesh(std::move(mesh));
        node->material_override = std::move(material);
        node->set_position(position);
        return node;
    }

    // A face the sun lights at a low angle receives no shadow, up to the edge it shares with the top face
    // that the sun lights more steeply: with the shadow on it looks as it does with the shadow off. A
    // sample point offset along the normal by too little for the filter's reach finds the top face's
    // nearer texels and shades a band below the edge, and acne speckles the whole face. The web demo's
    // sun and box.
    void expect_grazing_face_unshadowed(const std::string& name) {
        camera_->look_at_from_position(Vector3(1.4f, 2.1f, 3.4f), Vector3(0, 1.0f, 0.8f));
        add_mesh(make_plane(Vector2(14, 14)), lit(Color{0.8f, 0.8f, 0.8f, 1}), Vector3(0));
        add_mesh(make_box(Vector3(1.6f)), lit(Color{0.9f, 0.5f, 0.3f, 1}), Vector3(0, 0.8f, 0));
        auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
        sun->look_at_from_position(Vector3(-3, 6, 2), Vector3(0));
        sun->directional_shadow_mode = ShadowMode::ORTHOGONAL;
        sun->directional_shadow_max_distance = 20.0f;
        sun->shadow_enabled = false;
        const Image unshadowed = draw(name + "_unshadowed");
        sun->shadow_enabled = true;
        const Image image = draw(name);
        // The ground behind the box is shadowed: the shadow is on.
        EXPECT_GT(luma(at(unshadowed, Vector3(1.3f, 0, -0.6f))), luma(at(image, Vector3(1.3f, 0, -0.6f))) + 0.1f);
        int differing = 0;
        for (float below : {0.005f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.08f, 0.1f, 0.12f, 0.16f, 0.2f, 0.4f,
                            0.8f, 1.2f}) {
            for (float x : {-0.6f, -0.2f, 0.2f, 0.6f}) {
                const Vector3 point(x, 1.6f - below, 0.8f);
                const float want = luma(at(unshadowed, point));
                const float got = luma(at(image, point));
                if (std::abs(got - want) > 0.004f) {
                    ++differing;
                    ADD_FAILURE() << "the lit face " << below << " m below its top edge (x " << x << ") is shaded: luma "
                                  << got << " against " << want << " without the shadow";
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }

    Window window_;
    std::unique_ptr<Renderer> renderer_;
    SceneTree tree_;
    Viewport* view_ = nullptr;
    Node3D* scene_ = nullptr;
    Camera3D* camera_ = nullptr;
    Environment* env_ = nullptr;
};

TEST_F(GlPicture, SunLightsOneSideOfABoxAndItsShadowFallsOnTheGround) {
    camera_->look_at_from_position(Vector3(3, 2.5f, 4), Vector3(0, 0.4f, 0));
    add_mesh(make_plane(Vector2(12, 12)), lit(Color{0.8f, 0.8f, 0.8f, 1}), Vector3(0));
    add_mesh(make_box(Vector3(1)), lit(Color{0.9f, 0.5f, 0.3f, 1}), Vector3(0, 0.5f, 0));
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    const Vector3 travel = glm::normalize(Vector3(1, -1, -0.5f));
    sun->look_at_from_position(Vector3(0), travel);
    sun->shadow_enabled = true;
    sun->light_energy = 1.2f;
    const Image image = draw("sun_and_shadow");

    const Color sun_face = at(image, Vector3(0, 0.5f, 0.5f));    // +Z faces the sun a little
    const Color top = at(image, Vector3(0, 1.0f, 0));            // faces it more
    const Color shade_face = at(image, Vector3(0.5f, 0.5f, 0));  // +X faces away
    EXPECT_GT(luma(sun_face), luma(shade_face) + 0.15f);
    EXPECT_GT(luma(top), luma(sun_face));
    // The ground behind the box, away from the sun, lies in its shadow; open ground nearby does not.
    const Color shadowed = at(image, Vector3(1.0f, 0, -0.4f));
    const Color open = at(image, Vector3(1.0f, 0, 1.2f));
    EXPECT_GT(luma(open), luma(shadowed) + 0.2f);
    EXPECT_GT(luma(shadowed), 0.02f);                            // ambient light still reaches it
    EXPECT_GT(renderer_->stats().draw_calls, 0);
}

TEST_F(GlPicture, GrazingLitFaceHasNoShadowBandAlongItsTopEdge) { expect_grazing_face_unshadowed("grazing_face"); }

TEST_F(GlPicture, ShadowCascadesReachFarAndStopAtTheShadowDistance) {
    camera_->look_at_from_position(Vector3(0, 8, 12), Vector3(0, 0, -40));
    camera_->far = 400;
    add_mesh(make_plane(Vector2(400, 400)), lit(Color{0.8f, 0.8f, 0.8f, 1}), Vector3(0));
    struct Post { float x, z; };
    const Post posts[] = {{-8, -5}, {-4, -25}, {6, -60}, {14, -130}};
    for (const Post& p : posts) {
        add_mesh(make_box(Vector3(2, 4, 2)), lit(Color{0.4f, 0.4f, 0.9f, 1}), Vector3(p.x, 2, p.z));
    }
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(0.5f, -1, 0)));
    sun->shadow_enabled = true;
    sun->directional_shadow_max_distance = 100;
    for (ShadowMode mode : {ShadowMode::PSSM_4_SPLITS, ShadowMode::PSSM_2_SPLITS, ShadowMode::ORTHOGONAL}) {
        SCOPED_TRACE(static_cast<int>(mode));
        sun->directional_shadow_mode = mode;
        const Image image = draw("cascades_" + std::to_string(static_cast<int>(mode)));
        // Each post's shadow lies on its +X side, from 1 m to 3 m off its centre.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(posts[i].z);
            const float x = posts[i].x, z = posts[i].z;
            EXPECT_GT(luma(at(image, Vector3(x - 3, 0, z))), luma(at(image, Vector3(x + 2, 0, z))) + 0.15f);
        }
        // Beyond the shadow distance the ground is lit on both sides.
        const float x = posts[3].x, z = posts[3].z;
        EXPECT_NEAR(luma(at(image, Vector3(x + 2, 0, z))), luma(at(image, Vector3(x - 3, 0, z))), 0.05f);
    }
}

TEST_F(GlPicture, DepthFogDarkensFarObjects) {
    camera_->look_at_from_position(Vector3(0, 1, 0), Vector3(0, 1, -10));
    camera_->far = 200;
    add_mesh(make_box(Vector3(1.5f)), flat(Color{1, 1, 1, 1}), Vector3(-1.5f, 1, -5));
    add_mesh(make_box(Vector3(10)), flat(Color{1, 1, 1, 1}), Vector3(15, 1, -45));
    env_->fog_enabled = true;
    env_->fog_mode = FogMode::DEPTH;
    env_->fog_density = 1.0f;
    env_->fog_depth_begin = 2;
    env_->fog_depth_end = 60;
    env_->fog_light_color = Color{0, 0, 0, 1};
    const Image image = draw("fog");
    const float near_box = luma(at(image, Vector3(-1.5f, 1, -4.25f)));
    const float far_box = luma(at(image, Vector3(15, 1, -40)));
    EXPECT_GT(near_box, 0.85f);
    EXPECT_LT(far_box, near_box - 0.3f);
    EXPECT_GT(far_box, 0.05f);                       // not gone entirely at this depth
    env_->fog_enabled = false;
    EXPECT_GT(luma(at(draw("fog_off"), Vector3(15, 1, -40))), 0.95f);
}

TEST_F(GlPicture, AlphaBlendedQuadBlendsWithWhatIsBehind) {
    camera_->look_at_from_position(Vector3(0, 0, 5), Vector3(0));
    add_mesh(make_quad(Vector2(4, 4)), flat(Color{1, 0, 0, 1}), Vector3(0, 0, -1));
    auto glass = flat(Color{0, 0, 1, 0.5f});
    glass->transparency = Transparency::ALPHA;
    add_mesh(make_quad(Vector2(1.5f, 1.5f)), glass, Vector3(0.5f, 0, 0));
    // Drawn in any order of the tree, the transparent one still goes last.
    scene_->add_child(std::make_unique<Node3D>());
    const Image image = draw("alpha_blend");
    const Color mixed = at(image, Vector3(0.5f, 0, 0));
    EXPECT_NEAR(mixed.r, 0.5f, 0.03f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.03f);
    EXPECT_NEAR(mixed.g, 0.0f, 0.02f);
    const Color red = at(image, Vector3(-1.5f, 0, -1));
    EXPECT_NEAR(red.r, 1.0f, 0.02f);
    EXPECT_NEAR(red.b, 0.0f, 0.02f);
}

TEST_F(GlPicture, InstancedGridShowsEveryInstance) {
    camera_->projection = Projection::ORTHOGONAL;
    camera_->size = 9;
    camera_->look_at_from_position(Vector3(0, 10, 0), Vector3(0), Vector3(0, 0, -1));
    auto grid = std::make_shared<MultiMesh>();
    auto white = flat(Color{1, 1, 1, 1});
    white->vertex_color_use_as_albedo = true;
    grid->mesh = make_box(Vector3(0.5f));
    grid->mesh->set_surface_material(0, white);
    grid->use_colors = true;
    grid->set_instance_count(64);
    for (int i = 0; i < 64; ++i) {
        const Vector3 p((i % 8 - 3.5f) * 1.0f, 0, (i / 8 - 3.5f) * 1.0f);
        grid->set_instance_transform(i, Transform3D(Basis(1.0f), p));
        grid->set_instance_color(i, i % 2 == 0 ? Color{1, 1, 0, 1} : Color{0, 1, 1, 1});
    }
    auto* node = scene_->add_child(std::make_unique<MultiMeshInstance3D>());
    node->multimesh = grid;
    const Image image = draw("instanced_grid");
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        const Transform3D t = grid->instance_transform(i);
        const Color c = at(image, t.origin + Vector3(0, 0.25f, 0));
        EXPECT_GT(c.g, 0.9f);
        EXPECT_NEAR(c.r, i % 2 == 0 ? 1.0f : 0.0f, 0.05f);
        // Between instances: background.
        EXPECT_LT(luma(at(image, t.origin + Vector3(0.5f, 0, 0.5f))), 0.05f);
    }
    EXPECT_EQ(renderer_->stats().draw_calls, 1);
    EXPECT_EQ(renderer_->stats().primitives, 64 * 12);
}

TEST_F(GlPicture, ParticleBurstShowsItsParticles) {
    camera_->look_at_from_position(Vector3(0, 1, 6), Vector3(0, 1, 0));
    auto* burst = scene_->add_child(std::make_unique<CPUParticles3D>());
    burst->amount = 16;
    burst->one_shot = true;
    burst->explosiveness = 1;
    burst->lifetime = 1;
    burst->mesh = make_sphere(0.08f, 0.16f, 6, 8);
    burst->material_override = flat(Color{1, 0.9f, 0.2f, 1});
    burst->direction = Vector3(0, 1, 0);
    burst->spread = 70;
    burst->initial_velocity_min = 2;
    burst->initial_velocity_max = 3;
    burst->gravity = Vector3(0, -2, 0);
    burst->set_position(Vector3(0, 0.5f, 0));
    for (int i = 0; i < 4; ++i) tree_.step(0.1);     // spread out, still in the air
    const Image image = draw("particle_burst");
    ASSERT_EQ(burst->alive_count(), 16);
    for (const Vector3& p : burst->particle_positions()) EXPECT_GT(at(image, p).r, 0.8f);
    int lit_pixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) lit_pixels += image.pixel(x, y).r > 0.5f ? 1 : 0;
    }
    EXPECT_GT(lit_pixels, 16 * 4);
}

TEST_F(GlPicture, OffscreenViewWithTransparentBackgroundReadsBack) {
    auto* preview = tree_.root()->add_child(std::make_unique<Viewport>("Preview"));
    preview->set_size(110, 100);
    preview->transparent_background = true;
    preview->msaa = 2;
    auto* cam = preview->add_child(std::make_unique<Camera3D>());
    cam->look_at_from_position(Vector3(0, 0, 3), Vector3(0));
    auto* ball = preview->add_child(std::make_unique<MeshInstance3D>());
    ball->set_mesh(make_sphere(0.8f, 1.6f, 16, 24));
    ball->material_override = flat(Color{0, 1, 0, 1});
    // The main world draws a sky: the preview must not show it.
    auto sky = std::make_shared<ProceduralSkyMaterial>();
    env_->background_mode = BackgroundMode::SKY;
    env_->sky = sky;
    const Image main = draw("sky_main_view");
    EXPECT_GT(main.pixel(WIDTH / 2, 2).b, main.pixel(WIDTH / 2, 2).r);       // the zenith is bluer
    Image image;
    ASSERT_TRUE(preview->capture(image));
    ASSERT_EQ(image.width(), 110);
    image.save_png((fixture::picture_folder("render") / "offscreen_view.png").string());
    EXPECT_EQ(image.pixel(2, 2).a, 0.0f);
    const Color centre = image.pixel(55, 50);
    EXPECT_EQ(centre.a, 1.0f);
    EXPECT_GT(centre.g, 0.95f);
    // Multisampling softens the ball's edge: some pixels there are partly covered.
    int partial = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const float a = image.pixel(x, y).a;
            partial += (a > 0.05f && a < 0.95f) ? 1 : 0;
        }
    }
    EXPECT_GT(partial, 0);
}

TEST_F(GlPicture, OmniAndSpotLightsReachOnlyTheirRange) {
    camera_->look_at_from_position(Vector3(0, 8, 0.01f), Vector3(0), Vector3(0, 0, -1));
    env_->ambient_light_color = Color{0, 0, 0, 1};
    add_mesh(make_plane(Vector2(20, 20)), lit(Color{1, 1, 1, 1}), Vector3(0));
    auto* lamp = scene_->add_child(std::make_unique<OmniLight3D>());
    lamp->set_position(Vector3(-3, 1, 0));
    lamp->omni_range = 3;
    lamp->light_energy = 2;
    auto* spot = scene_->add_child(std::make_unique<SpotLight3D>());
    spot->look_at_from_position(Vector3(3, 3, 0), Vector3(3, 0, 0), Vector3(0, 0, -1));
    spot->spot_range = 18;
    spot->spot_angle = 20;
    spot->light_energy = 4;
    const Image image = draw("omni_and_spot");
    EXPECT_GT(luma(at(image, Vector3(-3, 0, 0))), 0.3f);
    EXPECT_LT(luma(at(image, Vector3(-3, 0, 3.5f))), 0.01f);     // beyond the omni range
    EXPECT_GT(luma(at(image, Vector3(3, 0, 0))), 0.3f);
    EXPECT_LT(luma(at(image, Vector3(3, 0, 2.5f))), 0.01f);      // outside the cone
}

TEST_F(GlPicture, MipmappedTextureAveragesWithDistance) {
    // A fine black and white checkerboard: up close each square shows, far away the mipmaps give grey.
    Image board(64, 64, ImageFormat::RGB8);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float v = ((x / 2 + y / 2) % 2 == 0) ? 1.0f : 0.0f;
            board.set_pixel(x, y, Color{v, v, v, 1});
        }
    }
    const std::vector<uint8_t> png = board.encode_png();
    std::optional<Image> decoded = Image::decode_png(png.data(), png.size());
    ASSERT_TRUE(decoded.has_value());
    auto checker = flat(Color{1, 1, 1, 1});
    checker->albedo_texture = Texture::from_image(std::move(*decoded));
    auto sharp = flat(Color{1, 1, 1, 1});
    sharp->albedo_texture = checker->albedo_texture;
    sharp->texture_filter = TextureFilter::NEAREST;
    camera_->look_at_from_position(Vector3(0, 0, 3), Vector3(0));
    add_mesh(make_quad(Vector2(1.6f, 1.6f)), sharp, Vector3(-0.9f, 0, 0));
    add_mesh(make_quad(Vector2(1.6f, 1.6f)), checker, Vector3(10, 0, -40));
    const Image image = draw("mipmaps");
    // Near and sharp: pure black and white texels next to each other.
    float lo = 1, hi = 0;
    for (int dx = -6; dx <= 6; ++dx) {
        const Vector2 p = camera_->project_to_screen(Vector3(-0.9f, 0, 0));
        const float v = luma(image.pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y)));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.05f);
    EXPECT_GT(hi, 0.95f);
    // Far: the average of black and white (in the texture's own encoding), no aliasing.
    EXPECT_NEAR(luma(at(image, Vector3(10, 0, -40))), 0.5f, 0.12f);
}

TEST_F(GlPicture, ShaderMaterialUniformsAndNextPass) {
    camera_->look_at_from_position(Vector3(0, 0, 4), Vector3(0));
    auto shader = Shader::from_source("flash_test", R"(#pragma kind surface
#pragma flags unshaded
uniform float flash;
uniform vec4 tint;
void fragment(inout SurfaceData s) {
    s.albedo = mix(tint.rgb, vec3(1.0), flash);
}
)");
    auto material = std::make_shared<ShaderMaterial>(shader);
    material->set_param("tint", Color{1, 0, 0, 1});
    material->set_param("flash", 0.0f);
    add_mesh(make_quad(Vector2(1, 1)), material, Vector3(-1, 0, 0));
    auto flashed = std::dynamic_pointer_cast<ShaderMaterial>(material->duplicate());
    flashed->set_param("flash", 1.0f);
    add_mesh(make_quad(Vector2(1, 1)), flashed, Vector3(1, 0, 0));
    // A next pass drawn over the left quad: additive green.
    auto glow = flat(Color{0, 1, 0, 1});
    glow->blend_mode = BlendMode::ADD;
    material->next_pass = glow;
    const Image image = draw("shader_material");
    const Color l = at(image, Vector3(-1, 0, 0)), r = at(image, Vector3(1, 0, 0));
    EXPECT_GT(l.r, 0.95f);
    EXPECT_GT(l.g, 0.95f);                           // red plus the green pass
    EXPECT_LT(l.b, 0.05f);
    EXPECT_GT(luma(r), 0.95f);                       // flash 1: white
    // A shader that does not compile is skipped with a warning, not a crash.
    auto broken =
        std::make_shared<ShaderMaterial>(Shader::from_source("broken", "void fragment(inout SurfaceData s) { nope; }"));
    add_mesh(make_box(Vector3(0.5f)), broken, Vector3(0, 1, 0));
    draw("shader_material_broken");
}

// A rasteriser standing in for the interface's fonts: a solid block per label.
class BlockRasterizer : public LabelRasterizer {
public:
    std::optional<Image> rasterize(const Label3D& label) const override {
        Image image(static_cast<int>(label.text.size()) * 20, 32, ImageFormat::RGBA8);
        image.fill(Color{1, 1, 1, 1});
        return image;
    }
};

TEST_F(GlPicture, LabelFacesTheCameraAndCanDrawOverEverything) {
    camera_->look_at_from_position(Vector3(4, 1, 4), Vector3(0, 1, 0));
    add_mesh(make_box(Vector3(1.2f, 2, 1.2f)), lit(Color{0.2f, 0.2f, 0.8f, 1}), Vector3(0, 1, 0));
    auto* label = scene_->add_child(std::make_unique<Label3D>());
    label->text = "EXIT";
    label->rasterizer = std::make_shared<BlockRasterizer>();
    label->billboard = BillboardMode::ENABLED;
    label->no_depth_test = true;
    label->pixel_size = 0.01f;
    label->modulate = Color{1, 1, 0, 1};
    label->set_position(Vector3(-1.5f, 1, -1.5f));       // behind the box as the camera sees it
    const Image image = draw("label_over_box");
    const Color c = at(image, Vector3(-1.5f, 1, -1.5f));
    EXPECT_GT(c.r, 0.95f);
    EXPECT_GT(c.g, 0.95f);
    EXPECT_LT(c.b, 0.1f);
    // With the depth test on, the box hides it.
    label->no_depth_test = false;
    EXPECT_LT(at(draw("label_behind_box"), Vector3(-1.5f, 1, -1.5f)).g, 0.5f);
}

// The web build's GL: the same scenes through an OpenGL ES 3.0 context, so that every shader also
// compiles as GLSL ES 3.00 and the back end uses no desktop-only call.
class GlesPicture : public GlPicture {
protected:
    bool opengl_es() const override { return true; }
};

TEST_F(GlesPicture, GrazingLitFaceHasNoShadowBandAlongItsTopEdge) { expect_grazing_face_unshadowed("gles_grazing_face"); }

TEST_F(GlesPicture, SunShadowFogAndBlendingDrawTheSame) {
    EXPECT_EQ(renderer_->method(), RenderMethod::COMPATIBILITY);
    EXPECT_EQ(renderer_->info().name, "compatibility");
    camera_->look_at_from_position(Vector3(3, 2.5f, 4), Vector3(0, 0.4f, 0));
    add_mesh(make_plane(Vector2(12, 12)), lit(Color{0.8f, 0.8f, 0.8f, 1}), Vector3(0));
    add_mesh(make_box(Vector3(1)), lit(Color{0.9f, 0.5f, 0.3f, 1}), Vector3(0, 0.5f, 0));
    auto glass = flat(Color{0, 0, 1, 0.5f});
    glass->transparency = Transparency::ALPHA;
    add_mesh(make_quad(Vector2(0.6f, 0.6f)), glass, Vector3(-1.5f, 0.5f, 1.5f));
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(1, -1, -0.5f)));
    sun->shadow_enabled = true;
    auto* lamp = scene_->add_child(std::make_unique<OmniLight3D>());
    lamp->set_position(Vector3(-2, 1, -2));
    env_->fog_enabled = true;
    env_->tonemap_mode = ToneMapper::AGX;
    env_->adjustment_enabled = true;
    env_->background_mode = BackgroundMode::SKY;
    env_->sky = std::make_shared<ProceduralSkyMaterial>();
    const Image image = draw("gles_scene");
    EXPECT_GT(luma(at(image, Vector3(1.0f, 0, 1.2f))), luma(at(image, Vector3(1.0f, 0, -0.4f))) + 0.1f);
    const Color glass_pixel = at(image, Vector3(-1.5f, 0.5f, 1.5f));
    EXPECT_GT(glass_pixel.b, glass_pixel.g);
}

}  // namespace
}  // namespace engine
