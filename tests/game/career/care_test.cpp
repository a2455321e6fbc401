#include "game/career/care.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vostrel {
namespace {

using engine::Dictionary;

// ---- rules ----

TEST(CareRules, FoodsAreNamedByMenuNameOrId) {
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
    EXPECT_EQ(taste_of("sentinel_korvath"), (Dictionary{{"likes", ""}, {"hates", ""}}));
    for (const SpeciesTaste& row : SPECIES_TASTE) {
        EXPECT_NE(food_info(row.likes), nullptr) << row.species;
        EXPECT_NE(food_info(row.hates), nullptr) << row.species;
    }
}

TEST(CareRules, NapPreviewFollowsTheStagesAndTheHouse) {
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
        EXPECT_DOUBLE_EQ(preview.get("frac").to_real(), std::min(1.0, c.seconds / 120.0));
        EXPECT_EQ(preview.get("stage").to_string(), c.stage);
        EXPECT_EQ(preview.get("sound").to_bool(), c.sound);
        EXPECT_EQ(preview.get("rem").to_bool(), c.rem);
        EXPECT_EQ(preview.get("fatigue"), engine::Variant(c.fatigue_off));
        EXPECT_EQ(preview.get("stress"), engine::Variant(c.stress_off));
    }
}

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
    for (std::string_view id : WEEKLY_EVENT_IDS) EXPECT_FALSE(weekly_event_line(id).empty()) << id;
    EXPECT_TRUE(weekly_event_line("flood").empty());
}

TEST(CareRules, WordsChangeAtTheirThresholds) {
    struct Mood {
        double stress;
        bool cheer;
        const char* word;
    };
    for (const Mood& c : {Mood{75, true, "Frayed"}, Mood{74.9, false, "Restless"}, Mood{50, true, "Restless"},
                          Mood{49.9, true, "Happy"}, Mood{0, true, "Happy"}, Mood{25, false, "Settled"},
                          Mood{24.9, false, "Calm"}})
        EXPECT_EQ(mood_word_for(c.stress, c.cheer), c.word) << c.stress << " " << c.cheer;

    struct Nature {
        double nature;
        const char* word;
    };
    for (const Nature& c : {Nature{50, "Gentle"}, Nature{49.9, "Good-natured"}, Nature{15, "Good-natured"},
                            Nature{14.9, "Even"}, Nature{-14.9, "Even"}, Nature{-15, "Ornery"},
                            Nature{-49.9, "Ornery"}, Nature{-50, "Mean"}})
        EXPECT_EQ(nature_word_for(c.nature), c.word) << c.nature;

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
    EXPECT_EQ(capitalized(""), "");
    EXPECT_EQ(lower_case("Turkey Leg"), "turkey leg");
}

}  // namespace
}  // namespace vostrel
