/*
 * Runs a week at school: the monster's owner pays, the monster tires, two stats are drilled and it
 * may learn a technique. The free functions hold the rules and touch no game state; school_week
 * applies them to GameState and draws its luck from the shared engine::rng(), so the order of
 * draws affects the results. Refusals return before anything is changed.
 */
#include "game/career/school.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "game/career/care.hpp"
#include "game/career/game_state.hpp"
#include "game/career/training.hpp"

namespace vostrel {

// ---- rules ----

const SchoolTechnique* school_technique(int64_t range) {
    for (const SchoolTechnique& technique : SCHOOL_MOVES)
        if (technique.range == range) return &technique;
    return nullptr;
}

// An unknown range gives an empty record. The nature keys are present only where the technique
// sets that limit.
engine::Dictionary school_technique_record(int64_t range) {
    const SchoolTechnique* technique = school_technique(range);
    if (technique == nullptr) return {};
    engine::Dictionary record{{"name", technique->name},
                              {"cost", technique->cost},
                              {"damage", technique->damage},
                              {"hit", technique->hit},
                              {"poster", technique->poster}};
    if (technique->nature_min) record.set("nature_min", *technique->nature_min);
    if (technique->nature_max) record.set("nature_max", *technique->nature_max);
    if (technique->nature_min || technique->nature_max) record.set("needs", technique->needs);
    return record;
}

// An empty text means no objection, which is also the answer for an unknown range. The limits are
// inclusive: a nature equal to nature_min or nature_max passes.
std::string school_block_for(std::string_view species, double nature, int64_t range) {
    if (species == "door" && range == 4) return std::string(SCHOOL_DOOR_LINE);
    const SchoolTechnique* technique = school_technique(range);
    if (technique == nullptr) return {};
    if (technique->nature_min && nature < *technique->nature_min)
        return engine::strf(SCHOOL_SOUR_LINE, technique->needs);
    if (technique->nature_max && nature > *technique->nature_max)
        return engine::strf(SCHOOL_SWEET_LINE, technique->needs);
    return {};
}

double school_learn_chance(double smart, double fatigue_before) {
    // With smart 0, a rested monster has 0.5 and one at fatigue 100 has 0.25. Smart equal to
    // SCHOOL_SMART_SCALE adds 0.35.
    return engine::clamp(0.5 + smart / SCHOOL_SMART_SCALE * 0.35 - fatigue_before / 400.0, 0.15, 0.9);
}

// ---- GameState: school ----

std::string GameState::school_block(int64_t range) const {
    return school_block_for(species, nature, range);
}

ActionResult GameState::school_week(int64_t target) {
    // The tuition would buy nothing: the week's changes have no monster to stay with.
    if (has_no_active_monster()) return action_line(false, CARE_NO_MONSTER);
    // Only this target is refused outright. A target closed for its nature still costs a week,
    // which may teach another move.
    if (species == "door" && target == 4) return action_line(false, school_block(4));
    if (money < SCHOOL_TUITION) return action_line(false, engine::strf(SCHOOL_TUITION_LINE, SCHOOL_TUITION));

    money -= SCHOOL_TUITION;
    // Kept from before the school's own fatigue is added, so the learning chance depends on how
    // rested the monster arrived.
    const double fatigue_before = fatigue;
    fatigue = shifted(fatigue, SCHOOL_FATIGUE);
    stress = shifted(stress, SCHOOL_STRESS);
    engine::RandomSource& dice = engine::rng();
    // Both lessons may pick the same stat. They come before the learning roll, which reads smart
    // as it stands after them.
    for (int lesson = 0; lesson < 2; ++lesson) {
        const std::string_view stat = SCHOOL_DRILL_STATS[dice.pick_index(SCHOOL_DRILL_STATS.size())];
        apply_stat(stat, dice.randf_range(4.0, 9.0));
    }

    std::vector<int64_t> open;
    for (const SchoolTechnique& technique : SCHOOL_MOVES)
        if (!learned_moves.has(technique.range) && school_block(technique.range).empty())
            open.push_back(technique.range);

    bool learned = false;
    bool graduated = false;
    std::string move;
    int64_t range = 0;
    // Nothing is open when each move is either learned or blocked, so a monster can graduate with
    // blocked moves left, and can do so again in a later week.
    if (open.empty()) {
        apply_stat("smart", SCHOOL_GRADUATION_SMART);
        graduated = true;
    } else if (dice.randf() < school_learn_chance(stats.get("smart").to_real(), fatigue_before)) {
        // A target that is already learned, blocked or unknown gives way to a random open move.
        const bool target_open = std::find(open.begin(), open.end(), target) != open.end();
        range = target_open ? target : open[dice.pick_index(open.size())];
        learned_moves.set(range, school_technique_record(range));
        // The range comes from the open list, built from SCHOOL_MOVES, so the lookup cannot return
        // null.
        move = std::string(school_technique(range)->name);
        learned = true;
        engine::log_info("[school] learned {} (range {})", move, range);
    }
    // Reached by every week that was paid for, whether or not a move was learned.
    activity_done();
    // "ok" says the week took place: a failed roll returns it true with "learned" false, an empty
    // move and range 0.
    return ActionResult{
        {"ok", true}, {"learned", learned}, {"move", move}, {"range", range}, {"graduated", graduated}};
}

}  // namespace vostrel
