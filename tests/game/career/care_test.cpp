/*
 * Checks the care of a monster: feeding, naps, discipline, weekly events, condition remarks, mail
 * and free time. The CareRules tests call free functions with values at and just beside their
 * thresholds. The others take a GameState from monster(), empty_ranch() or monster_in_pasture(),
 * set the fields that matter, and compare the returned values, the changed fields and
 * state_->saves. Where chance plays a part, a ScriptedRng has to be in force before the call, with
 * its draws listed in the order in which the rules take them, so an added or moved draw in the
 * game code shifts the ones after it.
 */
#include "game/career/care.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/career/ranch_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

namespace vostrel {
namespace {

using career_test::RanchTest;
using engine::Dictionary;
using engine::ScriptedRng;
using engine::ScriptedValue;
using engine::Variant;
using Prepare = std::function<void(GameState&)>;

// ---- rules ----

TEST(CareRules, FoodsAreNamedByMenuNameOrId) {
    // Ids and menu names differ: the id Tablet is shown as Key Lime Pie. An unknown id comes back
    // unchanged from food_display_name(), so a caller who needs to know whether a food exists has
    // to test food_info() for null.
    EXPECT_EQ(food_display_name("Potato"), "Potato");
    EXPECT_EQ(food_display_name("Tablet"), "Key Lime Pie");
    EXPECT_EQ(food_display_name("Meat"), "Turkey Leg");
    EXPECT_EQ(food_display_name("Gravel"), "Gravel");
    EXPECT_EQ(lower_case(food_display_name("Tablet")), "key lime pie");
    EXPECT_EQ(food_info("Gravel"), nullptr);
    ASSERT_NE(food_info("Meat"), nullptr);
    EXPECT_EQ(food_info("Meat")->power, 1);
}

TEST(CareRules, TasteComesFromTheSpeciesRow) {
    EXPECT_EQ(taste_of("cairn"), (Dictionary{{"likes", "Potato"}, {"hates", "Lollipop"}}));
    EXPECT_EQ(taste_of("chefghost"), (Dictionary{{"likes", "Spaghetti"}, {"hates", "Lollipop"}}));
    // A species without a taste still gets both keys, holding empty strings, so a caller can
    // compare a food with either one without asking first whether the key is there.
    EXPECT_EQ(taste_of("sentinel_korvath"), (Dictionary{{"likes", ""}, {"hates", ""}}));
    // Each food named in the taste table must exist under that id. feed() refuses ids it does not
    // know, so a misspelt one would be a taste that no meal could meet.
    for (const SpeciesTaste& row : SPECIES_TASTE) {
        EXPECT_NE(food_info(row.likes), nullptr) << row.species;
        EXPECT_NE(food_info(row.hates), nullptr) << row.species;
    }
}

TEST(CareRules, NapPreviewFollowsTheStagesAndTheHouse) {
    // Full relief is 25 + 15 * house for fatigue and 30 + 5 * house for stress, scaled by seconds
    // / 120 up to 1. Below 10 s nothing is given; sleep is sound from 120 s and dreams come from
    // 300 s. Results are rounded and capped at what is there: at house 3, 60 s give half of 45,
    // which is 22.5 and reported as 23, but a stress of 10.4 yields just 10.
    struct Case {
        int64_t seconds;
        int64_t house;
        double fatigue;
        double stress;
        const char* stage;
        int64_t fatigue_off;
        int64_t stress_off;
        bool sound;
        bool rem;
    };
    const Case cases[] = {
        {9, 1, 100, 100, "Dozing off", 0, 0, false, false},
        {10, 1, 100, 100, "Light Catnap", 3, 3, false, false},     // 40/12 = 3.3, 35/12 = 2.9
        {119, 1, 100, 100, "Light Catnap", 40, 35, false, false},  // 39.7 and 34.7
        {120, 1, 100, 100, "Sound Sleep", 40, 35, true, false},
        {299, 1, 100, 100, "Sound Sleep", 40, 35, true, false},
        {300, 1, 100, 100, "Deep REM Dream", 40, 35, true, true},
        {60, 3, 100, 100, "Light Catnap", 35, 23, false, false},  // 70/2 and 45/2 = 22.5, half away
        {60, 3, 20, 10.4, "Light Catnap", 20, 10, false, false},  // never more than there is
        {0, 2, 50, 50, "Dozing off", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s at house " << c.house);
        const Dictionary preview = nap_preview(c.seconds, c.fatigue, c.stress, c.house);
        EXPECT_EQ(preview.get("seconds"), engine::Variant(c.seconds));
        // The fraction grows from the first second, even while dozing: 9 s gives 0.075 although
        // the relief is still 0.
        EXPECT_DOUBLE_EQ(preview.get("frac").to_real(), std::min(1.0, c.seconds / 120.0));
        EXPECT_EQ(preview.get("stage").to_string(), c.stage);
        EXPECT_EQ(preview.get("sound").to_bool(), c.sound);
        EXPECT_EQ(preview.get("rem").to_bool(), c.rem);
        EXPECT_EQ(preview.get("fatigue"), engine::Variant(c.fatigue_off));
        EXPECT_EQ(preview.get("stress"), engine::Variant(c.stress_off));
    }
}

// Unlike fatigue and stress, strain does not ease in proportion to time. It steps at 120 s to 28 +
// 8 * house, so 36 and 52 for houses 1 and 3, and again at 300 s to 65 whatever the house.
TEST(CareRules, StrainReliefNeedsAFullNap) {
    EXPECT_DOUBLE_EQ(nap_strain_relief(1, 119), 0.0);
    EXPECT_DOUBLE_EQ(nap_strain_relief(1, 120), 36.0);
    EXPECT_DOUBLE_EQ(nap_strain_relief(3, 299), 52.0);
    EXPECT_DOUBLE_EQ(nap_strain_relief(1, 300), 65.0);
    EXPECT_DOUBLE_EQ(nap_strain_relief(3, 900), 65.0);
    EXPECT_DOUBLE_EQ(nap_fatigue_relief(1), 40.0);
    EXPECT_DOUBLE_EQ(nap_stress_relief(3), 45.0);
}

TEST(CareRules, WeeklyEventPoolGrowsByLifeStage) {
    using Pool = std::vector<std::string_view>;
    // Events are drawn from the pool by index, so its order and its repeats both count. A baby's
    // mischief stands in it twice, 2 places out of 7, and sorting the list would change which
    // event a given draw yields.
    const Pool common = {"coins", "sun", "rain", "butterfly", "nightmare"};
    auto with = [&common](Pool extra) {
        Pool pool = common;
        pool.insert(pool.end(), extra.begin(), extra.end());
        return pool;
    };
    EXPECT_EQ(weekly_event_pool("adult"), common);
    EXPECT_EQ(weekly_event_pool("baby"), with({"mischief", "mischief"}));
    EXPECT_EQ(weekly_event_pool("adolescent"), with({"spurt", "spurt"}));
    EXPECT_EQ(weekly_event_pool("old"), with({"aches", "nap"}));
    // An id without a text would announce an event with an empty line, so each id in the table
    // must have one. The empty text is kept for unknown ids.
    for (std::string_view id : WEEKLY_EVENT_IDS) EXPECT_FALSE(weekly_event_line(id).empty()) << id;
    EXPECT_TRUE(weekly_event_line("flood").empty());
}

TEST(CareRules, WordsChangeAtTheirThresholds) {
    // From 50 up, stress alone decides: Restless, then Frayed at 75. Below 50, cheer gives Happy
    // whatever the stress, and without it the word is Settled down to 25 and Calm under that.
    struct Mood {
        double stress;
        bool cheer;
        const char* word;
    };
    for (const Mood& c : {Mood{75, true, "Frayed"}, Mood{74.9, false, "Restless"}, Mood{50, true, "Restless"},
                          Mood{49.9, true, "Happy"}, Mood{0, true, "Happy"}, Mood{25, false, "Settled"},
                          Mood{24.9, false, "Calm"}})
        EXPECT_EQ(mood_word_for(c.stress, c.cheer), c.word) << c.stress << " " << c.cheer;

    // The borders mirror each other around zero, and the outer word owns the border: 15 is already
    // Good-natured and -15 already Ornery, with Even strictly between them. The same holds at 50
    // and -50.
    struct Nature {
        double nature;
        const char* word;
    };
    for (const Nature& c : {Nature{50, "Gentle"}, Nature{49.9, "Good-natured"}, Nature{15, "Good-natured"},
                            Nature{14.9, "Even"}, Nature{-14.9, "Even"}, Nature{-15, "Ornery"},
                            Nature{-49.9, "Ornery"}, Nature{-50, "Mean"}})
        EXPECT_EQ(nature_word_for(c.nature), c.word) << c.nature;

    // Fear and spoil both under 25 give Aloof, both from 60 up give Devoted. Otherwise the gap
    // decides: fear 40 against spoil 25 is a gap of 15 and still Steady, 41 against 25 is Timid,
    // and 10 against 40 is Spoiled.
    struct Bond {
        double fear;
        double spoil;
        const char* word;
    };
    for (const Bond& c :
         {Bond{24, 24, "Aloof"}, Bond{10, 40, "Spoiled"}, Bond{40, 25, "Steady"}, Bond{41, 25, "Timid"},
          Bond{60, 60, "Devoted"}, Bond{59, 60, "Steady"}, Bond{25, 0, "Timid"}})
        EXPECT_EQ(bond_word_for(c.fear, c.spoil), c.word) << c.fear << " " << c.spoil;
}

TEST(CareRules, TextHelpers) {
    EXPECT_EQ(capitalized("power"), "Power");
    // An empty string has no first letter to raise and must come back as it is.
    EXPECT_EQ(capitalized(""), "");
    EXPECT_EQ(lower_case("Turkey Leg"), "turkey leg");
}

// ---- feeding ----

using FeedTest = RanchTest;

TEST_F(FeedTest, FoodsFollowTheMonstersTaste) {
    // The mood sets part of the effect: a loved food adds 12 momentum and 2 days of life, a
    // neutral one 5 momentum, a hated one neither. Among these foods just Meat takes a draw: 0.4
    // adds 3 power and 0.5 adds nothing, and being hated does not prevent the gain. The Tablet
    // costs 120 and leaves exactly 0, so the last coin may be spent.
    struct Case {
        const char* name;
        const char* species;
        const char* food;
        int64_t money;
        std::vector<ScriptedValue> draws;
        const char* line;
        const char* mood;
        double fatigue, stress, spoil, form, nature;
        int64_t money_after, momentum, power, life_days;
    };
    const Case cases[] = {
        {"a cairn loves its potato",
         "cairn",
         "Potato",
         1000,
         {},
         "Cairn LOVES potato! It cleaned the bowl and looked for more.",
         "loved",
         40,
         0,
         26,
         -6,
         1,
         1000,
         12,
         100,
         2},
        {"a kettlewisp hates the turkey leg but may grow from it",
         "kettlewisp",
         "Meat",
         1000,
         {0.4},
         "Kettlewisp grimaced... it does not care for turkey leg.  It looks a little stronger!",
         "hated",
         41,
         18,
         16,
         9,
         -1,
         700,
         0,
         103,
         0},
        {"a hated leg without the strength",
         "kettlewisp",
         "Meat",
         1000,
         {0.5},
         "Kettlewisp grimaced... it does not care for turkey leg.",
         "hated",
         41,
         18,
         16,
         9,
         -1,
         700,
         0,
         100,
         0},
        {"any other food",
         "haunt",
         "Tablet",
         120,
         {},
         "The Haunt ate the key lime pie.",
         "ok",
         38,
         6,
         20,
         -3,
         0,
         0,
         5,
         100,
         0},
        {"a food without a menu name",
         "haunt",
         "Sushi",
         1000,
         {},
         "The Haunt ate the sushi.",
         "ok",
         35,
         6,
         20,
         -5,
         0,
         740,
         5,
         100,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // monster() starts each case afresh, the save counter included; otherwise the check for
        // one save would fail from the second case on.
        GameState& s = monster(c.species);
        s.fatigue = 50.0;
        s.money = c.money;
        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        const ActionResult result = s.feed(c.food);
        script.expect_exhausted();
        EXPECT_EQ(result, (ActionResult{{"ok", true}, {"line", c.line}, {"mood", c.mood}}));
        EXPECT_DOUBLE_EQ(s.fatigue, c.fatigue);
        EXPECT_DOUBLE_EQ(s.stress, c.stress);
        EXPECT_DOUBLE_EQ(s.spoil, c.spoil);
        EXPECT_DOUBLE_EQ(s.form, c.form);
        EXPECT_DOUBLE_EQ(s.nature, c.nature);
        EXPECT_EQ(s.money, c.money_after);
        EXPECT_EQ(s.momentum, c.momentum);
        EXPECT_DOUBLE_EQ(s.stats.get("power").to_real(), static_cast<double>(c.power));
        EXPECT_EQ(s.lifespan_bonus_days, c.life_days);
        EXPECT_FALSE(s.pending_feed);
        EXPECT_EQ(state_->saves, 1);
    }
}

TEST_F(FeedTest, RefusalsComeInOrderAndChangeNothing) {
    // The food is checked before the purse: with no money and an unknown food, the answer is about
    // the food. Ids are case-sensitive, so potato is unknown as well. Meat costs 300, which makes
    // 299 one short.
    struct Case {
        const char* name;
        Prepare setup;
        const char* food;
        const char* line;
    };
    const Case cases[] = {
        {"a food off the truck", [](GameState& s) { s.money = 0; }, "Gravel", "Never heard of it."},
        {"a food id in the wrong case", [](GameState&) {}, "potato", "Never heard of it."},
        {"the pasture view", [](GameState& s) { s.move_to_pasture(); }, "Potato",
         "Choose a monster at the ranch first."},
        {"no monster", [](GameState& s) { s.clear_monster(); }, "Potato",
         "Choose a monster at the ranch first."},
        {"a gold short", [](GameState& s) { s.money = 299; }, "Meat", "We cannot afford that today."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        c.setup(s);
        // The prepared state is saved first, so that the stored text and the record both show it.
        // The counter is zeroed after that and the text is read last; taken earlier, it would hold
        // the state from before the setup.
        s.save_game();
        state_->saves = 0;
        const std::string before = saved();
        const Dictionary record = s.monster_snapshot();
        // A refusal must not take a random draw, or it would shift the outcome of whatever is
        // drawn next.
        ScriptedRng no_draws({});
        engine::ScopedRng scoped(no_draws);
        EXPECT_EQ(s.feed(c.food), (ActionResult{{"ok", false}, {"line", c.line}}));
        EXPECT_EQ(s.monster_snapshot(), record);
        EXPECT_EQ(state_->saves, 0);
        EXPECT_EQ(saved(), before);
    }
}

// ---- naps ----

using NapTest = RanchTest;

TEST_F(NapTest, ANapGivesWhatItsLengthAndTheHouseAllow) {
    // rested and partial exclude each other: below 10 s neither is set, up to 119 s it is partial,
    // from 120 s rested. fatigue_off and stress_off are the rounded numbers in the answer, whereas
    // strain, momentum and peak_left are the values of the fields after the nap.
    struct Case {
        const char* name;
        int64_t seconds;
        int64_t house;
        Prepare setup;
        std::vector<ScriptedValue> draws;
        bool rested, partial;
        int64_t fatigue_off, stress_off;
        double strain;
        int64_t momentum, peak_left;
        const char* dream;
        int64_t life_days;
    };
    const Prepare none = [](GameState&) {};
    // A full nap adds 14 momentum, one of 300 s or more adds 36. Momentum that reaches 100 is
    // spent: it drops to 0 and peak_left becomes 4. A dream's first draw picks its kind: 0 raises
    // a stat by the second draw, 1 sets peak_left to 3, 2 finds 100 + 30 * rank gold. Kind 1 keeps
    // momentum from being spent, so 64 + 36 stays at 100, while after kind 2 the same sum becomes
    // 0 with peak_left at 4.
    const Case cases[] = {
        {"dozing gives nothing", 9, 1, none, {}, false, false, 0, 0, 50, 0, 0, "", 0},
        {"a catnap gives its share", 10, 1, none, {}, false, true, 3, 3, 50, 0, 0, "", 0},
        {"119 s is still a catnap", 119, 1, none, {}, false, true, 40, 35, 50, 0, 0, "", 0},
        {"120 s is a full nap", 120, 1, none, {}, true, false, 40, 35, 14, 14, 0, "", 0},
        {"a bigger house rests deeper", 120, 3, none, {}, true, false, 70, 45, 0, 14, 0, "", 0},
        {"a full nap can start Peak Form",
         120,
         1,
         [](GameState& s) { s.momentum = 86; },
         {},
         true,
         false,
         40,
         35,
         14,
         0,
         4,
         "",
         0},
        {"299 s has no dream", 299, 2, none, {}, true, false, 55, 40, 6, 14, 0, "", 0},
        {"a dream of craft raises the best-suited stat",
         300,
         1,
         none,
         {0, 9},
         true,
         false,
         40,
         35,
         0,
         36,
         0,
         "Deep Dream: The Haunt dreamed of mastering its craft (Smart +9)!",
         5},
        {"a dream of Peak Form",
         300,
         1,
         none,
         {1},
         true,
         false,
         40,
         35,
         0,
         36,
         3,
         "Deep Dream: The Haunt woke glowing with Peak Form energy!",
         5},
        {"a dream Peak Form holds momentum at 100",
         300,
         1,
         [](GameState& s) { s.momentum = 64; },
         {1},
         true,
         false,
         40,
         35,
         0,
         100,
         3,
         "Deep Dream: The Haunt woke glowing with Peak Form energy!",
         5},
        {"a dream of gold",
         300,
         1,
         [](GameState& s) { s.rank = 2; },
         {2},
         true,
         false,
         40,
         35,
         0,
         36,
         0,
         "Deep Dream: The Haunt woke refreshed and uncovered a lucky 160 G under the hay!",
         5},
        {"a dream that fills momentum starts Peak Form",
         600,
         1,
         [](GameState& s) { s.momentum = 64; },
         {2},
         true,
         false,
         40,
         35,
         0,
         0,
         4,
         "Deep Dream: The Haunt woke refreshed and uncovered a lucky 100 G under the hay!",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        s.house_level = c.house;
        // Fatigue and stress start at 100, so the cap at what is there cannot hide part of the
        // relief. The setup runs after these defaults, so that a case can replace them.
        s.fatigue = 100.0;
        s.stress = 100.0;
        s.strain = 50.0;
        c.setup(s);
        const int64_t money_before = s.money;
        // The nap's length comes from the clock, not from counted ticks: rest_begin() stores the
        // time, and advancing clock_ is enough. The seconds and the preview have to be read before
        // rest_end(), which clears the start.
        s.rest_begin();
        EXPECT_TRUE(s.is_resting());
        clock_.advance_seconds(static_cast<double>(c.seconds));
        EXPECT_EQ(s.rest_seconds(), c.seconds);
        EXPECT_EQ(s.rest_preview(), nap_preview(c.seconds, 100.0, 100.0, c.house));

        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        const Dictionary result = s.rest_end();
        script.expect_exhausted();
        const bool gave = c.seconds >= 10;
        Dictionary want{{"rested", c.rested},
                        {"partial", c.partial},
                        {"seconds", c.seconds},
                        {"fatigue", c.fatigue_off},
                        {"stress", c.stress_off}};
        // A nap too short to give anything leaves the rem key out instead of setting it to false,
        // so the presence of the key and its value are two different questions.
        if (gave) want.set("rem", c.seconds >= 300);
        want.set("dream", c.dream);
        EXPECT_EQ(result, want);
        // The field loses the exact share while the answer reports a rounded one: after 10 s at
        // house 1 fatigue is 100 - 40 / 12, about 96.67, though the answer says 3.
        EXPECT_NEAR(s.fatigue,
                    100.0 - (gave ? (25.0 + 15.0 * c.house) * std::min(1.0, c.seconds / 120.0) : 0.0), 1e-9);
        EXPECT_DOUBLE_EQ(s.strain, c.strain);
        EXPECT_EQ(s.momentum, c.momentum);
        EXPECT_EQ(s.peak_left, c.peak_left);
        EXPECT_EQ(s.lifespan_bonus_days, c.life_days);
        EXPECT_EQ(s.resting_since, 0);
        EXPECT_FALSE(s.is_resting());
        EXPECT_EQ(state_->saves, 2);  // the start and the end
        // The expected effect is read from the dream's text, so the cases with another dream, or
        // none, also show that the stat and the money stay as they were.
        const std::string dream = c.dream;
        EXPECT_DOUBLE_EQ(s.stats.get("smart").to_real(),
                         dream.find("Smart +9") != std::string::npos ? 109.0 : 100.0);
        EXPECT_EQ(s.money, money_before + (dream.find("lucky") != std::string::npos ? 100 + 30 * s.rank : 0));
    }
}

TEST_F(NapTest, ANapSurvivesTheProgramsEnd) {
    GameState& s = monster();
    s.rest_begin();
    // The nap is kept as a start time in the save, so it goes on while the program is closed: 30 s
    // before loading and 100 s after make 130, enough for a full rest. The second rest_begin()
    // changes neither the start nor the save count; a restart would lose the first 30 s.
    const int64_t began = s.resting_since;
    clock_.advance_seconds(30.0);
    s.rest_begin();  // a running nap is not restarted
    EXPECT_EQ(s.resting_since, began);
    EXPECT_EQ(state_->saves, 1);

    career_test::TestGameState reloaded;
    ASSERT_EQ(reloaded.load_game(), engine::ConfigStatus::OK);
    EXPECT_TRUE(reloaded.is_resting());
    clock_.advance_seconds(100.0);
    EXPECT_EQ(reloaded.rest_seconds(), 130);
    EXPECT_TRUE(reloaded.rest_end().get("rested").to_bool());
}

TEST_F(NapTest, NoNapForTheAbsentOrThePastureView) {
    for (bool pasture : {false, true}) {
        SCOPED_TRACE(pasture ? "pasture view" : "no monster");
        GameState& s = pasture ? monster_in_pasture() : empty_ranch();
        const std::string before = saved();
        // With no monster at the ranch, both ways of resting do nothing: no start time is stored,
        // rest() answers 0 and the saved text stays the same.
        s.rest_begin();
        EXPECT_EQ(s.resting_since, 0);
        EXPECT_EQ(s.rest(), 0);
        EXPECT_EQ(state_->saves, 0);
        EXPECT_EQ(saved(), before);

        // A nap stored before the move ends without effect, and the end is saved.
        s.resting_since = GameState::now_unix() - 500;
        const double fatigue = s.fatigue;
        // 500 s would be long enough for a dream, but nobody is there to gain from it. The answer
        // still tells the seconds and has no rem key. The cleared start must be saved, or the old
        // nap would be running again after a reload.
        const Dictionary result = s.rest_end();
        EXPECT_FALSE(result.get("rested").to_bool());
        EXPECT_FALSE(result.has("rem"));
        EXPECT_EQ(result.get("seconds").to_int(), 500);
        EXPECT_DOUBLE_EQ(s.fatigue, fatigue);
        EXPECT_EQ(s.resting_since, 0);
        EXPECT_EQ(state_->saves, 1);
    }
}

TEST_F(NapTest, InstantRestAnswersTheFullRelief) {
    GameState& s = monster();
    s.house_level = 2;
    s.fatigue = 30.0;
    s.stress = 40.0;
    // House 2 gives 25 + 15 * 2 = 55. The return value is that full relief, not the 30 points that
    // were there to remove, and both fields stop at 0.
    EXPECT_EQ(s.rest(), 55);
    EXPECT_DOUBLE_EQ(s.fatigue, 0.0);
    EXPECT_DOUBLE_EQ(s.stress, 0.0);
    EXPECT_EQ(state_->saves, 1);
}

// ---- discipline ----

using DisciplineTest = RanchTest;

TEST_F(DisciplineTest, EachAnswerMovesTheMonster) {
    using Answer = std::function<void(GameState&)>;
    // Fear and spoil start at 20 and nature at 0. The flag differs by call: true means a great
    // success for praise() but a cheat for scold(). Scolding adds 8 fear, with 8 stress for a
    // failure or 6 for a cheat; from a stress of 60 up it adds 12 fear and 16 stress in both
    // cases. That border is lower than the 75 at which the mood word turns to Frayed.
    struct Case {
        const char* name;
        double stress_before;
        Answer answer;
        double fear, spoil, stress, nature;
        int64_t momentum, praised, scolded;
    };
    const Case cases[] = {
        {"praise for a great success", 10, [](GameState& s) { s.praise(true); }, 19, 26, 4, 6, 15, 1, 0},
        {"praise that lets a cheat slide", 10, [](GameState& s) { s.praise(false); }, 17, 28, 6, 4, 0, 1, 0},
        {"scolding a failure", 10, [](GameState& s) { s.scold(false); }, 28, 17, 18, -5, 0, 0, 1},
        {"scolding a cheat", 10, [](GameState& s) { s.scold(true); }, 28, 10, 16, -4, 0, 0, 1},
        {"scolding a frayed monster", 60, [](GameState& s) { s.scold(false); }, 32, 17, 76, -5, 0, 0, 1},
        {"scolding a frayed cheat", 60, [](GameState& s) { s.scold(true); }, 32, 10, 76, -4, 0, 0, 1},
        {"scolding just below frayed", 59.9, [](GameState& s) { s.scold(false); }, 28, 17, 67.9, -5, 0, 0, 1},
        {"a neutral answer", 10, [](GameState& s) { s.neutral_response(); }, 20, 20, 8.5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        s.stress = c.stress_before;
        c.answer(s);
        EXPECT_DOUBLE_EQ(s.fear, c.fear);
        EXPECT_DOUBLE_EQ(s.spoil, c.spoil);
        EXPECT_NEAR(s.stress, c.stress, 1e-9);
        EXPECT_DOUBLE_EQ(s.nature, c.nature);
        EXPECT_EQ(s.momentum, c.momentum);
        EXPECT_EQ(s.praise_count, c.praised);
        EXPECT_EQ(s.scold_count, c.scolded);
        // -99 stands for a monster that was not scolded yet. It lies far below a real week index,
        // which is the year times 48 and more, so it cannot pass for a recent scolding.
        EXPECT_EQ(s.last_scold_week, c.scolded > 0 ? s.week_index() : -99);
        EXPECT_EQ(state_->saves, 1);
    }
}

TEST_F(DisciplineTest, NeutralAnswersCalmTheNatureTowardZero) {
    // Nature moves one whole point toward zero, but just when it is more than one point away: 1.5
    // becomes 0.5, while 1.0 and 0.5 stay. A neutral answer therefore cannot carry it past zero to
    // the other side.
    struct Case {
        double before, after;
    };
    for (const Case& c : {Case{0.5, 0.5}, Case{1.0, 1.0}, Case{1.5, 0.5}, Case{-30, -29}, Case{-1.2, -0.2}}) {
        SCOPED_TRACE(c.before);
        GameState& s = monster();
        s.nature = c.before;
        s.neutral_response();
        EXPECT_NEAR(s.nature, c.after, 1e-9);
    }
}

TEST_F(DisciplineTest, PraiseCanAwakenIronHeart) {
    GameState& s = monster();
    // This praise leaves fear at 80 - 3 = 77, spoil at 76 + 8 = 84 and the count at 5. The special
    // is awarded within the same call, and both go into a single save.
    s.fear = 80.0;
    s.spoil = 76.0;
    s.praise_count = 4;
    s.praise(false);
    EXPECT_EQ(s.specials, (engine::Array{Variant("iron_heart")}));
    EXPECT_EQ(state_->saves, 1);
}

TEST_F(DisciplineTest, NoAnswerReachesAPastureMonster) {
    GameState& s = monster_in_pasture();
    // Comparing the whole snapshot catches a change in any field it holds, not just in the few
    // that the answers are expected to move.
    const Dictionary record = s.monster_snapshot();
    s.praise(true);
    s.scold(true);
    s.neutral_response();
    EXPECT_EQ(s.monster_snapshot(), record);
    EXPECT_EQ(state_->saves, 0);
}

// ---- ranch events ----

using EventTest = RanchTest;

TEST_F(EventTest, TheWeeklyEventIsDrawnFromTheStagesList) {
    // The first draw is the weekly chance, a hit below 0.22; the second is an index into the
    // stage's pool; further draws belong to the event. An adolescent's 5 is the first entry after
    // the five common events, a spurt, and 3 then picks speed. A forced id skips the first two
    // draws and the stage's list, so an adult can have a spurt, but the event keeps its own draw.
    struct Case {
        const char* name;
        int64_t age;
        const char* forced;
        std::vector<ScriptedValue> draws;
        const char* id;
        const char* line;
    };
    const Case cases[] = {
        {"most weeks nothing happens", 400, nullptr, {0.22}, "", ""},
        {"coins",
         400,
         nullptr,
         {0.21, 0, 55},
         "coins",
         "The Haunt dug something out of the pasture -- a pouch of 55 G!"},
        {"a baby's mischief",
         1,
         nullptr,
         {0.0, 6},
         "mischief",
         "The little one knocked the feed barrels over again. It seems very pleased."},
        {"an adolescent's spurt",
         5,
         nullptr,
         {0.0, 5, 3},
         "spurt",
         "The Haunt is shooting up -- its speed grew all on its own!"},
        {"an old monster's nap",
         1700,
         nullptr,
         {0.0, 6},
         "nap",
         "The Haunt napped in the barn for a while, snoring like a kettle."},
        {"a forced spurt on an adult, without the chance draw",
         400,
         "spurt",
         {5},
         "spurt",
         "The Haunt is shooting up -- its smart grew all on its own!"},
        {"an empty forced id counts as none", 400, "", {0.5}, "", ""},
        {"a forced id outside the table", 400, "flood", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        s.age_weeks = c.age;
        if (c.forced != nullptr) env_.set("VOSTREL_EVENT", c.forced);
        const std::string before = saved();
        const int64_t money = s.money;
        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        const Dictionary event = s.weekly_event();
        script.expect_exhausted();
        // Removed as soon as the call is done, since env_ belongs to the fixture and the value
        // would otherwise force the event of the next case as well.
        env_.unset("VOSTREL_EVENT");
        const bool happened = std::string(c.id) != "";
        EXPECT_EQ(event, (happened ? Dictionary{{"id", c.id}, {"line", c.line}} : Dictionary()));
        EXPECT_EQ(state_->saves, happened ? 1 : 0);
        // A quiet week does not write a save, so the stored text must be unchanged too.
        if (!happened) {
            EXPECT_EQ(saved(), before);
        }
        EXPECT_EQ(s.money, money + (std::string(c.id) == "coins" ? 55 : 0));
        const std::string line = c.line;
        const bool spurt = std::string(c.id) == "spurt";
        EXPECT_DOUBLE_EQ(s.stats.get("speed").to_real(),
                         spurt && line.find("speed") != std::string::npos ? 102 : 100);
        EXPECT_DOUBLE_EQ(s.stats.get("smart").to_real(),
                         spurt && line.find("smart") != std::string::npos ? 102 : 100);
    }
}

TEST_F(EventTest, EachEventHasItsEffect) {
    // The start is fatigue 50, stress 30, spoil 20, fear 20 and nature 0, so sun takes away 8
    // fatigue and 6 stress, while aches moves none of these five. The coins and spurt events need
    // draws of their own and could not run under the empty script used here.
    struct Case {
        const char* id;
        double fatigue, stress, spoil, fear, nature;
    };
    const Case cases[] = {
        {"sun", 42, 24, 20, 20, 0},       {"rain", 56, 34, 22, 20, 0},     {"butterfly", 50, 24, 24, 20, 1},
        {"nightmare", 50, 38, 20, 24, 0}, {"mischief", 54, 30, 23, 20, 0}, {"aches", 50, 30, 20, 20, 0},
        {"nap", 40, 30, 20, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GameState& s = monster();
        s.fatigue = 50.0;
        s.stress = 30.0;
        env_.set("VOSTREL_EVENT", c.id);
        ScriptedRng no_draws({});
        engine::ScopedRng scoped(no_draws);
        EXPECT_EQ(s.weekly_event().get("id").to_string(), c.id);
        EXPECT_DOUBLE_EQ(s.fatigue, c.fatigue);
        EXPECT_DOUBLE_EQ(s.stress, c.stress);
        EXPECT_DOUBLE_EQ(s.spoil, c.spoil);
        EXPECT_DOUBLE_EQ(s.fear, c.fear);
        EXPECT_DOUBLE_EQ(s.nature, c.nature);
    }
}

TEST_F(EventTest, NoEventForAPastureMonster) {
    GameState& s = monster_in_pasture();
    // A forced event needs no chance draw, so the empty answer comes from the pasture view and not
    // from a missed roll.
    env_.set("VOSTREL_EVENT", "coins");
    ScriptedRng no_draws({});
    engine::ScopedRng scoped(no_draws);
    EXPECT_TRUE(s.weekly_event().empty());
    EXPECT_EQ(state_->saves, 0);
}

// ---- condition remarks ----

using RemarkTest = RanchTest;

TEST_F(RemarkTest, TheFirstRuleThatHoldsSpeaks) {
    // The cases follow the order of the rules, and the first rule that speaks ends the search: the
    // frayed monster has a strain of 90 too, and the one in Peak Form a fatigue of 90. Sweetheart
    // and old age speak by chance, and a draw is taken just when such a rule is reached. A miss
    // goes on to the next rule: 0.9 fails the sweetheart, then 0.1 lets old age speak.
    struct Case {
        const char* name;
        Prepare setup;
        std::vector<ScriptedValue> draws;
        const char* line;
    };
    const Prepare sweet = [](GameState& s) {
        s.nature = 45.0;
        s.praise_count = 4;
    };
    const Prepare old = [](GameState& s) { s.age_weeks = 1600; };
    const Case cases[] = {
        {"frayed before all",
         [](GameState& s) {
             s.stress = 75.0;
             s.strain = 90.0;
             s.nature = 50.0;
             s.praise_count = 9;
         },
         {},
         "The Haunt is frayed to the bone. Push again and something will give."},
        {"strain",
         [](GameState& s) { s.strain = 65.0; },
         {},
         "The Haunt is carrying deep training strain. A full barn sleep will clear the aches."},
        {"Peak Form",
         [](GameState& s) {
             s.peak_left = 1;
             s.fatigue = 90.0;
         },
         {},
         "The Haunt is IN THE ZONE! Every drill lands sharper right now."},
        {"worn",
         [](GameState& s) { s.fatigue = 65.0; },
         {},
         "The Haunt is worn thin. A rest would do more than any drill."},
        {"restless",
         [](GameState& s) { s.stress = 50.0; },
         {},
         "The Haunt seems restless lately. A long nap in the barn wouldn't hurt."},
        {"a recent scolding on a hard nature",
         [](GameState& s) {
             // Two weeks back still counts as recent, three does not. The week index runs on
             // across a new year, so a plain difference is enough in January as well.
             s.last_scold_week = s.week_index() - 2;
             s.nature = -20.0;
         },
         {},
         "The Haunt still remembers that scolding. There's a hard look in those eyes now."},
        {"an old scolding is forgotten",
         [](GameState& s) {
             s.last_scold_week = s.week_index() - 3;
             s.nature = -20.0;
         },
         {},
         ""},
        {"a sweetheart on a hit",
         sweet,
         {0.49},
         "The Haunt is turning into a real sweetheart. Maybe too sweet for the ring."},
        {"a sweetheart on a miss says nothing", sweet, {0.5}, ""},
        {"old age on a hit",
         old,
         {0.2},
         "The Haunt moves a little slower these days... but the eyes are bright."},
        {"old age on a miss says nothing", old, {0.7}, ""},
        {"a missed sweetheart falls through to old age",
         [](GameState& s) {
             s.nature = 45.0;
             s.praise_count = 4;
             s.age_weeks = 1600;
         },
         {0.9, 0.1},
         "The Haunt moves a little slower these days... but the eyes are bright."},
        {"very well",
         [](GameState& s) {
             s.fear = 55.0;
             s.spoil = 55.0;
             s.fatigue = 8.0;
             s.stress = 20.0;
         },
         {},
         "The Haunt is very well."},
        {"a disloyal monster is not very well",
         [](GameState& s) {
             s.fear = 54.0;
             s.spoil = 55.0;
         },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        c.setup(s);
        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        EXPECT_EQ(s.condition_line(), c.line);
        script.expect_exhausted();
        // A remark does not write a save, even though it starts the quiet time that follows it.
        EXPECT_EQ(state_->saves, 0);
    }
}

TEST_F(RemarkTest, ARemarkSilencesTheNextTenMinutes) {
    GameState& s = monster();
    s.stress = 80.0;
    const std::string frayed = "The Haunt is frayed to the bone. Push again and something will give.";
    EXPECT_EQ(s.condition_line(), frayed);
    // The quiet time is 600 s from the last remark: at 599 s the monster says nothing, at 600 s it
    // speaks again, though its stress has been 80 throughout.
    clock_.advance_seconds(599.0);
    EXPECT_EQ(s.condition_line(), "");
    clock_.advance_seconds(1.0);
    EXPECT_EQ(s.condition_line(), frayed);

    // A silent answer does not start the window.
    GameState& calm = monster();
    // No clock time passes between these two calls, so the second would be silent if the first,
    // empty answer had started the window. It also shows that the remark made by the earlier
    // monster does not silence this one.
    EXPECT_EQ(calm.condition_line(), "");
    calm.stress = 80.0;
    EXPECT_EQ(calm.condition_line(), frayed);
}

// ---- mail and free time ----

using MailTest = RanchTest;

TEST_F(MailTest, AParcelHoldsGoldOrATreat) {
    // The draws are the sender, then the chance, gold below 0.6, and for gold one more that goes
    // into the amount. 0.6 itself means a treat, which takes no third draw, eases fatigue by 18
    // and adds 4 spoil.
    struct Case {
        std::vector<ScriptedValue> draws;
        int64_t rank;
        const char* line;
        int64_t money;
        double fatigue, spoil;
    };
    const Case cases[] = {
        {{2, 0.59, 3},
         1,
         "A parcel from an admirer who signs only 'M.' -- 150G tucked in the wrapping!",
         1150,
         50,
         20},
        {{0, 0.6},
         0,
         "A parcel from a fan in the cheap seats -- a home-baked treat! The Haunt devours it. Fatigue eased.",
         1000,
         32,
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GameState& s = monster();
        s.fatigue = 50.0;
        s.rank = c.rank;
        s.pending_mail = true;
        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        EXPECT_EQ(s.open_mail(), (ActionResult{{"ok", true}, {"line", c.line}}));
        script.expect_exhausted();
        EXPECT_FALSE(s.pending_mail);
        EXPECT_EQ(s.money, c.money);
        EXPECT_DOUBLE_EQ(s.fatigue, c.fatigue);
        EXPECT_DOUBLE_EQ(s.spoil, c.spoil);
        EXPECT_EQ(state_->saves, 1);
    }
}

TEST_F(MailTest, FreeTimeRelaxesAndSometimesToughens) {
    // The play itself has fixed effects, such as 50 - 12 = 38 fatigue; just the toughening is left
    // to chance, a hit below 0.3. A hit then draws the stat's index, 1 for power and 5 for smart.
    // On a miss the extra key is still in the answer, with an empty string.
    struct Case {
        std::vector<ScriptedValue> draws;
        const char* extra;
        const char* stat;
    };
    for (const Case& c : {Case{{0.29, 1}, "All that romping toughened it up a little  (power +1).", "power"},
                          Case{{0.29, 5}, "All that romping toughened it up a little  (smart +1).", "smart"},
                          Case{{0.3}, "", ""}}) {
        SCOPED_TRACE(c.extra);
        GameState& s = monster();
        s.fatigue = 50.0;
        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        EXPECT_EQ(s.free_time(),
                  (ActionResult{{"ok", true},
                                {"line", "The Haunt spent the afternoon playing across the pasture."},
                                {"extra", c.extra}}));
        script.expect_exhausted();
        EXPECT_DOUBLE_EQ(s.fatigue, 38.0);
        EXPECT_DOUBLE_EQ(s.spoil, 25.0);
        EXPECT_DOUBLE_EQ(s.fear, 18.0);
        EXPECT_DOUBLE_EQ(s.stress, 0.0);
        EXPECT_DOUBLE_EQ(s.nature, 2.0);
        // Both stats are read in each case, so that a gain landing on the wrong one is noticed.
        for (const char* stat : {"power", "smart"})
            EXPECT_DOUBLE_EQ(s.stats.get(stat).to_real(), std::string(c.stat) == stat ? 101.0 : 100.0)
                << stat;
        EXPECT_EQ(state_->saves, 1);
    }
}

TEST_F(MailTest, FreeTimeNeedsAMonsterOfTheRanch) {
    for (bool pasture : {false, true}) {
        SCOPED_TRACE(pasture ? "pasture view" : "no monster");
        GameState& s = pasture ? monster_in_pasture() : empty_ranch();
        const std::string before = saved();
        const Dictionary record = s.monster_snapshot();
        ScriptedRng no_draws({});
        engine::ScopedRng scoped(no_draws);
        // A refusal has the same three keys as a success, so a caller can read extra without
        // looking at ok first.
        EXPECT_EQ(
            s.free_time(),
            (ActionResult{{"ok", false}, {"line", "Choose a monster at the ranch first."}, {"extra", ""}}));
        EXPECT_EQ(s.monster_snapshot(), record);
        EXPECT_EQ(state_->saves, 0);
        EXPECT_EQ(saved(), before);
    }
}

}  // namespace
}  // namespace vostrel
