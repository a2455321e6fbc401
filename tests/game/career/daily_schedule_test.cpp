/*
 * Checks the daily board against literal expected values: battle cards, disc golf events, date
 * arithmetic and the marks kept for won cards. A date dictionary and a belt rank go into static
 * DailySchedule calls, and the returned arrays of dictionaries are compared field by field or
 * whole. Two forms of the board are covered: the dated one, whose cards carry an id, date and
 * seed, and the week-based one, whose cards carry none of these. The last tests follow a card into
 * board_key and mark_board_won, where its date decides which older marks survive. Apart from the
 * test of today(), which installs a fake clock, the tests depend on their arguments alone.
 */
#include "game/career/daily_schedule.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "tests/game/career/record_helpers.hpp"

namespace vostrel {
namespace {

using career_test::keys_of;
using engine::Array;
using engine::Dictionary;
using engine::Variant;

Dictionary day(int64_t y, int64_t m, int64_t d) {
    return DailySchedule::date(y, m, d);
}

// Returns the card by value. Callers that write const Dictionary& card = at(...) bind that
// temporary to a const reference, which keeps it alive until the end of the enclosing scope.
Dictionary at(const Array& cards, size_t i) {
    return cards.at(i).as_dictionary();
}

TEST(DailySchedule, MidSeptemberWhiteBeltBoard) {
    const Dictionary date = day(2026, 9, 16);
    const Array cards = DailySchedule::battle_cards(date, 0);
    // A fatal check, because the loop below uses the indexes 0 to 2 without looking at the size
    // again.
    ASSERT_EQ(cards.size(), 3u) << "the 16th is no cup day";

    struct Want {
        const char* id;
        const char* kind;
        const char* name;
        const char* species;
        const char* foe;
        double tier;
        int64_t prize;
        const char* arena;
        const char* venue;
    };
    // At rank 0 the base tier is 1.0, so the tiers here are the bare slot factors 0.9, 1.04 and
    // 1.1. The prizes start from 160, and the second slot pays 160 * 1.35 = 216.
    const Want want[] = {
        {"battle_0", "exhibition", "Warm-up Match", "filament", "Sparks", 0.9, 160, "stone", "Stone Arena"},
        {"battle_1", "exhibition", "Black Box Showcase", "patchpaw", "Stitch", 1.04, 216, "blackbox",
         "Black Box Theatre"},
        {"battle_2", "prize", "Quimble's Plastic Classic", "hare", "Marquis", 1.1, 280, "stone",
         "Stone Arena"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Dictionary& card = at(cards, i);
        EXPECT_EQ(card.get("id"), Variant(want[i].id));
        EXPECT_EQ(card.get("date"), Variant("2026-09-16"));
        // The card seed is the date read as the number yyyymmdd plus 97 per slot, so cards of one
        // day differ: 20260916, 20261013 and 20261110 for slots 0, 1 and 2.
        EXPECT_EQ(card.get("seed"), Variant(int64_t{20260916} + 97 * static_cast<int64_t>(i)));
        EXPECT_EQ(card.get("kind"), Variant(want[i].kind));
        EXPECT_EQ(card.get("name"), Variant(want[i].name));
        EXPECT_EQ(card.get("species"), Variant(want[i].species));
        EXPECT_EQ(card.get("foe_name"), Variant(want[i].foe));
        EXPECT_DOUBLE_EQ(card.get("tier").to_real(), want[i].tier);
        EXPECT_EQ(card.get("prize"), Variant(want[i].prize));
        EXPECT_EQ(card.get("arena"), Variant(want[i].arena));
        EXPECT_EQ(card.get("venue"), Variant(want[i].venue));
    }
    // Both sides are vectors, so the order in which keys_of lists the keys is checked as well as
    // their names. The plain exhibition has no reward key at all, rather than an empty one.
    EXPECT_EQ(keys_of(at(cards, 0)),
              (std::vector<std::string>{"id", "date", "seed", "kind", "name", "arena", "venue", "species",
                                        "foe_name", "tier", "prize"}));
    // The date seed 20260916 is even, which makes the third card the disc cup. The two reward keys
    // exclude each other, so code that reads a card has to test which one is present.
    EXPECT_EQ(at(cards, 2).get("reward_disc"), Variant("driver"));
    EXPECT_FALSE(at(cards, 2).has("reward_item"));

    const Array discs = DailySchedule::disc_events(date, 0);
    ASSERT_EQ(discs.size(), 2u);
    // The whole dictionary is compared, so the event's full content is pinned. Unlike battle
    // cards, disc events carry no seed.
    EXPECT_EQ(at(discs, 0), (Dictionary{{"id", "disc_casual"},
                                        {"date", "2026-09-16"},
                                        {"kind", "casual"},
                                        {"name", "Casual Disc Golf"},
                                        {"purse", 90}}));
    EXPECT_EQ(at(discs, 1), (Dictionary{{"id", "disc_open"},
                                        {"date", "2026-09-16"},
                                        {"kind", "open"},
                                        {"name", "Longday Open"},
                                        {"purse", 260}}));
    EXPECT_EQ(DailySchedule::heading(date), "Wednesday, September 16");
}

TEST(DailySchedule, OddSeedsOfferTheWhetstoneCup) {
    // The date seed 20260917 is odd, so slot 2 turns from the disc cup into the whetstone cup.
    // Rank 2 is used here, while the even case above uses rank 0.
    const Array cards = DailySchedule::battle_cards(day(2026, 9, 17), 2);
    const Dictionary& cup = at(cards, 2);
    EXPECT_EQ(cup.get("name"), Variant("Fergus's Challenger Cup"));
    EXPECT_EQ(cup.get("reward_item"), Variant("champion_whetstone"));
    EXPECT_FALSE(cup.has("reward_disc"));
}

TEST(DailySchedule, CupDaysAddTheNextBeltsCup) {
    // The official cup is added behind the three daily cards as slot 3, so the ids battle_0 to
    // battle_2 mean the same slots on cup days and ordinary days.
    const Array white = DailySchedule::battle_cards(day(2026, 9, 30), 0);
    ASSERT_EQ(white.size(), 4u);
    const Dictionary official = at(white, 3);
    EXPECT_EQ(official.get("id"), Variant("battle_3"));
    EXPECT_EQ(official.get("kind"), Variant("official"));
    // The cup is named after the belt to be won, not the one held: rank 0 plays for yellow, and
    // rank 4 below plays for black.
    EXPECT_EQ(official.get("name"), Variant("Yellow Belt Cup"));
    EXPECT_EQ(official.get("arena"), Variant("stone"));
    EXPECT_EQ(official.get("reward_item"), Variant("champion_whetstone"));
    EXPECT_DOUBLE_EQ(official.get("tier").to_real(), 1.18);
    // 291 is 3 * 97, the same step per slot that the three daily cards use.
    EXPECT_EQ(official.get("seed"), Variant(int64_t{20260930} + 291));

    EXPECT_EQ(at(DailySchedule::battle_cards(day(2026, 9, 30), 4), 3).get("name"), Variant("Black Belt Cup"));

    // Rank 5 has no further belt to win. The fourth card stays, but becomes a prize card under
    // another name, with the tier (1.0 + 1.1) * 1.18 = 2.478. Its kind matters to board_key, which
    // gives official cards a monthly key and prize cards a daily one.
    const Dictionary top = at(DailySchedule::battle_cards(day(2026, 9, 30), 5), 3);
    EXPECT_EQ(top.get("kind"), Variant("prize"));
    EXPECT_EQ(top.get("name"), Variant("Champions' Cup"));
    EXPECT_DOUBLE_EQ(top.get("tier").to_real(), (1.0 + 0.22 * 5) * 1.18);

    // September has 30 days and its cup days are the last three, so the 27th still has three cards
    // and the 28th is the first day with four.
    EXPECT_EQ(DailySchedule::battle_cards(day(2026, 9, 27), 0).size(), 3u);
    EXPECT_EQ(DailySchedule::battle_cards(day(2026, 9, 28), 0).size(), 4u);
}

TEST(DailySchedule, LeapFebruaryCupDaysAndHeading) {
    // The first cup day is the month's length minus 2: 29 - 2 = 27 in a leap February and 28 - 2 =
    // 26 in a common one. A constant day number would give a window of the wrong length in some
    // months.
    EXPECT_EQ(DailySchedule::cup_first_day(2028, 2), 27);
    EXPECT_FALSE(DailySchedule::is_cup_day(day(2028, 2, 26)));
    EXPECT_TRUE(DailySchedule::is_cup_day(day(2028, 2, 27)));
    EXPECT_TRUE(DailySchedule::is_cup_day(day(2028, 2, 29)));
    EXPECT_EQ(DailySchedule::heading(day(2028, 2, 29)), "Tuesday, February 29");
    EXPECT_EQ(DailySchedule::cup_first_day(2026, 2), 26);

    struct Case {
        int64_t year, month;
        int days;
    };
    // The century years cover both sides of the Gregorian rule: 1900 divides by 100 but not by 400
    // and has 28 days in February, while 2000 divides by 400 and has 29.
    const Case cases[] = {{2028, 2, 29}, {2026, 2, 28}, {1900, 2, 28},  {2000, 2, 29}, {2026, 4, 30},
                          {2026, 6, 30}, {2026, 9, 30}, {2026, 11, 30}, {2026, 1, 31}, {2026, 12, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(DailySchedule::days_in_month(c.year, c.month), c.days);
    }
    // Weekdays count from Sunday as 0, so Wednesday is 3 and Thursday, the first day of 1970, is
    // 4.
    EXPECT_EQ(DailySchedule::weekday_of(2026, 9, 16), 3);
    EXPECT_EQ(DailySchedule::weekday_of(1970, 1, 1), 4);
    EXPECT_EQ(DailySchedule::weekday_of(2026, 9, 13), 0);
}

TEST(DailySchedule, PrizesByRankAndSlot) {
    // 1.35 is a little above its decimal value, so truncation must come after the multiplication.
    const int64_t want[6][4] = {{160, 216, 280, 400},  {250, 337, 460, 660},   {340, 459, 640, 920},
                                {430, 580, 820, 1180}, {520, 702, 1000, 1440}, {610, 823, 1180, 1700}};
    for (int64_t rank = 0; rank < 6; ++rank) {
        const Array cards = DailySchedule::battle_cards(day(2026, 9, 29), rank);
        ASSERT_EQ(cards.size(), 4u);
        for (size_t slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(testing::Message() << "rank " << rank << " slot " << slot);
            EXPECT_EQ(at(cards, slot).get("prize"), Variant(want[rank][slot]));
        }
    }
}

TEST(DailySchedule, LevelIsClampedForCardsButNotForDiscPurses) {
    const Dictionary date = day(2026, 9, 29);
    // Ranks outside 0 to 5 give the same cards as the nearest end of the range. The comparison of
    // ranks 1 and 0 below shows that rank matters inside it, so the first two checks cannot pass
    // merely because rank is ignored.
    EXPECT_EQ(DailySchedule::battle_cards(date, 9), DailySchedule::battle_cards(date, 5));
    EXPECT_EQ(DailySchedule::battle_cards(date, -3), DailySchedule::battle_cards(date, 0));
    EXPECT_NE(DailySchedule::battle_cards(date, 1), DailySchedule::battle_cards(date, 0));
    const Array discs = DailySchedule::disc_events(date, 9);
    // Purses keep growing past rank 5: rank 9 gives 90 + 360 = 450 for the casual round and 260 +
    // 1080 = 1340 for the open. A clamp like the one on cards would stop at 290 and 860.
    EXPECT_EQ(at(discs, 0).get("purse"), Variant(90 + 40 * 9));
    EXPECT_EQ(at(discs, 1).get("purse"), Variant(260 + 120 * 9));
}

// A rank read from a damaged save (clamped there, but any caller may pass one) never overflows a prize.
TEST(DailySchedule, ExtremeRanksStayWithinTheBeltsAndPursesDoNotWrap) {
    // Multiplying either extreme by a prize step such as 90 would overflow a signed 64-bit
    // integer, which is undefined behaviour in C++. For cards the clamp therefore has to come
    // before the arithmetic.
    constexpr int64_t huge = std::numeric_limits<int64_t>::max();
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    for (int64_t week = 1; week <= 4; ++week) {
        SCOPED_TRACE(week);
        EXPECT_EQ(DailySchedule::week_battle_cards(2026, 9, week, huge),
                  DailySchedule::week_battle_cards(2026, 9, week, 5));
        EXPECT_EQ(DailySchedule::week_battle_cards(2026, 9, week, lowest),
                  DailySchedule::week_battle_cards(2026, 9, week, 0));
        // Purses have no upper belt limit, so the exact value is left open here. A result above
        // the rank 0 purse of 90 rules out a wrap to a negative number.
        EXPECT_GT(at(DailySchedule::week_disc_events(2026, 9, week, huge), 0).get("purse").to_int(), 90);
    }
    for (const Variant& event : DailySchedule::disc_events(day(2026, 9, 29), huge))
        EXPECT_GT(event.as_dictionary().get("purse").to_int(), 90);
    EXPECT_EQ(DailySchedule::battle_cards(day(2026, 9, 29), huge),
              DailySchedule::battle_cards(day(2026, 9, 29), 5));
}

TEST(DailySchedule, DateKeysAndSeeds) {
    // The year is padded to four digits and month and day to two, which keeps keys at one width
    // and makes their text order match date order.
    EXPECT_EQ(DailySchedule::key(day(987, 3, 5)), "0987-03-05");
    EXPECT_EQ(DailySchedule::seed_for(day(2026, 9, 16)), 20260916);
    // The seed is year * 10000 + month * 100 + day, so neighbouring days across a new year stay
    // distinct: 20261231 and 20270101.
    EXPECT_NE(DailySchedule::seed_for(day(2026, 12, 31)), DailySchedule::seed_for(day(2027, 1, 1)));
    // A date dictionary may carry more than year, month and day. The extra entries must not change
    // the cards, or the same day would show different boards depending on where its dictionary
    // came from.
    Dictionary with_extras = day(2026, 9, 16);
    with_extras.set("weekday", 3);
    with_extras.set("dst", true);
    EXPECT_EQ(DailySchedule::battle_cards(with_extras, 0), DailySchedule::battle_cards(day(2026, 9, 16), 0));
    EXPECT_TRUE(DailySchedule::events_for(2026, 9).empty());

    engine::FakeClock clock(2026, 9, 16, 23, 59);
    // Declared after the clock, so it is destroyed first, while the clock it was given still
    // exists. One minute before midnight, today() must still name the 16th.
    engine::ScopedClock scoped(clock);
    EXPECT_EQ(DailySchedule::today(), day(2026, 9, 16));
}

TEST(DailySchedule, WeekBasedCards) {
    struct Case {
        int64_t rank, week;
        std::vector<std::string> kinds;
        std::string first_species, first_foe;
    };
    // Week 1 has no third card and weeks 2 and 3 have a prize cup. Week 4 has the official cup,
    // except at rank 5, where no belt is left; the dated board puts the Champions' Cup in that
    // place instead.
    const Case cases[] = {
        {0, 1, {"exhibition", "exhibition"}, "sproingo", "Zipper"},
        {0, 2, {"exhibition", "exhibition", "prize"}, "purrbot", "Patches"},
        {0, 3, {"exhibition", "exhibition", "prize"}, "traveller", "Wayfarer"},
        {0, 4, {"exhibition", "exhibition", "official"}, "hare", "Marquis"},
        {5, 1, {"exhibition", "exhibition"}, "chefghost", "Le Mort"},
        {5, 2, {"exhibition", "exhibition", "prize"}, "lamp_spirit", "Glow"},
        {5, 3, {"exhibition", "exhibition", "prize"}, "haunt", "Mourner"},
        {5, 4, {"exhibition", "exhibition"}, "sasquatch", "Timber"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " week " << c.week);
        const Array cards = DailySchedule::week_battle_cards(2026, 9, c.week, c.rank);
        std::vector<std::string> kinds;
        for (const Variant& card : cards) kinds.push_back(card.as_dictionary().get("kind").to_string());
        EXPECT_EQ(kinds, c.kinds);
        const Dictionary& first = at(cards, 0);
        // Week cards lack id, date, seed, arena and venue. Without a date, board_key returns an
        // empty key for them.
        EXPECT_EQ(keys_of(first),
                  (std::vector<std::string>{"kind", "name", "species", "foe_name", "tier", "prize"}));
        EXPECT_EQ(first.get("name"), Variant("Exhibition"));
        EXPECT_EQ(first.get("species"), Variant(c.first_species));
        EXPECT_EQ(first.get("foe_name"), Variant(c.first_foe));
        const double base = 1.0 + 0.22 * static_cast<double>(c.rank);
        EXPECT_DOUBLE_EQ(first.get("tier").to_real(), base * 0.9);
        EXPECT_DOUBLE_EQ(at(cards, 1).get("tier").to_real(), base * 1.04);
        EXPECT_EQ(at(cards, 1).get("prize"),
                  Variant(static_cast<int64_t>(static_cast<double>(160 + 90 * c.rank) * 1.35)));
        if (c.kinds.size() == 3 && c.kinds[2] == "prize") {
            const Dictionary& cup = at(cards, 2);
            EXPECT_EQ(cup.get("species"), first.get("species"))
                << "the prize cup copies the first exhibition";
            EXPECT_EQ(cup.get("prize"), Variant(280 + 180 * c.rank));
            EXPECT_DOUBLE_EQ(cup.get("tier").to_real(), base * 1.1);
            if (c.week == 2) {
                EXPECT_EQ(cup.get("name"), Variant("Quimble's Plastic Classic"));
                // The disc depends on month and rank, not on a seed: in September rank 0 gives (8
                // + 0) % 3 = 2 and rank 5 gives 13 % 3 = 1, so the index stays within three discs.
                EXPECT_EQ(cup.get("reward_disc"),
                          Variant(DailySchedule::PRIZE_DISCS[static_cast<size_t>((9 - 1 + c.rank) % 3)]));
            } else {
                EXPECT_EQ(cup.get("name"), Variant("Fergus's Challenger Cup"));
                EXPECT_EQ(cup.get("reward_item"), Variant("champion_whetstone"));
            }
        }
    }
    const Dictionary official = at(DailySchedule::week_battle_cards(2026, 9, 4, 0), 2);
    EXPECT_EQ(official, (Dictionary{{"kind", "official"},
                                    {"name", "Yellow Belt Cup"},
                                    {"species", "kettlewisp"},
                                    {"foe_name", "Scaldy"},
                                    {"tier", 1.18},
                                    {"prize", 400},
                                    {"reward_item", "champion_whetstone"}}));
}

TEST(DailySchedule, WeekBasedDiscRoundIsNeverMissing) {
    // Week 2 holds the open and the other weeks fall back to a casual round, so the array has one
    // event in each of the four weeks. At rank 2 the purses are 260 + 240 = 500 and 90 + 80 = 170.
    for (int64_t week = 1; week <= 4; ++week) {
        SCOPED_TRACE(week);
        const Array events = DailySchedule::week_disc_events(2026, 1, week, 2);
        ASSERT_EQ(events.size(), 1u);
        if (week == 2)
            EXPECT_EQ(at(events, 0), (Dictionary{{"kind", "open"},
                                                 {"name", "Snowmelt Open"},
                                                 {"purse", 500},
                                                 {"y", 2026},
                                                 {"m", 1},
                                                 {"w", 2}}));
        else
            EXPECT_EQ(at(events, 0), (Dictionary{{"kind", "casual"},
                                                 {"name", "Casual Round"},
                                                 {"purse", 170},
                                                 {"y", 2026},
                                                 {"m", 1},
                                                 {"w", week}}));
    }
    EXPECT_EQ(at(DailySchedule::week_disc_events(2026, 12, 2, 0), 0).get("name"), Variant("Frost Open"));
}

TEST(BoardMarks, KeysOfCards) {
    struct Case {
        Dictionary card;
        std::string key;
    };
    // A dated card is keyed by its id, or by its name when it has no id. An official card is keyed
    // by month instead, so a belt cup won on one cup day counts as won on the others of that
    // month. A missing or empty date gives an empty key.
    const Case cases[] = {
        {Dictionary{{"id", "battle_2"}, {"date", "2026-09-16"}, {"kind", "prize"}}, "2026-09-16|battle_2"},
        {Dictionary{{"date", "2026-09-16"}, {"kind", "exhibition"}, {"name", "Warm-up Match"}},
         "2026-09-16|Warm-up Match"},
        {Dictionary{{"id", "battle_3"}, {"date", "2026-09-30"}, {"kind", "official"}}, "belt|2026-09"},
        {Dictionary{{"kind", "official"}, {"name", "Yellow Belt Cup"}}, ""},
        {Dictionary{{"id", "battle_0"}, {"date", ""}, {"kind", "exhibition"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(board_key(c.card), c.key);
    }
}

TEST(BoardMarks, AWinKeepsOnlyItsDayAndItsMonthsBelt) {
    Dictionary won{{"belt|2026-09", true}, {"belt|2026-08", true}, {"2026-09-27|battle_0", true}};
    // A win on the 28th drops the mark of the 27th and the August belt but keeps the September
    // belt, because the card's own month is September. This stops the marks from growing without
    // end.
    mark_board_won(won, Dictionary{{"id", "battle_2"}, {"date", "2026-09-28"}, {"kind", "prize"}});
    EXPECT_EQ(won, (Dictionary{{"belt|2026-09", true}, {"2026-09-28|battle_2", true}}));
    mark_board_won(won, Dictionary{{"id", "battle_0"}, {"date", "2026-09-29"}, {"kind", "exhibition"}});
    EXPECT_EQ(won, (Dictionary{{"belt|2026-09", true}, {"2026-09-29|battle_0", true}}));

    const Dictionary before = won;
    // This card's key is empty. Pruning against an empty date would throw away every mark, so the
    // call has to return before it touches the dictionary.
    mark_board_won(won, Dictionary{{"kind", "official"}, {"name", "Red Belt Cup"}});
    EXPECT_EQ(won, before) << "a card without a date leaves the marks alone";
}

}  // namespace
}  // namespace vostrel
