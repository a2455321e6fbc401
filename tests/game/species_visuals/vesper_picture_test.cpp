// Pictures of the vesper's booth show and of its glow companion, drawn offscreen by Mesa's software OpenGL
// and saved under test_output/species_visuals/: the booth through the battle camera the stage camera
// steers, and the orb with its starlight motes, then dimmed and bare in the knock-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/material.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/species_visuals/borrowable_camera.hpp"
#include "game/species_visuals/vesper_stage_shows.hpp"
#include "game/species_visuals/vesper_visual.hpp"
#include "tests/support/picture_test.hpp"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Window, main view, middle-of-picture scan and the clamp in at() share this one size, so pictures
// stay square and pixel indices run from 0 to 319.
constexpr int SIZE = 320;
const char* const TOPIC = "species_visuals";

// Hue in degrees from 0 up to 360. A grey has no hue and gives 0, the same value as pure red, so
// callers test chroma() as well before they trust a red.
float hue(Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo < 1e-6f) return 0;
    float h = 0;
    if (hi == c.r)
        h = std::fmod((c.g - c.b) / (hi - lo), 6.0f);
    else if (hi == c.g)
        h = (c.b - c.r) / (hi - lo) + 2;
    else
        h = (c.r - c.g) / (hi - lo) + 4;
    // fmod keeps the sign of its first operand, so a red leaning to blue comes out negative before
    // this line. For (0.8, 0.1, 0.2) h is -0.1 / 0.7 = -0.143, times 60 is -8.6, and adding 360
    // folds it to 351.4.
    return std::fmod(h * 60 + 360, 360);
}
float chroma(Color c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}
float luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Smallest camera a show will borrow: not manual, mode 0, side +1. It remembers nothing but the
// borrowed flag, which the booth test reads to learn that the stage camera has taken over.
class BattleCam : public engine::Camera3D, public vostrel::BorrowableCamera {
public:
    bool borrowed = false;
    BattleCam() : engine::Camera3D("BattleCam") {}
    bool is_manual() const override { return false; }
    int mode() const override { return 0; }
    double side() const override { return 1.0; }
    bool is_borrowed() const override { return borrowed; }
    void set_borrowed(bool b) override { borrowed = b; }
    void impact_kick(double) override {}
    void hand_back(Vector3, double, double, double) override { borrowed = false; }
};

class VesperPictures : public ::testing::Test {
protected:
    // GTEST_SKIP leaves SetUp at once, so after either skip renderer_ is still null and view_ and
    // scene_ are unset; TearDown relies on that.
    void SetUp() override {
        if (!fixture::open_offscreen_window(window_, SIZE, SIZE))
            GTEST_SKIP() << "no GL context can be made here";
        renderer_ = engine::make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, SIZE, SIZE);
        scene_ = tree_.root()->add_child(std::make_unique<engine::Node3D>("Stage"));
        engine::Environment* env =
            scene_->add_child(std::make_unique<engine::WorldEnvironment>())->environment.get();
        env->ambient_light_source = engine::AmbientSource::COLOR;
        env->ambient_light_color = Color{0.75f, 0.78f, 0.85f, 1};
        env->ambient_light_energy = 0.25f;
        view_->clear_color = Color{0.05f, 0.05f, 0.08f, 1};
    }
    // GoogleTest runs this after a skipped SetUp too, hence the check. The order mirrors SetUp
    // backwards: nodes leave the tree while the renderer still exists, and the renderer goes while
    // the window still holds its GL context.
    void TearDown() override {
        if (renderer_) {
            tree_.root()->remove_child(scene_);
            tree_.root()->remove_child(view_);
            renderer_.reset();
            window_.close();
        }
    }
    engine::Image draw(const std::string& name) { return fixture::draw_picture(tree_, *view_, TOPIC, name); }
    // Reads the picture where a world point lands on screen. Rounding can step past the edge, as
    // 319.6 becomes 320, so the clamp brings it back to 319; a point outside the view therefore
    // reads an edge pixel and does not fail.
    static Color at(const engine::Image& image, const engine::Camera3D& camera, Vector3 world_point) {
        const Vector2 p = camera.project_to_screen(world_point);
        const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, SIZE - 1);
        const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, SIZE - 1);
        return image.pixel(x, y);
    }

    engine::SceneTree tree_;
    engine::Window window_;
    std::unique_ptr<engine::Renderer> renderer_;
    // The tree owns both nodes; these are plain pointers that TearDown uses to take them out
    // again.
    engine::Viewport* view_ = nullptr;
    engine::Node3D* scene_ = nullptr;
};

TEST_F(VesperPictures, TheBoothThroughTheStageCameraShowsVelvetGoldAndTheLeftGlove) {
    auto* camera = scene_->add_child(std::make_unique<BattleCam>());
    camera->look_at_from_position(Vector3(0.5f, 3.0f, 10.0f), Vector3(0.5f, 1.0f, 0));
    // The camera has to be the current one before the show is called, because the show looks for
    // the camera to borrow while it is being set up.
    camera->make_current();
    engine::Node3D* actor = scene_->add_child(std::make_unique<engine::Node3D>("Vesper"));
    actor->set_position(Vector3(-1, 0, 0));
    engine::Node3D* target = scene_->add_child(std::make_unique<engine::Node3D>("Foe"));
    target->set_position(Vector3(2, 0, 0));
    engine::Node3D* root = scene_->add_child(std::make_unique<engine::Node3D>("VesperStageShow"));
    vostrel::VesperStageShows::play_punch_and_judy(*actor, *target, *root);
    ASSERT_TRUE(camera->borrowed);
    // The loop ends on the first frame at or past 1.1833 s, one frame short of the 1.2 s in the
    // picture's name. That lies between the left glove's contact at 1.14 s and the right one's at
    // 1.47 s.
    const double start = tree_.game_time();
    while (tree_.game_time() - start < 1.2 - 1.0 / 60) tree_.step(1.0 / 60);
    const engine::Image picture = draw("vesper_booth_1.2.png");

    // Velvet red and gold trim in the middle of the picture, lit by the booth's spot.
    int velvet = 0, gold = 0;
    // Scans the middle half in both directions, pixels 80 to 239, which is 25600 pixels; 400 of
    // velvet is thus under 2 percent of the area.
    for (int y = SIZE / 4; y < 3 * SIZE / 4; ++y) {
        for (int x = SIZE / 4; x < 3 * SIZE / 4; ++x) {
            const Color c = picture.pixel(x, y);
            const float h = hue(c);
            // Red lies on both sides of 0 degrees, so it takes two ranges. Without the chroma test
            // each grey pixel would count as velvet, since hue() gives 0 for it.
            if (chroma(c) > 0.2f && (h > 335 || h < 8) && c.r < 0.9f) ++velvet;
            if (chroma(c) > 0.2f && h > 35 && h < 60) ++gold;
        }
    }
    EXPECT_GT(velvet, 400);
    EXPECT_GT(gold, 100);

    // The left glove, stretched toward the foe, glows red between the booth and the target.
    auto* glove = static_cast<engine::Node3D*>(root->find_child("GloveLeft"));
    ASSERT_NE(glove, nullptr);
    // The point is given in the glove's own space, so to_global carries the stretch along z into
    // it. With the actor at x = -1 and the foe at x = 2, the fist has to lie between -0.5 and 2.
    const Vector3 fist = glove->to_global(Vector3(0, 0, 1.08f));
    EXPECT_GT(fist.x, actor->position().x + 0.5f);
    EXPECT_LT(fist.x, target->position().x);
    const Color c = at(picture, *camera, fist);
    EXPECT_GT(c.r, 0.75f) << c.r << " " << c.g << " " << c.b;
    EXPECT_LT(c.g, 0.5f * c.r);
    // Queued nodes go in the next step, so one more frame lets the show end while the camera it
    // borrowed is still in the tree.
    root->queue_free();
    tree_.step(1.0 / 60);
}

// Builds the least model the glow is tested with: an orb bone and an orb mesh at the same height
// of 1, and a player with two clips. The glow joins last, when the others already stand beside it.
TEST_F(VesperPictures, TheOrbWearsItsMotesAndDimsBareInTheKnockOut) {
    engine::Node3D* model = scene_->add_child(std::make_unique<engine::Node3D>("Model"));
    auto* skeleton = model->add_child(std::make_unique<engine::Skeleton3D>("Skeleton"));
    skeleton->add_bone("root");
    const int orb_bone = skeleton->add_bone("Moonstone_Orb");
    skeleton->set_bone_parent(orb_bone, 0);
    skeleton->set_bone_rest(orb_bone, engine::Transform3D(engine::Basis(1.0f), Vector3(0, 1.0f, 0)));
    skeleton->reset_bone_poses();
    auto* orb = model->add_child(std::make_unique<engine::MeshInstance3D>("MoonstoneOrb"));
    orb->set_mesh(engine::make_sphere(0.12f, 0.24f));
    orb->set_position(Vector3(0, 1.0f, 0));
    auto* player = model->add_child(std::make_unique<engine::AnimationPlayer>("AnimationPlayer"));
    auto library = std::make_shared<engine::AnimationLibrary>();
    // The clips have a length but no tracks, so nothing moves by itself; what differs between the
    // two pictures comes from which clip is playing.
    for (const char* name : {"idle", "ko"}) {
        auto clip = std::make_shared<engine::Animation>();
        clip->set_length(2.0);
        library->add_animation(name, clip);
    }
    player->add_animation_library("", library);
    auto* glow = model->add_child(std::make_unique<vostrel::VesperVisual>());
    auto* camera = scene_->add_child(std::make_unique<engine::Camera3D>());
    camera->fov = 40;
    camera->look_at_from_position(Vector3(0, 1.25f, 1.3f), Vector3(0, 1.1f, 0));
    camera->make_current();

    player->play("idle");
    tree_.step(1.0 / 60);
    const engine::Image idle = draw("vesper_orb_idle.png");
    int mote_pixels = 0;
    for (int i = 0; i < vostrel::VesperVisual::MOTE_COUNT; ++i) {
        // Samples the picture at each mote's own place, so a bright pixel counts as a mote just
        // where one was put.
        const engine::Transform3D placed = glow->motes()->multimesh->instance_transform(i);
        if (placed.basis[0][0] < 0.3f) continue;  // a mote at the start or end of its life is a speck
        const Color c = at(idle, *camera, placed.origin);
        if (c.b > 0.85f && c.g > 0.6f) ++mote_pixels;
    }
    EXPECT_GE(mote_pixels, 3);
    // Shifted 0.1 toward the camera, which stays inside the orb's radius of 0.12, so the same spot
    // near its front is compared in both pictures.
    const Vector3 orb_centre = glow->orb_world() + Vector3(0, 0, 0.1f);
    const float bright = luminance(at(idle, *camera, orb_centre));

    player->play("ko");
    tree_.step(1.0 / 60);
    const engine::Image ko = draw("vesper_orb_ko.png");
    int ko_mote_pixels = 0;
    // No mote positions are used here: the whole picture is searched for pale, bright pixels.
    // (0.6, 0.75, 0.9) has luminance 0.73 and would count, while (0.6, 0.7, 0.9) has 0.69 and
    // would not.
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const Color c = ko.pixel(x, y);
            if (c.b > 0.85f && c.g > 0.6f && c.r > 0.5f && luminance(c) > 0.7f) ++ko_mote_pixels;
        }
    }
    EXPECT_EQ(ko_mote_pixels, 0);
    EXPECT_LT(luminance(at(ko, *camera, orb_centre)), bright - 0.1f);
}

}  // namespace
