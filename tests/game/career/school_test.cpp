/*
 * The rules of the school are checked first as plain functions: which range is blocked, how likely
 * a lesson is to stick, and what a technique record holds. The fixture tests then run whole school
 * weeks on a monster, with a scripted generator standing in for chance. The script fixes both the
 * outcome and the number of draws, so its values must follow the order in which school_week asks
 * for them. Refused weeks are compared with a snapshot and the stored save, to show that nothing
 * moved.
 */
#include "game/career/school.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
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

TEST(SchoolRules, TemperamentAndTheDoorBlockTheirRanges) {
    struct Case {
        const char* species;
        double nature;
        int64_t range;
        const char* block;
    };
    // Both temperament limits include their edge: 10.0 opens range 3 and 9.9 does not, -10.0 opens
    // range 4 and -9.9 does not. The door at -50 is sour enough for range 4, so its refusal comes
    // from the species and not from the temperament. Ranges 0 and 5 give no block either, so an
    // empty answer does not prove that the range has a technique.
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
    // The expected numbers fit 0.5 + 0.35 * smart / 999 - fatigue / 400. Smart 60 gives 0.5 +
    // 0.021 = 0.521, and fatigue 100 takes 0.25 off that.
    EXPECT_NEAR(school_learn_chance(60, 0), 0.521, 0.0005);
    EXPECT_NEAR(school_learn_chance(60, 100), 0.271, 0.0005);
    // Smart 9999 would give about 4.0 and is held at 0.9; smart 1 with fatigue 400 would fall
    // below zero and is held at 0.15.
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
    // Only the limit that applies is present as a key: range 3 has nature_min and no nature_max,
    // while range 1 above has neither.
    const Dictionary volley = school_technique_record(3);
    EXPECT_EQ(volley.get("nature_min"), engine::Variant(10.0));
    EXPECT_EQ(volley.get("needs"), engine::Variant("a playful heart"));
    EXPECT_FALSE(volley.has("nature_max"));
    const Dictionary beam = school_technique_record(4);
    EXPECT_EQ(beam.get("name"), engine::Variant("Molten Queso Beam"));
    EXPECT_EQ(beam.get("nature_max"), engine::Variant(-10.0));
    // A range without a technique gives an empty record, not an error.
    EXPECT_TRUE(school_technique_record(5).empty());
}

// ---- school weeks ----

class SchoolTest : public RanchTest {
public:
    std::vector<std::string> logged;

    // The sink writes into this fixture's vector, so a test can compare the exact lines.
    void listen() {
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    }
};

// Two lessons: power + 5 and speed + 4.5, then whatever the case adds.
std::vector<ScriptedValue> lessons(std::vector<ScriptedValue> more) {
    // Each lesson takes two draws, first the stat and then its gain: 0 picks power for 5.0, and 2
    // picks speed for 4.5.
    std::vector<ScriptedValue> draws = {0, 5.0, 2, 4.5};
    draws.insert(draws.end(), more.begin(), more.end());
    return draws;
}

TEST_F(SchoolTest, AWeekTeachesAnOpenRange) {
    struct Case {
        const char* name;
        Prepare setup;
        int64_t target;
        std::vector<ScriptedValue> draws;
        bool learned;
        int64_t range;
        const char* move;
    };
    // After the lessons comes the roll against the chance, and then an index into the open ranges,
    // drawn only when the target cannot be taught. At nature 0 the haunt has ranges 1 and 2 open,
    // so a blocked target 3 with index 1 teaches range 2. The roll uses the fatigue from before
    // the week: at 0 the chance is 0.521 and 0.52 passes, whereas the 22 that a week adds would
    // lower it to 0.466.
    const Case cases[] = {
        {"the target range", [](GameState&) {}, 2, lessons({0.0}), true, 2, "Nacho Grande Slam"},
        {"a missed chance teaches nothing", [](GameState&) {}, 2, lessons({0.99}), false, 0, ""},
        {"a blocked target teaches another open range", [](GameState&) {}, 3, lessons({0.0, 1}), true, 2,
         "Nacho Grande Slam"},
        {"no target teaches a random open range", [](GameState&) {}, 0, lessons({0.0, 0}), true, 1,
         "Suplex Especial"},
        {"a learned target teaches the one left", [](GameState& s) { s.learned_moves.set(1, Dictionary()); },
         1, lessons({0.0, 0}), true, 2, "Nacho Grande Slam"},
        {"a playful heart of exactly 10 learns the volley", [](GameState& s) { s.nature = 10.0; }, 3,
         lessons({0.0}), true, 3, "Chip Toss Volley"},
        {"a mean streak of exactly -10 learns the beam", [](GameState& s) { s.nature = -10.0; }, 4,
         lessons({0.0}), true, 4, "Molten Queso Beam"},
        {"smart 60 at no fatigue learns on 0.52", [](GameState& s) { s.stats.set("smart", 60.0); }, 1,
         lessons({0.52}), true, 1, "Suplex Especial"},
        {"smart 60 at no fatigue misses on 0.522", [](GameState& s) { s.stats.set("smart", 60.0); }, 1,
         lessons({0.522}), false, 0, ""},
        {"smart 60 at fatigue 100 learns on 0.27",
         [](GameState& s) {
             s.stats.set("smart", 60.0);
             s.fatigue = 100.0;
         },
         1, lessons({0.27}), true, 1, "Suplex Especial"},
        {"smart 60 at fatigue 100 misses on 0.272",
         [](GameState& s) {
             s.stats.set("smart", 60.0);
             s.fatigue = 100.0;
         },
         1, lessons({0.272}), false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster();
        c.setup(s);
        // Taken after the setup, because one case starts with a technique already learned and must
        // still have it afterwards.
        const Dictionary learned_before = s.learned_moves;
        // The sink set by an earlier case is still in place while the next monster is prepared, so
        // its lines are dropped here.
        logged.clear();
        listen();
        // The script takes over only once the monster is ready, which leaves its values to
        // school_week alone.
        ScriptedRng script(c.draws);
        engine::ScopedRng scoped(script);
        const ActionResult result = s.school_week(c.target);
        // Draws left over fail the case, which shows for example that a learned target technique
        // does not also pick a random range.
        script.expect_exhausted();
        EXPECT_EQ(result, (ActionResult{{"ok", true},
                                        {"learned", c.learned},
                                        {"move", c.move},
                                        {"range", c.range},
                                        {"graduated", false}}));
        Dictionary learned = learned_before;
        // A missed roll must leave the techniques exactly as they were.
        if (c.learned) learned.set(c.range, school_technique_record(c.range));
        EXPECT_EQ(s.learned_moves, learned);
        EXPECT_EQ(logged, c.learned ? std::vector<std::string>{"[school] learned " + std::string(c.move) +
                                                               " (range " + std::to_string(c.range) + ")"}
                                    : std::vector<std::string>{});
        // The tuition of 350 and both lessons count even when no technique is learned.
        EXPECT_EQ(s.money, 650);
        EXPECT_DOUBLE_EQ(s.stats.get("power").to_real(), 105.0);
        EXPECT_DOUBLE_EQ(s.stats.get("speed").to_real(), 104.5);
        EXPECT_EQ(state_->saves, 1);
    }
}

TEST_F(SchoolTest, AWeekTiresTheMonsterAndStaysLearnedAfterAReload) {
    GameState& s = monster();
    // Exactly the tuition is enough and leaves 0.
    s.money = 350;
    s.fatigue = 10.0;
    ScriptedRng script(lessons({0.0}));
    engine::ScopedRng scoped(script);
    EXPECT_TRUE(s.school_week(1).get("learned").to_bool());
    EXPECT_EQ(s.money, 0);
    EXPECT_DOUBLE_EQ(s.fatigue, 32.0);
    EXPECT_DOUBLE_EQ(s.stress, 22.0);

    // A second state loads what the week saved, so this covers the write made by school_week
    // itself. The technique must come back under the integer key 1.
    career_test::TestGameState reloaded;
    ASSERT_EQ(reloaded.load_game(), engine::ConfigStatus::OK);
    EXPECT_EQ(reloaded.learned_moves, (Dictionary{{1, school_technique_record(1)}}));
}

TEST_F(SchoolTest, NothingLeftToLearnGraduates) {
    GameState& s = monster("door");
    s.nature = 50.0;
    // Range 4 is closed to a door, so these three are everything it can learn.
    for (int64_t range : {1, 2, 3}) s.learned_moves.set(range, school_technique_record(range));
    // Only the lessons are scripted: with no range open there is neither a roll nor a pick.
    ScriptedRng script(lessons({}));
    engine::ScopedRng scoped(script);
    EXPECT_EQ(
        s.school_week(0),
        (ActionResult{{"ok", true}, {"learned", false}, {"move", ""}, {"range", 0}, {"graduated", true}}));
    script.expect_exhausted();
    // The scripted lessons go to power and speed, so this value of smart does not come from them.
    EXPECT_DOUBLE_EQ(s.stats.get("smart").to_real(), 106.0);
    EXPECT_EQ(s.money, 650);
}

TEST_F(SchoolTest, RefusalsComeInOrderAndKeepTheTuition) {
    struct Case {
        const char* name;
        std::string species;
        Prepare setup;
        int64_t target;
        const char* line;
    };
    // The door with no gold shows that the species is checked before the purse. The last case
    // shows that a target blocked by temperament is no refusal: it would fall back to another
    // range, so the missing gold answers instead.
    const Case cases[] = {
        {"the pasture view", "haunt", [](GameState& s) { s.move_to_pasture(); }, 1,
         "Choose a monster at the ranch first."},
        {"no monster", "haunt", [](GameState& s) { s.clear_monster(); }, 1,
         "Choose a monster at the ranch first."},
        {"a door at range 4, before the gold", "door", [](GameState& s) { s.money = 0; }, 4,
         "This monster fights at close, middle and throwing range."},
        {"a gold short", "haunt", [](GameState& s) { s.money = 349; }, 1,
         "Tuition is 350G. The school runs on cheese, not charity."},
        {"a gold short with a blocked target", "haunt", [](GameState& s) { s.money = 0; }, 3,
         "Tuition is 350G. The school runs on cheese, not charity."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState& s = monster(c.species);
        c.setup(s);
        // Saving after the setup brings the stored text in line with the state, and the counter is
        // then reset so that it counts only what school_week writes.
        s.save_game();
        state_->saves = 0;
        const std::string before = saved();
        const Dictionary record = s.monster_snapshot();
        const int64_t money = s.money;
        // The script is empty, so a refused week has no values to draw.
        ScriptedRng no_draws({});
        engine::ScopedRng scoped(no_draws);
        EXPECT_EQ(s.school_week(c.target), (ActionResult{{"ok", false}, {"line", c.line}}));
        EXPECT_EQ(s.monster_snapshot(), record);
        EXPECT_EQ(s.money, money);
        EXPECT_EQ(state_->saves, 0);
        EXPECT_EQ(saved(), before);
    }
}

}  // namespace
}  // namespace vostrel
