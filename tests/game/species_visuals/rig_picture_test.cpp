// Pictures of the door's guitar antic and the lamp spirit, on the generated stand-ins loaded through the
// species hooks, drawn offscreen by Mesa's software OpenGL and saved under test_output/species_visuals/:
// the drawn guitar in front of the open door with its black opening and gloves, the stowed guitar cut
// away by the portal clip when seen from behind, and the lamp's glowing tips and dark tubes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/species_visuals/door_guitar.hpp"
#include "game/species_visuals/door_rig.hpp"
#include "game/species_visuals/lamp_rig.hpp"
#include "tests/game/species_visuals/visuals_world.hpp"
#include "tests/support/picture_test.hpp"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using namespace visuals_test;

constexpr int SIZE = 320;
const char* const TOPIC = "species_visuals";

// Hue in degrees, and how far a colour is from grey.
float hue(Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo < 1e-6f) return 0;
    float h = 0;
    if (hi == c.r) h = std::fmod((c.g - c.b) / (hi - lo), 6.0f);
    else if (hi == c.g) h = (c.b - c.r) / (hi - lo) + 2;
    else h = (c.r - c.g) / (hi - lo) + 4;
    return std::fmod(h * 60 + 360, 360);
}
float chroma(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class RigPictures : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<AssetWorld>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!fixture::open_offscreen_window(window_, SIZE, SIZE)) GTEST_SKIP() << "no GL context can be made here";
        renderer_ = engine::make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(world_->tree, *renderer_, SIZE, SIZE);
        engine::Node3D* scene = world_->scene();
        engine::Environment* env = scene->add_child(std::make_unique<engine::WorldEnvironment>())->environment.get();
        env->ambient_light_source = engine::AmbientSource::COLOR;
        env->ambient_light_color = Color{0.75f, 0.78f, 0.85f, 1};
        env->ambient_light_energy = 0.6f;
        sun_ = scene->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
        camera_ = scene->add_child(std::make_unique<engine::Camera3D>());
        camera_->fov = 40;
        camera_->make_current();
    }
    void TearDown() override {
        if (renderer_) {
            world_->tree.root()->remove_child(view_);
            world_.reset();
            renderer_.reset();
            window_.close();
        }
        world_.reset();
    }
    engine::Image draw(const std::string& name) { return fixture::draw_picture(world_->tree, *view_, TOPIC, name); }
    Color at(const engine::Image& image, Vector3 world_point) const {
        const Vector2 p = camera_->project_to_screen(world_point);
        const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, SIZE - 1);
        const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, SIZE - 1);
        return image.pixel(x, y);
    }
    static int differing(const engine::Image& a, const engine::Image& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const Color p = a.pixel(x, y), q = b.pixel(x, y);
                n += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.02f ? 1 : 0;
            }
        return n;
    }

    std::unique_ptr<AssetWorld> world_;
    engine::Window window_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::Viewport* view_ = nullptr;
    engine::DirectionalLight3D* sun_ = nullptr;
    engine::Camera3D* camera_ = nullptr;
};

TEST_F(RigPictures, TheDoorPlaysItsGuitarInFrontAndHidesItBehindThePortal) {
    world_->copy_stand_in(vostrel::DOOR_MODEL);
    world_->copy_stand_in(vostrel::DoorRig::BOOT_MODEL);
    view_->clear_color = Color{0.16f, 0.17f, 0.2f, 1};
    engine::Node3D* door = world_->add_model(vostrel::DOOR_MODEL);
    ASSERT_NE(door, nullptr);
    vostrel::DoorRig* rig = vostrel::DoorRig::of(door);
    auto* antic = world_->scene()->add_child(std::make_unique<vostrel::DoorGuitar>());
    antic->configure(door);
    world_->tree.step(1.0 / 60);
    antic->set_process_mode(engine::ProcessMode::DISABLED);   // the test poses it
    ASSERT_TRUE(antic->begin());
    engine::MeshInstance3D* guitar = antic->guitar();

    // From the front (the door's arms reach toward +Z), at 5.3 s: drawn and played.
    sun_->look_at_from_position(Vector3(0), glm::normalize(Vector3(-0.3f, -1, -0.8f)));
    camera_->look_at_from_position(Vector3(0.4f, 1.9f, 4.6f), Vector3(0, 1.4f, 0));
    antic->apply_pose(5.3);
    const engine::Image front = draw("door_guitar_front_5.3.png");
    const Vector3 bout = guitar->global_transform().xform(Vector3(0.14f, -0.22f, 0.076f));
    const Color top = at(front, bout);
    const float want_hue = hue(engine::hex_color("bf8644"));
    EXPECT_NEAR(hue(top), want_hue, 12.0f) << top.r << " " << top.g << " " << top.b;
    EXPECT_GT(chroma(top), 0.15f);
    // The black opening above the guitar, and the gloves at the wrists.
    engine::Skeleton3D& sk = *rig->skeleton();
    const Vector3 opening = door->global_transform().xform(Vector3(-0.3f, 2.55f, 0.0f));
    EXPECT_LT(luminance(at(front, opening)), 0.05f);
    for (int hand : rig->hands()) {
        const Vector3 glove = sk.global_transform().xform(sk.bone_global_pose(hand).origin + Vector3(0, -0.06f, 0));
        EXPECT_GT(luminance(at(front, glove)), 0.45f) << hand;
    }

    // From behind at 1.3 s the guitar is still inside the door: the portal clip cuts all of it away.
    sun_->look_at_from_position(Vector3(0), glm::normalize(Vector3(0.3f, -1, 0.8f)));
    camera_->look_at_from_position(Vector3(-0.4f, 1.9f, -4.6f), Vector3(0, 1.4f, 0));
    antic->apply_pose(1.3);
    ASSERT_TRUE(guitar->is_visible());
    const engine::Image behind = draw("door_guitar_behind_1.3.png");
    guitar->hide();
    const engine::Image without = draw("door_guitar_behind_1.3_hidden.png");
    EXPECT_EQ(differing(behind, without), 0);
    // Not because it stands elsewhere: with its clip plane moved far behind (and the rig, which writes
    // the plane every frame, held still), the same guitar shows.
    guitar->show();
    rig->set_process_mode(engine::ProcessMode::DISABLED);
    engine::Transform3D far_behind;
    far_behind.origin = Vector3(0, 0, 10);
    for (int s = 0; s < guitar->mesh()->surface_count(); ++s) {
        auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(guitar->mesh()->surface_material(s));
        m->set_param("world_to_portal", far_behind.to_mat4());
    }
    const engine::Image unclipped = draw("door_guitar_behind_1.3_unclipped.png");
    EXPECT_GT(differing(unclipped, without), 100);
    antic->cancel();
}

TEST_F(RigPictures, TheLampGlowsAtItsTipsAndDimsAfterTheKnockOut) {
    world_->copy_stand_in(vostrel::LAMP_SPIRIT_MODEL);
    world_->copy_stand_in(vostrel::LAMP_SPIRIT_POSES);
    world_->copy_stand_in(vostrel::LAMP_SPIRIT_SIDECAR);
    view_->clear_color = Color{0.86f, 0.88f, 0.9f, 1};
    engine::Node3D* lamp = world_->add_model(vostrel::LAMP_SPIRIT_MODEL);
    ASSERT_NE(lamp, nullptr);
    vostrel::LampRig* rig = vostrel::LampRig::of(lamp);
    ASSERT_TRUE(rig->has_table());
    sun_->look_at_from_position(Vector3(0), glm::normalize(Vector3(-0.3f, -1, -0.5f)));
    camera_->look_at_from_position(Vector3(0.3f, 2.0f, 3.4f), Vector3(0, 1.3f, 0.2f));

    engine::AnimationPlayer& player = *rig->player();
    player.play("walk", 0.0);
    player.pause();
    player.seek(0.49, true);
    rig->refresh_pose(0.0, true);
    const engine::Image walk = draw("lamp_walk_0.49.png");
    Color tips[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tips[i] = at(walk, rig->lamp_world_position(i));
        // The glow's orange, lifted toward yellow by its emission.
        EXPECT_GT(tips[i].r, 0.8f);
        EXPECT_GT(chroma(tips[i]), 0.3f);
        EXPECT_GT(hue(tips[i]), 25.0f);
        EXPECT_LT(hue(tips[i]), 62.0f);
    }
    // The tubes' dark metal halfway between each side lamp's collar and its tip (the heart lamp's arm
    // curls up under the fringe).
    const vostrel::LampPose& pose = *rig->pose();
    for (int i = 2; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::vector<Vector3>& curve = pose.curves[i];
        const Vector3 between = (pose.collars[i - 1] + pose.tips[i - 1].p) * 0.5f;
        // The nearest point of the tube's centre line to the middle of collar and tip.
        Vector3 nearest = curve.front();
        for (const Vector3& p : curve)
            if (glm::length(p - between) < glm::length(nearest - between)) nearest = p;
        const Vector3 w = rig->pivot()->global_transform().xform(nearest);
        EXPECT_LT(luminance(at(walk, w)), 0.2f);
    }

    // At the end of the knock-out the glows are down to 0.12 and the light to 0.08.
    player.play("ko", 0.0);
    for (int i = 0; i < 100; ++i) world_->tree.step(1.0 / 60);
    const engine::Image ko = draw("lamp_ko_end.png");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(luminance(at(ko, rig->lamp_world_position(i))), luminance(tips[i]) - 0.05f);
    }
}

}  // namespace
