// A career with one adult monster in even condition, saved once, for the tests of care, drills, school and
// shops: every value a rule reads is set to a known one, so that a test changes only what it is about.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/variant.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace career_test {

class RanchTest : public CareerTest {
public:
    // An adult of the species: age 400 of 1800 days, mortal, steady rhythm, IVs 15, every stat 100, fear and
    // spoil 20, no fatigue, stress 10, form and nature 0, 1000 G, saved; the save count starts at 0.
    TestGameState& monster(const std::string& species = "haunt") {
        state_ = adopted(species);
        TestGameState& s = *state_;
        s.age_weeks = 400;
        s.lifespan_weeks = 1800;
        s.lifespan_base_days = 1800;
        s.lifespan_bonus_days = 0;
        s.immortal_kind = "";
        s.rhythm = "steady";
        s.genetics_iv = engine::Dictionary{{"life", 15},  {"power", 15}, {"smart", 15},
                                           {"skill", 15}, {"speed", 15}, {"defense", 15}};
        s.stats = engine::Dictionary{{"life", 100.0},  {"power", 100.0},   {"skill", 100.0},
                                     {"speed", 100.0}, {"defense", 100.0}, {"smart", 100.0}};
        s.fear = 20.0;
        s.spoil = 20.0;
        s.fatigue = 0.0;
        s.stress = 10.0;
        s.strain = 0.0;
        s.momentum = 0;
        s.peak_left = 0;
        s.form = 0.0;
        s.nature = 0.0;
        s.money = 1000;
        s.pending_feed = true;
        s.save_game();
        s.saves = 0;
        return s;
    }

    // That adult moved to the pasture, so that none is at the ranch; no save counted.
    TestGameState& monster_in_pasture() {
        TestGameState& s = monster();
        s.move_to_pasture();
        s.saves = 0;
        return s;
    }

    // No monster at all; a new career, saved.
    TestGameState& empty_ranch() {
        state_ = std::make_unique<TestGameState>();
        state_->save_game();
        state_->saves = 0;
        return *state_;
    }

    // The save file as it is on disk now.
    std::string saved() const { return file_text(save_path_); }

    std::unique_ptr<TestGameState> state_;
};

}  // namespace career_test
