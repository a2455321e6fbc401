// The stage lighting rig on the null renderer: its geometry by the subject's height, the dim-in and the
// lamp-up, a switch-off during the dim-in, a soft fade, the blackout, and the click's samples.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/rng.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/ranch/theatre.hpp"
#include "ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Vector3;
using ranch_fixture::RanchHarness;

// Gives -1 when the parameter has not been set, a value that matches none of the strengths
// expected here.
float strength(const Theatre& t) {
    const engine::ShaderValue* v = t.beam_material()->param("strength");
    return v != nullptr ? std::get<float>(*v) : -1.0f;
}

// A ranch without a window, holding a subject and a theatre. Both pointers are borrowed from the
// ranch's tree, and they stay null until open() has returned true.
class Stage {
public:
    explicit Stage(const std::string& folder) : h(folder) {}
    bool open() {
        if (!h.open()) return false;
        subject = h.ranch->add_child(std::make_unique<engine::Node3D>("Subject"));
        subject->set_position(Vector3(3, 0, 5));
        theatre = h.ranch->add_child(std::make_unique<Theatre>());
        return true;
    }
    RanchHarness h;
    engine::ScopedRng rng{7};
    engine::Node3D* subject = nullptr;
    Theatre* theatre = nullptr;
};

TEST(Theatre, TheRigScalesWithTheSubject) {
    struct Case {
        float h, lamp;
    };
    // The lamp hangs at 2.2 times the height but no lower than 5: 2.6 gives 5.72, while 1.0 would
    // give 2.2 and is raised to 5.
    for (const Case c : {Case{2.6f, 5.72f}, Case{1.0f, 5.0f}}) {
        const Theatre::Geometry g = Theatre::geometry(Vector3(1, 0, 2), Vector3(0, 0.5f, 2), c.h);
        EXPECT_FLOAT_EQ(g.lamp_height, c.lamp) << c.h;
        EXPECT_NEAR(g.spot.y, c.lamp, 1e-5f);
        // The direction (0, 0.5, 2) loses its y and is scaled to length 1, so for a height of 2.6
        // the lamp stands at z = 2 + 4.42 = 6.42, not twice as far out.
        EXPECT_NEAR(g.spot.z, 2 + 1.7f * c.h, 1e-5f) << "the flat part of the direction, normalised";
        EXPECT_NEAR(g.throw_, std::hypot(c.lamp, 1.7f * c.h), 1e-4f);
        // The angle whose tangent is 1.25 * 0.7 * height over the throw, in degrees. For 2.6 that
        // is 2.275 / 7.229, or about 17.5.
        EXPECT_NEAR(g.spot_angle, std::atan(1.25f * 0.7f * c.h / g.throw_) * 180.0f / 3.14159265f, 1e-3f);
        // The rim light stands on the opposite side of the subject from the spot.
        EXPECT_NEAR(g.rim.z, 2 - 1.3f * c.h, 1e-5f);
    }
}

TEST(Theatre, ItDimsThenLightsAndFadesSoftly) {
    Stage s("theatre_soft");
    ASSERT_TRUE(s.open());
    Theatre& t = *s.theatre;
    std::vector<double> dims;
    t.dimmer = [&dims](double d) { dims.push_back(d); };
    ASSERT_NE(t.vignette(), nullptr);
    ASSERT_NE(t.black(), nullptr);
    EXPECT_FALSE(t.black()->is_visible());
    // The rig counts as on at once, though its lamps start at zero. They are still dark at 0.2 s,
    // the task has ended with its click by 0.45 s, and full strength is reached by 0.75 s.
    const engine::Task on = t.stage_on(s.subject, Vector3(1, 0, 0), 2.6);
    EXPECT_TRUE(t.is_on());
    ASSERT_NE(t.spot(), nullptr);
    EXPECT_FLOAT_EQ(t.spot()->light_energy, 0.0f);
    s.h.run_seconds(0.2);
    EXPECT_FLOAT_EQ(t.spot()->light_energy, 0.0f) << "dark through the dim-in";
    s.h.run_seconds(0.25);
    EXPECT_FALSE(on.is_running());
    EXPECT_EQ(t.clicks(), 1);
    s.h.run_seconds(0.3);
    EXPECT_FLOAT_EQ(t.spot()->light_energy, Theatre::LAMP_ENERGY);
    EXPECT_FLOAT_EQ(t.rim()->light_energy, Theatre::RIM_ENERGY);
    EXPECT_FLOAT_EQ(strength(t), Theatre::BEAM_STRENGTH);
    EXPECT_FLOAT_EQ(t.pool_material()->albedo_color.a, Theatre::POOL_ALPHA);
    EXPECT_TRUE(t.dust()->is_emitting());
    EXPECT_DOUBLE_EQ(dims.back(), 1.0);
    EXPECT_FLOAT_EQ(t.vignette()->modulate.a, 1.0f);

    // Held from before the switch-off, so the fade can be followed on the objects themselves.
    engine::SpotLight3D* spot = t.spot();
    auto beam = t.beam_material();
    engine::Node3D* staging = t.staging();
    t.stage_off(false, 1.0);
    EXPECT_FALSE(t.is_on());
    EXPECT_EQ(t.clicks(), 1) << "a soft off makes no click";
    s.h.run_seconds(0.5);
    // The beam fades together with the lamps.
    const float k = spot->light_energy / Theatre::LAMP_ENERGY;
    // Halfway through a fade of 1.0 s. The wide bounds leave the shape of the curve open; what is
    // strict is that the beam has the same fraction left as the lamp.
    EXPECT_GT(k, 0.2f);
    EXPECT_LT(k, 0.8f);
    EXPECT_NEAR(std::get<float>(*beam->param("strength")) / Theatre::BEAM_STRENGTH, k, 1e-4f);
    EXPECT_NE(staging->find_child("Fill"), nullptr);
    // Brings the total to 1.1 s, past the end of the fade. From here the test asks the theatre
    // again and leaves the held pointers alone, because the staging is gone.
    s.h.run_seconds(0.6);
    EXPECT_EQ(t.staging(), nullptr);
    EXPECT_EQ(t.find_child("Staging"), nullptr) << "the staging went at the end of its fade";
    EXPECT_DOUBLE_EQ(t.dim(), 0.0);
    EXPECT_DOUBLE_EQ(dims.back(), 0.0);
}

TEST(Theatre, AnOffDuringTheDimInKeepsTheLampsDark) {
    Stage s("theatre_early_off");
    ASSERT_TRUE(s.open());
    Theatre& t = *s.theatre;
    // No dimmer: the rig works all the same.
    const engine::Task on = t.stage_on(s.subject, Vector3(0, 0, 1), 1.0);
    s.h.run_seconds(0.2);
    engine::SpotLight3D* spot = t.spot();
    ASSERT_NE(spot, nullptr);
    t.stage_off(true, 0.5);
    // This one click belongs to the hard switch-off, so a count still at 1 later on proves that
    // the lamp-up never fired.
    EXPECT_EQ(t.clicks(), 1);
    for (int i = 0; i < 20; ++i) {
        s.h.step(2);
        // The lamp goes with its staging, so the pointer may be read only while the staging can
        // still be found.
        if (t.find_child("Staging") != nullptr) {
            EXPECT_FLOAT_EQ(spot->light_energy, 0.0f);
        }
    }
    // The cancelled stage_on has to run to its end rather than wait for a lamp-up that will not
    // come.
    EXPECT_FALSE(on.is_running());
    s.h.run_seconds(0.5);
    EXPECT_EQ(t.find_child("Staging"), nullptr);
    EXPECT_EQ(t.clicks(), 1) << "the on click never came";
    // A second stage_on works again; one while on is ignored.
    t.stage_on(s.subject, Vector3(0, 0, 1), 1.0);
    engine::Node3D* first = t.staging();
    t.stage_on(s.subject, Vector3(1, 0, 0), 2.0);
    EXPECT_EQ(t.staging(), first);
    // No expectation here: a call without a subject merely has to return.
    t.stage_on(nullptr, Vector3(1, 0, 0));
}

TEST(Theatre, BlackoutAndUnblack) {
    Stage s("theatre_black");
    ASSERT_TRUE(s.open());
    Theatre& t = *s.theatre;
    engine::ColorRect* black = t.black();
    // Lifting a blackout that was never made must not flash the black rectangle up.
    t.unblack(0.4);
    s.h.run_seconds(0.5);
    EXPECT_FALSE(black->is_visible());
    EXPECT_FLOAT_EQ(black->modulate.a, 0.0f) << "nothing to lift";
    const engine::Task b = t.blackout(0.16);
    // Visible from the first moment, while the alpha is still climbing to 1. On the way back it is
    // hidden again once the lift is over.
    EXPECT_TRUE(black->is_visible());
    s.h.run_seconds(0.2);
    EXPECT_FALSE(b.is_running());
    EXPECT_FLOAT_EQ(black->modulate.a, 1.0f);
    t.unblack(0.4);
    s.h.run_seconds(0.5);
    EXPECT_FALSE(black->is_visible());
    EXPECT_FLOAT_EQ(black->modulate.a, 0.0f);
}

TEST(Theatre, AClickIsAFifthOfASecondInBothEarsAlike) {
    for (const bool on : {true, false}) {
        // Two generators with the same seed must give identical frames, so the noise may come from
        // nowhere but the generator passed in.
        engine::Rng a(99), b(99);
        const std::vector<engine::Vector2> first = Theatre::click_frames(on, a);
        const std::vector<engine::Vector2> again = Theatre::click_frames(on, b);
        // 0.2 s at 22050 frames a second.
        ASSERT_EQ(first.size(), 4410u);
        EXPECT_EQ(first, again);
        for (const engine::Vector2& f : first) ASSERT_EQ(f.x, f.y);
        // Past the noise, the tone and the thump: at t = 0.1 s the on click's 1400 Hz has died away.
        engine::Rng quiet(1);
        const auto tail = Theatre::click_frames(on, quiet);
        const double t = 2000.0 / 22050.0;
        const double thump = std::sin(2 * 3.14159265358979 * 110 * t) * 0.35 * std::exp(-t / 0.05);
        const double tone = std::sin(2 * 3.14159265358979 * (on ? 1400 : 420) * t) * 0.25 *
                            std::exp(-t / (on ? 0.018 : 0.03));
        // The seed differs from the one above, yet the sample must fit a formula without noise. At
        // frame 2000 the on click's tone is down to 0.0016 at most, still well above the
        // tolerance, so it stays in the sum.
        EXPECT_NEAR(tail[2000].x, thump + tone, 1e-5);
    }
}

}  // namespace
}  // namespace vostrel
