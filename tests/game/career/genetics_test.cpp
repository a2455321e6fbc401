/*
 * Checks the Genetics functions that answer from plain arguments: species tables, grades, IV rolls
 * and totals, finish and rhythm rolls, form, mastery and move numbers. Many tests run a local
 * table of cases through one function, with SCOPED_TRACE naming the failing row, and rows often
 * sit on both sides of a threshold, so moving it by one step fails a test. Functions that draw at
 * random take a ScriptedRng, which hands out prepared values in order; expect_exhausted then shows
 * that the expected draws were all made. RangeRecorder covers what a script does not show: the
 * bounds a roll asks for.
 */
#include "game/career/genetics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/career/record_helpers.hpp"
#include "tests/support/scripted_rng.hpp"

namespace vostrel {
namespace {

using career_test::hex;
using career_test::keys_of;
using engine::Dictionary;
using engine::ScriptedRng;
using engine::Variant;

// Spelled out here instead of being built from Genetics::STAT_KEYS, so reordering the stats in the
// code fails these tests. The order matters beyond display, because rolled IVs are handed out in
// it.
const std::vector<std::string> STAT_ORDER = {"life", "power", "smart", "skill", "speed", "defense"};

// Answers every integer draw with its lower bound and notes the range asked for.
class RangeRecorder : public engine::RandomSource {
public:
    uint32_t randi() override { return 0; }
    double randf() override { return 0.0; }
    // The range is noted before answering, so the length of the list is also the number of integer
    // draws made. Real draws leave no entry.
    int64_t randi_range(int64_t from, int64_t to) override {
        ranges.emplace_back(from, to);
        return from;
    }
    double randf_range(double from, double) override { return from; }

    std::vector<std::pair<int64_t, int64_t>> ranges;
};

// ---- aptitude ----

TEST(Genetics, SpeciesTablesAnswerInStatOrderWithDefaults) {
    const Dictionary haunt = Genetics::species_aptitudes("haunt");
    EXPECT_EQ(keys_of(haunt), STAT_ORDER);
    EXPECT_EQ(haunt, (Dictionary{{"life", "C"},
                                 {"power", "C"},
                                 {"smart", "A"},
                                 {"skill", "B"},
                                 {"speed", "A"},
                                 {"defense", "C"}}));
    const Dictionary golem = Genetics::species_base_stats("golem");
    EXPECT_EQ(keys_of(golem), STAT_ORDER);
    EXPECT_EQ(golem, (Dictionary{{"life", 160.0},
                                 {"power", 145.0},
                                 {"smart", 75.0},
                                 {"skill", 70.0},
                                 {"speed", 45.0},
                                 {"defense", 150.0}}));

    // A species without a table row gets a full record: C in all six stats, base life 100 and 85
    // for the other five. Callers can therefore read any stat without checking the species first.
    EXPECT_EQ(Genetics::species_aptitudes("seraph"), (Dictionary{{"life", "C"},
                                                                 {"power", "C"},
                                                                 {"smart", "C"},
                                                                 {"skill", "C"},
                                                                 {"speed", "C"},
                                                                 {"defense", "C"}}));
    EXPECT_EQ(Genetics::species_base_stats(""), (Dictionary{{"life", 100.0},
                                                            {"power", 85.0},
                                                            {"smart", 85.0},
                                                            {"skill", 85.0},
                                                            {"speed", 85.0},
                                                            {"defense", 85.0}}));
}

TEST(Genetics, GradeMultipliersAndColoursFallBackToC) {
    EXPECT_DOUBLE_EQ(Genetics::grade_multiplier("E"), 0.74);
    EXPECT_DOUBLE_EQ(Genetics::grade_multiplier("S"), 1.56);
    // Grades are matched by exact case, so a small "s" is an unknown grade and gets the 1.0 of C,
    // not the 1.56 of S.
    EXPECT_DOUBLE_EQ(Genetics::grade_multiplier("s"), 1.0);
    EXPECT_DOUBLE_EQ(Genetics::grade_multiplier(""), 1.0);
    EXPECT_EQ(Genetics::grade_color("S"), hex(0xffd06e));
    EXPECT_EQ(Genetics::grade_color("D"), hex(0xa9b7c4));
    EXPECT_EQ(Genetics::grade_color("Z"), hex(0xefe9da));
}

TEST(Genetics, EffectiveGradeTakesOneStepAtTheIvEdges) {
    struct Case {
        const char* species;
        const char* stat;
        Dictionary ivs;
        const char* want;
    };
    // An IV of 28 or more lifts the species grade one step and an IV of 3 or less lowers it one; 4
    // to 27 leave it alone. The step stops at S and E. For the haunt's life, which is C in the
    // table, 28 gives B and 3 gives D.
    const Case cases[] = {
        {"vesper", "smart", {{"smart", 30}}, "S"},  // already at the top
        {"vesper", "smart", {{"smart", 2}}, "A"},
        {"golem", "speed", {{"speed", 0}}, "E"},  // already at the bottom
        {"haunt", "life", {{"life", 28}}, "B"},
        {"haunt", "life", {{"life", 27}}, "C"},
        {"haunt", "life", {{"life", 3}}, "D"},
        {"haunt", "life", {{"life", 4}}, "C"},
        {"haunt", "life", {{"life", 31.0}}, "B"},  // a real IV reads as its whole number
        {"haunt", "life", {{"power", 31}}, "C"},   // another stat's IV does not count
        {"haunt", "smart", {}, "A"},               // missing IV counts 15
        {"haunt", "life", {{"life", "31"}}, "C"},  // not a number: counts as missing
        {"seraph", "life", {{"life", 28}}, "B"},   // unknown species is all C
        {"haunt", "guts", {{"guts", 3}}, "D"},     // unknown stat is C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.species) + " " + c.stat + " " + Variant(c.ivs).to_string());
        EXPECT_EQ(Genetics::effective_grade(c.species, c.stat, c.ivs), c.want);
    }
}

TEST(Genetics, TrainingMultiplierCombinesGradeAndIvSpark) {
    // The result is the multiplier of the effective grade times a spark that runs from 0.92 at IV
    // 0 to 1.14 at IV 31. Here the missing IV counts 15 and the grade is C, so 1.0 x (0.92 + 0.22
    // x 15 / 31) = 1.0265. At the ends, golem speed gives 0.74 x 0.92 = 0.6808 and vesper smart
    // 1.56 x 1.14 = 1.7784.
    EXPECT_NEAR(Genetics::training_aptitude_mult("haunt", "life"), 1.0265, 1e-4);
    EXPECT_NEAR(Genetics::training_aptitude_mult("golem", "speed", {{"speed", 0}}), 0.6808, 1e-4);
    EXPECT_NEAR(Genetics::training_aptitude_mult("vesper", "smart", {{"smart", 31}}), 1.7784, 1e-4);
    // The spark clamps the IV to 0..31; the grade step still reads the raw value.
    EXPECT_NEAR(Genetics::training_aptitude_mult("vesper", "smart", {{"smart", 90}}), 1.7784, 1e-4);
    // The raw -4 is at most 3, so C drops to D with 0.86, while the spark treats the same IV as 0
    // and gives 0.92.
    EXPECT_NEAR(Genetics::training_aptitude_mult("haunt", "life", {{"life", -4}}), 0.86 * 0.92, 1e-9);
}

// ---- individual values ----

TEST(Genetics, RollIvsDrawsSixInStatOrder) {
    // The six values are all different, so a draw stored under the wrong stat shows up in the
    // comparison.
    ScriptedRng script{4, 31, 10, 11, 12, 13};
    const Dictionary ivs = Genetics::roll_ivs(script);
    script.expect_exhausted();
    EXPECT_EQ(keys_of(ivs), STAT_ORDER);
    EXPECT_EQ(ivs,
              (Dictionary{
                  {"life", 4}, {"power", 31}, {"smart", 10}, {"skill", 11}, {"speed", 12}, {"defense", 13}}));
    EXPECT_TRUE(ivs.get("life").is_int());

    // A script returns its values whatever range is asked for, so the bounds need a recorder. Two
    // calls of six draws leave twelve ranges: the first six from the default call, 4 to 31, and
    // the last six from the call that raises the lower bound to 6.
    RangeRecorder recorder;
    Genetics::roll_ivs(recorder);
    Genetics::roll_ivs(recorder, 6, 31);
    ASSERT_EQ(recorder.ranges.size(), 12u);
    EXPECT_EQ(recorder.ranges[0], std::make_pair(int64_t{4}, int64_t{31}));
    EXPECT_EQ(recorder.ranges[11], std::make_pair(int64_t{6}, int64_t{31}));
}

TEST(Genetics, RollsUseTheProcessWideSourceByDefault) {
    // One script feeds three calls in turn: six integers for the IVs, 0.0 for the finish and 3 for
    // the rhythm. Defense is the last stat drawn, so reading 6 there shows that the IV roll took
    // exactly the first six values.
    ScriptedRng script{1, 2, 3, 4, 5, 6, 0.0, 3};
    engine::ScopedRng scoped(script);
    EXPECT_EQ(Genetics::roll_ivs().get("defense"), Variant(6));
    EXPECT_EQ(Genetics::roll_finish(), "classic");
    EXPECT_EQ(Genetics::roll_rhythm(), "night_owl");
    script.expect_exhausted();
}

TEST(Genetics, DeterministicIvsAreStableAcrossRuns) {
    // Pinned: these values are stored in saves and must never change.
    EXPECT_EQ(
        Genetics::deterministic_ivs("abc|haunt"),
        (Dictionary{
            {"life", 20}, {"power", 29}, {"smart", 25}, {"skill", 26}, {"speed", 24}, {"defense", 28}}));
    EXPECT_EQ(Genetics::deterministic_ivs("a"),
              (Dictionary{
                  {"life", 18}, {"power", 26}, {"smart", 10}, {"skill", 13}, {"speed", 8}, {"defense", 20}}));

    EXPECT_EQ(Genetics::deterministic_ivs("0f3c|vesper"), Genetics::deterministic_ivs("0f3c|vesper"));
    EXPECT_NE(Genetics::deterministic_ivs("0f3c|vesper"), Genetics::deterministic_ivs("0f3d|vesper"));
    // Sweeps many seeds to hold the derived IVs within 6 to 30, which is narrower than the 4 to 31
    // of a default random roll.
    for (int i = 0; i < 300; ++i) {
        const Dictionary ivs = Genetics::deterministic_ivs("seed" + std::to_string(i));
        ASSERT_EQ(keys_of(ivs), STAT_ORDER);
        for (const auto& [key, value] : ivs) {
            ASSERT_TRUE(value.is_int());
            ASSERT_GE(value.to_int(), 6) << i;
            ASSERT_LE(value.to_int(), 30) << i;
        }
    }
}

TEST(Genetics, IvTotalAndRatingLabel) {
    // Five missing IVs count 15 each, so life carries the rest of the total.
    struct Case {
        int total;
        const char* label;
    };
    // The labels change at 159, 131 and 97, each bound belonging to the better label. A total of
    // 159 is reached with life 159 - 75 = 84, far above a normal IV, which works because the total
    // adds values as they stand.
    const Case cases[] = {{186, "Prodigy"}, {159, "Prodigy"}, {158, "Gifted"}, {131, "Gifted"},
                          {130, "Solid"},   {97, "Solid"},    {96, "Humble"},  {90, "Humble"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const Dictionary ivs{{"life", c.total - 75}};
        EXPECT_EQ(Genetics::iv_total(ivs), c.total);
        EXPECT_EQ(Genetics::iv_rating_label(ivs), c.label);
    }
    EXPECT_EQ(Genetics::iv_total({}), 90);
    // Not clamped.
    EXPECT_EQ(Genetics::iv_total(
                  {{"life", 40}, {"power", -10}, {"smart", 0}, {"skill", 0}, {"speed", 0}, {"defense", 0}}),
              30);
}

// ---- finishes, rhythms, specials ----

TEST(Genetics, FinishRollWalksTheWeights) {
    struct Case {
        double draw;
        double luck;
        const char* want;
    };
    // Luck multiplies the 34 weight points of the non-classic finishes by 1 + luck and leaves the
    // 66 of classic alone: 66 + 34 x 1.35 = 111.9. The classic band then ends near 0.59 instead of
    // 0.66.
    const double rare_classic = 66.0 / 111.9;  // luck 0.35 raises every finish but classic
    // A draw is scaled by the total weight and walks the finishes from common to rare. The upper
    // end of a band belongs to it: 0.66 is still classic and 0.6601 is not. A draw of exactly 1.0
    // must still land on the last finish instead of running off the list.
    const Case cases[] = {
        {0.0, 0.0, "classic"},
        {0.66, 0.0, "classic"},
        {0.6601, 0.0, "weathered_moss"},
        {0.80, 0.0, "weathered_moss"},
        {0.85, 0.0, "gilded_trim"},
        {0.95, 0.0, "porcelain_glaze"},
        {0.99, 0.0, "starlit_patina"},
        {0.995, 0.0, "void_prism"},
        {1.0, 0.0, "void_prism"},
        {rare_classic - 1e-9, 0.35, "classic"},
        {rare_classic + 1e-9, 0.35, "weathered_moss"},
        {1.0, 0.35, "void_prism"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.draw) + " luck " + std::to_string(c.luck));
        // One roll takes a single real draw, with or without luck; a second draw would shift the
        // scripts of callers that roll a finish among other things.
        ScriptedRng script{c.draw};
        EXPECT_EQ(Genetics::roll_finish(script, c.luck), c.want);
        script.expect_exhausted();
    }
}

TEST(Genetics, RhythmRollPicksOneOfFiveInOrder) {
    // The drawn integer is an index into this list, so reordering the rhythms changes what a given
    // random sequence yields.
    const char* ids[] = {"steady", "sprinter", "late_surge", "night_owl", "dawn_riser"};
    for (int i = 0; i < 5; ++i) {
        ScriptedRng script{i};
        EXPECT_EQ(Genetics::roll_rhythm(script), ids[i]);
        script.expect_exhausted();
    }
    RangeRecorder recorder;
    Genetics::roll_rhythm(recorder);
    ASSERT_EQ(recorder.ranges.size(), 1u);
    EXPECT_EQ(recorder.ranges[0], std::make_pair(int64_t{0}, int64_t{4}));
}

TEST(Genetics, RhythmMultiplierFollowsFatigueWinsAndHour) {
    struct Case {
        const char* rhythm;
        double fatigue;
        int wins;
        int hour;
        double want;
    };
    // The sprinter bonus needs fatigue below 30, and late_surge starts at the fifth win. The
    // night_owl hours wrap around midnight, from 18 up to but not including 5, and dawn_riser
    // covers 5 to 11, so hour 4 belongs to the first and hour 5 to the second. Steady and unknown
    // rhythms stay at 1.0 throughout.
    const Case cases[] = {
        {"steady", 0, 99, 12, 1.0},    {"sprinter", 29.9, 0, 12, 1.16}, {"sprinter", 30.0, 0, 12, 1.0},
        {"late_surge", 0, 4, 12, 1.0}, {"late_surge", 0, 5, 12, 1.18},  {"night_owl", 0, 0, 4, 1.16},
        {"night_owl", 0, 0, 18, 1.16}, {"night_owl", 0, 0, 5, 1.0},     {"night_owl", 0, 0, 17, 1.0},
        {"night_owl", 0, 0, 0, 1.16},  {"dawn_riser", 0, 0, 5, 1.16},   {"dawn_riser", 0, 0, 11, 1.16},
        {"dawn_riser", 0, 0, 12, 1.0}, {"dawn_riser", 0, 0, 4, 1.0},    {"unknown", 0, 99, 4, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rhythm) + " fatigue " + std::to_string(c.fatigue) + " wins " +
                     std::to_string(c.wins) + " hour " + std::to_string(c.hour));
        EXPECT_DOUBLE_EQ(Genetics::rhythm_drill_mult(c.rhythm, c.fatigue, c.wins, c.hour), c.want);
    }
}

TEST(Genetics, InfoRecordsFallBackToTheirFirstRow) {
    const Dictionary prism = Genetics::finish_info("void_prism");
    EXPECT_EQ(keys_of(prism), (std::vector<std::string>{"label", "weight", "rarity_pts", "supply_pct", "tint",
                                                        "rim", "metallic", "tier_hint"}));
    EXPECT_EQ(prism, (Dictionary{{"label", "Prismatic Foil"},
                                 {"weight", 1},
                                 {"rarity_pts", 460},
                                 {"supply_pct", 1.0},
                                 {"tint", hex(0xd8fff8)},
                                 {"rim", hex(0x5bf2e6)},
                                 {"metallic", 0.34},
                                 {"tier_hint", "1/1 Unique"}}));
    // An unknown finish gets the whole classic record, not an empty one, so its label and weight
    // can still be read.
    EXPECT_EQ(Genetics::finish_info("gold"), Genetics::finish_info("classic"));
    EXPECT_EQ(Genetics::finish_info("gold").get("label"), Variant("Classic Coat"));

    EXPECT_EQ(Genetics::rhythm_info("late_surge"),
              (Dictionary{{"label", "Late Bloomer"},
                          {"desc", "+18% drill gains once this monster reaches 5+ career wins."}}));
    EXPECT_EQ(Genetics::rhythm_info(""), Genetics::rhythm_info("steady"));

    EXPECT_EQ(Genetics::special_info("crowd_favorite"),
              (Dictionary{{"name", "Crowd Favorite"},
                          {"short", "SHOWBOAT"},
                          {"color", hex(0xff9b4a)},
                          {"desc", "Critical hits drain +10 bonus Guts and fire up the crowd."},
                          {"hint", "Earned through Fame from Cups and Fergus's Open Mic."}}));
    // Specials have no fallback row, unlike finishes and rhythms: an unknown id answers an empty
    // dictionary, which callers have to expect.
    EXPECT_TRUE(Genetics::special_info("Fury").empty());
}

// ---- form and mastery ----

TEST(Genetics, FormWordBoundsAreInclusiveBelowZeroOnly) {
    struct Case {
        double form;
        const char* word;
    };
    // The cut points are 22 and 55 on both sides of zero, and a cut point itself takes the outer
    // word: -22 is Lean and 22 is Sturdy. Athletic therefore covers only what lies strictly
    // between them.
    const Case cases[] = {{-100, "Wiry"},      {-55, "Wiry"},   {-54.9, "Lean"},    {-22, "Lean"},
                          {-21.9, "Athletic"}, {0, "Athletic"}, {21.9, "Athletic"}, {22, "Sturdy"},
                          {54.9, "Sturdy"},    {55, "Plump"},   {100, "Plump"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(Genetics::form_word(c.form), c.word);
    }
}

TEST(Genetics, FormBattleModsScaleWithClampedForm) {
    struct Case {
        double form, evade, guts, guard, knockback;
    };
    // The mods are linear in form, which is held at 100 first, so 250 answers the same as 100. At
    // form 50 half of the full effect applies: evade -7.5 / 2 = -3.75 and knockback 1 - 0.22 / 2 =
    // 0.89. Negative form mirrors it.
    const Case cases[] = {{0, 0, 1, 1, 1},
                          {100, -7.5, 0.9, 0.89, 0.78},
                          {250, -7.5, 0.9, 0.89, 0.78},
                          {-100, 7.5, 1.1, 1.11, 1.22},
                          {50, -3.75, 0.95, 0.945, 0.89}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const Dictionary mods = Genetics::form_battle_mods(c.form);
        EXPECT_EQ(keys_of(mods),
                  (std::vector<std::string>{"evade_add", "guts_mult", "guard_mult", "knockback_mult"}));
        EXPECT_NEAR(mods.get("evade_add").to_real(), c.evade, 1e-12);
        EXPECT_NEAR(mods.get("guts_mult").to_real(), c.guts, 1e-12);
        EXPECT_NEAR(mods.get("guard_mult").to_real(), c.guard, 1e-12);
        EXPECT_NEAR(mods.get("knockback_mult").to_real(), c.knockback, 1e-12);
    }
}

TEST(Genetics, MasteryTiersByUses) {
    struct Case {
        int uses, tier;
        const char* stars;
        double damage;
        int hit;
    };
    // Tiers start at 12, 30 and 60 uses and stop at 3. The other answers follow the tier: one
    // star, 6 % damage and 2 hit for each, so 30 uses give tier 2, 1.12 and 4.
    const Case cases[] = {{0, 0, "", 1.0, 0},
                          {11, 0, "", 1.0, 0},
                          {12, 1, "\u2605", 1.06, 2},
                          {29, 1, "\u2605", 1.06, 2},
                          {30, 2, "\u2605\u2605", 1.12, 4},
                          {59, 2, "\u2605\u2605", 1.12, 4},
                          {60, 3, "\u2605\u2605\u2605", 1.18, 6},
                          {1000, 3, "\u2605\u2605\u2605", 1.18, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uses);
        EXPECT_EQ(Genetics::mastery_tier(c.uses), c.tier);
        EXPECT_EQ(Genetics::mastery_stars(c.uses), c.stars);
        EXPECT_DOUBLE_EQ(Genetics::mastery_damage_mult(c.uses), c.damage);
        EXPECT_EQ(Genetics::mastery_hit_bonus(c.uses), c.hit);
    }
}

// ---- move numbers ----

TEST(Genetics, WitheringIsOwnValueOrDerivedAndClamped) {
    struct Case {
        Dictionary move;
        int64_t want;
    };
    // Without its own value a move gets cost x 0.55 + damage x 0.25, plus 4 from range 3 on,
    // rounded and held in 6 to 34. The first row is 11 + 7 = 18 and the second 18 + 4 = 22; cost
    // and damage of 100 would give 84 and stop at 34. A stored wither skips all of this and only
    // loses its fraction, so 2.9 becomes 2.
    const Case cases[] = {
        {{{"cost", 20}, {"damage", 28}, {"range", 1}}, 18},
        {{{"cost", 20}, {"damage", 28}, {"range", 3}}, 22},
        {{{"cost", 20}, {"damage", 28}, {"range", 4}}, 22},
        {{}, 12},                             // 15 x 0.55 + 15 x 0.25 = 12
        {{{"cost", 30}, {"damage", 0}}, 17},  // 16.5 rounds away from zero
        {{{"cost", 0}, {"damage", 0}}, 6},
        {{{"cost", 100}, {"damage", 100}, {"range", 3}}, 34},
        {{{"wither", 40}, {"cost", 0}}, 40},  // its own value is not clamped
        {{{"wither", 2.9}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Variant(c.move).to_string());
        EXPECT_EQ(Genetics::move_withering(c.move), c.want);
    }
}

TEST(Genetics, SharpnessCountsTheNameBonusOnce) {
    struct Case {
        Dictionary move;
        int64_t want;
    };
    // A stored sharpness is returned as it stands, with no name bonus and no upper limit at 40.
    // Otherwise cost, hit and name decide; the name is matched once, so "Strike Kick" gets no more
    // than "Bolt" at equal cost and hit. A move without any fields scores the same 7 as a bare
    // "Jab".
    const Case cases[] = {
        {{{"name", "Bolt"}, {"cost", 20}, {"hit", 80}}, 12},
        {{{"name", "Strike Kick"}, {"cost", 20}, {"hit", 80}}, 12},
        {{{"name", "Jab"}}, 7},
        {{{"name", "Jab"}, {"cost", 24}, {"hit", 85}}, 16},
        {{{"name", "SPARKLE CLAW"}, {"cost", 30}, {"hit", 90}}, 21},
        {{}, 7},
        {{{"sharpness", 3}, {"name", "Beam"}}, 3},
        {{{"sharpness", 40}}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Variant(c.move).to_string());
        EXPECT_EQ(Genetics::move_sharpness(c.move), c.want);
    }
}

}  // namespace
}  // namespace vostrel
