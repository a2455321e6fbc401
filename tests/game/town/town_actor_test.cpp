// TownSocial's actor, the ranch's monster actor staged in the square: its size cap, the stool seating of a
// posed biped (the stand-in cairn) and of a bodiless actor (no model), the walk onstage and the audience's
// reaction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "addons/vostrel_bar/stool_chug.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/fighters/species_fighter.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "tests/game/town/town_fixture.hpp"

#ifndef VOSTREL_GENERATED_ASSETS_DIR
#define VOSTREL_GENERATED_ASSETS_DIR ""
#endif

namespace town_test {
namespace {

using engine::Vector3;

class TownActorTest : public TownTest {
protected:
    // The build's stand-in monsters become findable; false when they were not generated.
    bool with_standins() {
        const std::string standins = VOSTREL_GENERATED_ASSETS_DIR;
        if (standins.empty() || !std::filesystem::exists(standins + "/monsters/cairn.glb")) return false;
        engine::set_asset_folders(engine::AssetFolders{"", standins});
        return true;
    }
    vostrel::RanchMonster& actor() const { return *social().actor(); }
    float shown_height() const { return static_cast<float>(actor().height()) * actor().scale().y; }
    // Steps until the seating has ended; the frames it took.
    int seat() {
        int ready = 0;
        social().stool_ready.connect(
            nullptr, [&ready] { ++ready; }, engine::ConnectMode::ONE_SHOT);
        social().sit();
        int frames = 0;
        while (ready == 0 && frames < 600) {
            step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(TownActorTest, ATallActorIsShrunkToTheCapAndASmallOneKeepsItsSize) {
    struct Case {
        const char* species;
        bool standins;
        double height;  // the actor's own
        float shown;
    };
    const Case cases[] = {
        {"cairn", false, 4.0, 2.8f},  // bodiless: the actor's default height
        {"cairn", true, 3.5, 2.8f},
        {"purrbot", true, 1.8, 1.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species + std::string(c.standins ? " stand-in" : " bodiless"));
        if (c.standins && !with_standins()) GTEST_SKIP() << "no stand-in models generated";
        state_->species = c.species;
        open();
        social().make_actor(Vector3(0, 0, 0));
        step();
        EXPECT_EQ(actor().model != nullptr, c.standins);
        EXPECT_NEAR(actor().height(), c.height, 1e-6);
        EXPECT_NEAR(shown_height(), c.shown, 1e-5);
        EXPECT_NEAR(actor().meta(vostrel::StoolChug::HEAD_META, 0.0).to_real(), c.shown, 1e-5);
    }
}

TEST_F(TownActorTest, APosedBipedSitsWithItsHipAtStoolHeightAndStaysPosed) {
    if (!with_standins()) GTEST_SKIP() << "no stand-in models generated";
    open();
    ui().enter_bar();
    step();
    EXPECT_NEAR(seat(), 60, 1);
    ASSERT_NE(social().actor(), nullptr);
    ASSERT_NE(actor().model, nullptr);
    EXPECT_TRUE(social().is_posed_biped());
    EXPECT_EQ(actor().process_mode(), engine::ProcessMode::DISABLED);
    engine::Skeleton3D* skeleton = vostrel::RIG::skeleton(actor().model);
    ASSERT_NE(skeleton, nullptr);
    const int thigh = skeleton->find_bone("thigh_L");
    ASSERT_GE(thigh, 0);
    skeleton->force_update_all_bone_transforms();
    const Vector3 hip = (skeleton->global_transform() * skeleton->bone_global_pose(thigh)).origin;
    EXPECT_NEAR(hip.y, vostrel::TownSocial::HIP_HEIGHT, 1e-3);
    // Still posed a second later: nothing plays over the bent legs.
    const Vector3 at = actor().position();
    seconds(1.0);
    EXPECT_TRUE(engine::is_equal_approx(actor().position(), at));
    EXPECT_EQ(actor().process_mode(), engine::ProcessMode::DISABLED);
}

TEST_F(TownActorTest, ABodilessActorIdlesOnTheStoolWithItsUpdateBackOn) {
    open();
    ui().enter_bar();
    step();
    EXPECT_NEAR(seat(), 60, 1);
    ASSERT_NE(social().actor(), nullptr);
    EXPECT_EQ(actor().model, nullptr);
    EXPECT_FALSE(social().is_posed_biped());
    EXPECT_EQ(actor().process_mode(), engine::ProcessMode::INHERIT);
    EXPECT_TRUE(engine::is_equal_approx(actor().position(), vostrel::TownSocial::SEAT_START));
}

TEST_F(TownActorTest, ThePerformerWalksOnstageToFaceTheAudience) {
    if (!with_standins()) GTEST_SKIP() << "no stand-in models generated";
    open();
    social().perform();
    step();
    ASSERT_NE(social().actor(), nullptr);
    const Vector3 mark(-20, 0.65f, 2.5f);
    const auto distance = [&] {
        const Vector3 p = actor().position();
        return std::hypot(p.x - mark.x, p.z - mark.z);
    };
    ASSERT_TRUE(step_until([&] { return distance() <= 0.15; }, 60 * 5));
    seconds(2.0);
    EXPECT_LE(distance(), 0.15);
    EXPECT_NEAR(actor().position().y, 0.65f, 1e-4);
    // An actor of yaw r faces (cos r, 0, -sin r): the audience is on +Z.
    const float yaw = actor().rotation().y;
    EXPECT_GT(-std::sin(yaw), 0.95f) << yaw;
}

TEST_F(TownActorTest, TheAudienceLaughsOrSitsSilentAndTheLabelRisesAway) {
    if (!with_standins()) GTEST_SKIP() << "no stand-in models generated";
    for (bool laugh : {false, true}) {
        SCOPED_TRACE(laugh ? "laugh" : "silence");
        open();
        social().perform();
        step();
        // Onstage and standing.
        ASSERT_TRUE(
            step_until([this] { return !actor().brain.moving && actor().position().x < -19.5f; }, 60 * 5));
        ASSERT_NE(actor().anim, nullptr);
        social().react(laugh);
        step();
        ASSERT_NE(social().reaction_label(), nullptr);
        EXPECT_EQ(social().reaction_label()->text, laugh ? "HA! HA HA!" : "...");
        const std::string clip = actor().anim->current_animation();
        EXPECT_EQ(clip == "win" || clip == "silly_spin", laugh) << clip;
        seconds(vostrel::TownSocial::REACT_SECS + 0.05);
        EXPECT_EQ(social().reaction_label(), nullptr);
    }
}

// The school's demo: the player's own fighter in the poster's card fires its first move of the poster's
// range 0.6 s after the card opens and on every 2.8 s tick of the card's timer, never over an attack still
// running, and ends with the card.
TEST_F(TownActorTest, TheSchoolDemoFiresItsOwnMoveOfThePostersRangeOnItsTimer) {
    if (!with_standins()) GTEST_SKIP() << "no stand-in models generated";
    state_->story_flags.set("pim_met", true);
    open();
    ui().set_poster(2);
    ui().show_school_menu();
    ASSERT_NE(ui().preview(), nullptr);
    vostrel::SpeciesFighter* found = nullptr;
    ui().preview()->walk([&](engine::Node& n) {
        if (auto* f = dynamic_cast<vostrel::SpeciesFighter*>(&n)) found = f;
    });
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->anim(), nullptr);
    engine::Weak<vostrel::SpeciesFighter> fighter(found);
    std::string expected;
    for (const vostrel::MoveRecord& move : found->moves())
        if (expected.empty() && move.get("range", 0).to_int() == 2) expected = move.get("id", "").to_string();
    ASSERT_FALSE(expected.empty());

    // Each start of an attack clip: the frame it began on.
    std::vector<int> fired;
    double last_position = 0.0;
    std::string last_clip;
    const auto watch = [&](int frame) {
        const engine::AnimationPlayer& anim = *fighter.get()->anim();
        const std::string clip = anim.assigned_animation();
        const double position = anim.current_animation_position();
        if (clip == expected && (last_clip != expected || position < last_position)) fired.push_back(frame);
        last_clip = clip;
        last_position = position;
    };
    int frame = 0;
    for (; frame < 60 * 7; ++frame) {
        step();
        watch(frame + 1);
    }
    ASSERT_EQ(fired.size(), 3u);
    // Once at 0.6 s, then on each tick of the card's repeating 2.8 s timer.
    EXPECT_NEAR(fired[0], 36, 2);
    EXPECT_NEAR(fired[1], 168, 2);
    EXPECT_NEAR(fired[2], 336, 2);
    // Held busy across the next tick (8.4 s), the demo leaves the fighter alone.
    fighter.get()->set_busy(true);
    for (; frame < 60 * 10; ++frame) {
        step();
        watch(frame + 1);
    }
    EXPECT_EQ(fired.size(), 3u);
    fighter.get()->set_busy(false);
    ui().close_plate();
    step(2);
    EXPECT_EQ(fighter.get(), nullptr);
}

}  // namespace
}  // namespace town_test
