// TrainingBoard: the drill choice of the ranch. The six drills in STAT_LABELS order, each with the stat's
// value, a light-or-hard switch that writes GameState::train_hard before it tells anyone, and a back
// button. The pointer or Up/Down browse a drill; a click, a tap or accept picks it; Left and Right set the
// switch; cancel goes back. Freeing the board closes it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/core/signal.hpp"
#include "engine/platform/input_router.hpp"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class GameState;

class TrainingBoard : public ItemFrame, public engine::UnhandledInputHandler {
public:
    struct StatLabel {
        std::string_view key;
        std::string_view label;
    };
    // The six stat keys with their short labels, in the order the menus walk them.
    static constexpr std::array<StatLabel, 6> STAT_LABELS = {{{"life", "LIFE"},
                                                              {"power", "POW"},
                                                              {"skill", "SKILL"},
                                                              {"speed", "SPEED"},
                                                              {"defense", "DEF"},
                                                              {"smart", "SMART"}}};

    explicit TrainingBoard(GameState& state, std::string name = "TrainingBoard");

    engine::Signal<std::string> drill_hovered;
    engine::Signal<std::string> drill_picked;
    engine::Signal<bool> style_changed;
    engine::Signal<> back_pressed;

    // Shows the drill as the browsed one without announcing it; an unknown key changes nothing.
    void select_preview(const std::string& key);
    const std::string& preview() const { return preview_; }
    // Writes the choice to the career and saves it, then emits style_changed; nothing when unchanged.
    void set_hard(bool hard);
    bool is_hard() const;

    const std::vector<engine::Button*>& drills() const { return drills_; }
    engine::Button* light_button() const { return light_; }
    engine::Button* hard_button() const { return hard_; }
    engine::Button* back_button() const { return back_; }
    // The value shown beside the drill of that stat.
    std::string value_text(const std::string& key) const;

    void unhandled_input(engine::InputEvent& event) override;

private:
    void browse(int index);
    void pick(int index);
    int index_of(const std::string& key) const;
    void restyle();

    GameState& state_;
    std::vector<engine::Button*> drills_;
    std::vector<engine::Label*> values_;
    engine::Button* light_ = nullptr;
    engine::Button* hard_ = nullptr;
    engine::Button* back_ = nullptr;
    std::string preview_;
};

}  // namespace vostrel
