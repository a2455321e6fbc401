// check_today_board: the daily schedule (battle cards as a pure function of the date and the belt), the
// four-entrant cup a daily cup card opens, and the ranch's today board (filters, a stale card after
// midnight, a double press of the launch button). It adopts a new cairn and empties the item stock first, so
// it does not depend on what the scratch save held.
//
// The ordinary test day, 16 September 2026, has three cards; the cup expectations run on 28 September 2026,
// the first of that month's cup days.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/today_board.hpp"
#include "engine/app/application.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/variant.hpp"
#include "engine/platform/window.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "game/career/daily_schedule.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

struct Format {
    const char* name;
    int width;
    int height;
};

// The name ends up in the check labels and in the picture file names; the sizes are what the
// window is asked for.
constexpr std::array<Format, 3> FORMATS = {{{"desktop", 1280, 720}, {"small", 960, 540}, {"portrait", 480, 900}}};

struct FilterRows {
    const char* name;
    size_t rows;
};

// The name goes to set_filter as it stands and the count is compared exactly, so a change to what
// a filter shows has to be matched here.
constexpr std::array<FilterRows, 3> FILTER_ROWS = {{{"Battles", 4}, {"Activities", 4}, {"Online", 1}}};

engine::Dictionary day(int64_t y, int64_t m, int64_t d) {
    return DailySchedule::date(y, m, d);
}

std::string text_of(const engine::Dictionary& record, const char* key) {
    return record.get(key).to_string();
}

// One coroutine runs all the groups in order on a single GameState, so a group starts from what
// the previous one left behind unless it resets a field itself.
class CheckTodayBoard : public Tool {
public:
    std::string_view name() const override { return "check_today_board"; }
    std::string_view job() const override { return "the daily schedule, the daily cup and the today board"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    std::string_view capture_variable() const override { return "VOSTREL_TODAY_CAPTURE"; }
    // A variable that is set but empty counts as unset, so drawing is asked for only when there is
    // a prefix to save under.
    bool draws() const override { return !engine::env().get("VOSTREL_TODAY_CAPTURE").value_or("").empty(); }
    std::string arguments_help() const override {
        return "VOSTREL_TODAY_CAPTURE  when set, the path prefix of its screenshots (prefix-desktop.png, "
               "prefix-small.png, prefix-portrait.png)";
    }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("TODAY: ");
        GameState& state = frame.state();
        state.adopt("cairn");
        state.item_stock = engine::Dictionary();

        // The calendar and the lineup.
        c.check(DailySchedule::heading(day(2026, 9, 16)) == "Wednesday, September 16", "actual weekday and date");
        c.check(DailySchedule::heading(day(2028, 2, 29)) == "Tuesday, February 29", "leap-day heading");
        const engine::Dictionary ordinary = day(2026, 9, 16);
        const engine::Array first = state.daily_battle_cards(ordinary);
        c.check(first.size() == 3, "ordinary day has three cards");
        // The career calendar moves while the real date stays put; an equal lineup shows that
        // year, month and week do not feed into it.
        state.year = 7;
        state.month = 12;
        state.week = 4;
        c.check(state.daily_battle_cards(ordinary) == first, "lineup independent of career calendar");
        c.check(state.daily_battle_cards(day(2026, 9, 17)) != first, "next day rotates lineup");
        // The two dates are neighbours across a year's end, so a seed that ignored the change of
        // year, month and day together would be caught here.
        c.check(DailySchedule::seed_for(day(2027, 1, 1)) != DailySchedule::seed_for(day(2026, 12, 31)),
                "new year has a new seed");

        const engine::Dictionary cup_day = day(2026, 9, 28);
        // Ranks 0 to 4 must get an "official" fourth card; at rank 5 the same slot must hold a
        // "prize" card instead.
        for (int64_t rank = 0; rank <= 5; ++rank) {
            state.rank = rank;
            const engine::Array cards = state.daily_battle_cards(cup_day);
            c.check(cards.size() == 4 && state.daily_disc_events(cup_day).size() == 2,
                    engine::strf("daily activities at rank %d", rank));
            for (const engine::Variant& item : cards) {
                const engine::Dictionary& card = item.as_dictionary();
                c.check(Species::is_valid(text_of(card, "species")) && card.get("prize").to_int() > 0,
                        "valid daily opponent and purse");
            }
            // A failed size check above does not stop the loop, so the index is guarded: a short
            // lineup gives an empty kind, which fails the next check instead of reading past the
            // end.
            const std::string kind = cards.size() == 4 ? text_of(cards[3].as_dictionary(), "kind") : "";
            c.check(kind == (rank < 5 ? "official" : "prize"), engine::strf("promotion cap at rank %d", rank));
        }

        // The cup of the cup day's fourth card, from the white belt.
        state.rank = 0;
        const engine::Array lineup = state.daily_battle_cards(cup_day);
        if (lineup.size() == 4) {
            const engine::Dictionary cup_card = lineup[3].as_dictionary();
            state.enter_battle(cup_card);
            // The entrants are kept from the first entry, then the week goes from 4 to 1 and the
            // same card is entered again. The null test below is needed because two absent lists
            // would compare equal.
            const engine::Variant entrants = state.cup.get("entrants");
            state.week = 1;
            state.enter_battle(cup_card);
            c.check(!entrants.is_null() && state.cup.get("entrants") == entrants,
                    "daily bracket stable across career-week changes");
            // Taken before the first round, so the purse check covers everything paid during the
            // three rounds and by cup_finish.
            const int64_t before = state.money;
            const engine::Array bracket = state.cup.get("entrants").as_array();
            // Entrant 0 is not fought: rounds 0, 1 and 2 expect bracket entries 1, 2 and 3. A
            // bracket that is too short gives an empty rival, which counts as a failure.
            for (size_t round = 0; round < 3; ++round) {
                const std::string rival =
                    round + 1 < bracket.size() ? text_of(bracket[round + 1].as_dictionary(), "species") : "";
                c.check(!rival.empty() && text_of(state.pending_battle, "species") == rival,
                        "correct rival each round");
                state.cup_round_done(true);
                // Called only between rounds, so that the next turn of the loop finds the new
                // opponent in pending_battle; after the third win cup_finish follows instead.
                if (round < 2) state.cup_point_battle();
            }
            state.cup_finish();
            c.check(state.rank == 1 && state.money - before == cup_card.get("prize").to_int(),
                    "daily cup pays purse and promotes");
            // The exact count of one works because the item stock was emptied at the start.
            c.check(state.item_count("champion_whetstone") == 1 && !state.cup_active(),
                    "daily cup reward and cleanup");
        } else {
            // Records a failure when there is no fourth card, so that skipping the cup cannot pass
            // unnoticed.
            c.check(false, "daily bracket stable across career-week changes");
        }
        // Entered after the cup has finished, so this also shows that an ordinary card does not
        // bring the cup back.
        if (!first.empty()) {
            const engine::Dictionary exhibition = first[0].as_dictionary();
            state.enter_battle(exhibition);
            c.check(!state.cup_active() && state.pending_battle == exhibition, "exhibition remains one fight");
        }

        // The board itself, on today's date.
        auto* board = frame.app().tree().root()->add_child(std::make_unique<TodayBoard>(state));
        co_await engine::next_frame();
        c.check(board->rows().size() == 4 && board->filter() == "Battles", "board opens on battles");

        const std::string prefix = frame.capture_folder();
        engine::Window* window = frame.app().window();
        // Layout is measured only in a capture run, which therefore reports six more checks: two
        // for each of three formats.
        if (!prefix.empty()) {
            for (const Format& format : FORMATS) {
                if (window != nullptr) window->set_size(format.width, format.height);
                board->set_filter("Battles");
                board->select(3);
                // The resize and the new selection need time to reach the layout before its
                // rectangles are read.
                co_await engine::wait(0.4);
                co_await engine::next_frame();
                // The window's actual size is used, since it may differ from the one requested.
                const int width = window != nullptr ? window->width() : format.width;
                const int height = window != nullptr ? window->height() : format.height;
                const engine::Rect2 panel =
                    board->panel() != nullptr ? board->panel()->global_rect() : board->global_rect();
                const engine::Vector2 corner = panel.position + panel.size;
                // Half a pixel of rounding is allowed: at a width of 1280 a right edge at 1280.4
                // passes and one at 1280.6 fails.
                c.check(corner.x <= width + 0.5f && corner.y <= height + 0.5f,
                        std::string("board fits ") + format.name);
                c.check(board->body() != nullptr && board->body()->size().y > 180.0f,
                        std::string("usable activity space ") + format.name);
                co_await engine::until(frame.save_picture(prefix + "-" + format.name + ".png", 0));
            }
        }

        for (const FilterRows& filter : FILTER_ROWS) {
            board->set_filter(filter.name);
            c.check(board->rows().size() == filter.rows, std::string("filter ") + filter.name);
        }

        std::vector<std::pair<std::string, engine::Dictionary>> choices;
        // The handler holds a reference to the local list, so the list has to outlive the board's
        // last emission.
        board->chosen.connect(board, [&choices](std::string action, engine::Dictionary card) {
            choices.emplace_back(std::move(action), std::move(card));
        });
        board->set_filter("Battles");
        const std::string today = DailySchedule::key(DailySchedule::today());
        engine::Dictionary stale = board->entries().empty() ? engine::Dictionary() : board->entries()[0].card;
        stale.set("date", "2020-01-01");
        // Card and board now agree on 1 January 2020 and only the real date contradicts them. The
        // choice must emit nothing and bring the board back to today.
        board->set_date(day(2020, 1, 1));
        board->choose("battle", stale);
        c.check(choices.empty() && DailySchedule::key(board->date()) == today,
                "midnight refresh rejects a stale event");

        engine::HBoxContainer* actions = board->actions();
        // The launch button is expected as the first child of the action row. If it is not there,
        // nothing is pressed and the two checks below fail on an empty list.
        auto* launch = actions != nullptr ? dynamic_cast<engine::Button*>(actions->child(0)) : nullptr;
        if (launch != nullptr) {
            launch->press();
            // The second press comes without a frame in between, so the board must already refuse
            // it within the same frame.
            launch->press();
        }
        c.check(choices.size() == 1 && choices[0].first == "battle", "entry button launches once");
        c.check(choices.size() == 1 && text_of(choices[0].second, "date") == today, "entry uses refreshed date");

        // The deletion is deferred; the extra frame lets it happen while the list its handler
        // refers to still exists.
        board->queue_free();
        co_await engine::next_frame();
        tool_print(engine::strf("TODAY: %d checks, %d failures", c.checks(), c.failures()));
        frame.end(c.exit_code());
    }
};

}  // namespace

std::unique_ptr<Tool> make_check_today_board() {
    return std::make_unique<CheckTodayBoard>();
}

}  // namespace vostrel
