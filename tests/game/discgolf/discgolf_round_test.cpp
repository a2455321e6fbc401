#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/audio_player.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/ui/containers.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/ui_style.hpp"
#include "tests/game/discgolf/round_fixture.hpp"

namespace discgolf_test {
namespace {

using engine::Key;
using vostrel::Phase;

class ScriptedRound : public RoundTest {
protected:
    void SetUp() override {
        RoundTest::SetUp();
        const engine::Array events = state_->daily_disc_events(engine::Dictionary{{"year", 2026}, {"month", 9}, {"day", 16}});
        for (const engine::Variant& event : events)
            if (event.as_dictionary().get("id").to_string() == "disc_open") state_->pending_discgolf = event.as_dictionary();
    }
};

TEST_F(ScriptedRound, BooksExactlyTheCareersResult) {
    ASSERT_EQ(state_->pending_discgolf.get("name").to_string(), "Longday Open");
    ASSERT_EQ(state_->pending_discgolf.get("purse").to_int(), 260);
    const int64_t money = state_->money;
    const int64_t fame = state_->fame;
    state_->fatigue = 10;
    state_->spoil = 20;
    state_->form = 0;
    state_->strain = 3;
    state_->stress = 5;
    const int saves = state_->saves;

    open();
    EXPECT_EQ(lines_starting("[discgolf] no thrower model at assets/monsters/cairn.glb").size(), 1u);
    EXPECT_EQ(hud().strokes_line().text(), "STROKE 1      round 0 (-3)");
    EXPECT_EQ(hud().names_line().text(), "The Meadow  --  Longday Open");
    EXPECT_EQ(hud().distance_line().text(), "TO BASKET  26 m");
    EXPECT_EQ(hud().hole_line().text(), "HOLE 1   PAR 3");
    EXPECT_EQ(hud().disc_line().text(), "DISC  Meadowlark  MIDRANGE");
    EXPECT_EQ(hud().hint().text(), vostrel::HINT_AIMING);

    // Not in the bag: a flash, and the mid stays in hand.
    key(Key::NUM_1);
    key(Key::NUM_1, false);
    EXPECT_EQ(hud().flash_label().text(), "Not in the bag -- Quimble sells it");
    EXPECT_EQ(round().disc_id(), "mid");

    // Hole 1.
    space();
    step(40);
    space();
    EXPECT_EQ(round().phase(), Phase::THROWING);
    EXPECT_DOUBLE_EQ(round().meter(), 40.0 / 48.0);
    EXPECT_EQ(hud().strokes_line().text(), "STROKE 2      round 1 (-2)");
    step_until([this] { return round().phase() == Phase::AIMING; });
    throw_k(36);
    ASSERT_TRUE(until_phase(Phase::AIMING));
    EXPECT_EQ(round().hole(), 1);
    EXPECT_EQ(hud().strokes_line().text(), "STROKE 1      round 2 (-4)");

    // Hole 2.
    throw_k(43);
    throw_k(38);
    throw_k(30);
    ASSERT_TRUE(until_phase(Phase::AIMING));
    EXPECT_EQ(round().hole(), 2);
    EXPECT_EQ(round().total_strokes(), 5);

    // Hole 3: into the pond off the tee.
    space();
    step(32);
    space();
    ASSERT_TRUE(until_phase(Phase::WALKING));
    EXPECT_NEAR(round().flight().pos.x, 3.28, 0.01);
    EXPECT_NEAR(round().flight().pos.z, -83.58, 0.01);
    EXPECT_EQ(round().strokes(), 2);
    EXPECT_EQ(hud().flash_label().text(), "SPLASH  --  penalty stroke");
    EXPECT_NEAR(round().lie().x, 1.953, 0.0005);
    EXPECT_NEAR(round().lie().y, 0.171, 0.0005);
    EXPECT_NEAR(round().lie().z, -78.755, 0.0005);
    // The penalty shows from the walk on.
    EXPECT_EQ(hud().strokes_line().text(), "STROKE 2      round 6 (-4)");
    step(60);
    EXPECT_EQ(hud().strokes_line().text(), "STROKE 2      round 6 (-4)");
    ASSERT_TRUE(until_phase(Phase::AIMING));
    EXPECT_EQ(hud().strokes_line().text(), "STROKE 3      round 7 (-3)");

    // A turns the aim clockwise seen from above: 20 frames of 1.4 rad/s.
    const double aimed = round().aim();
    EXPECT_DOUBLE_EQ(aimed, round().toward_basket_yaw());
    key(Key::A);
    step(20);
    key(Key::A, false);
    EXPECT_NEAR(round().aim() - aimed, -0.467, 0.0005);
    throw_k(32);
    throw_k(36);
    space();
    step(36);
    space();

    // The last call, the scorecard 2.3 s later, the ranch 4.6 s after that.
    ASSERT_TRUE(step_until([this] { return !lines_starting("[discgolf] hole 3").empty(); }));
    const double called = tree_.game_time();
    ASSERT_TRUE(step_until([this] { return hud().scorecard() != nullptr; }));
    const double shown = tree_.game_time();
    EXPECT_NEAR(shown - called, 2.3, FRAME + 1e-9);
    EXPECT_EQ(round().phase(), Phase::DONE);
    // Booked before the scorecard shows.
    EXPECT_EQ(state_->money, money + 260);
    EXPECT_EQ(state_->saves, saves + 1);
    EXPECT_FALSE(transition_->is_busy());
    ASSERT_TRUE(step_until([this] { return transition_->is_busy(); }, 600));
    EXPECT_NEAR(tree_.game_time() - shown, 4.6, FRAME + 1e-9);

    const std::vector<std::string> want = {
        "[discgolf] landed 10.8 m from the basket",
        "[discgolf] hole 1: BIRDIE! (2 strokes, par 3)",
        "[discgolf] landed 11.7 m from the basket",
        "[discgolf] landed 0.4 m from the basket",
        "[discgolf] hole 2: PAR (3 strokes, par 3)",
        "[discgolf] landed 16.3 m from the basket",
        "[discgolf] landed 5.1 m from the basket",
        "[discgolf] hole 3: Bogey (5 strokes, par 4)",
        "[discgolf] result: 10 strokes, par 10",
        "[discgolf] 10 strokes on par 10: 260 G",
    };
    std::vector<std::string> got;
    for (const std::string& line : lines_starting("[discgolf] "))
        if (line.find("no thrower model") == std::string::npos) got.push_back(line);
    EXPECT_EQ(got, want);

    vostrel::DiscGolfHud& h = hud();
    EXPECT_EQ(h.scorecard_caption()->text(), "LONGDAY OPEN");
    EXPECT_EQ(h.scorecard_title()->text(), "SCORECARD");
    EXPECT_EQ(h.scorecard_verdict()->text(), "EVEN PAR");
    const std::vector<engine::Label*> words = h.scorecard_words();
    ASSERT_EQ(words.size(), 3u);
    const vostrel::StyleSheet& style = vostrel::ui_style();
    EXPECT_EQ(words[0]->text(), "birdie");
    EXPECT_EQ(words[0]->font_color, style.BRASS_BRIGHT);
    EXPECT_EQ(words[1]->text(), "par");
    EXPECT_EQ(words[1]->font_color, style.CREAM);
    EXPECT_EQ(words[2]->text(), "+1");
    EXPECT_EQ(words[2]->font_color, style.CREAM_DIM);

    EXPECT_EQ(state_->money, money + 260);
    EXPECT_EQ(state_->fame, fame + 3);
    EXPECT_EQ(state_->discgolf_wins, 1);
    EXPECT_DOUBLE_EQ(state_->fatigue, 15);
    EXPECT_DOUBLE_EQ(state_->spoil, 22);
    EXPECT_DOUBLE_EQ(state_->form, -4);
    EXPECT_DOUBLE_EQ(state_->strain, 0);
    EXPECT_DOUBLE_EQ(state_->stress, 0);
    EXPECT_TRUE(state_->pending_discgolf.empty());
    EXPECT_EQ(state_->saves, saves + 1);

    // Asked once: the ranch comes after the fade, and nothing asks again.
    step(120);
    EXPECT_EQ(ranch_made_, 1);
}


// The fixed inputs of the scripted round, each release `off` frames of 1/60 s early or late (the A hold
// with it), played at `per_sixtieth` frames for every 1/60 s, so that every hold lasts as long in time.
class ScriptedInputs : public ScriptedRound {
protected:
    void play_script(int per_sixtieth, int off) {
        frame_ = FRAME / per_sixtieth;
        open();
        const auto hole = [this, per_sixtieth, off](std::vector<int> ks, int hold_before = -1) {
            for (size_t i = 0; i < ks.size(); ++i) {
                if (static_cast<int>(i) == hold_before) {
                    key(Key::A);
                    step((20 + off) * per_sixtieth);
                    key(Key::A, false);
                }
                throw_k((ks[i] + off) * per_sixtieth);
            }
            ASSERT_TRUE(step_until([this] { return round().phase() == Phase::AIMING || round().phase() == Phase::DONE; }));
        };
        hole({40, 36});
        hole({43, 38, 30});
        hole({32, 32, 36, 36}, 1);
        ASSERT_TRUE(until_phase(Phase::DONE));
    }
    std::vector<int> strokes() const {
        std::vector<int> out;
        for (const vostrel::CardRow& row : round().card_rows()) out.push_back(row.strokes);
        return out;
    }
};

// The strokes do not hang on a frame: every release a frame early, or a frame late, and the A hold with
// it, still makes 2, 3 and 5.
class ScriptedRoundOffByAFrame : public ScriptedInputs, public ::testing::WithParamInterface<int> {};

TEST_P(ScriptedRoundOffByAFrame, KeepsItsStrokes) {
    play_script(1, GetParam());
    EXPECT_EQ(strokes(), (std::vector<int>{2, 3, 5}));
}

INSTANTIATE_TEST_SUITE_P(EarlyAndLate, ScriptedRoundOffByAFrame, ::testing::Values(-1, 1));

// The flight runs in fixed steps: drawn at 240 frames a second (a flight step every second frame), with the
// same holds in time, the round lands exactly where it lands at 60 and books the same strokes.
class ScriptedRoundAtAFrameRate : public ScriptedInputs, public ::testing::WithParamInterface<int> {};

TEST_P(ScriptedRoundAtAFrameRate, LandsWhereItLandsAtSixty) {
    play_script(GetParam(), 0);
    EXPECT_EQ(lines_starting("[discgolf] landed"),
              (std::vector<std::string>{"[discgolf] landed 10.8 m from the basket", "[discgolf] landed 11.7 m from the basket",
                                        "[discgolf] landed 0.4 m from the basket", "[discgolf] landed 16.3 m from the basket",
                                        "[discgolf] landed 5.1 m from the basket"}));
    EXPECT_EQ(round().splashes(), 1);
    EXPECT_EQ(strokes(), (std::vector<int>{2, 3, 5}));
}

INSTANTIATE_TEST_SUITE_P(FasterFrames, ScriptedRoundAtAFrameRate, ::testing::Values(4));

class Round : public RoundTest {
protected:
    void play_holes_1_and_2() {
        throw_k(40);
        throw_k(36);
        ASSERT_TRUE(until_phase(Phase::AIMING));
        throw_k(43);
        throw_k(38);
        throw_k(30);
        ASSERT_TRUE(until_phase(Phase::AIMING));
        ASSERT_EQ(round().hole(), 2);
    }
};

TEST_F(Round, PressesCountOnlyInTheirPhases) {
    open();
    state_->discs_owned = {engine::Variant("mid"), engine::Variant("putter"), engine::Variant("driver")};
    // Holding Space: the press starts the meter, the first auto-repeat releases it.
    key(Key::SPACE);
    EXPECT_EQ(round().phase(), Phase::METER);
    step(10);
    // Digits do nothing outside aiming.
    key(Key::NUM_1);
    EXPECT_EQ(round().disc_id(), "mid");
    key(Key::SPACE, true, true);
    EXPECT_EQ(round().phase(), Phase::THROWING);
    EXPECT_EQ(round().strokes(), 1);
    for (Phase phase : {Phase::THROWING, Phase::FLYING, Phase::WALKING}) {
        SCOPED_TRACE(static_cast<int>(phase));
        ASSERT_TRUE(until_phase(phase));
        space();
        key(Key::NUM_4);
        click({640, 400});
        router_.dispatch(engine::InputEvent::touch_event(0, true, {640, 400}));
        EXPECT_EQ(round().phase(), phase);
        EXPECT_EQ(round().strokes(), 1);
        EXPECT_EQ(round().disc_id(), "mid");
    }
    ASSERT_TRUE(until_phase(Phase::AIMING));
    // In aiming, an owned disc is taken.
    key(Key::NUM_1);
    EXPECT_EQ(round().disc_id(), "putter");
    EXPECT_EQ(hud().disc_line().text(), "DISC  Featherweight  PUTTER");
}

TEST_F(Round, AClickOnTheMeterBarIsNoThrowAndOneBesideItIs) {
    open();
    // A click on the corner plate counts.
    gui_.layout();
    click(hud().plate().global_rect().center());
    ASSERT_EQ(round().phase(), Phase::METER);
    step();
    gui_.layout();
    const engine::Rect2 bar = hud().meter_bar().global_rect();
    ASSERT_GT(bar.size.x, 100.0f);
    click(bar.center());
    EXPECT_EQ(round().phase(), Phase::METER);
    // On the page a tap is the left button: the bar takes one too.
    router_.dispatch(engine::InputEvent::touch_event(0, true, bar.center()));
    router_.dispatch(engine::InputEvent::touch_event(0, false, bar.center()));
    EXPECT_EQ(round().phase(), Phase::METER);
    // A tap is a press too.
    router_.dispatch(engine::InputEvent::touch_event(0, true, bar.position - engine::Vector2(0, 40)));
    EXPECT_EQ(round().phase(), Phase::THROWING);
}

TEST_F(Round, DTurnsTheAimLeftAndTheCameraFollows) {
    open();
    const double start = round().aim();
    const engine::Vector3 cam = round().camera()->position();
    key(Key::D);
    step(30);
    key(Key::D, false);
    EXPECT_NEAR(round().aim() - start, 0.7, 1e-9);
    EXPECT_LT(round().aim_dir().x, 0.0);  // facing -z, that is to the camera's left
    EXPECT_NE(round().camera()->position(), cam);
    key(Key::A);
    key(Key::D);
    step(10);  // both held cancel
    key(Key::D, false);
    EXPECT_NEAR(round().aim() - start, 0.7, 1e-9);
    step(30);
    key(Key::A, false);
    EXPECT_NEAR(round().aim(), start, 1e-9);
}

TEST_F(Round, TheCameraChasesDrivesOnlyAndTurnsToTheBasket) {
    open();
    space();
    step(40);
    space();
    ASSERT_TRUE(until_phase(Phase::FLYING));
    const engine::Vector3 at_release = round().camera()->position();
    step(20);  // within the chase's delay the camera stays where it was
    EXPECT_EQ(round().camera()->position(), at_release);
    step(30);
    EXPECT_NE(round().camera()->position(), at_release);
    ASSERT_TRUE(until_phase(Phase::AIMING));

    // The putt from 10.8 m: the camera stays at the lie view.
    step(90);  // the lie camera's move has ended
    space();
    step(36);
    space();
    ASSERT_TRUE(until_phase(Phase::FLYING));
    const engine::Vector3 putt_view = round().camera()->position();
    int flying = 0;
    while (round().phase() == Phase::FLYING && flying < 600) {
        EXPECT_EQ(round().camera()->position(), putt_view);
        step();
        ++flying;
    }
    ASSERT_EQ(round().phase(), Phase::WALKING);
    // Holed: the camera moves to the basket view and the chains ring.
    step(40);
    const engine::Vector3 basket_cam = round().camera()->position();
    EXPECT_NE(basket_cam, putt_view);
    EXPECT_GE(basket_cam.y, vostrel::Course::h(basket_cam.x, basket_cam.z) + 1.4 - 1e-4);
    ASSERT_NE(round().chain_player(), nullptr);
    EXPECT_FLOAT_EQ(round().chain_player()->playback.volume_db, -6.0f);
    // The holed disc rests 2.5 above the basket's foot.
    const engine::Vector3 in_basket = round().flying_disc()->position();
    const glm::dvec3 b = vostrel::Course::basket_ground(0);
    EXPECT_NEAR(in_basket.y, b.y + 2.5, 1e-4);
    EXPECT_NEAR(in_basket.x, b.x, 1e-4);
}

TEST_F(Round, ASplashOnTheSecondThrowDropsTowardTheTee) {
    open();
    play_holes_1_and_2();
    const glm::dvec3 tee = round().lie();
    throw_k(10);  // short of the pond
    const glm::dvec3 first = round().lie();
    ASSERT_GT(std::hypot(first.x - tee.x, first.z - tee.z), 1.0);
    ASSERT_EQ(round().splashes(), 0);
    space();
    step(18);
    space();
    ASSERT_TRUE(until_phase(Phase::WALKING));
    ASSERT_EQ(round().splashes(), 1) << "the second throw should find the pond";
    EXPECT_EQ(round().prev_lie(), tee);
    // The drop lies on the line from the splash toward the tee, just clear of the bank.
    const glm::dvec3 splash = round().flight().pos;
    const glm::dvec3 drop = round().lie();
    const glm::dvec3 to_tee = glm::normalize(glm::dvec3(tee.x - splash.x, 0, tee.z - splash.z));
    const glm::dvec3 moved(drop.x - splash.x, 0, drop.z - splash.z);
    EXPECT_NEAR(glm::length(glm::cross(to_tee, moved)), 0.0, 1e-9);
    EXPECT_GT(glm::dot(to_tee, moved), 0.0);
    EXPECT_GE(vostrel::Course::pond_e(drop.x, drop.z), vostrel::DROP_MARGIN);
}

TEST_F(Round, ACasualRoundWithoutAnEvent) {
    open();
    EXPECT_EQ(hud().names_line().text(), "The Meadow  --  Casual Round");
    EXPECT_TRUE(round().card().empty());
}

TEST_F(Round, AutomaticPlayRunsAWholeRound) {
    env_.set("VOSTREL_DG_AUTO", "1");
    const int saves = state_->saves;
    open();
    ASSERT_TRUE(round().is_auto());
    const std::vector<std::string> cams = lines_starting("[dgcam]");
    ASSERT_EQ(cams.size(), 1u);
    EXPECT_EQ(cams[0], "[dgcam] lie=(0.00, 0.70, 0.00) cam=(-1.90, 3.50, 7.20) room=31.85 sight=24.60");
    // The first throw starts 1.5 s into aiming.
    step(88);
    EXPECT_EQ(round().phase(), Phase::AIMING);
    step(2);
    EXPECT_EQ(round().phase(), Phase::METER);
    ASSERT_TRUE(until_phase(Phase::DONE, 60 * 600));
    EXPECT_LT(tree_.game_time(), 600.0);
    EXPECT_EQ(lines_starting("[discgolf] result:").size(), 1u);
    const size_t rests = lines_starting("[discgolf] landed").size();
    EXPECT_EQ(lines_starting("[dgcam]").size(), 3 + rests + static_cast<size_t>(round().splashes()));
    // Presses in DONE do nothing, and the career heard the round once.
    space();
    EXPECT_EQ(round().phase(), Phase::DONE);
    step(60 * 6);
    int booked = 0;
    for (const std::string& line : lines_)
        if (line.find(" strokes on par ") != std::string::npos) ++booked;
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(state_->saves, saves + 1);
}

TEST_F(Round, ACaptureThatCannotBeWrittenQuitsWithAnError) {
    env_.set("VOSTREL_SHOT", dir_ + "/shot.png");
    env_.set("VOSTREL_SHOT_TIME", "soon");  // not a number: the default 1.5 s
    open();
    step(88);
    EXPECT_FALSE(tree_.is_quit_requested());
    step(2);
    ASSERT_TRUE(tree_.is_quit_requested());
    EXPECT_EQ(tree_.exit_code(), 1);
    EXPECT_EQ(lines_starting("[discgolf] nothing was drawn to capture for " + dir_ + "/shot.png").size(), 1u);
}

TEST_F(Round, AFrameSequenceWinsOverTheShotAndHoldsItsFloor) {
    env_.set("VOSTREL_SHOT", dir_ + "/shot.png");
    env_.set("VOSTREL_CLIP", dir_ + "/clip");
    env_.set("VOSTREL_CLIP_DT", "0.01");  // below the floor: 0.05
    open();
    step(62);
    EXPECT_FALSE(tree_.is_quit_requested());
    step(2);
    ASSERT_TRUE(tree_.is_quit_requested());
    EXPECT_EQ(tree_.exit_code(), 1);
    EXPECT_EQ(lines_starting("[discgolf] nothing was drawn to capture for " + dir_ + "/clip_00.png").size(), 1u);
}

}  // namespace
}  // namespace discgolf_test
