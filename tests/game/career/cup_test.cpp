/*
 * Checks a four-entrant round-robin cup, from the card that starts it to the final placing. A cup
 * is a plain dictionary: entrant 0 is the player, and "marks" maps a pair such as "0-2" to the
 * index of its winner. Each deciding call takes the player's result from the caller, settles the
 * other pair with one scripted draw and moves "round" on. Placement tests skip the rounds and
 * hand-write the marks.
 */
#include "game/career/cup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game/career/daily_schedule.hpp"
#include "tests/support/scripted_rng.hpp"

namespace vostrel {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::ScriptedRng;
using engine::Variant;

// The date and slot are fixed, so the names, tiers and prize expected below hold only for this
// card.
Dictionary showcase_cup() {
    const Array cards = DailySchedule::battle_cards(DailySchedule::date(2026, 9, 16), 0);
    const Dictionary& card = cards.at(2).as_dictionary();
    return new_cup(card, card.get("seed").to_int(), 0, "Biscuit", "golem");
}

// The reference points into `cup`, which must outlive it and must already hold an "entrants" list,
// as the lookup is not checked.
const Dictionary& entrant(const Dictionary& cup, size_t i) {
    return cup.find("entrants")->as_array().at(i).as_dictionary();
}

// A cup with all three rounds behind it and blank entrants, so the marks alone set the wins and
// the placing.
Dictionary cup_with_marks(Dictionary marks) {
    return Dictionary{{"card", Dictionary{}},
                      {"round", 3},
                      {"entrants", Array(4, Dictionary{})},
                      {"marks", std::move(marks)}};
}

TEST(Cup, EntrantsComeFromTheCardSeed) {
    const Dictionary cup = showcase_cup();
    EXPECT_EQ(cup.get("round"), Variant(0));
    EXPECT_TRUE(cup.get("marks").as_dictionary().empty());
    // Asserted rather than expected, because the lookups below index up to entrant 3.
    ASSERT_EQ(cup.find("entrants")->as_array().size(), 4u);
    EXPECT_EQ(entrant(cup, 0), (Dictionary{{"name", "Biscuit"}, {"species", "golem"}}));

    struct Want {
        const char* name;
        const char* species;
        double tier;
    };
    // Rivals in entrant order, starting at index 1. Their tiers are the 1.1 base times a factor,
    // so Wick gets 1.1 * 0.92 = 1.012.
    const Want want[] = {{"Marquis", "hare", 1.1},
                         {"Wick", "spirit_puppet", 1.1 * 0.92},
                         {"Old Iron", "haunted_armor", 1.1 * 1.01}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(entrant(cup, i + 1).get("name"), Variant(want[i].name));
        EXPECT_EQ(entrant(cup, i + 1).get("species"), Variant(want[i].species));
        EXPECT_DOUBLE_EQ(entrant(cup, i + 1).get("tier").to_real(), want[i].tier);
    }
    EXPECT_EQ(cup.get("card").as_dictionary().get("id"), Variant("battle_2"));
    EXPECT_EQ(showcase_cup(), cup) << "the same card always gives the same cup";
}

TEST(Cup, EachRoundFightsTheNextEntrant) {
    Dictionary cup = showcase_cup();
    // One draw per round, for the pair the player is not in; the player's own result uses none.
    ScriptedRng rng({0.9, 0.9, 0.9});
    const char* foes[] = {"Marquis", "Wick", "Old Iron"};
    for (int64_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const Dictionary card = cup_round_card(cup);
        EXPECT_EQ(card.get("foe_name"), Variant(foes[round]));
        EXPECT_EQ(card.get("cup_round"), Variant(round));
        EXPECT_EQ(card.get("kind"), Variant("prize"));
        EXPECT_EQ(card.get("name"), Variant("Quimble's Plastic Classic"));
        EXPECT_EQ(card.get("prize"), Variant(280));
        EXPECT_EQ(card.get("arena"), Variant("stone"));
        EXPECT_EQ(card.get("tier"), entrant(cup, static_cast<size_t>(round) + 1).get("tier"));
        // This moves the cup to its next round, so the card has to be read first.
        ASSERT_TRUE(decide_cup_round(cup, true, rng));
    }
    EXPECT_TRUE(cup_round_card(cup).empty());
    rng.expect_exhausted();
}

TEST(Cup, OtherPairIsOneDrawAgainstTheTierOdds) {
    // Round 1's other pair: Wick (1.012) against Old Iron (1.111); Wick wins below about 0.47668.
    Dictionary cup = showcase_cup();
    // The pairs drawn for are 2-3, then 1-3, then 1-2. Marquis against Old Iron is 1.1 / 2.211,
    // about 0.4975, so 0.6 gives it to entrant 3; 0.0 gives the last to entrant 1.
    ScriptedRng rng({0.4766, 0.6, 0.0});
    decide_cup_round(cup, false, rng);
    EXPECT_EQ(cup.get("marks"), Variant(Dictionary{{"0-1", 1}, {"2-3", 2}}));
    decide_cup_round(cup, true, rng);
    EXPECT_EQ(cup.get("marks"), Variant(Dictionary{{"0-1", 1}, {"2-3", 2}, {"0-2", 0}, {"1-3", 3}}));
    decide_cup_round(cup, false, rng);
    EXPECT_EQ(cup.get("round"), Variant(3));
    EXPECT_EQ(cup.get("marks"),
              Variant(Dictionary{{"0-1", 1}, {"2-3", 2}, {"0-2", 0}, {"1-3", 3}, {"0-3", 3}, {"1-2", 1}}));
    rng.expect_exhausted();

    ScriptedRng none({});
    EXPECT_FALSE(decide_cup_round(cup, true, none)) << "a finished cup takes no more rounds";
    EXPECT_EQ(cup.get("round"), Variant(3));

    Dictionary other = showcase_cup();
    // Just over the 0.47668 threshold, where 0.4766 was just under, so the two draws pin the odds
    // from both sides.
    ScriptedRng above({0.4767});
    decide_cup_round(other, true, above);
    EXPECT_EQ(other.get("marks"), Variant(Dictionary{{"0-1", 0}, {"2-3", 3}}));
}

TEST(Cup, MissingTiersCountOne) {
    Dictionary cup{{"card", Dictionary{}},
                   {"round", 0},
                   {"entrants", Array{Dictionary{}, Dictionary{}, Dictionary{}, Dictionary{{"tier", 3.0}}}},
                   {"marks", Dictionary{}}};
    // Entrant 2 has no tier and counts as 1, so its chance is 1 / (1 + 3) = 0.25, and 0.2499 falls
    // just inside.
    ScriptedRng rng({0.2499});
    decide_cup_round(cup, true, rng);
    EXPECT_EQ(cup.get("marks").as_dictionary().get("2-3"), Variant(2));
}

TEST(Cup, PlacementTiesGoToThePlayer) {
    struct Case {
        const char* what;
        Dictionary marks;
        int64_t place;
    };
    // The place is one more than the number of rivals with strictly more wins. In the last case
    // the wins are 1-2-2-1: entrants 1 and 2 are above, the tie with entrant 3 costs nothing, and
    // the player is third.
    const Case cases[] = {
        {"2-2-1-1", Dictionary{{"0-1", 0}, {"2-3", 2}, {"0-2", 0}, {"1-3", 1}, {"0-3", 3}, {"1-2", 1}}, 1},
        {"player 2, a rival 3",
         Dictionary{{"0-1", 0}, {"2-3", 3}, {"0-2", 0}, {"1-3", 3}, {"0-3", 3}, {"1-2", 1}}, 2},
        {"three wins", Dictionary{{"0-1", 0}, {"2-3", 3}, {"0-2", 0}, {"1-3", 3}, {"0-3", 0}, {"1-2", 1}}, 1},
        {"no wins", Dictionary{{"0-1", 1}, {"2-3", 2}, {"0-2", 2}, {"1-3", 1}, {"0-3", 3}, {"1-2", 1}}, 4},
        {"one win, two rivals above",
         Dictionary{{"0-1", 1}, {"2-3", 2}, {"0-2", 0}, {"1-3", 1}, {"0-3", 3}, {"1-2", 2}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cup_placement(cup_with_marks(c.marks)), c.place);
    }
    const Dictionary cup = cup_with_marks(cases[0].marks);
    EXPECT_EQ(cup_wins(cup, 0), 2);
    EXPECT_EQ(cup_wins(cup, 1), 2);
    EXPECT_EQ(cup_wins(cup, 2), 1);
    EXPECT_EQ(cup_wins(cup, 3), 1);
    // With no marks nobody has a win, so no rival stands above the player.
    EXPECT_EQ(cup_placement(Dictionary{}), 1);
}

}  // namespace
}  // namespace vostrel
