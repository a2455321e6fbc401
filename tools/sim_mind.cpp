// sim_mind: plays a fixed script of care actions on a career object of its own and prints what the care
// rules make of it: a hard month, a scolding, rests, the liked food and praise, the school's nature gate,
// the foolery chance of a mean monster and the mind values after a save and a reload. It asserts nothing;
// a developer reads it. Its two career objects are never started: no save is read before it overwrites the
// scratch save, the calendar stays at its defaults and no clock runs.
#include <memory>
#include <string>

#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "game/career/game_state.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// The signed change of a drill's first changed stat (0 for a drill that changed nothing).
int64_t first_change(const DrillResult& drill) {
    const engine::Variant changes = drill.get("changes");
    if (!changes.is_array() || changes.as_array().empty()) return 0;
    return changes.as_array()[0].as_dictionary().get("delta").to_int();
}

std::string failed_mark(const DrillResult& drill) {
    return drill.get("failed").to_bool() ? " FAILED" : "";
}

void header(const std::string& line) {
    tool_print("");
    tool_print(line);
}

}  // namespace

void run_sim_mind() {
    engine::ScopedRng seeded(7);
    GameState state;
    state.adopt("patchpaw");
    state.stats = engine::Dictionary{{"life", 90.0},    {"power", 80.0},  {"skill", 70.0},
                                     {"speed", 70.0},   {"defense", 60.0}, {"smart", 60.0}};
    state.money = 3000;
    state.age_weeks = 110;
    tool_print(engine::strf("start: species=%s nature=%.0f (%s) stress=%.0f (%s) bond=%s life=%d", state.species,
                            state.nature, state.nature_word(), state.stress, state.mood_word(), state.bond_word(),
                            state.lifespan_weeks));

    header("== six HARD weeks, no rest, hated food each month");
    for (int week = 1; week <= 6; ++week) {
        const DrillResult drill = state.train("power", true);
        tool_print(engine::strf("  wk%d hard power: %+d%s  fatigue=%.0f stress=%.0f (%s) life=%d  reason=%s", week,
                                first_change(drill), failed_mark(drill), state.fatigue, state.stress,
                                state.mood_word(), state.lifespan_weeks, drill.get("reason").to_string()));
        const std::string remark = state.condition_line();
        if (!remark.empty()) tool_print(engine::strf("     sable: %s", remark));
    }

    header("== scold him now (frayed), then rest twice");
    state.scold(false);
    tool_print(engine::strf("  after scold: fear=%.0f stress=%.0f nature=%.0f (%s)  scolds=%d", state.fear,
                            state.stress, state.nature, state.nature_word(), state.scold_count));
    tool_print(engine::strf("     sable: %s", state.condition_line()));
    for (int i = 0; i < 2; ++i) {
        const int64_t recovered = state.rest();
        tool_print(engine::strf("  rest: recovered %d  fatigue=%.0f stress=%.0f (%s)", recovered, state.fatigue,
                                state.stress, state.mood_word()));
    }

    header("== a month of light drills with the liked food and praise");
    state.pending_feed = true;
    const ActionResult fed = state.feed(state.taste().get("likes").to_string());
    tool_print(engine::strf("  fed liked: %s  stress=%.0f", fed.get("line").to_string(), state.stress));
    for (int week = 1; week <= 4; ++week) {
        const DrillResult drill = state.train("skill", false);
        state.praise(false);
        tool_print(engine::strf("  wk%d light skill: %+d%s  stress=%.0f (%s) nature=%.0f (%s)", week,
                                first_change(drill), failed_mark(drill), state.stress, state.mood_word(),
                                state.nature, state.nature_word()));
    }
    tool_print(engine::strf("     sable: %s", state.condition_line()));

    header(engine::strf("== Pim's gate at nature %.0f: volley -> '%s'   beam -> '%s'", state.nature,
                        state.school_block(3), state.school_block(4)));
    state.nature = -30.0;
    tool_print(engine::strf("   at nature -30: volley -> '%s'   beam -> '%s'", state.school_block(3),
                            state.school_block(4)));
    tool_print(engine::strf("   foolery at nature -30, loyalty %d: %.3f", state.loyalty(), state.foolery_chance()));

    header("== save round-trip");
    state.stress = 42.0;
    state.nature = -30.0;
    state.save_game();
    GameState reloaded;
    reloaded.load_game();
    tool_print(engine::strf("  reloaded: stress=%.0f nature=%.0f scolds=%d praises=%d last_scold=%d",
                            reloaded.stress, reloaded.nature, reloaded.scold_count, reloaded.praise_count,
                            reloaded.last_scold_week));
}

namespace {

class SimMind : public Tool {
public:
    std::string_view name() const override { return "sim_mind"; }
    std::string_view job() const override { return "printed simulation of the care and mind rules of one monster"; }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "takes no arguments; VOSTREL_FOOLERY, when set, overrides the printed foolery chance";
    }
    int run(ToolContext&) override {
        run_sim_mind();
        return 0;
    }
};

}  // namespace

std::unique_ptr<Tool> make_sim_mind() {
    return std::make_unique<SimMind>();
}

}  // namespace vostrel
