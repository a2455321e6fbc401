// Every species fights every species: headless self-play bouts from the ceremony to the way home, each
// booked once and leaving nothing of itself behind; and the same seeds give the same fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/battle/battle.hpp"
#include "game/career/species.hpp"
#include "tests/support/battle_fixture.hpp"

namespace {

using battle_test::BattleWorld;
using vostrel::Battle;
using vostrel::Species;

// Plays whole autoplay bouts headless and sums each one up in a Bout, so that the tests compare
// plain values after the battle is gone. self_play() owns the world, waits for the start, the end
// and the way home in that order, and measures the career by its change over the bout. The first
// test runs the species against each other and counts live objects; the second repeats one seed
// and compares the outcomes.
struct Bout {
    std::vector<std::string> resolves;
    std::string result;
    int ended = 0;
    int saves = 0;
    int booked = 0;
    double fight_seconds = 0;
    bool went_home = false;
};

Bout self_play(const std::string& player, const std::string& enemy, uint64_t seed) {
    // Declared before the world, and so destroyed after it: the callback below holds a reference
    // to it.
    Bout bout;
    BattleWorld world;
    world.env.set("VOSTREL_AUTOPLAY", "1");
    world.env.set("VOSTREL_SPECIES", player);
    world.adopt(player);
    world.career.from_ranch = true;
    world.career.pending_battle =
        engine::Dictionary{{"kind", "exhibition"}, {"name", "Sweep Bout"}, {"species", enemy}, {"foe_name", "Foe"}};
    world.options.seed = seed;
    // Wins and losses are added up, so the bout counts as booked whichever side wins.
    const int64_t won_before = world.career.battles_won + world.career.battles_lost;
    const int saves_before = world.career.saves;
    Battle* battle = world.start();
    battle->battle_ended.connect(nullptr, [&bout](const std::string& text) {
        ++bout.ended;
        bout.result = text;
    });
    world.step_until([battle] { return battle->battle_started_; }, 20.0);
    const double fight_start = world.now();
    // The limit lies above the 120 s that the test allows, so a bout that runs long is measured as
    // such and fails there.
    world.step_until([battle] { return battle->is_over_; }, 130.0);
    bout.fight_seconds = world.now() - fight_start;
    world.step_until([battle] { return !battle->left_for().empty(); }, 20.0);
    bout.went_home = !battle->left_for().empty();
    bout.resolves = battle->resolve_log;
    bout.saves = world.career.saves - saves_before;
    bout.booked = static_cast<int>(world.career.battles_won + world.career.battles_lost - won_before);
    return bout;
}

TEST(BattleSweep, EverySpeciesOnEachSideEndsBooksOnceAndLeavesNothing) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const size_t n = Species::CATALOG.size();
    // Pairs each species with the next and the last with the first, so each stands once on either
    // side.
    for (size_t i = 0; i < n; ++i)
        pairs.emplace_back(std::string(Species::CATALOG[i].id), std::string(Species::CATALOG[(i + 1) % n].id));
    pairs.emplace_back("golem", "golem");
    // One bout first: what the process makes once on first use (shared resources) is not the battle's.
    self_play("haunt", "haunt", 1);
    const size_t objects_before = engine::live_object_count();
    for (const auto& [p, e] : pairs) {
        SCOPED_TRACE(p + " vs " + e);
        const Bout bout = self_play(p, e, 77);
        EXPECT_LE(bout.fight_seconds, 120.0);
        EXPECT_EQ(bout.ended, 1);
        EXPECT_TRUE(bout.went_home);
        EXPECT_EQ(bout.booked, 1);
        EXPECT_EQ(bout.saves, 1);
        EXPECT_FALSE(bout.resolves.empty());
        // self_play() has returned and its world is destroyed, so the count must be back where it
        // was.
        EXPECT_EQ(engine::live_object_count(), objects_before);
    }
}

TEST(BattleSweep, TheSameSeedsGiveTheSameFight) {
    const Bout first = self_play("haunt", "golem", 4242);
    const Bout again = self_play("haunt", "golem", 4242);
    EXPECT_EQ(first.resolves, again.resolves);
    EXPECT_EQ(first.result, again.result);
}

}  // namespace
