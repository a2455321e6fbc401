/*
 * Exercises the training variation table, the picker that draws from it and the lookup of prop
 * models. The table test reads the rows directly, while the picker tests call pick() and then ask
 * last() what was remembered under the key. A pick can be steered by the VOSTREL_TRAIN_VAR
 * variable and by the shared random generator. The picker tests therefore install a scoped
 * environment, and where chance matters a seeded generator, before the first pick.
 */
#include "game/ranch/train_variations.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"

namespace vostrel {
namespace {

// In UTF-8 the middle dot takes two bytes, so size() is 6 here and the title checks below count
// bytes, not characters.
const std::string DOT = "  \u00b7  ";

// Pins the order of the rows as well as their content: stats in the order listed, light before
// hard, so index 0 is power light, index 1 power hard and index 11 smart hard.
TEST(RanchTrainVariations, TheTableHoldsTwoVariationsForEachOfTheTwelveKeys) {
    const char* stats[] = {"power", "life", "skill", "speed", "defense", "smart"};
    // Stops the test on a wrong size, because the loops below index 6 × 2 = 12 rows without a
    // bounds check.
    ASSERT_EQ(TRAIN_VARIATIONS.size(), 12u);
    std::set<std::string> ids;
    size_t index = 0;
    for (const char* stat : stats) {
        for (bool hard : {false, true}) {
            const TrainDrill& drill = TRAIN_VARIATIONS[index++];
            EXPECT_EQ(drill.key, train_drill_key(stat, hard));
            ASSERT_EQ(drill.variations.size(), 2u) << drill.key;
            std::string heading = stat;
            // Shifts a lowercase ASCII letter to its capital, so "power" becomes "Power".
            heading[0] = static_cast<char>(heading[0] - 'a' + 'A');
            for (const TrainVariation& variation : drill.variations) {
                ids.insert(variation.id);
                // rfind with position 0 can match at the very start alone, which makes it a prefix
                // test: 0 on a match, npos otherwise.
                EXPECT_EQ(variation.title.rfind(heading + DOT, 0), 0u) << variation.title;
                EXPECT_GT(variation.title.size(), heading.size() + DOT.size()) << variation.id;
                EXPECT_EQ(variation.id.rfind(std::string(stat) + "_", 0), 0u) << variation.id;
                if (!variation.tower) {
                    EXPECT_EQ(variation.spot.y, 0.0f) << variation.id;
                }
            }
        }
    }
    // The set drops duplicates, so 12 × 2 = 24 also proves that no two variations share an id.
    EXPECT_EQ(ids.size(), 24u);
    EXPECT_EQ(train_variations_for("power_medium"), nullptr);
}

TEST(RanchTrainVariations, RecordsAsStaged) {
    struct Case {
        const char* id;
        const char* title;
        bool tower;
        engine::Vector3 spot, cam_off, look_off, edge_off;
    };
    const Case cases[] = {
        {"power_boulder_nudge", "Power  \u00b7  Granite Boulder Shove", false, {-16, 0, 8}, {5.2f, 2.35f, 6.2f},
         {0.7f, 1.25f, 0}, {4.2f, 0, 1.3f}},
        {"skill_twin_targets", "Skill  \u00b7  Twin-Board Crossfire", false, {12.5f, 0, 23.5f}, {0.4f, 2.6f, 7.6f},
         {0, 1.35f, 0.2f}, {0, 0, 4.2f}},
        {"speed_windmill_gauntlet", "Speed  \u00b7  Windmill Hurdle Sprint", false, {-29.5f, 0, -0.5f},
         {1.1f, 2.45f, 9.6f}, {-0.2f, 1.75f, -0.8f}, {5, 0, 0.4f}},
        {"smart_observatory_breakthrough", "Smart  \u00b7  Knoll Star-Charting", false, {16, 0, 23},
         {0.8f, 2.25f, 5.9f}, {0.45f, 1.55f, 0}, {-2.6f, 0, 1.6f}},
        {"smart_tower_light", "Smart  \u00b7  Windmill Study Loft", true, {}, {}, {}, {}},
        {"smart_tower_hard", "Smart  \u00b7  Deep Windmill Research", true, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Environment and picker are made anew for each case, so a forced id does not carry over
        // to the next one.
        engine::FakeEnv env{{"VOSTREL_TRAIN_VAR", c.id}};
        engine::ScopedEnv scoped(env);
        TrainVariationPicker picker;
        const TrainVariation v = picker.pick("life", false);  // the forced id wins over the key
        EXPECT_EQ(v.id, c.id);
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.tower, c.tower) << c.id;
        EXPECT_EQ(v.spot, c.spot) << c.id;
        EXPECT_EQ(v.cam_off, c.cam_off) << c.id;
        EXPECT_EQ(v.look_off, c.look_off) << c.id;
        EXPECT_EQ(v.edge_off, c.edge_off) << c.id;
        // pick("life", false) belongs to the key "life_light", so this is where an ordinary pick
        // would have left its id.
        EXPECT_EQ(picker.last("life_light"), "") << "a forced pick leaves the memory alone";
    }
}

TEST(RanchTrainVariations, AKeyAlternatesItsTwoVariationsWithinAVisit) {
    // An empty environment, so that no forced id takes the choice away from the picker.
    engine::FakeEnv env;
    engine::ScopedEnv scoped_env(env);
    // With independent coin tosses the pattern a, b, a would still come up for one seed in four;
    // eight seeds make such luck very unlikely.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        engine::ScopedRng rng(seed);
        TrainVariationPicker picker;
        const std::string first = picker.pick("power", false).id;
        const std::string second = picker.pick("power", false).id;
        const std::string third = picker.pick("power", false).id;
        EXPECT_TRUE(first == "power_boulder_nudge" || first == "power_keg_roll") << first;
        EXPECT_NE(first, second);
        EXPECT_EQ(third, first);
        EXPECT_EQ(picker.last("power_light"), third);
        // Another key keeps its own memory; a new visit chooses freely again.
        EXPECT_EQ(picker.last("power_hard"), "");
        EXPECT_EQ(picker.pick("power", true).id.rfind("power_", 0), 0u);
        // Asked again after the hard pick, to show that it did not overwrite the light key's
        // memory.
        EXPECT_EQ(picker.last("power_light"), third);
    }
    // Over a few fresh visits both variations come first at some point: the choice is not fixed.
    std::set<std::string> firsts;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        engine::ScopedRng rng(seed);
        // A new picker has no memory, so each pick here is a free first choice.
        TrainVariationPicker picker;
        firsts.insert(picker.pick("speed", true).id);
    }
    EXPECT_EQ(firsts.size(), 2u);
}

// Covers two kinds of miss: a forced id that no row has falls back to an ordinary, remembered pick
// by key, and a stat without rows gets a built-in variation with an empty id.
TEST(RanchTrainVariations, UnknownIdsAndKeys) {
    engine::FakeEnv env{{"VOSTREL_TRAIN_VAR", "power_moon_lift"}};
    engine::ScopedEnv scoped(env);
    engine::ScopedRng rng(3);
    TrainVariationPicker picker;
    const TrainVariation listed = picker.pick("defense", true);
    EXPECT_TRUE(listed.id == "defense_heavy_ram" || listed.id == "defense_iron_shell") << listed.id;
    EXPECT_EQ(picker.last("defense_hard"), listed.id);

    const TrainVariation fallback = picker.pick("charm", false);
    EXPECT_EQ(fallback.id, "");
    // The fallback title is the capitalised stat alone, without the dot and the drill name.
    EXPECT_EQ(fallback.title, "Charm");
    EXPECT_FALSE(fallback.tower);
    EXPECT_EQ(fallback.spot, engine::Vector3(-15.8f, 0, 8));
    EXPECT_EQ(fallback.cam_off, engine::Vector3(4.6f, 2.3f, 5.4f));
    EXPECT_EQ(fallback.look_off, engine::Vector3(0.9f, 1.3f, 0.5f));
    EXPECT_EQ(fallback.edge_off, engine::Vector3(4.6f, 0, 1.6f));
    EXPECT_EQ(picker.last("charm_light"), "");
}

TEST(RanchTrainVariations, PropModels) {
    EXPECT_EQ(TRAIN_PROP_GLBS.size(), 11u);
    EXPECT_EQ(train_prop_glb("slalom"), "assets/ranch/train_slalom_post_hero.glb");
    EXPECT_EQ(train_prop_glb("ram"), "assets/ranch/train_ram_frame_hero.glb");
    EXPECT_EQ(train_prop_glb("telescope"), "assets/ranch/train_telescope_desk_hero.glb");
    EXPECT_EQ(train_prop_glb("boulder"), "assets/ranch/train_boulder_hero.glb");
    // A name without a model yields an empty string, so callers can test for that.
    EXPECT_EQ(train_prop_glb("keg"), "");
}

}  // namespace
}  // namespace vostrel
