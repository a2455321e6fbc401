// TypeMenu: a framed column of text entries, one per action, each running its operation when chosen. The
// pointer highlights the entry under it and a click or a tap chooses it; Up and Down move the highlight and
// accept chooses the highlighted entry. Keys reach it only while it is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/platform/input_router.hpp"

namespace engine {
class Button;
class Font;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

// One entry: what it says and what choosing it does.
struct MenuAction {
    std::string label;
    std::function<void()> operation;
};

class TypeMenu : public ItemFrame, public engine::UnhandledInputHandler {
public:
    explicit TypeMenu(std::string name = "TypeMenu");

    // Builds one entry per action, in order, in `font` (nullptr: the menus' face) at `size`, the column
    // `width` px wide. Calling it again replaces the entries.
    virtual void setup(std::vector<MenuAction> actions, std::shared_ptr<const engine::Font> font, int size,
                       float width);

    const std::vector<engine::Button*>& entries() const { return entries_; }
    // The highlighted entry, -1 for none.
    int highlighted() const { return highlighted_; }
    void set_highlighted(int index);
    // Runs the operation of entry `index`; nothing for an index out of range.
    void choose(int index);

    void unhandled_input(engine::InputEvent& event) override;

private:
    void restyle();

    std::vector<MenuAction> actions_;
    std::vector<engine::Button*> entries_;
    engine::VBoxContainer* column_ = nullptr;
    int highlighted_ = -1;
};

}  // namespace vostrel
