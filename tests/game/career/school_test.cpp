#include "game/career/school.hpp"

#include <gtest/gtest.h>

namespace vostrel {
namespace {

using engine::Dictionary;

// ---- rules ----

TEST(SchoolRules, TemperamentAndTheDoorBlockTheirRanges) {
    struct Case {
        const char* species;
        double nature;
        int64_t range;
        const char* block;
    };
    const Case cases[] = {
        {"haunt", 10.0, 3, ""},
        {"haunt", 9.9, 3, "Too sour for that one, amigo. It needs a playful heart."},
        {"haunt", -10.0, 4, ""},
        {"haunt", -9.9, 4, "Too sweet for that one, amigo. It needs a mean streak."},
        {"haunt", -100.0, 1, ""},
        {"haunt", 100.0, 2, ""},
        {"door", -50.0, 4, "This monster fights at close, middle and throwing range."},
        {"door", 0.0, 3, "Too sour for that one, amigo. It needs a playful heart."},
        {"door", 50.0, 3, ""},
        {"haunt", 0.0, 5, ""},
        {"haunt", 0.0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.species << " nature " << c.nature << " range " << c.range);
        EXPECT_EQ(school_block_for(c.species, c.nature, c.range), c.block);
    }
}

TEST(SchoolRules, LearningChanceFollowsSmartAndFatigueWithinClamps) {
    EXPECT_NEAR(school_learn_chance(60, 0), 0.521, 0.0005);
    EXPECT_NEAR(school_learn_chance(60, 100), 0.271, 0.0005);
    EXPECT_DOUBLE_EQ(school_learn_chance(9999, 0), 0.9);
    EXPECT_NEAR(school_learn_chance(1, 100), 0.25 + 0.35 / 999.0, 1e-12);
    EXPECT_DOUBLE_EQ(school_learn_chance(1, 400), 0.15);
}

TEST(SchoolRules, TechniqueRecordsCarryTheirTemperament) {
    EXPECT_EQ(school_technique_record(1),
              (Dictionary{{"name", "Suplex Especial"},
                          {"cost", 14.0},
                          {"damage", 19.0},
                          {"hit", 85},
                          {"poster", "The close-in classic. Grab, lift, geometry does the rest."}}));
    const Dictionary volley = school_technique_record(3);
    EXPECT_EQ(volley.get("nature_min"), engine::Variant(10.0));
    EXPECT_EQ(volley.get("needs"), engine::Variant("a playful heart"));
    EXPECT_FALSE(volley.has("nature_max"));
    const Dictionary beam = school_technique_record(4);
    EXPECT_EQ(beam.get("name"), engine::Variant("Molten Queso Beam"));
    EXPECT_EQ(beam.get("nature_max"), engine::Variant(-10.0));
    EXPECT_TRUE(school_technique_record(5).empty());
}

}  // namespace
}  // namespace vostrel
