/*
 * Checks how stats, a stored monster record or a battle card become the profile a fighter enters
 * the ring with. The FighterProfile tests pin profile_from_stats to worked numbers, its limits and
 * its defaults. The record and foe tests then lean on it, mostly by comparing profile_for_record
 * and foe_profile with the result of an equivalent direct call, so an error in the basic formula
 * is best looked for in the first group. Tests share no state and can run in any order.
 */
#include "game/career/battle_profile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/career/genetics.hpp"

namespace vostrel {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// Goes through Genetics::STAT_KEYS instead of listing names, so no stat is left out and silently
// replaced by its default.
Dictionary all_stats(double value) {
    Dictionary stats;
    for (std::string_view key : Genetics::STAT_KEYS) stats.set(std::string(key), value);
    return stats;
}

// The tables fill this by position, so the field order must stay hp, damage, guard, hit, evade,
// guts, crit.
struct Numbers {
    double hp, damage, guard, hit, evade, guts;
    int64_t crit;
};

// hp and the critical bonus are whole numbers and must match exactly. The rest are written with
// about three decimals, which can be off by 0.0005, so 0.0006 accepts the rounding and nothing
// much larger.
void expect_numbers(const Dictionary& profile, const Numbers& want) {
    EXPECT_EQ(profile.get("hp"), Variant(want.hp));
    EXPECT_NEAR(profile.get("damage").to_real(), want.damage, 0.0006);
    EXPECT_NEAR(profile.get("guard").to_real(), want.guard, 0.0006);
    EXPECT_NEAR(profile.get("hit").to_real(), want.hit, 0.0006);
    EXPECT_NEAR(profile.get("evade").to_real(), want.evade, 0.0006);
    EXPECT_NEAR(profile.get("guts").to_real(), want.guts, 0.0006);
    EXPECT_EQ(profile.get("crit_bonus"), Variant(want.crit));
}

TEST(FighterProfile, WorkedExamples) {
    // Uneven stats can reveal a formula that reads the wrong stat, which the rows with six equal
    // stats cannot.
    const Dictionary cairn{{"life", 145}, {"power", 125}, {"smart", 95},
                           {"skill", 75}, {"speed", 50},  {"defense", 145}};
    struct Case {
        const char* what;
        Dictionary profile;
        Numbers want;
    };
    // Stats are held within 1 to 9999 before use: 50000 gives the same numbers as 9999, and -20
    // the same as 1. The three numbers after the stats are fatigue, form and fame.
    const Case cases[] = {
        {"all stats 1", profile_from_stats(all_stats(1)), {152, 0.494, 0.990, -5.28, -4.18, 6.92, 0}},
        {"cairn base stats", profile_from_stats(cairn), {242, 1.568, 0.835, 0.798, -0.416, 8.942, 2}},
        {"all 9999, fame 100",
         profile_from_stats(all_stats(9999), 0, 0, 100),
         {2350, 21.5083, 0.2848, 80.5585, 57.1969, 32.9990, 16}},
        {"stats above the cap count 9999",
         profile_from_stats(all_stats(50000), 0, 0, 100),
         {2350, 21.5083, 0.2848, 80.5585, 57.1969, 32.9990, 16}},
        {"stats below 1 count 1",
         profile_from_stats(all_stats(-20)),
         {152, 0.494, 0.990, -5.28, -4.18, 6.92, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_numbers(c.profile, c.want);
    }
}

// The key order is part of the contract, and values that are not computed must come through
// unchanged, including the integer keys of learned and a fractional negative form.
TEST(FighterProfile, KeysInOrderAndCarriedValues) {
    const Dictionary learned{{2, Dictionary{{"name", "Nacho Grande Slam"}}}};
    const Dictionary uses{{"jab", 12}};
    const Array specials{Variant("fury")};
    const Dictionary profile =
        profile_from_stats(all_stats(100), 10, -30.5, 42, specials, learned, uses, "gilded");
    std::vector<std::string> keys;
    for (const auto& entry : profile) keys.push_back(entry.first.as_string());
    // Comparing the full lists fails on a missing, an extra or a moved key alike.
    EXPECT_EQ(keys, std::vector<std::string>(PROFILE_KEYS.begin(), PROFILE_KEYS.end()));
    EXPECT_EQ(profile.get("learned"), Variant(learned));
    EXPECT_EQ(profile.get("move_uses"), Variant(uses));
    EXPECT_EQ(profile.get("specials"), Variant(specials));
    EXPECT_EQ(profile.get("form"), Variant(-30.5));
    EXPECT_EQ(profile.get("fame"), Variant(42));
    EXPECT_EQ(profile.get("finish"), Variant("gilded"));
}

// A missing stat counts as 80, except life, which counts as 90.
TEST(FighterProfile, MissingStatsAndFatigue) {
    const Dictionary defaults{{"life", 90},  {"power", 80}, {"smart", 80},
                              {"skill", 80}, {"speed", 80}, {"defense", 80}};
    EXPECT_EQ(profile_from_stats(Dictionary{}), profile_from_stats(defaults));

    const double fresh = profile_from_stats(defaults).get("damage").to_real();
    // The factors fit a loss of one three-hundredth per point of fatigue: 60 gives 1 - 0.2 = 0.8
    // and 84 gives 1 - 0.28 = 0.72. From there the factor stays put, so 100 and 300 give the same
    // damage as 84.
    const double tired = profile_from_stats(defaults, 60).get("damage").to_real();
    EXPECT_NEAR(tired, fresh * 0.8, 1e-9);
    const double at_floor = profile_from_stats(defaults, 84).get("damage").to_real();
    EXPECT_NEAR(at_floor, fresh * 0.72, 1e-9);
    EXPECT_EQ(profile_from_stats(defaults, 100).get("damage"), Variant(at_floor));
    EXPECT_EQ(profile_from_stats(defaults, 300).get("damage"), Variant(at_floor));
}

// Form 100 multiplies guard by 0.89, takes 7.5 off evade and multiplies guts by 0.9. Guard gets
// smaller as stats grow, 0.990 at 1 against 0.2848 at 9999, so the lower guard is the gain that
// pays for the other two. Health and damage must not move.
TEST(FighterProfile, FormShiftsGuardEvadeAndGuts) {
    const Dictionary even = profile_from_stats(all_stats(200));
    const Dictionary heavy = profile_from_stats(all_stats(200), 0, 100);
    EXPECT_NEAR(heavy.get("guard").to_real(), even.get("guard").to_real() * 0.89, 1e-9);
    EXPECT_NEAR(heavy.get("evade").to_real(), even.get("evade").to_real() - 7.5, 1e-9);
    EXPECT_NEAR(heavy.get("guts").to_real(), even.get("guts").to_real() * 0.9, 1e-9);
    EXPECT_EQ(heavy.get("hp"), even.get("hp"));
    EXPECT_EQ(heavy.get("damage"), even.get("damage"));
}

// The record calls its moves learned_moves where the profile says learned. The expected call
// passes no species, so the species of a record with stats has no effect on the result.
TEST(FighterProfile, RecordsUseTheirOwnFields) {
    const Dictionary rec{{"species", "cairn"},
                         {"stats", all_stats(300)},
                         {"fatigue", 90.0},
                         {"form", 20.0},
                         {"fame", 30},
                         {"specials", Array{Variant("guts_surge")}},
                         {"learned_moves", Dictionary{{1, Dictionary{{"name", "Suplex Especial"}}}}},
                         {"move_uses", Dictionary{{"hook", 4}}},
                         {"finish", "opal"}};
    EXPECT_EQ(profile_for_record(rec),
              profile_from_stats(all_stats(300), 90, 20, 30, Array{Variant("guts_surge")},
                                 Dictionary{{1, Dictionary{{"name", "Suplex Especial"}}}},
                                 Dictionary{{"hook", 4}}, "opal"));
    EXPECT_EQ(profile_for_record(Dictionary{}), profile_from_stats(Dictionary{}));
    // Fields of the wrong type count as missing and do not spoil the rest: this gives the same
    // profile as an empty record.
    EXPECT_EQ(profile_for_record(Dictionary{{"stats", "junk"}, {"specials", 3}, {"finish", 7}}),
              profile_from_stats(Dictionary{}));
}

TEST(FoeProfile, TierScalesTheSpeciesBaseStats) {
    const Dictionary haunt = foe_profile(Dictionary{{"species", "haunt"}, {"tier", 1.0}});
    EXPECT_EQ(haunt.get("hp"), Variant(217.0));
    EXPECT_NEAR(haunt.get("guard").to_real(), 0.931, 0.0006);
    EXPECT_EQ(haunt.get("crit_bonus"), Variant(3));
    EXPECT_EQ(haunt.get("fame"), Variant(0));
    EXPECT_EQ(haunt.get("finish"), Variant("classic"));

    EXPECT_EQ(foe_profile(Dictionary{}), haunt) << "a bare card is a tier-1 haunt";
    // Tiers below 0.7 are raised to 0.7, so 0.6 makes no weaker foe.
    EXPECT_EQ(foe_profile(Dictionary{{"species", "haunt"}, {"tier", 0.6}}),
              foe_profile(Dictionary{{"species", "haunt"}, {"tier", 0.7}}));

    struct Case {
        double tier;
        int64_t fame;
    };
    // Fame fits 35 per tier above 1, cut to a whole number and held within 0 to 80: tier 1.5 gives
    // 17.5, so 17; tier 9 would give 280, so 80; tier 0.5 would be negative, so 0.
    const Case fames[] = {{1.0, 0}, {1.1, 3}, {1.5, 17}, {2.0, 35}, {3.3, 80}, {9.0, 80}, {0.5, 0}};
    for (const Case& c : fames) {
        SCOPED_TRACE(c.tier);
        EXPECT_EQ(foe_profile(Dictionary{{"species", "cairn"}, {"tier", c.tier}}).get("fame"),
                  Variant(c.fame));
    }

    // A tier so high that every stat sits at 9999.
    const Dictionary giant = foe_profile(Dictionary{{"species", "golem"}, {"tier", 40.0}});
    // The same health as the fighter with all stats at 9999 above, which shows that the tier
    // cannot push a stat past the cap. The expected guard is that fighter's value times 1.06,
    // about 0.302.
    EXPECT_EQ(giant.get("hp"), Variant(2350.0));
    EXPECT_NEAR(giant.get("guard").to_real(), 0.28476 * 1.06, 0.0001);
    EXPECT_EQ(giant.get("fame"), Variant(80));
}

// A ghost record replaces the card's species and tier completely. If it is not a dictionary it is
// ignored and the card counts as usual.
TEST(FoeProfile, GhostSparFightsTheRecordItself) {
    const Dictionary ghost{
        {"species", "vesper"}, {"stats", all_stats(700)}, {"fame", 55}, {"finish", "void"}};
    EXPECT_EQ(foe_profile(Dictionary{{"species", "haunt"}, {"tier", 2.0}, {"ghost_record", ghost}}),
              profile_for_record(ghost));
    EXPECT_EQ(foe_profile(Dictionary{{"species", "haunt"}, {"tier", 1.0}, {"ghost_record", "not a record"}}),
              foe_profile(Dictionary{{"species", "haunt"}, {"tier", 1.0}}));
}

}  // namespace
}  // namespace vostrel
