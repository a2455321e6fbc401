// The fighter sandbox: every species meets the next one in catalogue order under a small arena of its own,
// at four times game speed, and every move of both is played through: the attack, its earlier contacts,
// then at the returned impact a hit with its reaction (or, every third move, a dodge). No attacker may stay
// taken 8 s after its impact, each pair ends with a knock-out and a win, and once both are freed nothing of
// theirs may be left: no node under the arena, no engine object alive. Run without models and with the
// fixtures of all 25 species.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"
#include "game/career/battle_profile.hpp"
#include "game/career/genetics.hpp"
#include "game/career/species.hpp"
#include "game/fighters/monster.hpp"
#include "game/fighters/species_factory.hpp"
#include "tests/game/fighters/fighter_world.hpp"
#include "tests/support/species_fixture.hpp"

namespace {

using engine::Vector3;
using fighter_test::ModelWorld;
using fighter_test::STEP;
using vostrel::Fighter;
using vostrel::MoveRecord;

// Each step of STEP seconds moves the game clock on by four times as much. The time limits below
// are compared with game_time(), so they are game seconds.
constexpr double TIME_SCALE = 4.0;
// The distance at which a move is tried, indexed by its range minus one: range 3 is played at 7.6.
constexpr double BAND_CENTRES[4] = {3.0, 5.2, 7.6, 10.4};
// Hits land at a twentieth of their damage, so that nobody falls before the last blow.
constexpr double DAMAGE_SHARE = 0.05;
constexpr double FREE_AFTER_IMPACT = 8.0;

bool is_free(const Fighter& fighter) {
    return !fighter.is_busy() && fighter.stunned() <= 0.0 && !fighter.is_flattened() &&
           fighter.contact_performance() == nullptr;
}

// The fallback serves both for a missing key and for a value that is not a number.
double real_of(const MoveRecord& record, const char* key, double fallback) {
    const engine::Variant value = record.get(key);
    return value.is_number() ? value.to_real() : fallback;
}

// One pairing, meant to be built and then run once through fight(). The arena holds the fighters;
// the Bout just points at them. Their death signals call back into this object, so they must be
// gone before it is, which fight() sees to by freeing both and stepping the tree.
class Bout {
public:
    Bout(ModelWorld& world, std::string_view left, std::string_view right, bool traits) : world_(world) {
        // gap_ already has its initial 3 here, since member initialisers run before the
        // constructor body, so the two start at -1.5 and 1.5.
        player_ = world.add(vostrel::SpeciesFactory::create(left), "Player", Vector3(-gap_ / 2, 0, 0));
        enemy_ = world.add(vostrel::SpeciesFactory::create(right), "Enemy", Vector3(gap_ / 2, 0, 0));
        for (Fighter* fighter : {player_, enemy_}) {
            const std::string species = fighter == player_ ? std::string(left) : std::string(right);
            const engine::Dictionary stats = vostrel::Genetics::species_base_stats(species);
            fighter->apply_profile(
                traits ? vostrel::profile_from_stats(stats, 0.0, 50.0, 0, {}, {}, {}, "void_prism")
                       : vostrel::profile_from_stats(stats));
            fighter->set_battle_footwork(true);
            if (fighter->has_start_idle()) fighter->start_idle(0.12);
        }
        // frame() asks these instead of the raw pointers, because it still runs after the fighters
        // have been freed.
        player_weak_ = engine::Weak<Fighter>(player_);
        enemy_weak_ = engine::Weak<Fighter>(enemy_);
        enemy_->died.connect(nullptr, [this] { ++enemy_deaths_; });
        player_->died.connect(nullptr, [this] { ++player_deaths_; });
    }

    // One frame: the battle's per-frame writes, then the tree's step.
    void frame() {
        Fighter* player = player_weak_.get();
        Fighter* enemy = enemy_weak_.get();
        // With either fighter gone nothing is written and the tree is merely stepped. That is what
        // the last frames of fight() depend on.
        if (player != nullptr && enemy != nullptr) {
            player->set_home_position(Vector3(-gap_ / 2, 0, 0));
            enemy->set_home_position(Vector3(gap_ / 2, 0, 0));
            player->square_to(enemy->position());
            enemy->square_to(player->position());
            player->set_ready(any_usable(*player));
            enemy->set_ready(any_usable(*enemy));
        }
        world_.tree.step(STEP);
    }

    // Frames until the test holds or the game time runs out; false on the time-out.
    template <typename Test>
    bool frames_until(Test test, double game_seconds) {
        // The test is tried before the first frame, so a condition that already holds costs no
        // time. The limit is looked at between frames and can be overrun by part of a frame.
        const double until = world_.tree.game_time() + game_seconds;
        while (!test()) {
            if (world_.tree.game_time() >= until) return false;
            frame();
        }
        return true;
    }

    // Plays one move through to the attacker's release; failures go to `failures`.
    void exchange(Fighter& attacker, Fighter& defender, const MoveRecord& move, int number,
                  std::vector<std::string>& failures) {
        const std::string what = attacker.monster_name() + " " + move.get("id").to_string();
        // Waits for both, because the defender may still be reeling from the previous blow. A
        // time-out is recorded and skips this move alone.
        if (!frames_until([&] { return is_free(attacker) && is_free(defender); }, 30.0)) {
            failures.push_back(what + ": the fighters were never free to start");
            return;
        }
        const int64_t band = std::clamp<int64_t>(move.get("range").to_int(), 1, 4);
        // gap_ has to change together with the positions: frame() writes the homes from it, and an
        // old value would give homes that do not match. For range 2 the gap is 5.2, so the player
        // stands at -2.6 and the enemy at 2.6, whichever of them attacks.
        gap_ = static_cast<float>(BAND_CENTRES[band - 1]);
        const float side = &attacker == player_ ? -1.0f : 1.0f;
        attacker.set_position(Vector3(side * gap_ / 2, 0, 0));
        defender.set_position(Vector3(-side * gap_ / 2, 0, 0));
        const double start = world_.tree.game_time();
        const double impact = attacker.play_attack(move, &defender);
        // The waiting loop below runs until this time has passed, so an infinite value would never
        // let it end.
        if (!std::isfinite(impact) || impact < 0.0 || impact > 10.0) {
            failures.push_back(what + ": an impact time of " + std::to_string(impact));
            return;
        }
        const engine::Dictionary motion = move.get("motion").as_dictionary();
        std::vector<double> contacts;
        // Naming the Variant keeps it alive for the whole loop; before C++23 a temporary inside
        // the range expression would be gone by the first pass. Contacts at or after the impact
        // are left out, as the impact has its own handling: with contacts 0.3 and 0.6 and an
        // impact at 0.6, just 0.3 is kept.
        const engine::Variant listed = motion.get("contacts");
        for (const engine::Variant& at : listed.as_array())
            if (at.is_number() && at.to_real() > 0.0 && at.to_real() < impact)
                contacts.push_back(at.to_real());
        size_t next_contact = 0;
        engine::Weak<Fighter> target(&defender);
        while (world_.tree.game_time() - start < impact) {
            frame();
            // A loop, not an if, because one frame at this speed can pass several contacts. Since
            // the kept contacts lie before the impact, they have been played by the time the outer
            // loop ends. They are taken in listed order, so an entry waits for those ahead of it.
            while (next_contact < contacts.size() &&
                   world_.tree.game_time() - start >= contacts[next_contact]) {
                if (Fighter* hit = target.get()) hit->play_hit();
                ++next_contact;
            }
        }
        // Picks exchanges 2, 5, 8 and so on. While the sides alternate, even numbers are the
        // player's moves and odd ones the enemy's, so both get to dodge.
        if (number % 3 == 2) {
            const double first = contacts.empty() ? impact : contacts.front();
            // The hold spans the time from the first contact to the impact plus 0.16 s: contacts
            // from 0.4 and an impact at 1.0 give 0.76. The move's own evade_hold wins when it is
            // longer.
            defender.dodge(std::max(real_of(move, "evade_hold", 0.16), impact - first + 0.16),
                           real_of(move, "evade_clearance", 0.75));
        } else {
            const std::string id = move.get("id").to_string();
            // The reaction named by the motion comes first, then "heavy" for hook and beam, then
            // "stagger". A flattening move overrides them all with "heavy".
            std::string reaction = motion.get("reaction").is_string()
                                       ? motion.get("reaction").to_string()
                                       : (id == "hook" || id == "beam" ? "heavy" : "stagger");
            const bool flattens = move.has("flatten");
            if (flattens) reaction = "heavy";
            defender.take_damage(real_of(move, "damage", 10.0) * DAMAGE_SHARE,
                                 defender.to_global(Vector3(0.0f, 1.5f, 0.0f)), "punch", reaction,
                                 real_of(move, "guts_damage", -1.0));
            if (flattens) defender.flatten(real_of(move, "flatten", 1.0));
        }
        // Just the attacker is timed here; the defender's recovery is awaited at the start of the
        // next exchange.
        if (!frames_until([&] { return is_free(attacker); }, FREE_AFTER_IMPACT))
            failures.push_back(what + ": still taken " + std::to_string(FREE_AFTER_IMPACT) +
                               " s after its impact");
    }

    void fight(std::vector<std::string>& failures) {
        const std::vector<MoveRecord> player_moves = player_->moves();
        const std::vector<MoveRecord> enemy_moves = enemy_->moves();
        int number = 0;
        // Runs to the longer of the two lists, so the fighter with more moves plays its remaining
        // ones in a row. number goes up once per exchange actually played.
        for (size_t i = 0; i < std::max(player_moves.size(), enemy_moves.size()); ++i) {
            if (i < player_moves.size()) exchange(*player_, *enemy_, player_moves[i], number++, failures);
            if (i < enemy_moves.size()) exchange(*enemy_, *player_, enemy_moves[i], number++, failures);
        }
        // The knock-out and the win.
        frames_until([&] { return is_free(*player_); }, 10.0);
        // Given without the damage share, so that this blow ends the fight.
        enemy_->take_damage(1.0e6, std::nullopt, "slam", "heavy");
        player_->play_win();
        // Dividing by the game time of one frame gives 3 game seconds, and a fractional count
        // rounds up to one more frame.
        for (int i = 0; i < 3.0 / (STEP * TIME_SCALE); ++i) frame();
        // Counts signals, so a death announced twice fails just as a missing one does.
        if (enemy_deaths_ != 1)
            failures.push_back("the enemy died " + std::to_string(enemy_deaths_) + " times");
        if (player_deaths_ != 0) failures.push_back("the winner died");
        // The release is deferred to the tree, so a few more frames are stepped before the caller
        // counts what is left. The raw pointers must not be used from here on.
        player_->queue_free();
        enemy_->queue_free();
        for (int i = 0; i < 4; ++i) frame();
    }

private:
    bool any_usable(const Fighter& fighter) const {
        for (const MoveRecord& move : fighter.moves()) {
            const double band_gap = BAND_CENTRES[std::clamp<int64_t>(move.get("range").to_int(), 1, 4) - 1];
            // The tolerance is needed because gap_ is a float: 5.2 stored in it differs slightly
            // from the double in the table. A move counts as usable when it belongs to the present
            // distance and its cost is covered by the fighter's guts.
            if (std::fabs(band_gap - gap_) < 0.01 && move.get("cost").to_real() <= fighter.guts())
                return true;
        }
        return false;
    }

    ModelWorld& world_;
    float gap_ = 3.0f;
    Fighter* player_ = nullptr;
    Fighter* enemy_ = nullptr;
    engine::Weak<Fighter> player_weak_;
    engine::Weak<Fighter> enemy_weak_;
    int enemy_deaths_ = 0;
    int player_deaths_ = 0;
};

void run_sandbox(bool with_models) {
    ModelWorld world(with_models ? "sandbox_models" : "sandbox_bare");
    if (with_models) {
        // The files must be written before the first fighter is created. If that fails, ASSERT
        // leaves this function and no pair is played.
        ASSERT_TRUE(fixture::write_all_species_models(world.folder));
    }
    world.tree.set_time_scale(TIME_SCALE);
    // A fixed seed for the length of this function, so that random choices repeat from run to run.
    engine::ScopedRng seeded(2024);
    const auto& catalog = vostrel::Species::CATALOG;
    std::vector<std::string> failures;
    // The stand-ins that answer for a finished tween or timer are made once, on first use, and live on.
    (void)engine::TweenHandle()->is_running();
    (void)engine::TimerHandle()->is_active();
    // The index wraps, so the last species meets the first and each one fights once on the left
    // and once on the right.
    for (size_t i = 0; i < catalog.size(); ++i) {
        const std::string_view left = catalog[i].id;
        const std::string_view right = catalog[(i + 1) % catalog.size()].id;
        SCOPED_TRACE(testing::Message() << left << " meets " << right);
        const size_t arena_before = world.arena->child_count();
        // Taken anew for each pair, so that a leftover is reported under the pair that caused it.
        const size_t live_before = engine::live_object_count();
        {
            // The inner block destroys the Bout before the counts are compared. The fourth pair
            // alone is given the extra profile arguments.
            Bout bout(world, left, right, i == 3);
            bout.fight(failures);
        }
        EXPECT_EQ(world.arena->child_count(), arena_before);
        for (engine::Node* child : world.arena->children())
            EXPECT_TRUE(child == world.camera) << "left behind: " << child->name();
        EXPECT_EQ(engine::live_object_count(), live_before);
        // A scale left changed by one pair would alter the frame length, in game time, of the
        // pairs after it.
        EXPECT_EQ(world.tree.time_scale(), TIME_SCALE);
    }
    // Reported after the last pair, so that one bad move does not hide the others.
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

TEST(FighterSandbox, EverySpeciesFightsEveryMoveWithoutModels) {
    run_sandbox(false);
}

TEST(FighterSandbox, EverySpeciesFightsEveryMoveWithItsFixtureModel) {
    run_sandbox(true);
}

}  // namespace
