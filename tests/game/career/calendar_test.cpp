/*
 * Drives the career's calendar with a scripted clock and checks dates, weeks, ageing, life stages
 * and life spans. The sync_clock tests move clock_ to a date, call sync_clock() or step a scene
 * tree, and then read the age, the pending flags and the save counter. Ageing is measured from
 * clock_day, the last day counted, so a monster is adopted before the date moves. Tests of texts
 * and rolls use static functions or set a state's fields directly, with random draws taken from a
 * script that must be used up.
 */
#include "game/career/calendar.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_tree.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

using career_test::CareerTest;
using career_test::TestGameState;
using engine::Variant;
using vostrel::GameState;

namespace {

// An adopted monster counting days from today (16 September 2020), with the save written once.
void adopt_today(TestGameState& state, const std::string& species = "mossback") {
    state.adopt(species);
    state.saves = 0;
}

}  // namespace

// ---- sync_clock ----

TEST_F(CareerTest, TheCareerClockAgesTheMonsterAtTheFirstTickAfterMidnight) {
    // Twenty seconds before midnight. The tree's time drives the tick and clock_ drives the date;
    // neither moves the other, so the test advances both by hand.
    clock_.set_local(2020, 9, 16, 23, 59, 40);
    engine::SceneTree tree;
    TestGameState state;
    state.start(tree);
    adopt_today(state);
    ASSERT_EQ(state.age_weeks, 0);

    tree.step(15.0);
    clock_.advance_seconds(15.0);
    tree.step(10.0);
    clock_.advance_seconds(10.0);  // 00:00:05 of the 17th, 25 s after start: no tick yet
    EXPECT_EQ(state.age_weeks, 0);
    EXPECT_EQ(state.saves, 0);

    tree.step(5.0);  // the first tick, 30 s after start
    EXPECT_EQ(state.age_weeks, 1);
    EXPECT_TRUE(state.pending_feed);
    EXPECT_EQ(state.saves, 1);
    EXPECT_EQ(state.clock_day, GameState::local_day());

    tree.step(30.0);  // same day: nothing more
    EXPECT_EQ(state.age_weeks, 1);
    EXPECT_EQ(state.saves, 1);

    TestGameState reloaded;
    reloaded.load_game();
    EXPECT_EQ(reloaded.age_weeks, 1);
    EXPECT_TRUE(reloaded.pending_feed);
}

// One calendar day adds one to age_weeks, in spite of the field's name: the 16th to the 25th is
// nine days, so 1 + 9 = 10, the first age of an adult. However many days have passed, a catch-up
// sets one pending feed, names just the stage reached and saves once.
TEST_F(CareerTest, FiveDaysClosedAgeAtOnceWithOneFeedAndTheNewestStage) {
    TestGameState state;
    adopt_today(state);
    state.age_weeks = 1;           // a baby
    clock_.set_date(2020, 9, 25);  // nine days later
    state.sync_clock();
    EXPECT_EQ(state.age_weeks, 10);
    EXPECT_TRUE(state.pending_feed);
    EXPECT_EQ(state.pending_stage, "adult");  // adolescence was passed over
    EXPECT_EQ(state.saves, 1);

    state.pending_feed = false;
    state.pending_stage.clear();
    clock_.set_date(2020, 9, 30);
    state.sync_clock();
    EXPECT_EQ(state.age_weeks, 15);
    EXPECT_TRUE(state.pending_feed);
    EXPECT_EQ(state.pending_stage, "");  // still an adult
}

// A clock_day of -1 gives nothing to measure from, so the sync stores today and saves it, and does
// not age the monster by the whole day number.
TEST_F(CareerTest, SyncClockFirstCountAndClockSetBackNeverAge) {
    TestGameState state;
    adopt_today(state);
    state.age_weeks = 30;
    state.clock_day = -1;  // an old save that never counted a day
    state.sync_clock();
    EXPECT_EQ(state.clock_day, GameState::local_day());
    EXPECT_EQ(state.age_weeks, 30);
    EXPECT_FALSE(state.pending_feed);
    EXPECT_EQ(state.saves, 1);

    // Going back moves clock_day back too, without lowering the age. The count then starts from
    // the 15th, so returning to the 16th is one day forward: 30 becomes 31.
    const int64_t today = state.clock_day;
    clock_.set_date(2020, 9, 15);  // set back a day
    state.sync_clock();
    EXPECT_EQ(state.clock_day, today - 1);
    EXPECT_EQ(state.age_weeks, 30);
    EXPECT_FALSE(state.pending_feed);

    clock_.set_date(2020, 9, 16);  // forward again: ages from the earlier day
    state.sync_clock();
    EXPECT_EQ(state.age_weeks, 31);
}

// The date fields follow the clock, but the 138 days since 16 September add nothing to the age.
// The counter is zeroed after the move, so the final zero speaks for the sync alone.
TEST_F(CareerTest, SyncClockFollowsTheDateButAgesNothingInThePastureView) {
    TestGameState state;
    adopt_today(state);
    state.age_weeks = 300;
    state.move_to_pasture();
    state.saves = 0;
    clock_.set_date(2021, 2, 1);
    state.sync_clock();
    EXPECT_EQ(state.year, 2021);
    EXPECT_EQ(state.month, 2);
    EXPECT_EQ(state.week, 1);
    EXPECT_EQ(state.age_weeks, 300);
    EXPECT_FALSE(state.pending_feed);
    EXPECT_EQ(state.saves, 0);

    TestGameState empty;  // no monster: the calendar only
    empty.sync_clock();
    EXPECT_EQ(empty.year, 2021);
    EXPECT_EQ(empty.saves, 0);
}

// The farewell falls due when the age reaches lifespan_weeks: 1799 plus one day is 1800. An
// immortal ages by the same day but gets no farewell and stays an adult.
TEST_F(CareerTest, AgeingReachesTheFarewellOnlyForAMortal) {
    for (const std::string kind : {"", "hollow_ember"}) {
        SCOPED_TRACE(kind);
        // The clock belongs to the fixture and still shows the 17th from the pass before, so it
        // goes back before the next monster is adopted.
        clock_.set_date(2020, 9, 16);
        TestGameState state;
        adopt_today(state);
        state.immortal_kind = kind;
        state.age_weeks = 1799;
        state.lifespan_weeks = 1800;
        clock_.set_date(2020, 9, 17);
        state.sync_clock();
        EXPECT_EQ(state.age_weeks, 1800);
        EXPECT_EQ(state.pending_farewell, kind.empty());
        EXPECT_EQ(state.pending_stage, "");  // the mortal was old already, the immortal never is
        EXPECT_EQ(state.stage(), kind.empty() ? "old" : "adult");
    }
}

// ---- day numbers and weeks ----

TEST(Calendar, LocalDayIsTheLocalDateWhateverTheUtcOffset) {
    engine::FakeClock clock(2024, 3, 10, 1, 30);
    engine::ScopedClock scoped(clock);
    const int64_t day = GameState::local_day();
    EXPECT_EQ(day, engine::days_from_civil(2024, 3, 10));
    // The offset is set before the local time, so that 1:30 is meant in the new zone. At 13 hours
    // ahead the UTC date is still the day before, which a day number taken from UTC would get
    // wrong.
    for (const int64_t offset : {-8 * 3600, -7 * 3600, 0, 5 * 3600 + 1800, 13 * 3600}) {
        SCOPED_TRACE(offset);
        clock.set_utc_offset_seconds(offset);
        clock.set_local(2024, 3, 10, 1, 30);  // the same local moment in another zone
        EXPECT_EQ(GameState::local_day(), day);
        clock.set_local(2024, 3, 10, 23, 59, 59);
        EXPECT_EQ(GameState::local_day(), day);
        clock.advance_seconds(1.0);  // local midnight
        EXPECT_EQ(GameState::local_day(), day + 1);
    }
    // A daylight-saving change moves the offset, not the local date.
    clock.set_utc_offset_seconds(-8 * 3600);
    clock.set_local(2024, 3, 10, 1, 59);
    clock.set_utc_offset_seconds(-7 * 3600);
    EXPECT_EQ(GameState::local_day(), day);
}

// Weeks start on days 1, 8, 15 and 22. Day 31 would give (31 - 1) / 7 + 1 = 5, but the result
// stops at 4, so no month has a fifth week.
TEST(Calendar, WeekOfTheMonth) {
    struct Case {
        int day;
        int64_t week;
    };
    const Case cases[] = {{1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {21, 3}, {22, 4}, {28, 4}, {31, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(vostrel::week_of_month(c.day), c.week);
    }
}

TEST_F(CareerTest, WeekIndexAndDateText) {
    TestGameState state;
    state.sync_clock();
    EXPECT_EQ(state.week, 3);
    // Four weeks a month make 48 a year: 2020 * 48, plus 8 finished months of 4, plus week 3. The
    // week counts from 1, so the last week of December is followed directly by the first of
    // January.
    EXPECT_EQ(state.week_index(), 2020 * 48 + 8 * 4 + 3);
    EXPECT_EQ(GameState::date_text(), "Wednesday, September 16");
    clock_.set_date(2021, 1, 3);
    EXPECT_EQ(GameState::date_text(), "Sunday, January 3");
    EXPECT_EQ(GameState::now_unix(), clock_.unix_seconds());
}

// ---- stages and texts ----

TEST(Calendar, AgeTexts) {
    // Below 60 days the text counts days, then months of 30 days up to 364, then years of 365. For
    // 1000 days, two years take 730 and the remaining 270 / 30 give 9 months. A negative age reads
    // like zero.
    struct Case {
        int64_t days;
        const char* text;
    };
    const Case cases[] = {{-3, "Newborn"},    {0, "Newborn"},      {1, "1 day"},       {2, "2 days"},
                          {59, "59 days"},    {60, "2 mo"},        {364, "12 mo"},     {365, "1 yr 0 mo"},
                          {400, "1 yr 1 mo"}, {1825, "5 yr 0 mo"}, {1000, "2 yr 9 mo"}};
    for (const Case& c : cases) EXPECT_EQ(GameState::age_text_for(c.days), c.text) << c.days;
}

TEST_F(CareerTest, StagesLabelsAndGainMultipliers) {
    // Ages 0 and 1 are a baby, 2 to 9 an adolescent, and old age begins at 85% of the life span:
    // 0.85 * 1800 = 1530. From there the gain falls in a straight line to 0.65 at the full span,
    // so 1665, halfway, gives 1 - 0.35 / 2 = 0.825, and later ages stay at 0.65. An immortal
    // passes through youth too but then remains an adult.
    struct Case {
        int64_t age, lifespan;
        std::string immortal;
        std::string stage, label;
        double gain;
    };
    const Case cases[] = {
        {0, 1800, "", "baby", "Baby", 0.7},
        {1, 1800, "", "baby", "Baby", 0.7},
        {2, 1800, "", "adolescent", "Adolescent", 1.35},
        {9, 1800, "", "adolescent", "Adolescent", 1.35},
        {10, 1800, "", "adult", "Adult", 1.0},
        {1529, 1800, "", "adult", "Adult", 1.0},
        {1530, 1800, "", "old", "Old age", 1.0},
        {1665, 1800, "", "old", "Old age", 0.825},
        {1800, 1800, "", "old", "Old age", 0.65},
        {1900, 1800, "", "old", "Old age", 0.65},
        {1900, 1800, "clockwork_vow", "adult", "Bound Soul", 1.0},
        {5, 1800, "pale_echo", "adolescent", "Adolescent", 1.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        TestGameState state;
        state.species = "haunt";
        state.age_weeks = c.age;
        state.lifespan_weeks = c.lifespan;
        state.immortal_kind = c.immortal;
        EXPECT_EQ(state.stage(), c.stage);
        EXPECT_EQ(state.stage_label(), c.label);
        EXPECT_DOUBLE_EQ(state.stage_gain_mult(), c.gain);
        EXPECT_EQ(state.age_text(), GameState::age_text_for(c.age));
    }
}

// ---- life spans ----

TEST(Calendar, NaturalLifeCentresBySpecies) {
    struct Case {
        const char* species;
        int64_t centre;
    };
    const Case cases[] = {
        {"vesper", 1947},        {"cairn", 1947},       {"coppershade", 1916}, {"spirit_puppet", 1886},
        {"lamp_spirit", 1886},   {"ghost_armor", 1886}, {"door", 1886},        {"chefghost", 1886},
        {"haunted_armor", 1855}, {"haunt", 1825},       {"spectre", 1825},     {"traveller", 1795},
        {"postlurk", 1795},      {"golem", 1795},       {"filament", 1795},    {"bellwraith", 1795},
        {"nobody", 1795},        {"kettlewisp", 1764},  {"mossback", 1734},    {"hatter", 1703},
        {"hare", 1643},          {"patchpaw", 1643},    {"purrbot", 1612},     {"sproingo", 1582},
        {"champ", 1521},         {"sasquatch", 1460},
    };
    for (const Case& c : cases) EXPECT_EQ(vostrel::lifespan_centre(c.species), c.centre) << c.species;
}

TEST(Calendar, RollNaturalLifespanTakesOneOffsetAndClamps) {
    // The offset in days is added to the species' centre and the sum is held between 1460 and
    // 1980: sasquatch with -65 gives 1395, raised to 1460, and coppershade with 65 gives 1981,
    // lowered to 1980.
    struct Case {
        const char* species;
        int offset;
        int64_t days;
    };
    const Case cases[] = {
        {"sasquatch", -65, 1460},   {"sasquatch", 0, 1460},   {"sasquatch", 65, 1525},
        {"coppershade", -65, 1851}, {"coppershade", 0, 1916}, {"coppershade", 65, 1980},
        {"golem", -65, 1730},       {"golem", 0, 1795},       {"golem", 65, 1860},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        engine::ScriptedRng script({c.offset});
        engine::ScopedRng scoped(script);
        EXPECT_EQ(GameState::roll_natural_lifespan(c.species), c.days);
        script.expect_exhausted();
    }
}

TEST(Calendar, RollImmortalKind) {
    // The first draw must lie below 0.018 plus the boost: 0.0179 wins, 0.018 does not, and a boost
    // of 0.012 lets 0.0299 win. A win takes a second draw, the index of the kind. A valid kind in
    // VOSTREL_IMMORTAL is accepted in any case and with spaces around it, and takes no draw at
    // all.
    struct Case {
        const char* forced;
        double boost;
        std::vector<engine::ScriptedValue> draws;
        const char* kind;
    };
    const Case cases[] = {
        {nullptr, 0.0, {0.5}, ""},
        {nullptr, 0.0, {0.0179, 0}, "hollow_ember"},
        {nullptr, 0.0, {0.018}, ""},
        {nullptr, 0.012, {0.0299, 2}, "pale_echo"},
        {" CLOCKWORK_VOW\t", 0.0, {}, "clockwork_vow"},
        {"phoenix", 0.0, {0.5}, ""},  // not a kind: the roll goes on as usual
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine::FakeEnv vars;
        if (c.forced != nullptr) vars.set("VOSTREL_IMMORTAL", c.forced);
        engine::ScopedEnv scoped_env(vars);
        engine::ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        EXPECT_EQ(GameState::roll_immortal_kind(c.boost), c.kind);
        script.expect_exhausted();
    }
}

TEST_F(CareerTest, EarnedLifeIsCappedAtTheNaturalLifeAndNotesWholeYears) {
    TestGameState state;
    adopt_today(state);
    // The bonus may not exceed the base, so 1497 leaves room for 3 of the 8 days. The function
    // returns the days really added, and lifespan_weeks grows by the same 3.
    state.lifespan_base_days = 1500;
    state.lifespan_bonus_days = 1497;
    state.lifespan_weeks = 3000;
    state.provenance.clear();
    EXPECT_EQ(state.earn_longevity_days(8), 3);
    EXPECT_EQ(state.lifespan_bonus_days, 1500);
    EXPECT_EQ(state.lifespan_weeks, 3003);
    EXPECT_EQ(state.earn_longevity_days(8), 0);
    EXPECT_TRUE(state.provenance.empty());  // 1497 and 1500 are both four whole years
    EXPECT_EQ(state.saves, 0);              // the caller saves

    // A note is written when the bonus reaches another multiple of 365: 362 + 2 = 364 does not,
    // one more day does, and 729 + 1 = 730 brings the second year with the plural text.
    state.lifespan_bonus_days = 362;
    EXPECT_EQ(state.earn_longevity_days(2), 2);
    EXPECT_TRUE(state.provenance.empty());
    EXPECT_EQ(state.earn_longevity_days(1), 1);  // 365: the first whole year
    ASSERT_EQ(state.provenance.size(), 1u);
    EXPECT_EQ(state.provenance[0].as_dictionary().get("event"), Variant("LONGEVITY"));
    EXPECT_EQ(state.provenance[0].as_dictionary().get("note"),
              Variant("Dedicated care & training added +1 full year of life"));
    state.lifespan_bonus_days = 729;
    state.earn_longevity_days(1);
    EXPECT_EQ(state.provenance[1].as_dictionary().get("note"),
              Variant("Dedicated care & training added +2 full years of life"));

    for (int refusal = 0; refusal < 4; ++refusal) {
        SCOPED_TRACE(refusal);
        TestGameState other;
        adopt_today(other);
        other.lifespan_bonus_days = 0;
        int64_t days = 10;
        if (refusal == 0) days = 0;
        if (refusal == 1) other.retired = true;
        if (refusal == 2) other.immortal_kind = "pale_echo";
        if (refusal == 3) other.species.clear();
        EXPECT_EQ(other.earn_longevity_days(days), 0);
        EXPECT_EQ(other.lifespan_bonus_days, 0);
    }
}

TEST_F(CareerTest, LongevitySummaryTexts) {
    // Days are shown as years of 365: 1795 gives 4.9, and the cap is twice that life, 3590 days or
    // 9.8. A bonus of 400 days reads 1.1 yr, but 100, less than a year, reads 100 / 30 = 3 mo.
    struct Case {
        int64_t base, bonus;
        std::string immortal;
        std::string text;
    };
    const Case cases[] = {
        {1795, 0, "", "~4.9 yr natural  (good training can extend up to ~9.8 yr)"},
        {1795, 400, "", "~4.9 yr natural  \u00b7  +1.1 yr earned from training (cap ~9.8 yr)"},
        {1795, 100, "", "~4.9 yr natural  \u00b7  +3 mo earned from training (cap ~9.8 yr)"},
        {1000, 0, "", "~4.0 yr natural  (good training can extend up to ~8.0 yr)"},  // at least 1460 days
        {1795, 0, "hollow_ember",
         "Immortal \u00b7 Undying Ember \u2014 Never ages out, but past 5 yrs training gains drop 45% and "
         "fatigue "
         "builds 30% faster."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestGameState state;
        state.species = "haunt";
        state.lifespan_base_days = c.base;
        state.lifespan_bonus_days = c.bonus;
        state.immortal_kind = c.immortal;
        EXPECT_EQ(state.longevity_summary(), c.text);
    }
}

// No monster is adopted here, so both answers rest on immortal_kind alone; while it is empty the
// info is an empty dictionary.
TEST_F(CareerTest, ImmortalInfoOfTheActiveMonster) {
    TestGameState state;
    EXPECT_TRUE(state.immortal_info().empty());
    EXPECT_FALSE(state.is_immortal());
    state.immortal_kind = "pale_echo";
    EXPECT_TRUE(state.is_immortal());
    EXPECT_EQ(state.immortal_info(),
              (engine::Dictionary{{"name", "Timeless Echo"},
                                  {"caveat",
                                   "Never ages out, but carries a frail vessel (-15% battle Life, -12% "
                                   "Guts recovery)."}}));
}
