#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/scene3d/camera3d.hpp"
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

}  // namespace
}  // namespace discgolf_test
