// GameState's battles: the board it offers, the profiles it hands the fighters, entering cards, cup rounds
// and their booking, single fights, move counts, disc golf rounds and the species unlocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/config_file.hpp"
#include "engine/core/math.hpp"
#include "game/career/battle_profile.hpp"
#include "game/career/cup.hpp"
#include "game/career/daily_schedule.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

using career_test::CareerTest;
using career_test::TestGameState;
using engine::Array;
using engine::Dictionary;
using engine::ScopedRng;
using engine::ScriptedRng;
using engine::Variant;
using vostrel::DailySchedule;

namespace {

// Every test starts from the same career: a mortal golem named Biscuit with a White Belt, on 16
// September 2026. The date decides what the board offers, so the expected foes, prizes and rewards
// below hold for that day unless a test asks for another.
class BattlesTest : public CareerTest {
protected:
    // The date is set after the base SetUp, so this is the one that stays, and before the adoption
    // and sync_clock, so the career starts level with the clock. The save counter is cleared last
    // to leave setup saves out.
    void SetUp() override {
        CareerTest::SetUp();
        clock_.set_date(2026, 9, 16);
        owned_ = adopted("golem");
        gs = owned_.get();
        gs->nickname = "Biscuit";
        gs->immortal_kind = "";  // a mortal, so that no caveat or lifespan rule surprises a test
        gs->sync_clock();
        gs->saves = 0;
    }

    // Slot 0 is an exhibition, slot 1 a single prize fight and slot 2 the showcase cup; slot 3 is
    // used with the 30th, when the official belt cup is offered. The board also depends on the
    // current belt, so set rank before asking for a card.
    Dictionary board_card(size_t slot, int64_t day = 16) {
        const Array cards = gs->daily_battle_cards(DailySchedule::date(2026, 9, day));
        return cards.at(slot).as_dictionary();
    }

    // Three rounds, each decided for the player as asked; the other pairs by the scripted draws.
    void play_cup(const std::vector<bool>& player_wins, ScriptedRng& rng) {
        // The script is in force just for this call. Each round takes one draw, for the pair
        // without the player, so the script needs as many numbers as player_wins has entries.
        ScopedRng scoped(rng);
        for (size_t round = 0; round < player_wins.size(); ++round) {
            // The order matters: the round is booked first, then cup_point_battle points the
            // pending battle at the next foe. Fewer than three entries leave the cup unfinished.
            gs->cup_round_done(player_wins[round]);
            gs->cup_point_battle();
        }
    }

    // Needs at least one provenance entry, since back() on an empty array has nothing to return.
    const Dictionary& last_provenance() const { return gs->provenance.back().as_dictionary(); }

    // Reads the save file itself, so it shows what reached the disk and not what the career holds
    // in memory.
    int64_t saved_money() const {
        engine::ConfigFile file;
        EXPECT_EQ(file.load(save_path_), engine::ConfigStatus::OK);
        return file.get("ranch", "money").to_int();
    }

    // Owns the career; gs is a plain pointer to the same object and is valid as long as this holds
    // it.
    std::unique_ptr<TestGameState> owned_;
    TestGameState* gs = nullptr;
};

// Counts instead of stopping at the first match, so a trophy listed twice fails the test and also
// returns false.
bool has_trophy(const TestGameState& career, const std::string& name) {
    int count = 0;
    for (const Variant& t : career.trophies)
        if (t == Variant(name)) ++count;
    EXPECT_LE(count, 1) << name << " listed twice";
    return count == 1;
}

}  // namespace

// ---- board and belts ----

TEST_F(BattlesTest, BoardFollowsTheDateAndTheBeltOnly) {
    const Array board = gs->daily_battle_cards();
    // The second argument is the belt, 0 for White.
    EXPECT_EQ(board, DailySchedule::battle_cards(DailySchedule::date(2026, 9, 16), 0));
    EXPECT_EQ(gs->daily_battle_cards(Dictionary{}), board) << "an empty date means today";
    EXPECT_EQ(gs->daily_disc_events(), DailySchedule::disc_events(DailySchedule::date(2026, 9, 16), 0));

    // Moving the career calendar must not change the daily board, which goes by the real date. The
    // week functions further down do follow the career's year, month and week.
    gs->year = 1999;
    gs->month = 2;
    gs->week = 4;
    EXPECT_EQ(gs->daily_battle_cards(), board);
    gs->rank = 3;
    EXPECT_EQ(gs->daily_battle_cards(), DailySchedule::battle_cards(DailySchedule::date(2026, 9, 16), 3));
    // The purse grows with the belt: at rank 3 the second event pays 260 + 360 = 620.
    EXPECT_EQ(gs->daily_disc_events().at(1).as_dictionary().get("purse"), Variant(260 + 360));

    // Week 4 of a month is the tournament week and week 3 is not.
    EXPECT_TRUE(gs->tournament_week());
    EXPECT_EQ(gs->battle_cards(), DailySchedule::week_battle_cards(1999, 2, 4, 3));
    EXPECT_EQ(gs->disc_events_for(1999, 2, 2), DailySchedule::week_disc_events(1999, 2, 2, 3));
    gs->week = 3;
    EXPECT_FALSE(gs->tournament_week());
}

TEST_F(BattlesTest, BeltLabelsAndColours) {
    EXPECT_EQ(gs->belt_label(), "White Belt");
    EXPECT_EQ(gs->rank_label(), "White Belt");
    EXPECT_EQ(gs->belt_label(1), "Yellow Belt");
    EXPECT_EQ(gs->belt_label(9), "Black Belt");
    EXPECT_EQ(gs->belt_color(), "e8e3d7");
    gs->rank = 3;
    EXPECT_EQ(gs->belt_label(), "Blue Belt");
    // An explicit 0 has to mean White Belt even while the career holds the Blue one; it must not
    // be taken for a missing argument.
    EXPECT_EQ(gs->belt_label(0), "White Belt");
    EXPECT_EQ(gs->belt_color(), "649cde");
}

// ---- profiles ----

TEST_F(BattlesTest, BattleProfileLaysPerkThenCaveat) {
    gs->stats = Dictionary{{"life", 400.0},  {"power", 300.0},   {"skill", 200.0},
                           {"speed", 250.0}, {"defense", 220.0}, {"smart", 150.0}};
    gs->fatigue = 30;
    gs->form = 12;
    gs->fame = 20;
    // The baseline: with no perk, treat or caveat in force, the career's profile is the plain one
    // made from its own fields. Everything below is measured against it.
    const Dictionary plain = vostrel::profile_from_stats(gs->stats, 30, 12, 20, gs->specials,
                                                         gs->learned_moves, gs->move_uses, gs->finish);
    EXPECT_EQ(gs->battle_profile(), plain);
    // These status numbers are read from the plain values. They agree with battle_profile here,
    // but part from it as soon as a perk or caveat applies.
    EXPECT_EQ(gs->battle_hp(), plain.get("hp").to_real());
    EXPECT_EQ(gs->battle_damage_scale(), plain.get("damage").to_real());
    EXPECT_EQ(gs->battle_guard_scale(), plain.get("guard").to_real());
    EXPECT_EQ(gs->battle_hit_bonus(), plain.get("hit").to_real());
    EXPECT_EQ(gs->battle_guts_rate(), plain.get("guts").to_real());

    // Apple soda served this week: guts x 1.08, then the pale echo's 0.88 and its rounded 0.85 life.
    gs->drink_perk =
        Dictionary{{"id", "apple_soda"}, {"owner", gs->individual_id}, {"week", gs->week_index()}};
    gs->immortal_kind = "pale_echo";
    const Dictionary echo = gs->battle_profile();
    // Both factors act on the same number, 1.08 * 0.88 = 0.9504, so the caveat is taken from the
    // value the drink already raised.
    EXPECT_DOUBLE_EQ(echo.get("guts").to_real(), plain.get("guts").to_real() * 1.08 * 0.88);
    // Health stays a whole number after the caveat, so the product is rounded, with halves going
    // away from zero.
    EXPECT_EQ(echo.get("hp"),
              Variant(static_cast<double>(engine::round_half_away(plain.get("hp").to_real() * 0.85))));
    EXPECT_EQ(echo.get("damage"), plain.get("damage"));
    EXPECT_EQ(gs->battle_guts_rate(), plain.get("guts").to_real())
        << "the status numbers skip perk and caveat";

    // Taking the drink away first leaves the vow as the sole possible change to the profile.
    gs->drink_perk = {};
    gs->immortal_kind = "clockwork_vow";
    // One point below the limit, then the limit itself, so a comparison that excludes 75 would be
    // caught.
    gs->stress = 74;
    EXPECT_EQ(gs->battle_profile(), plain) << "the vow only bites from stress 75";
    gs->stress = 75;
    const Dictionary vow = gs->battle_profile();
    EXPECT_EQ(vow.get("hp"),
              Variant(static_cast<double>(engine::round_half_away(plain.get("hp").to_real() * 0.82))));
    EXPECT_DOUBLE_EQ(vow.get("damage").to_real(), plain.get("damage").to_real() * 0.8);
    EXPECT_DOUBLE_EQ(vow.get("guts").to_real(), plain.get("guts").to_real() * 0.82);

    // Stress is still 75 here, so this also shows that the stress rule belongs to the vow and not
    // to immortals in general.
    gs->immortal_kind = "hollow_ember";
    EXPECT_EQ(gs->battle_profile(), plain);

    // The month's house treat in force this week: guts x 1.05, and still not in the status numbers.
    gs->house_treat =
        Dictionary{{"owner", gs->individual_id}, {"month", gs->house_month()}, {"week", gs->week_index()}};
    // If the treat were not in force, the next check would fail for a reason unrelated to the
    // profile, so the test stops here instead.
    ASSERT_TRUE(gs->house_cheer_active());
    EXPECT_DOUBLE_EQ(gs->battle_profile().get("guts").to_real(), plain.get("guts").to_real() * 1.05);
    EXPECT_EQ(gs->battle_guts_rate(), plain.get("guts").to_real());
    gs->house_treat = {};
    EXPECT_EQ(gs->foe_profile(board_card(2)), vostrel::foe_profile(board_card(2)));
}

// ---- cups ----

TEST_F(BattlesTest, ShowcaseCupFromBoardToBooking) {
    const Array board = gs->daily_battle_cards();
    ASSERT_EQ(board.size(), 3u);
    const Dictionary card = board.at(2).as_dictionary();
    // Rewards are checked as differences from these values, so the test does not depend on what a
    // new career starts with.
    const int64_t money = gs->money;
    const int64_t fame = gs->fame;
    const double fatigue = gs->fatigue;

    gs->enter_battle(card);
    ASSERT_TRUE(gs->cup_active());
    // The player is entrant 0, under the monster's nickname. The three foes follow, and the player
    // meets them in that order, one a round.
    const Array& entrants = gs->cup.find("entrants")->as_array();
    EXPECT_EQ(entrants.at(0).as_dictionary(), (Dictionary{{"name", "Biscuit"}, {"species", "golem"}}));
    EXPECT_EQ(entrants.at(1).as_dictionary().get("name"), Variant("Marquis"));
    EXPECT_EQ(entrants.at(2).as_dictionary().get("name"), Variant("Wick"));
    EXPECT_EQ(entrants.at(3).as_dictionary().get("name"), Variant("Old Iron"));
    EXPECT_EQ(gs->pending_battle.get("foe_name"), Variant("Marquis"));
    EXPECT_EQ(gs->pending_battle.get("cup_round"), Variant(0));

    // One draw for each round settles the fight between the two entrants the player is not facing.
    // The check after the loop proves that all three were used.
    ScriptedRng rng({0.1, 0.1, 0.1});
    {
        ScopedRng scoped(rng);
        const char* next[] = {"Wick", "Old Iron"};
        for (int round = 0; round < 3; ++round) {
            gs->cup_round_done(true);
            if (round < 2) {
                // Not called after the third round, since there is no fourth foe to point at.
                gs->cup_point_battle();
                EXPECT_EQ(gs->pending_battle.get("foe_name"), Variant(next[round]));
            }
        }
    }
    rng.expect_exhausted();
    // Rounds are not saved one by one; cup_finish books the result and writes it in a single save.
    EXPECT_EQ(gs->saves, 0) << "cup rounds wait in memory";
    EXPECT_EQ(gs->cup_wins(0), 3);
    EXPECT_EQ(gs->cup_placement(), 1);

    // An empty script states that booking a cup takes no random draw, so its mail is certain and
    // not a matter of chance.
    ScriptedRng none({});
    ScopedRng scoped(none);
    gs->cup_finish();
    EXPECT_EQ(gs->saves, 1);
    EXPECT_FALSE(gs->cup_active());
    EXPECT_TRUE(gs->pending_battle.empty());
    EXPECT_EQ(gs->money, money + 280);
    // The prize disc is added behind the disc the career already owned.
    EXPECT_EQ(gs->discs_owned, (Array{Variant("mid"), Variant("driver")}));
    EXPECT_TRUE(has_trophy(*gs, "Quimble's Plastic Classic"));
    EXPECT_EQ(last_provenance().get("event"), Variant("CUP_WIN"));
    EXPECT_EQ(last_provenance().get("note"), Variant("Won Quimble's Plastic Classic"));
    // Three won rounds count as one won battle, and the fatigue of 16 below is likewise for the
    // cup as a whole.
    EXPECT_EQ(gs->battles_won, 1);
    EXPECT_EQ(gs->fame, fame + 8);
    EXPECT_TRUE(gs->pending_mail);
    EXPECT_TRUE(gs->board_card_won(card));
    // A win marks its own card and leaves the other cards of the same day open.
    EXPECT_FALSE(gs->board_card_won(board.at(0).as_dictionary()));
    EXPECT_DOUBLE_EQ(gs->fatigue, fatigue + 16);
    EXPECT_EQ(gs->rank, 0);
    // Read back from disk, so the gold is known to be in the save that cup_finish made.
    EXPECT_EQ(saved_money(), money + 280);
}

TEST_F(BattlesTest, WonOfficialCupPromotes) {
    gs->rank = 4;
    gs->story_flags.set("best_belt", 4);
    // Fetched after rank is set to 4, because the official cup on offer is the one for the next
    // belt.
    const Dictionary card = board_card(3, 30);
    ASSERT_EQ(card.get("name"), Variant("Black Belt Cup"));
    // The second pass wins the same cup again from the same belt. The trophy must not be listed
    // twice and the best belt must stay at 5.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        gs->rank = 4;
        gs->pending_mail = false;
        gs->saves = 0;
        const double fatigue = gs->fatigue;
        gs->enter_battle(card);
        ScriptedRng rng({0.9, 0.9, 0.9});
        play_cup({true, true, true}, rng);
        gs->cup_finish();
        EXPECT_EQ(gs->rank, 5);
        EXPECT_EQ(gs->pending_promotion, "Black Belt");
        EXPECT_EQ(gs->rank_wins, 0);
        EXPECT_TRUE(has_trophy(*gs, "Black Belt Cup"));
        EXPECT_EQ(last_provenance().get("event"), Variant("CUP_WIN"));
        // A cup that promotes leaves one entry with both facts in its note, not a separate one for
        // the promotion.
        EXPECT_EQ(last_provenance().get("note"), Variant("Won Black Belt Cup \u00b7 Earned Black Belt"));
        EXPECT_TRUE(gs->pending_mail);
        // Official wins are remembered by month, not by day, under the key belt and the year and
        // month.
        EXPECT_TRUE(gs->board_won.has("belt|2026-09"));
        EXPECT_EQ(gs->story_flags.get("best_belt"), Variant(5));
        // The second pass starts from the fatigue the first one left, so the expected value allows
        // for the cap at 100.
        EXPECT_DOUBLE_EQ(gs->fatigue, std::min(100.0, fatigue + 16));
        EXPECT_EQ(gs->saves, 1);
    }
    EXPECT_EQ(board_card(3, 30).get("kind"), Variant("prize")) << "a Black Belt is offered no official cup";
}

TEST_F(BattlesTest, LostCupAddsOnlyFatigue) {
    const Dictionary card = board_card(2);
    gs->enter_battle(card);
    // Marquis beats the player, then Old Iron and Wick each win once more: the player ends fourth or third.
    ScriptedRng rng({0.9, 0.9, 0.9});
    play_cup({false, false, true}, rng);
    // Makes sure the cup was really lost; one win out of three rounds must not be enough for first
    // place, or the checks below would test the wrong path.
    ASSERT_GT(gs->cup_placement(), 1);
    // Collects everything that must stay as it is in one value, so one comparison covers all five.
    // Fatigue is kept apart because it does change.
    const Dictionary before = Dictionary{{"money", gs->money},
                                         {"won", gs->battles_won},
                                         {"lost", gs->battles_lost},
                                         {"stress", gs->stress},
                                         {"fame", gs->fame}};
    const double fatigue = gs->fatigue;
    gs->cup_finish();
    EXPECT_EQ((Dictionary{{"money", gs->money},
                          {"won", gs->battles_won},
                          {"lost", gs->battles_lost},
                          {"stress", gs->stress},
                          {"fame", gs->fame}}),
              before);
    EXPECT_DOUBLE_EQ(gs->fatigue, fatigue + 16);
    EXPECT_TRUE(gs->trophies.empty());
    EXPECT_FALSE(gs->pending_mail);
    EXPECT_TRUE(gs->board_won.empty());
    EXPECT_EQ(gs->saves, 1);
}

// A cup can be booked once all three rounds are done. Earlier calls do nothing and keep the cup,
// so no progress is lost.
TEST_F(BattlesTest, CupFinishWaitsForTheThirdRound) {
    gs->enter_battle(board_card(2));
    ScriptedRng rng({0.9, 0.9});
    play_cup({true, true}, rng);
    gs->cup_finish();
    EXPECT_TRUE(gs->cup_active());
    EXPECT_EQ(gs->saves, 0);
    // With no cup open, both finishing and reporting a round must do nothing and must not save.
    gs->cup = {};
    gs->cup_finish();
    gs->cup_round_done(true);
    EXPECT_EQ(gs->saves, 0);
}

// Wins the showcase cup four times to follow its reward: a new disc, an owned disc turned into
// gold, a whetstone for the stock, and a whetstone when the stock is full.
TEST_F(BattlesTest, CupRewards) {
    struct Case {
        const char* what;
        int64_t day;
        bool own_driver;
        int64_t whetstones;
        int64_t gold;
        int64_t whetstones_after;
    };
    // The 16th offers the driver, the 17th (an odd seed) the whetstone.
    const Case cases[] = {
        {"new disc", 16, false, 0, 280, 0},
        {"owned disc pays its price", 16, true, 0, 280 + 480, 0},
        {"whetstone", 17, false, 0, 280, 1},
        {"whetstone at the cap", 17, false, 999, 280, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Discs and stock are set anew in each pass because all cases share one career and would
        // otherwise inherit the last reward.
        gs->discs_owned = c.own_driver ? Array{Variant("mid"), Variant("driver")} : Array{Variant("mid")};
        gs->item_stock = Dictionary{{"mint", 2}, {"junk", 5}};
        if (c.whetstones > 0) gs->item_stock.set("champion_whetstone", c.whetstones);
        const int64_t money = gs->money;
        gs->enter_battle(board_card(2, c.day));
        ScriptedRng rng({0.9, 0.9, 0.9});
        play_cup({true, true, true}, rng);
        gs->cup_finish();
        // Owning the driver already adds its price to the prize: 280 + 480 = 760.
        EXPECT_EQ(gs->money, money + c.gold);
        // On the 16th the career ends with two discs either way, because an owned driver is paid
        // out and not added a second time.
        EXPECT_EQ(gs->discs_owned.size(), c.day == 16 ? 2u : 1u);
        if (c.whetstones_after > 0) {
            // The comparison covers the whole stock: storing the whetstone also drops the unknown
            // junk entry, and a stock of 999 stays at 999.
            EXPECT_EQ(gs->item_stock, (Dictionary{{"mint", 2}, {"champion_whetstone", c.whetstones_after}}));
        } else {
            EXPECT_EQ(gs->item_stock.get("mint"), Variant(2));
        }
    }
}

TEST_F(BattlesTest, TournamentRewardText) {
    struct Case {
        Dictionary card;
        std::string text;
    };
    // A disc comes before an item when a card names both. An unknown disc or a card without a
    // reward gives an empty text, not an error.
    const Case cases[] = {
        {Dictionary{{"reward_disc", "driver"}}, "Hawkscream disc (owned: +480G)"},
        {Dictionary{{"reward_disc", "putter"}}, "Featherweight disc (owned: +220G)"},
        {Dictionary{{"reward_disc", "fairway"}, {"reward_item", "champion_whetstone"}},
         "Kestrel disc (owned: +360G)"},
        {Dictionary{{"reward_item", "champion_whetstone"}},
         "Champion's Whetstone: stored in Items; give for Power +8"},
        {Dictionary{{"reward_disc", "frisbee"}}, ""},
        {Dictionary{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TestGameState::tournament_reward_text(c.card), c.text);
    }
}

TEST_F(BattlesTest, EnteringCards) {
    // Entering replaces whatever was pending, so the warm-up must take the place of the cup
    // entered just before it.
    const Dictionary warm_up = board_card(0);
    gs->enter_battle(board_card(2));
    gs->enter_battle(warm_up);
    EXPECT_EQ(gs->pending_battle, warm_up);
    EXPECT_FALSE(gs->cup_active()) << "an exhibition clears the old cup and opens none";

    // A card without a seed draws its entrants from the career week: the same week, the same cup.
    Dictionary unseeded{{"kind", "prize"},   {"name", "Backyard Cup"},
                        {"species", "hare"}, {"foe_name", "Thumper"},
                        {"tier", 1.0},       {"prize", 100}};
    // The fallback seed is year * 1000 + month * 10 + week; year 1, month 2, week 3 would give
    // 1023. Leaving and entering again in the same week therefore cannot bring other entrants.
    gs->enter_battle(unseeded);
    const Dictionary first = gs->cup;
    gs->enter_battle(unseeded);
    EXPECT_EQ(gs->cup, first);
    EXPECT_EQ(first,
              vostrel::new_cup(unseeded, gs->year * 1000 + gs->month * 10 + gs->week, 0, "Biscuit", "golem"));
    // Entering a card changes memory alone; the first save comes with a result.
    EXPECT_EQ(gs->saves, 0);
}

// While the shown monster is a pasture view there is no active one to fight, so entering,
// finishing and counting moves must all be refused.
TEST_F(BattlesTest, PastureViewBooksNoFight) {
    gs->battles_won = 1;
    gs->move_to_pasture();
    // The move to pasture saved, so the counter is cleared to watch the refused calls alone.
    gs->saves = 0;
    const Dictionary card = board_card(0);
    gs->enter_battle(card);
    EXPECT_TRUE(gs->pending_battle.empty());
    // Set by hand because enter_battle has just refused the card, and battle_finished needs a
    // pending one to show that it leaves it alone.
    gs->pending_battle = card;
    ScriptedRng none({});
    ScopedRng scoped(none);
    gs->battle_finished(true);
    EXPECT_EQ(gs->pending_battle, card) << "the card waits for the monster";
    EXPECT_EQ(gs->battles_won, 1);
    gs->record_move_use("jab");
    EXPECT_TRUE(gs->move_uses.empty());
    EXPECT_EQ(gs->saves, 0);
}

// ---- single fights ----

TEST_F(BattlesTest, OnlineWinsPayByTheMonstersWins) {
    // Each win takes one draw for the mail; 0.9 is too high to send any.
    ScriptedRng rng({0.9, 0.9, 0.9, 0.9, 0.9});
    ScopedRng scoped(rng);
    // With no card pending, a win pays 300 plus 100 for each earlier win, up to 600: the fourth
    // win pays 600, and the fifth would pay 700 but stays at 600.
    const int64_t pays[] = {300, 400, 500, 600, 600};
    for (int64_t pay : pays) {
        SCOPED_TRACE(pay);
        const int64_t money = gs->money;
        gs->saves = 0;
        gs->battle_finished(true);
        EXPECT_EQ(gs->money, money + pay);
        EXPECT_EQ(gs->saves, 1);
    }
    rng.expect_exhausted();
    // Wins without a card add nothing to the count of wins at the current belt.
    EXPECT_EQ(gs->rank_wins, 0);
    EXPECT_FALSE(gs->pending_mail);
}

TEST_F(BattlesTest, OnlinePayCountsExhibitionWinsToo) {
    // Two earlier wins of whatever kind raise the pay to 300 + 2 * 100 = 500.
    gs->battles_won = 2;
    const int64_t money = gs->money;
    ScriptedRng rng({0.1});
    ScopedRng scoped(rng);
    gs->battle_finished(true);
    EXPECT_EQ(gs->money, money + 500);
    EXPECT_TRUE(gs->pending_mail) << "0.1 is below the mail chance";
}

// A won prize card pays its printed prize and may bring mail. Mail comes when the draw is below
// 0.35, so 0.3499 sends it and 0.35 itself does not.
TEST_F(BattlesTest, CardWinsPayThePrize) {
    struct Case {
        double draw;
        bool mail;
    };
    const Case cases[] = {{0.3499, true}, {0.35, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // Cleared for each pass, or the mail of the first case would still be waiting in the
        // second.
        gs->pending_mail = false;
        const Dictionary card = board_card(1);
        const int64_t money = gs->money;
        const int64_t rank_wins = gs->rank_wins;
        const int64_t fame = gs->fame;
        const double stress = gs->stress;
        gs->enter_battle(card);
        // The script lives inside the loop body, so each case draws from its own single number.
        ScriptedRng rng({c.draw});
        ScopedRng scoped(rng);
        gs->battle_finished(true);
        EXPECT_EQ(gs->money, money + 216);
        EXPECT_EQ(gs->rank_wins, rank_wins + 1);
        EXPECT_EQ(gs->fame, fame + 2);
        EXPECT_DOUBLE_EQ(gs->stress, stress + 5);
        EXPECT_EQ(gs->pending_mail, c.mail);
        EXPECT_TRUE(gs->board_card_won(card));
        EXPECT_TRUE(gs->pending_battle.empty());
    }
}

// The same official card won as a single fight still promotes, but is booked differently from a
// cup: fame rises by 6 instead of 8, and the entry is PROMOTED instead of CUP_WIN.
TEST_F(BattlesTest, OfficialCardOutsideACupPromotes) {
    const Dictionary card = board_card(3, 30);
    gs->pending_battle = card;  // a developer hook books it without the cup
    const int64_t fame = gs->fame;
    ScriptedRng none({});
    ScopedRng scoped(none);
    gs->battle_finished(true);
    EXPECT_EQ(gs->rank, 1);
    EXPECT_EQ(gs->pending_promotion, "Yellow Belt");
    EXPECT_EQ(gs->fame, fame + 6);
    EXPECT_TRUE(gs->pending_mail) << "an official win sends mail without a draw";
    EXPECT_TRUE(has_trophy(*gs, "Yellow Belt Cup"));
    EXPECT_EQ(last_provenance().get("event"), Variant("PROMOTED"));
    EXPECT_EQ(last_provenance().get("note"), Variant("Earned Yellow Belt (Yellow Belt Cup)"));
    EXPECT_TRUE(gs->board_won.has("belt|2026-09"));
    // The starting 500 gold plus the card's prize of 400.
    EXPECT_EQ(gs->money, 500 + 400);
}

// A knock-out costs 14 strain, any other ending 6. A missing ko_loss counts as false, so a caller
// that passes no data gets the milder result.
TEST_F(BattlesTest, LossesStrainByHowTheyEnd) {
    struct Case {
        const char* what;
        Dictionary meta;
        double strain;
    };
    const Case cases[] = {{"knock-out", Dictionary{{"ko_loss", true}}, 14},
                          {"time-up", Dictionary{}, 6},
                          {"draw", Dictionary{{"ko_loss", false}}, 6}};
    // A loss takes no random draw, so the empty script covers the whole test.
    ScriptedRng none({});
    ScopedRng scoped(none);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset in each pass so that the fixed results below hold: fatigue 20 + 12 = 32 and stress
        // 30 + 12 = 42.
        gs->strain = 10;
        gs->fatigue = 20;
        gs->stress = 30;
        const int64_t lost = gs->battles_lost;
        const int64_t money = gs->money;
        gs->saves = 0;
        gs->battle_finished(false, c.meta);
        EXPECT_DOUBLE_EQ(gs->strain, 10 + c.strain);
        EXPECT_DOUBLE_EQ(gs->fatigue, 32);
        EXPECT_DOUBLE_EQ(gs->stress, 42);
        EXPECT_EQ(gs->battles_lost, lost + 1);
        EXPECT_EQ(gs->money, money);
        EXPECT_EQ(gs->saves, 1);
    }
    // 95 + 12 would be 107; both values stop at 100.
    gs->fatigue = 95;
    gs->stress = 95;
    gs->battle_finished(false);
    EXPECT_DOUBLE_EQ(gs->fatigue, 100);
    EXPECT_DOUBLE_EQ(gs->stress, 100);
}

// A spar against a ghost is for practice: the card is cleared, but neither its prize of 900 nor a
// win, strain or fame is booked, and nothing is saved.
TEST_F(BattlesTest, GhostSparBooksNothing) {
    gs->pending_battle = Dictionary{{"kind", "exhibition"},
                                    {"prize", 900},
                                    {"ghost_spar", true},
                                    {"ghost_record", Dictionary{{"species", "hare"}}}};
    // The snapshot covers the monster's own fields in one comparison; gold is compared separately.
    const Dictionary before = gs->monster_snapshot();
    const int64_t money = gs->money;
    ScriptedRng none({});
    ScopedRng scoped(none);
    gs->battle_finished(true);
    EXPECT_TRUE(gs->pending_battle.empty());
    EXPECT_EQ(gs->money, money);
    EXPECT_EQ(gs->monster_snapshot(), before);
    EXPECT_EQ(gs->saves, 0);
}

// Uses are counted by move name in memory without a save for each hit. An empty name is ignored,
// and so is a move reported when there is no monster.
TEST_F(BattlesTest, MoveUsesCountInMemory) {
    gs->record_move_use("jab");
    gs->record_move_use("jab");
    gs->record_move_use("Nacho Grande Slam");
    gs->record_move_use("");
    EXPECT_EQ(gs->move_uses, (Dictionary{{"jab", 2}, {"Nacho Grande Slam", 1}}));
    EXPECT_EQ(gs->saves, 0);
    gs->clear_monster(false);
    gs->record_move_use("jab");
    EXPECT_TRUE(gs->move_uses.empty());
}

// ---- disc golf ----

TEST_F(BattlesTest, DiscGolfPaysByStrokesUnderPar) {
    struct Case {
        int64_t strokes;
        int64_t pay;
        bool win;
    };
    // With par 10 and purse 90, each stroke under par adds 35 percent and each one over takes 35
    // percent off, held between 0.3 and 2.4 times the purse and cut to whole gold. Nine strokes
    // give 121.5, so 121; eleven give 58.5, so 58; two would give 3.8 times and stop at 216; forty
    // stop at 27.
    const Case cases[] = {{10, 90, true},  {9, 121, true}, {12, 27, true}, {6, 216, true},
                          {11, 58, false}, {2, 216, true}, {40, 27, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strokes);
        // Set again for each case, because the effects on the monster are the same for every score
        // and are checked as fixed results.
        gs->fatigue = 10;
        gs->spoil = 10;
        gs->form = 0;
        gs->strain = 3;
        gs->stress = 20;
        gs->pending_discgolf = Dictionary{{"kind", "casual"}, {"purse", 90}};
        const int64_t money = gs->money;
        const int64_t wins = gs->discgolf_wins;
        const int64_t fame = gs->fame;
        gs->saves = 0;
        gs->discgolf_finished(c.strokes, 10, Dictionary{{"kind", "casual"}, {"purse", 90}});
        EXPECT_EQ(gs->money, money + c.pay);
        EXPECT_EQ(gs->discgolf_wins, wins + (c.win && c.strokes <= 10 ? 1 : 0));
        // Par itself is good enough: ten strokes bring the point of fame, eleven do not.
        EXPECT_EQ(gs->fame, fame + (c.strokes <= 10 ? 1 : 0));
        EXPECT_DOUBLE_EQ(gs->fatigue, 15);
        EXPECT_DOUBLE_EQ(gs->spoil, 12);
        EXPECT_DOUBLE_EQ(gs->form, -4);
        // Strain was 3 and ends at 0, since the relief does not take it below zero.
        EXPECT_DOUBLE_EQ(gs->strain, 0);
        EXPECT_DOUBLE_EQ(gs->stress, 12);
        EXPECT_TRUE(gs->pending_discgolf.empty());
        EXPECT_EQ(gs->saves, 1);
    }
    const int64_t fame = gs->fame;
    const int64_t money = gs->money;
    // An open round at par brings 3 fame where a casual one brings 1.
    gs->discgolf_finished(10, 10, Dictionary{{"kind", "open"}});
    EXPECT_EQ(gs->fame, fame + 3);
    EXPECT_EQ(gs->money, money + 90) << "a round without a purse pays as 90";
}

// The purse belongs to the ranch, so it is paid and saved even when no active monster can take the
// effects of the round.
TEST_F(BattlesTest, DiscGolfGoldIsSavedWithoutAnActiveMonster) {
    const Dictionary card{{"kind", "open"}, {"purse", 260}};
    gs->move_to_pasture();
    // Taken after the move, so it holds the shown monster as it must still be when the round is
    // over.
    const Dictionary visitor = gs->monster_snapshot();
    gs->saves = 0;
    int64_t money = gs->money;
    gs->discgolf_finished(8, 10, card);
    // Two strokes under par pay 1.7 times the purse: 260 * 1.7 = 442.
    EXPECT_EQ(gs->money, money + 442);
    EXPECT_EQ(gs->saves, 1);
    EXPECT_EQ(saved_money(), money + 442);
    EXPECT_EQ(gs->monster_snapshot(), visitor) << "a visitor is not tired by the round";

    // The second half repeats the round with an empty slot, where par pays the plain 260.
    gs->clear_monster(false);
    gs->saves = 0;
    money = gs->money;
    gs->discgolf_finished(10, 10, card);
    EXPECT_EQ(gs->money, money + 260);
    EXPECT_EQ(gs->saves, 1);
    EXPECT_EQ(saved_money(), money + 260);
}

// ---- unlocks ----

TEST_F(BattlesTest, BestBeltOpensTheMarket) {
    // The best belt is the highest among the current monster, the pasture rows and the stored
    // best_belt flag, so a species stays open after a new monster starts again at White.
    EXPECT_EQ(gs->best_belt(), 0);
    EXPECT_TRUE(gs->market_unlocked("haunt"));
    EXPECT_FALSE(gs->market_unlocked("champ"));
    EXPECT_FALSE(gs->market_unlocked("vesper"));
    EXPECT_FALSE(gs->market_unlocked("mossback")) << "never sold";
    EXPECT_FALSE(gs->market_unlocked("nothing"));

    Dictionary veteran = gs->new_monster_record("cairn");
    // The active golem is still at White; the belt 2 of this row alone must open the door.
    veteran.set("rank", 2);
    gs->store_pasture(veteran);
    EXPECT_EQ(gs->best_belt(), 2);
    EXPECT_TRUE(gs->market_unlocked("door"));
    EXPECT_FALSE(gs->market_unlocked("lamp_spirit"));

    // The flag alone can raise the result too, from 2 to 5, with no monster that holds such a
    // belt.
    gs->story_flags.set("best_belt", 5);
    EXPECT_EQ(gs->best_belt(), 5);
    EXPECT_TRUE(gs->market_unlocked("vesper"));

    EXPECT_FALSE(gs->rare_claimed("postlurk"));
    // A claim is kept as a story flag made of the prefix market_claimed_ and the species name.
    gs->story_flags.set("market_claimed_postlurk", true);
    EXPECT_TRUE(gs->rare_claimed("postlurk"));
}

// The species is open while the pasture holds at least one monster, or for good once the flag
// postlurk_unlocked is set. Without the flag, emptying the pasture closes it again.
TEST_F(BattlesTest, PostlurkLocksAgainWhenThePastureEmpties) {
    EXPECT_FALSE(gs->market_unlocked("postlurk"));
    gs->store_pasture(gs->new_monster_record("hare"));
    EXPECT_TRUE(gs->market_unlocked("postlurk"));
    gs->retired_monsters.clear();
    EXPECT_FALSE(gs->market_unlocked("postlurk"));
    gs->story_flags.set("postlurk_unlocked", true);
    EXPECT_TRUE(gs->market_unlocked("postlurk"));

    EXPECT_FALSE(gs->market_unlocked("coppershade"));
    // The current monster's own belt counts as well, with nothing in the pasture and no best_belt
    // flag set here.
    gs->rank = 3;
    EXPECT_TRUE(gs->market_unlocked("coppershade"));
}

TEST_F(BattlesTest, BookingsPassTheirBattleDataToTheSpecials) {
    gs->nature = -40;
    // Meant for the single fight further down. The cup plays from its own script, so this number
    // must still be unused when battle_finished draws.
    ScriptedRng rng({0.9});
    ScopedRng scoped(rng);
    gs->enter_battle(board_card(2));
    ScriptedRng rounds({0.9, 0.9, 0.9});
    play_cup({true, true, true}, rounds);
    gs->cup_finish();
    EXPECT_TRUE(gs->specials.empty()) << "a cup brings no battle data, so no fury";

    // The comeback flag reaches the rule for specials through the battle data, and together with
    // the nature of -40 set above it earns fury.
    gs->battle_finished(true, Dictionary{{"comeback_win", true}});
    EXPECT_EQ(gs->specials, (Array{Variant("fury")}));

    // Two wins are on record, so the round at par makes the third and earns guts_surge, which is
    // added behind fury.
    gs->discgolf_wins = 2;
    gs->discgolf_finished(10, 10, Dictionary{{"purse", 90}});
    EXPECT_EQ(gs->specials, (Array{Variant("fury"), Variant("guts_surge")}));
}
