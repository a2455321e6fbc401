// Picture tests of the GL back end: known scenes drawn offscreen with Mesa's software OpenGL
// (SDL_VIDEODRIVER=offscreen), checked pixel by pixel and saved as PNG for a person to look at.
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/multimesh.hpp"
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

// How many pixels of two pictures differ by more than 3 levels in a channel.
int pixels_apart(const Image& a, const Image& b) {
    int apart = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            apart += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 3.0f / 255 ? 1 : 0;
        }
    }
    return apart;
}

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

    std::shared_ptr<MultiMesh> low_meadow();
    // Ground cover that casts no shadow, as the meadow's.
    void add_cover(std::shared_ptr<MultiMesh> cover) {
        auto* node = scene_->add_child(std::make_unique<MultiMeshInstance3D>());
        node->multimesh = std::move(cover);
        node->cast_shadow = false;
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

// A box mirrored by a negative scale draws its outside: its winding is turned round, so the faces toward
// the camera are kept and lit as those of the same box unmirrored beside it.
TEST_F(GlPicture, AMirroredBoxShowsItsOutsideFaces) {
    camera_->look_at_from_position(Vector3(0, 2.0f, 5.0f), Vector3(0, 0.5f, 0));
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0, 2.0f, 5.0f), Vector3(0, 0.5f, 0));
    sun->light_energy = 1.2f;
    add_mesh(make_box(Vector3(1)), lit(Color{0.9f, 0.5f, 0.3f, 1}), Vector3(1.2f, 0.5f, 0));
    MeshInstance3D* mirrored = add_mesh(make_box(Vector3(1)), lit(Color{0.9f, 0.5f, 0.3f, 1}), Vector3(-1.2f, 0.5f, 0));
    mirrored->set_scale(Vector3(-1, 1, 1));
    const Image image = draw("mirrored_box");
    const float plain_front = luma(at(image, Vector3(1.2f, 0.5f, 0.5f)));
    const float mirrored_front = luma(at(image, Vector3(-1.2f, 0.5f, 0.5f)));
    EXPECT_GT(plain_front, 0.2f);
    EXPECT_NEAR(mirrored_front, plain_front, 0.03f);
    EXPECT_NEAR(luma(at(image, Vector3(-1.2f, 1.0f, 0.0f))), luma(at(image, Vector3(1.2f, 1.0f, 0.0f))), 0.03f);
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
    // A curve above 1 holds the fog back at mid depths; a sun behind the far box scatters its light into
    // the fog seen toward it. Each is compiled in only when it is set: both must still show.
    env_->fog_enabled = true;
    env_->fog_depth_curve = 2.0f;
    const float curved = luma(at(draw("fog_curved"), Vector3(15, 1, -40)));
    EXPECT_GT(curved, far_box + 0.1f);
    EXPECT_LT(curved, 0.95f);
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(15, 1, -45), Vector3(0, 1, 0));
    env_->fog_sun_scatter = 1.0f;
    EXPECT_GT(luma(at(draw("fog_sun_scatter"), Vector3(15, 1, -40))), curved + 0.1f);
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

TEST_F(GlPicture, ProceduralSkyFollowsItsGradientWithASharpHorizon) {
    // The sky's colours come from a grid of corners; every pixel must still show the gradient's value
    // for its own direction, and the step between the sky's and the ground's horizon colours stays sharp.
    camera_->look_at_from_position(Vector3(0, 0, 0), Vector3(0.3f, 0.05f, -1));
    auto sky = std::make_shared<ProceduralSkyMaterial>();
    sky->sky_top_color = Color{0.1f, 0.3f, 0.9f, 1};
    sky->sky_horizon_color = Color{0.9f, 0.5f, 0.2f, 1};
    sky->ground_horizon_color = Color{0.1f, 0.6f, 0.2f, 1};
    sky->ground_bottom_color = Color{0.05f, 0.1f, 0.3f, 1};
    env_->background_mode = BackgroundMode::SKY;
    env_->sky = sky;
    const Image image = draw("sky_gradient");
    auto decode = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    auto encode = [](float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; };
    // The gradient as the sky mixes it, in linear light, shown through the linear tone mapper.
    auto expected = [&](Vector3 dir) {
        const float c = std::asin(std::clamp(dir.y, -1.0f, 1.0f)) / (PI / 2);
        const bool up = c >= 0;
        const float t = 1.0f - std::pow(1.0f - std::abs(c), 1.0f / (up ? sky->sky_curve : sky->ground_curve));
        const Color a = up ? sky->sky_horizon_color : sky->ground_horizon_color;
        const Color b = up ? sky->sky_top_color : sky->ground_bottom_color;
        const float ch[3] = {a.r, a.g, a.b}, cb[3] = {b.r, b.g, b.b};
        float out[3];
        for (int k = 0; k < 3; ++k) out[k] = encode(decode(ch[k]) + (decode(cb[k]) - decode(ch[k])) * t);
        return Color{out[0], out[1], out[2], 1};
    };
    float worst = 0;
    int above = 0, below = 0;
    for (const int x : {3, WIDTH / 2, WIDTH - 4}) {
        for (int y = 0; y < HEIGHT; ++y) {
            const Vector3 dir = camera_->project_ray_normal(Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            // The pixel's own rows and columns straddle its centre's direction: skip the one that the
            // horizon crosses.
            const Vector3 up = camera_->project_ray_normal(Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y)));
            const Vector3 down = camera_->project_ray_normal(Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 1.0f));
            if ((up.y >= 0) != (down.y >= 0)) continue;
            (dir.y >= 0 ? above : below) += 1;
            const Color want = expected(dir), got = image.pixel(x, y);
            worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
        }
    }
    EXPECT_GT(above, 100);
    EXPECT_GT(below, 100);
    EXPECT_LT(worst, 0.03f);
}

TEST_F(GlPicture, TrianglesListedWithoutIndicesDrawAsTheirIndexedForm) {
    // A grid of quads, each two triangles that repeat their shared corners; the corners blend a colour
    // over the grid, except every third quad, which has its own flat colour at the same positions: the
    // back end merges only corners equal in every attribute, so that those quads keep their hard edges.
    camera_->look_at_from_position(Vector3(0, 0, 6), Vector3(0));
    auto build = [](bool indexed) {
        MeshBuilder b;
        b.begin();
        b.set_normal(Vector3(0, 0, 1));
        constexpr int columns = 8, rows = 6;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const bool own = (x + y * columns) % 3 == 0;
                auto corner = [&](int cx, int cy) {
                    const float u = static_cast<float>(cx) / columns, v = static_cast<float>(cy) / rows;
                    b.set_color(own ? Color{1, 1, 1, 1} : Color{u, v, 1 - u, 1});
                    b.set_uv(Vector2(u, v));
                    b.add_vertex(Vector3(-4 + cx, -3 + cy, 0) * 0.9f);
                };
                // Clockwise from the front, as the engine's front faces wind.
                for (const auto& [cx, cy] : {std::pair{x, y}, {x, y + 1}, {x + 1, y + 1}, {x, y}, {x + 1, y + 1}, {x + 1, y}}) {
                    corner(cx, cy);
                }
            }
        }
        if (indexed) b.index(VertexMerge::ALL_ATTRIBUTES);
        return b.commit_mesh();
    };
    auto material = flat(Color{1, 1, 1, 1});
    material->vertex_color_use_as_albedo = true;
    MeshInstance3D* grid = add_mesh(build(false), material, Vector3(0));
    const Image listed = draw("corners_listed");
    const int64_t listed_triangles = renderer_->stats().primitives;
    grid->set_mesh(build(true));
    const Image indexed = draw("corners_indexed");
    EXPECT_EQ(renderer_->stats().primitives, listed_triangles);
    int differing = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) differing += listed.pixel(x, y) == indexed.pixel(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    // The flat quad at the grid's first corner, beside a blended one.
    EXPECT_GT(luma(at(listed, Vector3(-3.15f, -2.25f, 0))), 0.95f);
    EXPECT_LT(luma(at(listed, Vector3(-2.25f, -2.25f, 0))), 0.5f);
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

TEST_F(GlPicture, FloorOfTilesUnderSpotsLooksAsDrawnWhole) {
    // Each tile of the floor is a draw of its own and takes only the spots whose cone can reach it; the
    // same floor as one draw takes them all. Both pictures must agree: a tile that lost a spot reaching it
    // (across its cone's edge, or under a spot hanging low over it) shows dark. The spots: straight down,
    // slanted, wide, and one just above the floor.
    camera_->look_at_from_position(Vector3(0, 11, 7), Vector3(0, 0, -0.5f));
    env_->ambient_light_color = Color{0, 0, 0, 1};
    struct Spot { Vector3 from, to; float angle; };
    const Spot spots[] = {{{-3, 3, -3}, {-3, 0, -3}, 20}, {{4, 2.5f, -4}, {1, 0, 1}, 25},
                          {{-3, 1.5f, 3}, {-3, 0, 3}, 80}, {{3, 0.3f, 3}, {4, 0, 4}, 40}};
    for (const Spot& s : spots) {
        auto* spot = scene_->add_child(std::make_unique<SpotLight3D>());
        spot->look_at_from_position(s.from, s.to, std::abs(s.to.x - s.from.x) + std::abs(s.to.z - s.from.z) > 0 ? Vector3(0, 1, 0) : Vector3(0, 0, -1));
        spot->spot_range = 12;
        spot->spot_angle = s.angle;
        spot->light_energy = 3;
    }
    const auto floor_material = lit(Color{0.8f, 0.8f, 0.8f, 1});
    std::vector<MeshInstance3D*> tiles;
    const std::shared_ptr<Mesh> tile = make_plane(Vector2(1, 1));
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) tiles.push_back(add_mesh(tile, floor_material, Vector3(i - 5.5f, 0, j - 5.5f)));
    }
    const Image tiled = draw("spot_tiles");
    const int tiled_draws = renderer_->stats().draw_calls;
    for (MeshInstance3D* t : tiles) t->hide();
    add_mesh(make_plane(Vector2(12, 12), 40, 40), floor_material, Vector3(0));   // too many vertices for bands
    const Image whole = draw("spot_tiles_whole");
    EXPECT_GE(tiled_draws, 100);
    EXPECT_LT(pixels_apart(tiled, whole), WIDTH * HEIGHT / 500);
    // Every spot lights the floor under it, and the floor between them stays dark.
    for (const Vector3& lit_point : {Vector3(-3, 0, -3), Vector3(1, 0, 1), Vector3(-3, 0, 3), Vector3(3.6f, 0, 3.6f)}) {
        EXPECT_GT(luma(at(tiled, lit_point)), 0.2f) << lit_point.x << ", " << lit_point.z;
    }
    EXPECT_LT(luma(at(tiled, Vector3(5, 0, -5.4f))), 0.02f);
}

TEST_F(GlPicture, GroundCutIntoTilesKeepsEveryLampThatReachesIt) {
    // A ground of two triangles is drawn tile by tile, each tile with only the lamps that reach its own
    // part of the ground. Seen at a slant, a tile's box holds lamps that reach none of its pixels; a tile
    // that drops a lamp reaching it shows a dark wedge against the same ground drawn whole. The lamps: by
    // the camera, off to one side, far down the view, low over a tile corner, one whose reach just grazes
    // the ground, and a slanted spot.
    camera_->look_at_from_position(Vector3(6, 2.5f, 14), Vector3(-3, 0.5f, 2));
    env_->ambient_light_color = Color{0, 0, 0, 1};
    struct Lamp { Vector3 at; float range; };
    const Lamp lamps[] = {{{5, 1.5f, 10}, 6}, {{-6, 2, 9}, 5}, {{-8, 2, -6}, 8}, {{0.5f, 0.2f, 4}, 3}, {{2, 2.9f, 6}, 3}};
    for (const Lamp& l : lamps) {
        auto* lamp = scene_->add_child(std::make_unique<OmniLight3D>());
        lamp->set_position(l.at);
        lamp->omni_range = l.range;
        lamp->light_energy = 2;
    }
    // And a spot whose cone falls across tiles it does not hang over.
    auto* spot = scene_->add_child(std::make_unique<SpotLight3D>());
    spot->look_at_from_position(Vector3(-2, 3, 12), Vector3(-4, 0, 5));
    spot->spot_range = 10;
    spot->spot_angle = 25;
    spot->light_energy = 3;
    // A see-through ground is cut the same way, and its tiles blend in the ground's place among the other
    // see-through draws: a glass box floats farther off than the ground's middle, before ground much
    // farther still, so that the tiles behind it, placed by their own depth, would go before it.
    auto glass = flat(Color{0.3f, 0.5f, 0.9f, 0.5f});
    glass->transparency = Transparency::ALPHA;
    MeshInstance3D* box = add_mesh(make_box(Vector3(3)), glass, Vector3(-4.7f, 1.6f, -0.3f));
    for (const bool see_through : {false, true}) {
        const std::string name = see_through ? "lamp_tiles_glass" : "lamp_tiles";
        auto ground_material = lit(Color{0.8f, 0.8f, 0.8f, see_through ? 0.6f : 1.0f});
        if (see_through) ground_material->transparency = Transparency::ALPHA;
        box->set_visible(see_through);
        MeshInstance3D* ground = add_mesh(make_plane(Vector2(60, 60)), ground_material, Vector3(0));
        const Image tiled = draw(name);
        const int tiled_draws = renderer_->stats().draw_calls;
        ground->hide();
        // Too many vertices for tiles:
        MeshInstance3D* one = add_mesh(make_plane(Vector2(60, 60), 40, 40), ground_material, Vector3(0));
        const Image whole = draw(name + "_whole");
        one->hide();
        EXPECT_GT(tiled_draws, 8) << name;   // more tiles than bands: the ground is cut into columns too
        EXPECT_LT(pixels_apart(tiled, whole), WIDTH * HEIGHT / 500) << name;
        for (const Lamp& l : lamps) {
            if (l.at.y > 2.5f) continue;     // the grazing lamp adds next to nothing
            EXPECT_GT(luma(at(tiled, Vector3(l.at.x, 0, l.at.z))), 0.05f) << name << " " << l.at.x << ", " << l.at.z;
        }
        EXPECT_GT(luma(at(tiled, Vector3(-4, 0, 5))), 0.05f) << name;
    }
}

TEST_F(GlPicture, OmniLightAttenuationShapesItsFalloff) {
    // Attenuation 1 (the default) takes a division instead of a power: the same light as a power a hair
    // away from 1, and a steeper falloff with 2.
    camera_->look_at_from_position(Vector3(0, 8, 0.01f), Vector3(0), Vector3(0, 0, -1));
    env_->ambient_light_color = Color{0, 0, 0, 1};
    add_mesh(make_plane(Vector2(20, 20)), lit(Color{1, 1, 1, 1}), Vector3(0));
    auto* lamp = scene_->add_child(std::make_unique<OmniLight3D>());
    lamp->set_position(Vector3(0, 0.8f, 0));
    lamp->omni_range = 5;
    lamp->light_energy = 1.5f;
    auto brightness = [&](float attenuation, const std::string& name) {
        lamp->omni_attenuation = attenuation;
        const Image image = draw(name);
        return std::array<float, 3>{luma(at(image, Vector3(0.5f, 0, 0))), luma(at(image, Vector3(1.5f, 0, 0))),
                                    luma(at(image, Vector3(3, 0, 0)))};
    };
    const auto unit = brightness(1.0f, "attenuation_1");
    const auto near_unit = brightness(1.0001f, "attenuation_1_0001");
    const auto steep = brightness(2.0f, "attenuation_2");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(unit[i], near_unit[i], 0.004f);
        EXPECT_GT(unit[i], 0.01f);
    }
    // Steeper: relatively darker with distance.
    EXPECT_LT(steep[2] / steep[0], unit[2] / unit[0] * 0.7f);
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

// A field of vertex-coloured grass tufts on the ground (three crossed blades 0.45 m tall), `columns` x
// `rows`, `spacing` apart from `start` toward +X and -Z, leaving out those that `keep` refuses.
std::shared_ptr<MultiMesh> tuft_field(int columns, int rows, float spacing, Vector3 start, bool shaded,
                                      const std::function<bool(Vector3)>& keep = nullptr) {
    MeshBuilder b;
    b.begin();
    b.set_normal(Vector3(0, 1, 0));
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * 2.1f;
        const Vector3 side(0.07f * std::cos(a), 0, 0.07f * std::sin(a));
        const Vector3 tip(0.12f * std::sin(a), 0.45f, -0.12f * std::cos(a));
        b.set_color(Color{0.16f, 0.3f, 0.08f, 1});
        b.add_vertex(-side);
        b.add_vertex(side);
        b.set_color(Color{0.5f, 0.62f, 0.22f, 1});
        b.add_vertex(tip);
    }
    auto tuft = std::make_shared<StandardMaterial>();
    tuft->vertex_color_use_as_albedo = true;
    tuft->cull_mode = CullMode::DISABLED;
    tuft->roughness = 0.95f;
    if (!shaded) tuft->shading_mode = ShadingMode::UNSHADED;
    std::vector<Transform3D> placed;
    for (int i = 0; i < columns * rows; ++i) {
        // A little jitter, so that the rows do not line up into stripes.
        const float jx = 0.4f * std::sin(static_cast<float>(i) * 12.9898f), jz = 0.4f * std::sin(static_cast<float>(i) * 78.233f);
        const Vector3 p = start + Vector3((static_cast<float>(i % columns) + jx) * spacing, 0,
                                          -(static_cast<float>(i / columns) + jz) * spacing);
        if (keep && !keep(p)) continue;
        placed.push_back(Transform3D(basis_from_euler(Vector3(0, static_cast<float>(i), 0)), p));
    }
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = b.commit_mesh(tuft);
    mm->set_instance_count(static_cast<int>(placed.size()));
    for (size_t i = 0; i < placed.size(); ++i) mm->set_instance_transform(static_cast<int>(i), placed[i]);
    return mm;
}

// How many pixels of the rows [y0, y1) differ from the other picture by more than `by` in luma.
// The share of the pixels in rows y0 to y1 that pass a test.
template <typename Test>
float share_of_rows(const Image& image, int y0, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y)) ? 1 : 0;
    }
    return static_cast<float>(n) / static_cast<float>((y1 - y0) * image.width());
}

int changed_pixels(const Image& a, const Image& b, int y0, int y1, float by = 0.03f) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < a.width(); ++x) n += std::abs(luma(a.pixel(x, y)) - luma(b.pixel(x, y))) > by ? 1 : 0;
    }
    return n;
}

TEST_F(GlPicture, LargeMultimeshDrawsTheInstancesInViewAndCullsTheRest) {
    // A 96 x 96 grid seen from above, the view over one corner of it: every instance in view shows, and
    // the blocks out of view are not drawn.
    camera_->projection = Projection::ORTHOGONAL;
    camera_->size = 12;
    camera_->look_at_from_position(Vector3(0, 10, 0), Vector3(0), Vector3(0, 0, -1));
    auto grid = std::make_shared<MultiMesh>();
    grid->mesh = make_box(Vector3(0.4f));
    grid->mesh->set_surface_material(0, flat(Color{1, 1, 0, 1}));
    const int side = 96;
    grid->set_instance_count(side * side);
    for (int i = 0; i < side * side; ++i) {
        grid->set_instance_transform(i, Transform3D(Basis(1.0f), Vector3(static_cast<float>(i % side) - 10.0f, 0,
                                                                         static_cast<float>(i / side) - 10.0f)));
    }
    scene_->add_child(std::make_unique<MultiMeshInstance3D>())->multimesh = grid;
    const Image image = draw("multimesh_culled");
    int shown = 0;
    for (int i = 0; i < side * side; ++i) {
        const Vector3 p = grid->instance_transform(i).origin;
        if (std::abs(p.x) > 7.5f || std::abs(p.z) > 5.5f) continue;   // outside the 16 x 12 m view
        ++shown;
        const Color c = at(image, p);
        EXPECT_GT(c.r, 0.9f) << "instance at " << p.x << ", " << p.z;
        EXPECT_LT(luma(at(image, p + Vector3(0.5f, 0, 0.5f))), 0.05f);
    }
    EXPECT_GT(shown, 150);
    EXPECT_GT(renderer_->stats().draw_calls, 0);
    EXPECT_LT(renderer_->stats().primitives, side * side * 12 / 4);   // most of the grid is culled
}

// Unshaded tufts from 2 m to 120 m ahead of a camera low over a dark ground, casting no shadow.
std::shared_ptr<MultiMesh> GlPicture::low_meadow() {
    camera_->look_at_from_position(Vector3(0, 1.2f, 0), Vector3(0, 0.6f, -20));
    camera_->far = 300;
    add_mesh(make_plane(Vector2(400, 400)), flat(Color{0.1f, 0.1f, 0.1f, 1}), Vector3(0));
    const std::shared_ptr<MultiMesh> meadow = tuft_field(200, 200, 0.6f, Vector3(-60, 0, -2), false);
    add_cover(meadow);
    return meadow;
}

TEST_F(GlPicture, ThinnedFarCoverKeepsItsLookWithFewerTriangles) {
    // Tufts from 2 m to 120 m ahead, low over the ground: with thinning, far blocks draw fewer, larger
    // tufts, and the far meadow covers about as much of the picture as with every tuft drawn.
    const std::shared_ptr<MultiMesh> meadow = low_meadow();
    const Image full = draw("thinning_off");
    const int64_t all = renderer_->stats().primitives;
    meadow->thin_distance = 10;
    const Image thinned = draw("thinning_on");
    const int64_t fewer = renderer_->stats().primitives;
    EXPECT_LT(fewer * 3, all);
    // Green cover in bands of the picture from the horizon down.
    auto cover = [](const Image& image, int y0, int y1) {
        return share_of_rows(image, y0, y1, [](const Color& c) { return c.g > 0.2f; });
    };
    const int horizon = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -115)).y);
    for (int band = 0; band < 3; ++band) {
        const int y0 = horizon + band * 12, y1 = y0 + 12;
        SCOPED_TRACE(y0);
        EXPECT_GT(cover(full, y0, y1), 0.3f);
        EXPECT_NEAR(cover(thinned, y0, y1), cover(full, y0, y1), 0.2f);
    }
    // Near the camera nothing is thinned.
    const int near_row = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -4)).y);
    EXPECT_LT(changed_pixels(full, thinned, near_row, std::min(near_row + 10, HEIGHT)), WIDTH * 10 / 50);
}

TEST_F(GlPicture, FarCoverDrawsItsStandInBeyondItsDistance) {
    // The same field with a red stand-in of one triangle a tuft beyond 20 m: the far meadow turns red,
    // the near tufts stay as they were, and the far blocks cost a third of their triangles.
    const std::shared_ptr<MultiMesh> meadow = low_meadow();
    const Image full = draw("far_stand_in_off");
    const int64_t all = renderer_->stats().primitives;
    MeshBuilder b;
    b.begin();
    b.set_normal(Vector3(0, 1, 0));
    b.set_color(Color{0.9f, 0.1f, 0.1f, 1});
    b.add_vertex(Vector3(-0.1f, 0, 0));
    b.add_vertex(Vector3(0.1f, 0, 0));
    b.add_vertex(Vector3(0, 0.45f, 0));
    meadow->far_mesh = b.commit_mesh();
    const Image unset = draw("far_stand_in_unset");         // no distance: the stand-in is never drawn
    EXPECT_EQ(renderer_->stats().primitives, all);
    meadow->far_distance = 20;
    const Image swapped = draw("far_stand_in_on");
    const int64_t fewer = renderer_->stats().primitives;
    EXPECT_LT(fewer * 2, all);
    auto red = [](const Image& image, int y0, int y1) {
        return share_of_rows(image, y0, y1, [](const Color& c) { return c.r > 0.3f && c.r > 2 * c.g; });
    };
    const int far_row = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -40)).y);
    EXPECT_EQ(red(unset, far_row - 5, far_row + 5), 0.0f);
    EXPECT_GT(red(swapped, far_row - 5, far_row + 5), 0.2f);
    const int near_row = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -4)).y);
    EXPECT_EQ(changed_pixels(full, swapped, near_row, std::min(near_row + 10, HEIGHT)), 0);
}

TEST_F(GlPicture, FarStandInsTakeTheSunsShadowAsTheirMeshWould) {
    // Far stand-ins are drawn with the sun's single-comparison filter: a slab's shadow over the far meadow
    // must still darken it, and look as it does on the same tufts drawn as themselves.
    camera_->look_at_from_position(Vector3(0, 10, 0), Vector3(0, 0, -35));
    camera_->far = 300;
    add_mesh(make_plane(Vector2(400, 400)), lit(Color{0.3f, 0.3f, 0.3f, 1}), Vector3(0));
    const std::shared_ptr<MultiMesh> meadow = tuft_field(200, 200, 0.6f, Vector3(-60, 0, -2), true);
    add_cover(meadow);
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(0.3f, -1, 0.2f)));
    sun->shadow_enabled = true;
    sun->directional_shadow_mode = ShadowMode::PSSM_4_SPLITS;
    sun->directional_shadow_max_distance = 100;
    // The slab's shadow lies about (1.2, 0, -33.2), below the slab on the screen.
    add_mesh(make_box(Vector3(12, 0.2f, 6)), lit(Color{0.5f, 0.5f, 0.5f, 1}), Vector3(0, 4, -34));
    meadow->far_mesh = meadow->mesh;
    meadow->far_distance = 20;
    const Image shaded = draw("far_stand_in_shadow");
    sun->shadow_enabled = false;
    const Image open = draw("far_stand_in_no_shadow");
    sun->shadow_enabled = true;
    meadow->far_distance = 0;
    const Image own = draw("far_stand_in_shadow_own_mesh");
    const int row = static_cast<int>(camera_->project_to_screen(Vector3(1.2f, 0, -33.2f)).y);
    auto row_luma = [](const Image& image, int y) {
        float sum = 0.0f;
        for (int x = image.width() * 3 / 8; x < image.width() * 5 / 8; ++x) sum += luma(image.pixel(x, y));
        return sum / static_cast<float>(image.width() / 4);
    };
    EXPECT_GT(row_luma(open, row), row_luma(shaded, row) + 0.1f);
    EXPECT_NEAR(row_luma(own, row), row_luma(shaded, row), 0.02f);
}

TEST_F(GlPicture, SpecularOffLeavesNoHighlightAndNothingElseChanged) {
    // A glossy ball under a sun and a lamp shows a highlight; with its specular turned off it shows none,
    // and looks exactly as the same ball with no specular amount (where the highlight adds nothing).
    camera_->look_at_from_position(Vector3(0, 0, 3), Vector3(0));
    auto* ball = scene_->add_child(std::make_unique<MeshInstance3D>());
    ball->set_mesh(make_sphere(0.8f, 1.6f, 24, 32));
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(-0.3f, -0.4f, -1)));
    auto* lamp = scene_->add_child(std::make_unique<OmniLight3D>());
    lamp->set_position(Vector3(1.2f, 0.8f, 1.5f));
    lamp->omni_range = 5;
    auto glossy = [](float specular, SpecularMode mode) {
        auto m = lit(Color{0.3f, 0.35f, 0.6f, 1});
        m->roughness = 0.25f;
        m->metallic_specular = specular;
        m->specular_mode = mode;
        return m;
    };
    auto brightest = [](const Image& image) {
        float best = 0.0f;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) best = std::max(best, luma(image.pixel(x, y)));
        }
        return best;
    };
    ball->material_override = glossy(1.0f, SpecularMode::SCHLICK_GGX);
    const Image shiny = draw("specular_on");
    ball->material_override = glossy(1.0f, SpecularMode::DISABLED);
    const Image off = draw("specular_off");
    ball->material_override = glossy(0.0f, SpecularMode::SCHLICK_GGX);
    const Image none = draw("specular_none");
    EXPECT_GT(brightest(shiny), brightest(off) + 0.15f);
    EXPECT_EQ(changed_pixels(off, none, 0, HEIGHT, 0.0f), 0);
}

TEST_F(GlPicture, KeptSunShadowFollowsACasterThatMovesOrGoes) {
    // The shadow map is drawn again only where casters changed: a box moved, then hidden, must take its
    // shadow along, and a second box that stays keeps its own.
    camera_->look_at_from_position(Vector3(0, 9, 6), Vector3(0, 0, 0));
    add_mesh(make_plane(Vector2(30, 30)), lit(Color{0.8f, 0.8f, 0.8f, 1}), Vector3(0));
    MeshInstance3D* mover = add_mesh(make_box(Vector3(1)), lit(Color{0.9f, 0.5f, 0.3f, 1}), Vector3(-3, 0.5f, 0));
    add_mesh(make_box(Vector3(1)), lit(Color{0.3f, 0.5f, 0.9f, 1}), Vector3(3, 0.5f, -2));
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(0, -1, -1.5f)));   // long shadows toward -Z
    sun->shadow_enabled = true;
    sun->directional_shadow_mode = ShadowMode::PSSM_2_SPLITS;
    sun->directional_shadow_max_distance = 40;
    // The ground 1.6 m behind a box's centre lies in its shadow.
    auto shaded = [&](const Image& image, float x, float z) {
        return luma(at(image, Vector3(x + 1.8f, 0, z - 1.6f))) - luma(at(image, Vector3(x, 0, z - 1.6f)));
    };
    const Image first = draw("kept_shadow_0");
    EXPECT_GT(shaded(first, -3, 0), 0.15f);
    EXPECT_GT(shaded(first, 3, -2), 0.15f);
    mover->set_position(Vector3(-1, 0.5f, 2));
    const Image moved = draw("kept_shadow_1");
    EXPECT_GT(shaded(moved, -1, 2), 0.15f);                                   // the new place
    EXPECT_LT(std::abs(shaded(moved, -3, 0)), 0.05f);                        // the old one is lit again
    EXPECT_GT(shaded(moved, 3, -2), 0.15f);
    const Image still = draw("kept_shadow_2");                              // nothing changed
    EXPECT_EQ(changed_pixels(moved, still, 0, HEIGHT, 0.004f), 0);
    mover->hide();
    const Image gone = draw("kept_shadow_3");
    EXPECT_LT(std::abs(shaded(gone, -1, 2)), 0.05f);
    EXPECT_GT(shaded(gone, 3, -2), 0.15f);
}

TEST_F(GlPicture, RenderScaleDrawsThe3DSmallerUnderAFullSizeInterface) {
    camera_->look_at_from_position(Vector3(0, 0, 5), Vector3(0));
    add_mesh(make_box(Vector3(2)), flat(Color{1, 0, 0, 1}), Vector3(0));
    // A white interface bar along the top, 10 pixels tall.
    DrawList2D canvas;
    const Vertex2D bar[4] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}}, {{WIDTH, 0}, {1, 0}, {1, 1, 1, 1}},
                             {{WIDTH, 10}, {1, 1}, {1, 1, 1, 1}}, {{0, 10}, {0, 1}, {1, 1, 1, 1}}};
    const uint32_t first = canvas.add_vertices(bar, 4);
    canvas.add_triangle(first, first + 1, first + 2);
    canvas.add_triangle(first, first + 2, first + 3);
    view_->canvas = &canvas;
    const Image full = draw("render_scale_1");
    renderer_->settings().render_scale_3d = 0.5f;
    const Image half = draw("render_scale_0_5");
    ASSERT_EQ(half.width(), WIDTH);
    ASSERT_EQ(half.height(), HEIGHT);
    // The box fills the same part of the window, its middle the same colour.
    EXPECT_GT(at(half, Vector3(0, 0, 1)).r, 0.95f);
    EXPECT_LT(luma(at(half, Vector3(2.5f, 0, 1))), 0.05f);
    // Only the box's outline differs, blurred by the scaling.
    const int changed = changed_pixels(full, half, 10, HEIGHT, 0.1f);
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, WIDTH * HEIGHT / 20);
    // The interface stays sharp: its edge is one pixel, at full size.
    EXPECT_GT(luma(half.pixel(WIDTH / 2, 9)), 0.95f);
    EXPECT_LT(luma(half.pixel(WIDTH / 2, 10)), 0.05f);
    view_->canvas = nullptr;
}

TEST_F(GlPicture, LargeSurfaceDrawnBandByBandLooksAsDrawnWhole) {
    // A ground of four vertices is drawn in bands of the screen, each with the lights, shadow cascade and
    // fog of the part it shows; the same ground with too many vertices for that is drawn whole. Both
    // pictures must agree: a band that left out a lamp reaching it, or took the wrong cascade, shows.
    camera_->look_at_from_position(Vector3(0, 2.5f, 6), Vector3(0, 0.5f, -10));
    camera_->far = 400;
    env_->fog_enabled = true;
    env_->fog_mode = FogMode::DEPTH;
    env_->fog_depth_begin = 20;
    env_->fog_depth_end = 150;
    env_->fog_light_color = Color{0.6f, 0.65f, 0.7f, 1};
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(0.5f, -1, 0.4f)));
    sun->shadow_enabled = true;
    sun->directional_shadow_mode = ShadowMode::PSSM_4_SPLITS;
    sun->directional_shadow_max_distance = 80;
    for (float z : {2.0f, -6.0f, -20.0f, -45.0f}) add_mesh(make_box(Vector3(1.5f)), lit(Color{0.7f, 0.7f, 0.75f, 1}), Vector3(-2, 0.75f, z));
    const Vector3 lamps[] = {{1, 1.5f, 1.5f}, {3, 1.0f, -12}, {-4, 1.0f, -30}};   // the first reaches the camera
    for (const Vector3& at : lamps) {
        auto* lamp = scene_->add_child(std::make_unique<OmniLight3D>());
        lamp->set_position(at);
        lamp->omni_range = 7;
        lamp->light_energy = 1.5f;
        lamp->light_color = Color{1, 0.8f, 0.5f, 1};
    }
    MeshInstance3D* ground = add_mesh(make_plane(Vector2(300, 300)), lit(Color{0.5f, 0.55f, 0.35f, 1}), Vector3(0));
    const Image banded = draw("bands_on");
    const int banded_draws = renderer_->stats().draw_calls;
    ground->set_mesh(make_plane(Vector2(300, 300), 40, 40));   // 1,681 vertices: drawn whole
    const Image whole = draw("bands_off");
    EXPECT_GT(banded_draws, renderer_->stats().draw_calls + 3);
    int differing = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const Color a = banded.pixel(x, y), b = whole.pixel(x, y);
            differing += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 3.0f / 255 ? 1 : 0;
        }
    }
    EXPECT_LT(differing, WIDTH * HEIGHT / 200);
    // The lamps light the ground in both: by the camera, and far down the view.
    for (const Vector3& lamp : {lamps[0], lamps[1]}) {
        EXPECT_GT(luma(at(banded, Vector3(lamp.x, 0, lamp.z))), luma(at(banded, Vector3(lamp.x, 0, lamp.z - 9))) + 0.05f);
    }
}

TEST_F(GlPicture, MeadowReachesTheHorizonUnderFogBesideTheShadowsOfProps) {
    // The ranch's look in small: tufts to the far distance, props that cast the sun's shadow, depth fog
    // and a sky. Drawn again without each part, so that each one's share of the picture shows.
    camera_->look_at_from_position(Vector3(0, 2.6f, 8), Vector3(0, 1.0f, -10));
    camera_->far = 600;
    env_->background_mode = BackgroundMode::SKY;
    env_->sky = std::make_shared<ProceduralSkyMaterial>();
    env_->ambient_light_color = Color{0.45f, 0.5f, 0.6f, 1};
    env_->tonemap_mode = ToneMapper::AGX;
    env_->fog_mode = FogMode::DEPTH;
    env_->fog_density = 0.5f;
    env_->fog_depth_begin = 30;
    env_->fog_depth_end = 240;
    env_->fog_light_color = Color{0.75f, 0.8f, 0.9f, 1};
    add_mesh(make_plane(Vector2(1500, 1500)), lit(Color{0.35f, 0.28f, 0.18f, 1}), Vector3(0));
    // Props in a clearing before the camera, and farther out in the meadow.
    const Vector3 props[] = {{-2.5f, 0.6f, 0}, {2.5f, 0.6f, -1}, {-8, 0.6f, -20}, {10, 0.6f, -35}};
    const std::shared_ptr<MultiMesh> meadow = tuft_field(100, 270, 0.6f, Vector3(-30, 0, 4), true, [&](Vector3 p) {
        return glm::length(p - Vector3(props[0].x, 0, props[0].z)) > 2.5f && glm::length(p - Vector3(props[1].x, 0, props[1].z)) > 2.5f;
    });
    meadow->thin_distance = 12;
    auto* grass = scene_->add_child(std::make_unique<MultiMeshInstance3D>("MeadowGrass"));
    grass->multimesh = meadow;
    grass->cast_shadow = false;
    for (const Vector3& p : props) add_mesh(make_box(Vector3(1.2f)), lit(Color{0.7f, 0.6f, 0.45f, 1}), p);
    auto* sun = scene_->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->look_at_from_position(Vector3(0), glm::normalize(Vector3(0.6f, -1, 0.5f)));   // shadows toward the camera
    sun->light_energy = 1.2f;
    sun->shadow_enabled = true;
    sun->directional_shadow_mode = ShadowMode::PSSM_4_SPLITS;
    sun->directional_shadow_max_distance = 100;
    meadow->set_visible_instance_count(-1);
    env_->fog_enabled = true;
    const Image scene = draw("meadow");
    const int horizon = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -600)).y);
    const int far_meadow = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -150)).y);
    ASSERT_GT(far_meadow, horizon);
    // Grass to the far edge of the meadow: hiding it changes most of the band just below its far edge.
    grass->hide();
    const Image bare = draw("meadow_bare");
    grass->show();
    const int band = std::max(3, (far_meadow - horizon) / 2);
    EXPECT_GT(changed_pixels(scene, bare, far_meadow, far_meadow + band, 0.01f), WIDTH * band / 3);
    // Near the camera the grass covers the ground thickly too.
    const int near_row = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -6)).y);
    EXPECT_GT(changed_pixels(scene, bare, near_row, near_row + 8, 0.03f), WIDTH * 8 / 4);
    // The props' shadows: each prop's ground on its side away from the sun is darker than with no shadow.
    sun->shadow_enabled = false;
    const Image unshadowed = draw("meadow_unshadowed");
    sun->shadow_enabled = true;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Vector3 behind = props[i] + Vector3(1.0f, -0.6f, 0.8f);
        EXPECT_GT(luma(at(unshadowed, behind)), luma(at(scene, behind)) + 0.08f);
    }
    // Fog: the far meadow lies closer to the fog's colour than without the fog; near the camera there is none.
    env_->fog_enabled = false;
    const Image clear = draw("meadow_no_fog");
    auto row_luma = [](const Image& image, int y) {
        float sum = 0.0f;
        for (int x = 0; x < image.width(); ++x) sum += luma(image.pixel(x, y));
        return sum / static_cast<float>(image.width());
    };
    const int fogged_row = static_cast<int>(camera_->project_to_screen(Vector3(0, 0, -100)).y);
    EXPECT_GT(row_luma(scene, fogged_row), row_luma(clear, fogged_row) + 0.05f);   // the fog is lighter than the meadow
    EXPECT_EQ(changed_pixels(scene, clear, near_row, near_row + 8, 0.01f), 0);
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
