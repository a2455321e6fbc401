// A three-round cup across scene reloads, the ceremony's sweep and calls, and a ghost spar's way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "game/battle/battle.hpp"
#include "engine/core/math.hpp"
#include "game/career/daily_schedule.hpp"
#include "tests/support/battle_fixture.hpp"

namespace {

using battle_test::BattleWorld;
using battle_test::STEP;
using vostrel::Battle;
using vostrel::Fighter;

// Drops the battle scene as a scene change would, and builds the next one on the same career.
Battle* reload(BattleWorld& world) {
    // On the first round there is no scene yet, so only the log is cleared and the first battle
    // built.
    if (world.battle != nullptr) {
        // remove_child hands back the owning pointer, so the old scene is destroyed on the next
        // line. The raw pointer is cleared as well, because it would otherwise dangle when start()
        // runs.
        engine::NodePtr gone = world.battle->parent()->remove_child(world.battle);
        gone.reset();
        world.battle = nullptr;
    }
    // Each round reads the log with first, last and count, so calls left from the round before
    // would be taken for this one's. The career is not touched and carries the cup across.
    world.log.calls.clear();
    return world.start();
}

TEST(BattleCup, ThreeRoundsAcrossReloadsEndWithOneCupBooking) {
    BattleWorld world;
    world.with_framing = true;
    world.adopt("golem");
    world.career.from_ranch = true;
    const engine::Array cards = vostrel::DailySchedule::battle_cards(vostrel::DailySchedule::date(2026, 9, 16), 0);
    world.career.enter_battle(cards.at(2).as_dictionary());
    ASSERT_TRUE(world.career.cup_active());
    // One foe per round, in order. A scene that forgot the career's round would meet the wrong
    // one.
    const char* foes[] = {"Marquis", "Wick", "Old Iron"};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Battle* battle = reload(world);
        EXPECT_EQ(battle->enemy()->monster_name(), foes[round]);
        ASSERT_TRUE(world.step_until([battle] { return battle->battle_started_; }, 20.0));
        const battle_test::Call* borrowed = world.log.first("set_borrowed");
        const battle_test::Call* returned = world.log.last("set_borrowed");
        ASSERT_NE(borrowed, nullptr);
        // The length of the sweep is read as the time from the first set_borrowed call to the
        // last, give or take two steps.
        EXPECT_NEAR(returned->time - borrowed->time, round == 0 ? 2.4 : 2.4, 2 * STEP);
        const std::string call = world.log.first("announcer_call")->args;
        if (round == 0) {
            // rfind with position 0 matches only at the start of the string, so this is a prefix
            // test and the rest of the call may vary.
            EXPECT_EQ(call.rfind("LIVE from the Coliseum \u2014 it's the Quimble's Plastic Classic! Four fighters enter", 0), 0u) << call;
            EXPECT_EQ(world.log.args_of("show_standings"), std::vector<std::string>{"0/3|4 entrants|0 marks"});
        } else {
            EXPECT_EQ(call.rfind("ROUND " + std::to_string(round + 1) + "! ", 0), 0u) << call;
            EXPECT_EQ(world.log.count("show_standings"), 0);
        }
        EXPECT_EQ(battle->event_subtitle(), "PRIZE CUP  \u00b7  ROUND " + std::to_string(round + 1) + " OF 3");
        // Taken before the bout ends, so that whatever the ending saves shows up as a difference.
        const int saves = world.career.saves;
        // The three endings are a win, a draw and a loss, so the player leaves the cup with one
        // win out of three.
        if (round == 0) battle->enemy()->take_damage(100000);
        else if (round == 1) battle->finish("DRAW", engine::Weak<Fighter>());
        else battle->player()->take_damage(100000);
        world.step(12.0);
        if (round < 2) {
            EXPECT_EQ(battle->reloads(), 1);
            // The first three characters hold the rounds played: "1/3" after the first bout and
            // "2/3" after the second.
            EXPECT_EQ(world.log.args_of("show_standings").back().substr(0, 3), std::to_string(round + 1) + "/3");
            EXPECT_EQ(world.career.saves, saves) << "nothing of the cup is saved before it ends";
            // The stored round counts from 0, so after the first bout it is 1, which the next
            // scene announces as round 2.
            EXPECT_EQ(world.career.cup.get("round").to_int(), round + 1);
            EXPECT_EQ(world.career.cup_wins(0), 1) << "a draw counts as a lost round";
        } else {
            EXPECT_EQ(world.log.count("show_cup_result"), 1);
            // The whole cup costs exactly one save, made when the last round is over.
            EXPECT_EQ(world.career.saves, saves + 1);
            EXPECT_FALSE(world.career.cup_active());
            EXPECT_EQ(battle->left_for(), "scenes/ranch");
            EXPECT_EQ(world.log.count("show_result_plate"), 0);
        }
    }
}

TEST(BattleCup, AChampionKnockedOutInTheLastBoutStandsRevivedOnThePodium) {
    BattleWorld world;
    world.adopt("golem");
    world.career.from_ranch = true;
    const engine::Array cards = vostrel::DailySchedule::battle_cards(vostrel::DailySchedule::date(2026, 9, 16), 0);
    world.career.enter_battle(cards.at(2).as_dictionary());
    ASSERT_TRUE(world.career.cup_active());
    // Two rounds won, and nobody else above one win: first place whatever the last round gives.
    world.career.cup.set("marks", engine::Dictionary{{"0-1", 0}, {"2-3", 2}, {"0-2", 0}, {"1-3", 3}});
    // In the marks each key is a pairing and its value the winner: entrant 0 has two wins,
    // entrants 2 and 3 one each. Losing the third round leaves the player on 2-1, and a rival can
    // at best draw level.
    world.career.cup.set("round", 2);
    world.career.cup_point_battle();
    const std::string cup_name = world.career.cup.get("card").as_dictionary().get("name").to_string();
    world.env.set("VOSTREL_NO_OPENING", "1");
    Battle* battle = world.start();
    world.step(STEP);
    Fighter* champ = battle->player();
    const int saves = world.career.saves;
    champ->take_damage(100000);
    // Checked here so that the later check for a champion who is no longer defeated proves a
    // revival, and not a hit that failed to land.
    ASSERT_TRUE(champ->is_defeated());
    world.step(12.0);
    EXPECT_EQ(world.log.args_of("show_cup_result"), std::vector<std::string>{"2-1|place 1|" + cup_name});
    EXPECT_EQ(world.log.args_of("spawn_victory_podium"), std::vector<std::string>{"e8c87a"});
    EXPECT_EQ(world.log.last("win_shot")->args, "Player|podium");
    EXPECT_FALSE(champ->is_defeated());
    EXPECT_TRUE(champ->is_visible());
    EXPECT_FALSE(battle->enemy()->is_visible());
    // A quarter turn to the negative side plus 0.16 radians, about -1.41 in all. The zero pitch
    // below shows that the champion no longer lies as a knockout might have left it.
    EXPECT_NEAR(champ->rotation().y, -engine::PI / 2.0 + 0.16, 1e-5);
    EXPECT_NEAR(champ->rotation().x, 0.0, 1e-6);
    // On the dais (its win may bounce it, but home is the dais top).
    EXPECT_NEAR(champ->home_position().y, 0.76, 1e-5);
    EXPECT_NEAR(champ->position().x, 0.0, 1e-5);
    EXPECT_GE(champ->position().y, 0.76 - 1e-5);
    std::string upper_name = cup_name;
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : upper_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<std::string> calls = world.log.args_of("announcer_call");
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "YOUR NEW CHAMPION!! " + champ->monster_name() + " CLAIMS THE " + upper_name + "!!|4.00|forced"),
              calls.end());
    EXPECT_EQ(world.career.saves, saves + 1);
    EXPECT_FALSE(world.career.cup_active());
    EXPECT_EQ(battle->left_for(), "scenes/ranch");
}

TEST(BattleCeremony, AnExhibitionSweepsOnePointSevenAndCountsIn) {
    BattleWorld world;
    world.with_framing = true;
    world.env.set("VOSTREL_ENEMY", "haunt");
    Battle* battle = world.start();
    battle->player()->set_monster_name("Pat");
    battle->enemy()->set_monster_name("Eve");
    ASSERT_TRUE(world.step_until([battle] { return battle->battle_started_; }, 20.0));
    EXPECT_EQ(battle->event_title(), "Exhibition Bout");
    EXPECT_EQ(battle->event_subtitle(), "EXHIBITION  \u00b7  1-ON-1");
    EXPECT_NEAR(world.log.last("set_borrowed")->time - world.log.first("set_borrowed")->time, 1.7, 2 * STEP);
    EXPECT_EQ(world.log.first("show_event_banner")->args, "STONE COLISEUM|Exhibition Bout|EXHIBITION  \u00b7  1-ON-1|1.95");
    const std::vector<std::string> announces = world.log.args_of("announce");
    ASSERT_EQ(announces.size(), 2u);
    EXPECT_EQ(announces[0], "READY|0.85");
    EXPECT_EQ(announces[1], "FIGHT!|0.65");
    EXPECT_NEAR(world.log.last("announce")->time - world.log.first("announce")->time, 1.15, 2 * STEP);
    EXPECT_NEAR(battle->player()->guts(), battle->player()->max_guts() * Fighter::START_GUTS, 1e-9);
}

TEST(BattleCeremony, TheSkipCutsTheSweepButKeepsReadyAndFight) {
    BattleWorld world;
    world.with_framing = true;
    world.env.set("VOSTREL_ENEMY", "haunt");
    Battle* battle = world.start();
    // A quarter of a second in, the 1.7 s sweep is still running, so the key press lands in the
    // middle of it.
    world.step(0.25);
    engine::InputEvent space = engine::InputEvent::key_event(engine::Key::SPACE, true);
    battle->unhandled_input(space);
    EXPECT_TRUE(battle->ceremony_skip);
    ASSERT_TRUE(world.step_until([battle] { return battle->battle_started_; }, 20.0));
    // The limit is 0.25 s before the key, 1.15 s from READY to FIGHT and 0.1 s of slack, 1.5 s in
    // all. The full sweep alone would take 1.7 s.
    EXPECT_LT(world.now(), 0.25 + 1.15 + 0.1);
    EXPECT_EQ(world.log.count("show_vs"), 0);
    EXPECT_EQ(world.log.count("announce"), 2);
}

TEST(BattleFinishPlate, AGhostSparShowsItsLinesAndGoesToTheMarket) {
    BattleWorld world;
    world.adopt("golem");
    world.career.from_ranch = true;
    // Set before the battle so that the last check can show the trip to the market uses it up.
    world.career.ghost_return_exchange = true;
    world.career.pending_battle = engine::Dictionary{{"kind", "exhibition"}, {"name", "Spar"}, {"species", "haunt"},
                                                     {"foe_name", "Ghost"}, {"ghost_spar", true}};
    world.env.set("VOSTREL_NO_OPENING", "1");
    Battle* battle = world.start();
    world.step(STEP);
    battle->enemy()->take_damage(100000);
    world.step(8.0);
    // An assertion, not an expectation, because the next check dereferences the logged call.
    ASSERT_EQ(world.log.count("show_result_plate"), 1);
    EXPECT_EQ(world.log.first("show_result_plate")->args,
              "VICTORY|Ghost Spar Complete -- no aging or fatigue|Returning to The Vuziz Iradoduv|2.80");
    EXPECT_EQ(battle->left_for(), "scenes/town");
    EXPECT_EQ(world.career.town_enter, "market");
    EXPECT_FALSE(world.career.ghost_return_exchange);
}

}  // namespace
