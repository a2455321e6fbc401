// ItemsMenu: the ranch's item stock, in shop order (and the champion's whetstone while one is held), each
// row with its count and effect. Choosing a row gives one to the active monster through the career, the
// only place that does; the career's answer shows in the menu's own answer panel, and `changed` follows
// every gift that moved the stock. Mouse, touch, Up/Down and accept pick and give; cancel or Back close.
#pragma once

#include <string>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/core/signal.hpp"
#include "engine/platform/input_router.hpp"
#include "game/career/action_result.hpp"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class GameState;

class ItemsMenu : public ItemFrame, public engine::UnhandledInputHandler {
public:
    explicit ItemsMenu(GameState& state, std::string name = "ItemsMenu");

    engine::Signal<> closed;
    engine::Signal<> changed;

    // Builds the rows again from the stock.
    void refresh();
    // Gives one of the item and shows the answer; `changed` when the stock moved.
    ActionResult give(const std::string& id);

    const std::vector<std::string>& row_ids() const { return row_ids_; }
    const std::vector<engine::Button*>& rows() const { return rows_; }
    int highlighted() const { return highlighted_; }
    void set_highlighted(int index);
    // The count shown on a row, as drawn ("x3").
    std::string count_text(int index) const;
    const engine::Label& answer() const { return *answer_; }
    engine::Button* back_button() const { return back_; }

    void unhandled_input(engine::InputEvent& event) override;

private:
    void update_counts();
    void restyle();

    GameState& state_;
    engine::VBoxContainer* list_ = nullptr;
    engine::Label* answer_ = nullptr;
    engine::Button* back_ = nullptr;
    std::vector<std::string> row_ids_;
    std::vector<engine::Button*> rows_;
    std::vector<engine::Label*> counts_;
    int highlighted_ = -1;
};

}  // namespace vostrel
