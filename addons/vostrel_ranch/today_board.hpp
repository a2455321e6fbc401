// TodayBoard: the day's offers, the ranch's door to battles, disc golf, drills, the town and online play.
// Three filters: "Battles" (the day's three cards, and the cup card on the month's cup days, else a preview
// of the month's cup that cannot be launched), "Activities" (the two disc golf offers, Training, Town) and
// "Online" (Find Match, Host, Join). Picking a row shows it in the detail area, whose action row starts with
// the launch button. A launch emits `chosen` once; a card dated before today is never passed on, and the
// board turns to today instead. A card won today is marked "WON" and has no launch button. Keys:
// Left/Right filter, Up/Down entry, accept launches, cancel emits `closed`.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/platform/input_router.hpp"

namespace engine {
class Button;
class HBoxContainer;
class Label;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class GameState;

// One row of the board and what its detail shows.
struct TodayEntry {
    std::string action;       // one of the seven actions; "" for a row that cannot be launched
    engine::Dictionary card;  // the BattleCard or DiscEvent; {} for the other actions
    std::string title;
    std::string tag;          // the row's right-hand word: the purse, "WON", "SOON"
    std::vector<std::string> lines;
    std::string launch_text;  // the launch button's word; "" for no launch button
    bool won = false;
};

class TodayBoard : public engine::Control, public engine::UnhandledInputHandler {
public:
    static constexpr std::array<std::string_view, 3> FILTERS = {"Battles", "Activities", "Online"};
    static constexpr float MIN_BODY_HEIGHT = 190.0f;

    explicit TodayBoard(const GameState& state, std::string name = "TodayBoard");

    engine::Signal<> closed;
    engine::Signal<std::string, engine::Dictionary> chosen;

    const std::vector<engine::Button*>& rows() const { return rows_; }
    const std::string& filter() const { return filter_; }
    // Rebuilds the rows for that filter at once and selects its first entry; an unknown name changes nothing.
    void set_filter(const std::string& name);
    const std::vector<TodayEntry>& entries() const { return entries_; }
    // Shows entry `index` of the current filter in the detail area.
    void select(int index);
    int selected() const { return selected_; }
    // The detail area.
    engine::Control* body() const { return body_; }
    // The CalendarDate shown; setting it rebuilds the rows for that day.
    const engine::Dictionary& date() const { return date_; }
    void set_date(const engine::Dictionary& date);
    // Launches an action: false, emitting nothing, for an unknown action, a card dated before today (the
    // board then turns to today), a card won today, or once a launch has happened.
    bool choose(std::string action, engine::Dictionary card);
    // The selected entry's buttons, the launch button first.
    engine::HBoxContainer* actions() const { return actions_; }
    // The panel the board draws in, kept inside the window.
    ItemFrame* panel() const { return panel_; }

    void unhandled_input(engine::InputEvent& event) override;
    void layout_children() override;

private:
    void rebuild();
    std::vector<TodayEntry> entries_for(const std::string& filter) const;
    void clear_children(engine::Node& box);
    void restyle_rows();

    const GameState& state_;
    engine::Dictionary date_;
    std::string filter_ = "Battles";
    std::vector<TodayEntry> entries_;
    std::vector<engine::Button*> rows_;
    std::vector<engine::Button*> tabs_;
    int selected_ = -1;
    bool launched_ = false;
    ItemFrame* panel_ = nullptr;
    engine::Label* heading_ = nullptr;
    engine::VBoxContainer* list_ = nullptr;
    ItemFrame* body_ = nullptr;
    engine::VBoxContainer* lines_ = nullptr;
    engine::HBoxContainer* actions_ = nullptr;
    // Controls taken out of the board this frame, freed at its end: one of them may be the button whose
    // press is running now.
    std::vector<engine::NodePtr> retired_;
};

}  // namespace vostrel
