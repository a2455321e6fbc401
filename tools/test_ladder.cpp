// test_ladder: the week-4 official cup pays its prize and promotes one belt, an exhibition win counts a
// win without promoting, and a win without a card still pays. It sets week, rank, wins and gold itself and
// measures each pay against the gold read just before it, so it does not depend on what the save held.
#include <memory>
#include <string>

#include "engine/core/format.hpp"
#include "game/career/game_state.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

int run_test_ladder(GameState& state) {
    state.week = 4;
    state.rank = 0;
    state.rank_wins = 0;
    state.money = 1000;
    tool_print(std::string("tournament_week: ") + (state.tournament_week() ? "true" : "false"));

    engine::Dictionary official;
    for (const engine::Variant& item : state.battle_cards()) {
        const engine::Dictionary& card = item.as_dictionary();
        tool_print(engine::strf("CARD %-10s %-10s %-10s tier %.2f  prize %dG", card.get("kind").to_string(),
                                card.get("foe_name").to_string(), card.get("species").to_string(),
                                card.get("tier").to_real(), card.get("prize").to_int()));
        if (card.get("kind").to_string() == "official") official = card;
    }
    if (official.empty()) {
        tool_print("FAIL: no official cup on week 4");
        return 1;
    }
    tool_print("profile: " + engine::Variant(GameState::foe_profile(official)).to_string());

    // The career sets the new belt's own label as the pending promotion.
    const std::string yellow = state.belt_label(1);
    int64_t before = state.money;
    state.pending_battle = official;
    state.battle_finished(true);
    const int64_t cup_pay = state.money - before;
    tool_print(engine::strf("after cup win: rank=%s wins=%d money=+%d promo='%s'", state.rank_label(), state.rank_wins,
                            cup_pay, state.pending_promotion));
    bool pass = state.rank == 1 && state.pending_promotion == yellow && cup_pay == official.get("prize").to_int();

    state.week = 2;
    const engine::Array exhibition = state.battle_cards();
    if (!exhibition.empty()) state.pending_battle = exhibition[0].as_dictionary();
    state.battle_finished(true);
    tool_print(engine::strf("after exhibition win: rank=%s wins=%d promo='%s'", state.rank_label(), state.rank_wins,
                            state.pending_promotion));
    pass = pass && !exhibition.empty() && state.rank == 1 && state.rank_wins == 1;

    state.pending_battle = engine::Dictionary();
    before = state.money;
    state.battle_finished(true);
    const int64_t cardless = state.money - before;
    tool_print(engine::strf("cardless win pays: %dG", cardless));
    pass = pass && cardless > 0;

    tool_print(std::string("LADDER TEST: ") + (pass ? "PASS" : "FAIL"));
    return pass ? 0 : 1;
}

namespace {

class TestLadder : public Tool {
public:
    std::string_view name() const override { return "test_ladder"; }
    std::string_view job() const override { return "the week-4 official cup, promotion and win pay"; }
    // Waits one frame, then takes the started career.
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    int run(ToolContext& context) override { return run_test_ladder(context.state); }
};

}  // namespace

std::unique_ptr<Tool> make_test_ladder() {
    return std::make_unique<TestLadder>();
}

}  // namespace vostrel
