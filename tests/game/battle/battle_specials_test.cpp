// The rolls around the dice: foolery, the specials (deadeye, fury, stonewall, guts surge, iron heart),
// critical streaks and move mastery, each on a headless battle whose dice are scripted so that every draw
// is checked.
#include "game/battle/battle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/battle/battle_rules.hpp"
#include "game/career/genetics.hpp"
#include "tests/support/battle_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

namespace {

using battle_test::BattleWorld;
using battle_test::LogLines;
using battle_test::STEP;
using vostrel::Battle;
using vostrel::Fighter;

const engine::Dictionary ZAP{{"name", "Zap"}, {"id", "zap"}, {"range", 3}, {"cost", 10}, {"damage", 30}, {"hit", 70}};
// "hook" is a heavy blow by its id.
const engine::Dictionary HOOK{{"name", "Hook"}, {"id", "hook"}, {"range", 3}, {"cost", 10}, {"damage", 30}, {"hit", 70}};

// Two haunts "Pat" and "Eve" with the given moves, the fight under way, the band locked at 3 so that no idle
// drift or footwork draws from the dice, and the computer opponent held back.
Battle* locked_fight(BattleWorld& world, std::vector<engine::Dictionary> moves = {ZAP}) {
    world.env.set("VOSTREL_SPECIES", "haunt");
    world.env.set("VOSTREL_ENEMY", "haunt");
    world.env.set("VOSTREL_NO_OPENING", "1");
    world.env.set("VOSTREL_DISTANCE", "3");
    world.env.set("VOSTREL_HP", "100000");
    Battle* battle = world.start();
    for (Fighter* f : {battle->player(), battle->enemy()}) f->set_moves(moves);
    battle->player()->set_monster_name("Pat");
    battle->enemy()->set_monster_name("Eve");
    world.step(STEP);
    battle->enemy_think = 1e9;
    return battle;
}

// Fixed guts shares for both, so that two attacks roll against the same numbers.
void even_guts(Battle* battle) {
    for (Fighter* f : {battle->player(), battle->enemy()}) f->set_guts(f->max_guts() * 0.5);
}

// The attack at even guts, then steps until the exchange and every body in it are done; answers the hit
// chance the exchange was rolled at.
int attack(BattleWorld& world, Battle* battle, Fighter* attacker, int index = 0) {
    even_guts(battle);
    EXPECT_TRUE(battle->try_move(attacker, battle->other_of(attacker), index));
    const int chance = battle->active_hit_chance_;
    EXPECT_TRUE(world.step_until([battle] { return !battle->exchange_busy(); }, 5.0));
    world.step(STEP);
    return chance;
}

int logged_damage(const std::string& line) { return std::stoi(line.substr(line.rfind(' ') + 1)); }

int count_of(const std::vector<std::string>& items, const std::string& item) {
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

TEST(Foolery, TheOrderIsIgnoredWithoutGutsOrDiceAndTheFighterIsFreeAfterOnePointOne) {
    BattleWorld world;
    engine::ScriptedRng dice{};
    world.options.dice = &dice;
    Battle* battle = locked_fight(world);
    world.env.set("VOSTREL_FOOLERY", "1");
    std::vector<std::string> messages;
    battle->message.connect(nullptr, [&messages](const std::string& text) { messages.push_back(text); });
    LogLines lines;
    const double guts = battle->player()->guts();
    EXPECT_FALSE(battle->try_move(battle->player(), battle->enemy(), 0));
    EXPECT_EQ(battle->player()->guts(), guts);
    EXPECT_TRUE(battle->player()->is_busy());
    EXPECT_FALSE(battle->exchange_running);
    EXPECT_TRUE(battle->resolve_log.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"Pat is fooling around..."});
    EXPECT_EQ(lines.count("[battle] foolery: Pat ignored the order"), 1);
    EXPECT_EQ(world.log.args_of("announce"), std::vector<std::string>{"Pat ignores the order!|1.00"});
    world.step(1.1 + STEP);
    EXPECT_FALSE(battle->player()->is_busy());
    EXPECT_EQ(dice.remaining(), 0u);
}

TEST(Foolery, TheComputerOpponentNeverFoolsAround) {
    BattleWorld world;
    engine::ScriptedRng dice{100};
    world.options.dice = &dice;
    Battle* battle = locked_fight(world);
    world.env.set("VOSTREL_FOOLERY", "1");
    EXPECT_TRUE(battle->try_move(battle->enemy(), battle->player(), 0));
    EXPECT_EQ(dice.remaining(), 0u);
    EXPECT_EQ(battle->resolve_log, std::vector<std::string>{"Eve zap miss 0"});
}

TEST(Specials, DeadeyePrimesOnAMissAndIsSpentByTheNextAttackLandedOrNot) {
    BattleWorld world;
    // Miss; then a primed attack that lands with a critical roll only the +15 reaches; then an unprimed one.
    const int sharp = static_cast<int>(vostrel::Genetics::move_sharpness(ZAP));
    const int plain_crit = vostrel::crit_chance(sharp, 0, false);
    engine::ScriptedRng dice{100, 1, plain_crit + 15, 1.0, 100};
    world.options.dice = &dice;
    Battle* battle = locked_fight(world);
    Fighter* pat = battle->player();
    pat->set_crit_bonus(0);
    pat->set_specials({"deadeye"});
    const int base = attack(world, battle, pat);
    EXPECT_TRUE(pat->is_deadeye_primed());
    EXPECT_EQ(attack(world, battle, pat), std::min(96, base + 20));
    EXPECT_EQ(battle->resolve_log.back().rfind("Pat zap crit", 0), 0u) << battle->resolve_log.back();
    // Spent by the landed attack: the next one rolls at the plain chance, and its miss primes again.
    EXPECT_EQ(attack(world, battle, pat), base);
    EXPECT_TRUE(pat->is_deadeye_primed());
    EXPECT_EQ(dice.remaining(), 0u);
}

TEST(Specials, FuryAppliesEveryTimeAndIsAnnouncedOnce) {
    BattleWorld world;
    engine::ScriptedRng dice{1, 100, 1.0, 1, 100, 1.0, 1, 100, 1.0};
    world.options.dice = &dice;
    Battle* battle = locked_fight(world);
    Fighter* pat = battle->player();
    pat->set_specials({"fury"});
    pat->set_hp(pat->max_hp() / 4.0);
    attack(world, battle, pat);
    attack(world, battle, pat);
    const std::vector<std::string> calls = world.log.args_of("announcer_call");
    EXPECT_EQ(count_of(calls, "FURY AWAKENED!! Pat is seeing RED!|2.40|forced"), 1);
    EXPECT_TRUE(pat->is_fury_announced());
    ASSERT_EQ(battle->resolve_log.size(), 2u);
    EXPECT_EQ(battle->resolve_log[0], battle->resolve_log[1]);
    // The same hit above a quarter of the life: 1.25 times less.
    pat->set_hp(pat->max_hp() / 4.0 + 1.0);
    attack(world, battle, pat);
    EXPECT_EQ(dice.remaining(), 0u);
    ASSERT_EQ(battle->resolve_log.size(), 3u);
    EXPECT_NEAR(logged_damage(battle->resolve_log[0]), logged_damage(battle->resolve_log[2]) * 1.25, 1.0);
}

TEST(Specials, StonewallDrawsLastAndOnlyAgainstHeavyBlows) {
    struct Case {
        const char* name;
        engine::Dictionary move;
        std::vector<engine::ScriptedValue> draws;
    };
    const std::vector<Case> cases = {
        {"heavy, walled", HOOK, {1, 100, 1.0, 0.21}},
        {"heavy, not walled", HOOK, {1, 100, 1.0, 0.22}},
        {"a stagger never rolls", ZAP, {1, 100, 1.0}},
    };
    std::vector<int> damages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld world;
        engine::ScriptedRng dice{c.draws};
        world.options.dice = &dice;
        Battle* battle = locked_fight(world, {c.move});
        battle->enemy()->set_specials({"stonewall"});
        attack(world, battle, battle->player());
        EXPECT_EQ(dice.remaining(), 0u);
        ASSERT_EQ(battle->resolve_log.size(), 1u);
        damages.push_back(logged_damage(battle->resolve_log[0]));
    }
    ASSERT_EQ(damages.size(), 3u);
    // Halved, then rounded; the same numbers otherwise.
    EXPECT_NEAR(damages[0], damages[1] / 2.0, 0.5 + 1e-9);
    EXPECT_EQ(damages[2], damages[1]);
}

TEST(Specials, GutsSurgeAfterAMissAndIronHeartHoldsTheFirstFatalBlow) {
    BattleWorld world;
    engine::ScriptedRng dice{100, 1, 100, 1.0, 1, 100, 1.0};
    world.options.dice = &dice;
    Battle* battle = locked_fight(world);
    Fighter* eve = battle->enemy();
    eve->set_specials({"guts_surge", "iron_heart"});
    EXPECT_TRUE(battle->try_move(battle->player(), eve, 0));
    EXPECT_DOUBLE_EQ(eve->guts_surge_left(), 4.0);
    ASSERT_TRUE(world.step_until([battle] { return !battle->exchange_busy(); }, 5.0));
    eve->set_hp(5);
    attack(world, battle, battle->player());
    EXPECT_EQ(eve->hp(), 1);
    EXPECT_FALSE(eve->is_defeated());
    EXPECT_EQ(count_of(world.log.args_of("announcer_call"), "IRON HEART!! Eve REFUSES TO GO DOWN AT 1 HP!|2.80|forced"), 1);
    EXPECT_FALSE(battle->is_over_);
    // Only the first fatal blow of the battle.
    attack(world, battle, battle->player());
    EXPECT_TRUE(eve->is_defeated());
    EXPECT_EQ(dice.remaining(), 0u);
}

TEST(CriticalStreak, TheSecondCriticalInARowIsDoubleWhateverTheOpponentDidBetween) {
    BattleWorld world;
    // Pat crit; Eve misses; Pat crit (double); Pat plain hit; Pat crit (a single one again).
    engine::ScriptedRng dice{1, 1, 1.0, 100, 1, 1, 1.0, 1, 100, 1.0, 1, 1, 1.0};
    world.options.dice = &dice;
    Battle* battle = locked_fight(world);
    Fighter* pat = battle->player();
    attack(world, battle, pat);
    attack(world, battle, battle->enemy());
    attack(world, battle, pat);
    attack(world, battle, pat);
    attack(world, battle, pat);
    EXPECT_EQ(dice.remaining(), 0u);
    ASSERT_EQ(battle->resolve_log.size(), 5u);
    const int single = logged_damage(battle->resolve_log[0]);
    const int twice = logged_damage(battle->resolve_log[2]);
    EXPECT_NEAR(twice, single * 1.32, 1.0);
    EXPECT_EQ(logged_damage(battle->resolve_log[4]), single);
    EXPECT_EQ(count_of(world.log.args_of("announcer_call"), "BACK-TO-BACK CRITICALS!! Pat IS ON FIRE!|2.80|forced"), 1);
}

TEST(Mastery, ALocalCareerHitCountsFromTheNextAttackOn) {
    struct Case {
        const char* name;
        bool from_ranch;
        bool ghost_spar;
        bool counts;
    };
    const Case cases[] = {
        {"a career bout", true, false, true},
        {"a ghost spar", true, true, false},
        {"not from the ranch", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld world;
        world.adopt("haunt");
        world.career.from_ranch = c.from_ranch;
        if (c.ghost_spar) world.career.pending_battle = engine::Dictionary{{"ghost_spar", true}};
        // Player hit, enemy hit, player hit.
        engine::ScriptedRng dice{1, 100, 1.0, 1, 100, 1.0, 1, 100, 1.0};
        world.options.dice = &dice;
        Battle* battle = locked_fight(world);
        Fighter* pat = battle->player();
        // One use short of the first mastery tier.
        const int short_of_tier = vostrel::Genetics::MASTERY_TIER_USES[0] - 1;
        pat->set_move_uses(engine::Dictionary{{"zap", short_of_tier}});
        battle->enemy()->set_move_uses(engine::Dictionary{{"zap", short_of_tier}});
        const int64_t career_uses = world.career.move_uses.get("zap", 0).to_int();
        const int first_chance = attack(world, battle, pat);
        attack(world, battle, battle->enemy());
        const int second_chance = attack(world, battle, pat);
        EXPECT_EQ(dice.remaining(), 0u);
        ASSERT_EQ(battle->resolve_log.size(), 3u);
        const int first = logged_damage(battle->resolve_log[0]);
        const int second = logged_damage(battle->resolve_log[2]);
        if (c.counts) {
            EXPECT_EQ(world.career.move_uses.get("zap", 0).to_int(), career_uses + 2);
            EXPECT_EQ(pat->move_uses().get("zap", 0).to_int(), short_of_tier + 2);
            EXPECT_EQ(second_chance, first_chance + 2);
            EXPECT_NEAR(second, first * 1.06, 1.0);
        } else {
            EXPECT_EQ(world.career.move_uses.get("zap", 0).to_int(), career_uses);
            EXPECT_EQ(pat->move_uses().get("zap", 0).to_int(), short_of_tier);
            EXPECT_EQ(second_chance, first_chance);
            EXPECT_EQ(second, first);
        }
        // The opponent's hits never count.
        EXPECT_EQ(battle->enemy()->move_uses().get("zap", 0).to_int(), short_of_tier);
    }
}

}  // namespace
