// The venues drawn by the GL back end offscreen (Mesa's software OpenGL) at 1280 x 720 under the battle
// camera's neutral two-shot, with two capsule fighters 3.5 tall at the band-2 gap and the battle HUD over
// them: the fighters show in their colours between the HUD's margins, the coliseum's sand, stone and fire,
// the theatre's lit stage in its dark room, and the theatre's boards from above against the formula.
// Saved under test_output/battle_view/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/battle_view/arena.hpp"
#include "game/battle_view/arena_blackbox.hpp"
#include "game/battle_view/battle_cam.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/kit/look.hpp"
#include "tests/game/battle_view/camera_world.hpp"
#include "tests/support/picture_test.hpp"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Renders the venues in a hidden window and judges the captured pixels by differences in tone and
// brightness, not against stored pictures. VenuePicture starts a fresh application for each test;
// Stage then builds a whole battle in its tree, lets it run for a few frames, and draw() captures
// and saves one picture. The tests project world points through the battle camera to find which
// pixels to read. The floor test does without Stage: it looks straight down on the boards and
// compares them with floor_albedo().
constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr double HEIGHT_M = 3.5;
const Color PLAYER_COLOR{0.15f, 0.45f, 0.95f, 1};
const Color ENEMY_COLOR{0.95f, 0.2f, 0.55f, 1};

// Switches the process's working folder for the life of the object, so relative paths opened
// anywhere meanwhile resolve against the new one. The old folder is stored before the switch; if
// the new one does not exist, current_path() throws and nothing has changed.
class WorkingDir {
public:
    explicit WorkingDir(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingDir() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

class CapsuleFighter : public vostrel::Fighter {
public:
    CapsuleFighter(const std::string& name, Color color) {
        set_name(name);
        set_visual_height(HEIGHT_M);
        set_footprint(1.0);
        set_battle_footwork(true);
        auto body = std::make_unique<engine::MeshInstance3D>("Body");
        body->set_mesh(engine::make_capsule(0.7f, static_cast<float>(HEIGHT_M), 24, 6));
        auto material = std::make_shared<engine::StandardMaterial>();
        material->albedo_color = color;
        material->roughness = 0.7f;
        body->material_override = material;
        // Lifted by half its height, 1.75, so that the capsule's feet rest on the ground at y 0
        // when the fighter stands there.
        body->set_position(Vector3(0.0f, static_cast<float>(HEIGHT_M / 2), 0.0f));
        add_child(std::move(body));
    }
};

Color pixel(const engine::Image& image, Vector2 p) {
    // A point off the picture reads the nearest border pixel and reports no error, so a caller
    // that needs a visible point has to check that itself, as the brazier search does.
    const int x = std::clamp(static_cast<int>(p.x), 0, image.width() - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, image.height() - 1);
    return image.pixel(x, y);
}
// The mean over a small square, so one noisy texel decides nothing.
Color patch(const engine::Image& image, Vector2 p, int r = 3) {
    // With r = 3 this averages 7 x 7 = 49 pixels. Near the border pixel() repeats the edge, so the
    // count stays 49. Alpha is not averaged but set to 1.
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const Color c = pixel(image, p + Vector2(static_cast<float>(dx), static_cast<float>(dy)));
            sum.r += c.r, sum.g += c.g, sum.b += c.b;
            ++n;
        }
    return Color{sum.r / n, sum.g / n, sum.b / n, 1};
}
// The Rec. 709 weights, which add up to 1, so white gives 1 and green counts most. They are
// applied to the picture's values as stored, which serves for comparing brighter with darker.
float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The nodes belong to the application's tree, not to the Stage, which just borrows them; the
// application must therefore outlive it.
struct Stage {
    engine::Application& app;
    engine::Viewport* view = nullptr;
    camera_test::ScriptedBattle* battle = nullptr;
    CapsuleFighter* left = nullptr;
    CapsuleFighter* right = nullptr;
    vostrel::BattleCam* cam = nullptr;
    vostrel::BattleUi* hud = nullptr;
    engine::WorldEnvironment* world = nullptr;

    Stage(engine::Application& application, std::unique_ptr<engine::Node3D> venue, bool mirrored = false)
        : app(application) {
        view = app.main_view();
        battle = app.tree().root()->add_child(std::make_unique<camera_test::ScriptedBattle>());
        battle->g1 = 2.6;   // band 2 stands a third of the way from band 1 to band 4
        battle->g4 = 8.0;
        // 2.6 + (8.0 - 2.6) / 3 = 4.4, which puts the fighters at x -2.2 and 2.2. It is written
        // out by hand, so it has to follow a change of g1 or g4.
        battle->spacing = 4.4;
        engine::Node3D* arena = battle->add_child(std::move(venue));
        world = battle->add_child(std::make_unique<engine::WorldEnvironment>("WorldEnvironment"));
        auto* sun = battle->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
        sun->set_rotation_degrees(Vector3(-50.0f, -30.0f, 0.0f));
        auto* rim = battle->add_child(std::make_unique<engine::DirectionalLight3D>("Rim"));
        rim->set_rotation_degrees(Vector3(-20.0f, 150.0f, 0.0f));
        vostrel::Look::tune_battle(world->environment.get(), sun, vostrel::LookPlatform{});
        // The cast lets a plain node serve as the venue: one without the Venue interface is still
        // shown, just not configured for the battle.
        if (auto* venue_port = dynamic_cast<vostrel::Venue*>(arena)) venue_port->configure_battle(*battle);
        left = battle->add_child(std::make_unique<CapsuleFighter>("Player", PLAYER_COLOR));
        right = battle->add_child(std::make_unique<CapsuleFighter>("Enemy", ENEMY_COLOR));
        left->set_position(Vector3(static_cast<float>(-battle->spacing / 2), 0.0f, 0.0f));
        right->set_position(Vector3(static_cast<float>(battle->spacing / 2), 0.0f, 0.0f));
        battle->seat0 = left;
        battle->seat1 = right;
        hud = battle->add_child(std::make_unique<vostrel::BattleUi>());
        // The HUD is linked and set up before the camera, so that the camera finds it through the
        // battle's ui() from its own setup() on.
        battle->hud = hud;
        hud->setup(*battle, left, right, nullptr);
        auto camera = std::make_unique<vostrel::BattleCam>();
        camera->fov = 50.0f;
        camera->near = 0.1f;
        camera->far = 400.0f;
        camera->make_current();
        cam = battle->add_child(std::move(camera));
        cam->setup(*battle, mirrored);
        // Twenty frames are a third of a second, so the picture is not taken from the opening
        // frame.
        for (int i = 0; i < 20; ++i) app.step(1.0 / 60.0);
    }
    // Removing the battle takes the venue, lights, fighters, HUD and camera with it. The
    // application lives on, so without this the second pass of the coliseum loop would draw two
    // battles at once.
    ~Stage() { app.tree().root()->remove_child(battle); }

    engine::Image draw(const std::string& file_name) {
        app.step(1.0 / 60.0);
        engine::Image image;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed capture is
        // recorded as a failure and the image is returned all the same.
        EXPECT_TRUE(view->capture(image));
        EXPECT_TRUE(image.save_png((fixture::picture_folder("battle_view") / file_name).string()));
        return image;
    }
    // Gives pixels with y growing downward. A point behind the camera has no meaningful place on
    // the screen, which is why the brazier search asks is_position_behind() first.
    Vector2 at(Vector3 p) const { return cam->project_to_screen(p); }
    // Whether a screen point lies on either fighter's silhouette box (with a margin).
    bool covered(Vector2 p) const {
        for (vostrel::Fighter* f : {static_cast<vostrel::Fighter*>(left), static_cast<vostrel::Fighter*>(right)}) {
            const Vector2 foot = at(f->position() + Vector3(0.0f));
            const Vector2 head = at(f->position() + Vector3(0.0f, static_cast<float>(HEIGHT_M), 0.0f));
            // Half the box is 0.3 of the fighter's height on screen. The capsule's radius is 0.7 /
            // 3.5 = 0.2 of its height, so a fighter 300 pixels tall gets 90 to either side where
            // the body needs about 60.
            const float half = 0.5f * std::abs(foot.y - head.y) * 0.6f;
            if (p.x > foot.x - half && p.x < foot.x + half && p.y > head.y - 20 && p.y < foot.y + 20) return true;
        }
        return false;
    }
    // Both fighters show in their colours at their centres, and every framing point lies between the HUD's
    // margins.
    void check_fighters(const engine::Image& image, bool mirrored) {
        const vostrel::FrameMargins margins = hud->frame_margins();
        const Vector2 l = at(left->position() + Vector3(0.0f, static_cast<float>(HEIGHT_M / 2), 0.0f));
        const Vector2 r = at(right->position() + Vector3(0.0f, static_cast<float>(HEIGHT_M / 2), 0.0f));
        const Color lc = patch(image, l), rc = patch(image, r);
        // Comparing two channels of one patch tests the hue, so the check does not depend on
        // exactly how bright the lights make the fighter.
        EXPECT_GT(lc.b, lc.r + 0.15f) << "the player's blue at " << l.x << "," << l.y;
        EXPECT_GT(rc.r, rc.g + 0.2f) << "the enemy's pink at " << r.x << "," << r.y;
        // Mirroring changes the view and not the positions: the player stays at negative x, so it
        // is then the enemy who must land in the left half.
        EXPECT_LT(mirrored ? r.x : l.x, WIDTH / 2.0f) << "the left fighter (the enemy when mirrored)";
        for (vostrel::Fighter* f : {static_cast<vostrel::Fighter*>(left), static_cast<vostrel::Fighter*>(right)})
            for (const vostrel::BattleCam::Vec& p : cam->frame_points(*f, 0.5)) {
                const Vector2 s = at(Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
                // The margins are fractions of half the height: a top margin of 0.2 means 0.2 *
                // 360 = 72 pixels. The one pixel of slack allows for rounding.
                EXPECT_GT(s.y, HEIGHT / 2.0f * static_cast<float>(margins.top) - 1.0f);
                EXPECT_LT(s.y, HEIGHT - HEIGHT / 2.0f * static_cast<float>(margins.bottom) + 1.0f);
                EXPECT_GT(s.x, 0.0f);
                EXPECT_LT(s.x, static_cast<float>(WIDTH));
            }
    }
};

class VenuePicture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.window.width = WIDTH;
        settings.window.height = HEIGHT;
        settings.window.hidden = true;
        app = std::make_unique<engine::Application>(settings);
        // A skip in SetUp() keeps the test body from running, so the bodies use app without
        // checking it. TearDown() still runs.
        if (!app->start()) GTEST_SKIP() << "no offscreen OpenGL window here";
    }
    // Ends the application while the scratch environment, the seed and the working folder are
    // still in force, since those members are destroyed after this.
    void TearDown() override { app.reset(); }
    // The texture cache goes to a scratch home, never into the source tree the test runs in.
    engine::FakeEnv env{{"HOME", "/tmp/vostrel_battle_view_tests"}};
    engine::ScopedEnv scoped_env{env};
    engine::ScopedRng process_rng{5};
    WorkingDir here{VOSTREL_SOURCE_DIR};
    std::unique_ptr<engine::Application> app;
};

TEST_F(VenuePicture, ColiseumUnderTheNeutralTwoShot) {
    for (const bool mirrored : {false, true}) {
        Stage stage(*app, std::make_unique<vostrel::Arena>(vostrel::VenueOptions{false}), mirrored);
        const engine::Image image = stage.draw(mirrored ? "coliseum_mirrored.png" : "coliseum.png");
        stage.check_fighters(image, mirrored);
        // The mirrored pass stops at its picture and the fighters; the sample points below are
        // chosen for the plain view.
        if (mirrored) continue;
        // The sand between the fighters' feet, in the sand's warm tone.
        const Color sand = patch(image, stage.at(Vector3(0.0f, 0.0f, 0.6f)));
        EXPECT_GT(sand.r, sand.b + 0.08f) << "sand " << sand.r << "," << sand.g << "," << sand.b;
        EXPECT_GT(sand.g, sand.b);
        // The stone wall behind them: a greyer tone than the sand.
        const Vector3 wall_point(static_cast<float>(25.0 * std::cos(-1.25)), 1.6f, static_cast<float>(25.0 * std::sin(-1.25)));
        const Color wall = patch(image, stage.at(wall_point));
        // Dividing by brightness compares the tint alone: a wall of the sand's tint at half its
        // light would score the same. The floor of 0.01 keeps a black patch from dividing by zero.
        EXPECT_LT((wall.r - wall.b) / std::max(luma(wall), 0.01f), (sand.r - sand.b) / std::max(luma(sand), 0.01f));
        // A brazier flame in view, uncovered, brighter and warmer than the wall beside it.
        bool seen = false;
        // The first two stand on either side of straight behind, near x -7.1 and 7.1 at z -23; the
        // next two are far out to the sides, and the last two lie at positive z.
        const double angles[6] = {-1.5708 - 0.3, -1.5708 + 0.3, -0.22, 3.14159 + 0.22, 0.28 * 3.14159, 0.72 * 3.14159};
        for (const double a : angles) {
            const Vector3 base(static_cast<float>(24.15 * std::cos(a)), 0.0f, static_cast<float>(24.15 * std::sin(a)));
            const Vector3 flame = base + Vector3(0.0f, 4.6f, 0.0f);
            if (stage.cam->is_position_behind(flame)) continue;
            const Vector2 p = stage.at(flame);
            // The border of 10 pixels keeps the whole 5 x 5 patch inside the picture, so pixel()
            // has nothing to clamp.
            if (p.x < 10 || p.y < 10 || p.x > WIDTH - 10 || p.y > HEIGHT - 10 || stage.covered(p)) continue;
            // The spot to compare with lies a little farther out than the brazier, at 24.15 * 1.05
            // = 25.4 from the centre and 2 up, then 30 pixels sideways so that the brazier does
            // not cover it.
            const Vector2 beside = stage.at(base * 1.05f + Vector3(0.0f, 2.0f, 0.0f)) + Vector2(30.0f, 0.0f);
            const Color fc = patch(image, p, 2), wc = patch(image, beside, 2);
            EXPECT_GT(luma(fc), luma(wc)) << "flame at " << p.x << "," << p.y;
            EXPECT_GT(fc.r - fc.b, wc.r - wc.b) << "flame at " << p.x << "," << p.y;
            seen = true;
            // One usable flame is enough, so the search ends at the first. The check on seen keeps
            // the test from passing when every flame was skipped.
            break;
        }
        EXPECT_TRUE(seen) << "no brazier flame in view";
    }
}

TEST_F(VenuePicture, TheatreUnderTheNeutralTwoShot) {
    Stage stage(*app, std::make_unique<vostrel::ArenaBlackbox>(vostrel::VenueOptions{false}));
    const engine::Image image = stage.draw("theatre.png");
    stage.check_fighters(image, false);
    const vostrel::BattleCam::Vec eye = stage.cam->placed;
    const auto toward_camera = [&](Vector3 p, float by) {
        // The height difference is left out, so a floor point slides along the floor and stays on
        // it. The camera must not be straight above the point, or the direction would have no
        // length.
        Vector3 d(static_cast<float>(eye.x) - p.x, 0.0f, static_cast<float>(eye.z) - p.z);
        return p + glm::normalize(d) * by;
    };
    float lit = 0.0f;
    for (const float x : {-4.0f, 4.0f}) {
        const Vector2 p = stage.at(toward_camera(Vector3(x, 0.0f, 0.0f), 1.6f));
        EXPECT_FALSE(stage.covered(p));
        // The brighter of the two spots counts, so a shadow on one side does not fail the test. At
        // x -4 and 4 they lie outside the fighters, who stand at -2.2 and 2.2.
        lit = std::max(lit, luma(patch(image, p)));
    }
    const float far = luma(patch(image, stage.at(Vector3(0.0f, 0.0f, -10.0f))));
    EXPECT_GT(lit, far) << "the warm spots' floor against the floor at z -10";
    // The -z drapes above the fighters' heads show against the room.
    const Vector2 drape = stage.at(Vector3(0.0f, 8.0f, -25.3f));
    const Color bg{0.014f, 0.016f, 0.022f, 1};
    // The background's luma is about 0.016, so the drape has to reach roughly 0.026.
    EXPECT_GT(luma(patch(image, drape)), luma(bg) + 0.01f);
    // The room near its dark background toward the top corners.
    EXPECT_LT(luma(patch(image, Vector2(40.0f, 30.0f))), 0.12f);
}

// The sRGB encoding curve, needed because floor_albedo() gives linear values while the picture
// holds encoded ones: a linear 0.5 becomes about 0.735. Clamping first keeps a negative value out
// of the power.
float linear_to_srgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

TEST_F(VenuePicture, TheatreBoardsFromAboveMatchTheFormula) {
    engine::Viewport* view = app->main_view();
    auto* root = app->tree().root()->add_child(std::make_unique<engine::Node3D>("Stage"));
    auto* box = root->add_child(std::make_unique<vostrel::ArenaBlackbox>(vostrel::VenueOptions{false}));
    // Only the floor, under plain light: a white ambient and nothing else, so the picture shows its albedo.
    for (engine::Node* child : box->children())
        if (auto* part = dynamic_cast<engine::Node3D*>(child); part != nullptr && part->name() != "TheatreFloor")
            part->hide();
    auto* world = root->add_child(std::make_unique<engine::WorldEnvironment>("WorldEnvironment"));
    world->environment->background_mode = engine::BackgroundMode::COLOR;
    world->environment->ambient_light_source = engine::AmbientSource::COLOR;
    world->environment->ambient_light_color = Color{1, 1, 1, 1};
    world->environment->ambient_light_energy = 1.0f;
    world->environment->ambient_light_sky_contribution = 0.0f;
    auto camera = std::make_unique<engine::Camera3D>("Top");
    camera->projection = engine::Projection::ORTHOGONAL;
    camera->size = 4.5f;
    camera->near = 0.1f;
    camera->far = 40.0f;
    camera->make_current();
    engine::Camera3D* cam = root->add_child(std::move(camera));
    // The view runs straight down, so the usual upward vector would be parallel to it and fix no
    // orientation. With -z as up, the picture's rows run along +x.
    cam->look_at_from_position(Vector3(1.5f, 10.0f, 3.0f), Vector3(1.5f, 0.0f, 3.0f), Vector3(0.0f, 0.0f, -1.0f));
    app->step(1.0 / 60.0);
    engine::Image image;
    ASSERT_TRUE(view->capture(image));
    EXPECT_TRUE(image.save_png((fixture::picture_folder("battle_view") / "theatre_floor.png").string()));
    // Along the middle row, each 7 x 7 patch against the formula averaged over the same pixels (a patch
    // spans some sixteen speckle cells, so the speckle's own noise evens out).
    constexpr int R = 3;
    double worst = 0.0;
    int seams = 0;
    float previous = 1.0f;
    // Patches are 7 wide and 4 apart, so they overlap and leave no gap along the row. Starting 20
    // pixels in keeps them inside the picture.
    for (int x = 20; x <= WIDTH - 20; x += 4) {
        double got = 0.0, want = 0.0;
        for (int dy = -R; dy <= R; ++dy)
            for (int dx = -R; dx <= R; ++dx) {
                // The half pixel aims at the pixel's centre, so the formula is evaluated where the
                // renderer shaded it.
                const Vector2 px(static_cast<float>(x + dx) + 0.5f, HEIGHT / 2.0f + static_cast<float>(dy) + 0.5f);
                // In an orthogonal view straight down, a ray starts at the same x and z as the
                // floor point it hits, so no intersection has to be worked out.
                const Vector3 p = cam->project_ray_origin(px);
                got += image.pixel(x + dx, HEIGHT / 2 + dy).g;
                // Each sample is encoded before it is averaged, as the picture's own pixels are;
                // the curve is not a straight line, so encoding the mean would give another value.
                want += linear_to_srgb(vostrel::ArenaBlackbox::floor_albedo(p.x, p.z).y);
            }
        got /= (2 * R + 1) * (2 * R + 1);
        want /= (2 * R + 1) * (2 * R + 1);
        // Keeps the largest error and not the mean, so one badly wrong patch is enough to fail.
        worst = std::max(worst, std::abs(got - want));
        // Seams: the row darkens sharply at each, every 1.12 m.
        if (static_cast<float>(want) < previous - 0.02f) ++seams;
        previous = static_cast<float>(want);
    }
    EXPECT_LT(worst, 0.03) << "the floor along its middle row against the formula";
    EXPECT_GE(seams, 1);
    app->tree().root()->remove_child(root);
}

}  // namespace
