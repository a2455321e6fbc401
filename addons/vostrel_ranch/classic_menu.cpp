/*
 * Keeps a TypeMenu pinned to the screen's top right corner by working out its offsets from the two
 * insets and the width last passed to setup.
 */
#include "addons/vostrel_ranch/classic_menu.hpp"

namespace vostrel {

ClassicMenu::ClassicMenu(std::string name) : TypeMenu(std::move(name)) {
    grow_horizontal = engine::GrowDirection::BEGIN;
    grow_vertical = engine::GrowDirection::END;
}

void ClassicMenu::setup(std::vector<MenuAction> actions, std::shared_ptr<const engine::Font> font, int size,
                        float width) {
    TypeMenu::setup(std::move(actions), std::move(font), size, width);
    width_ = width;
    place();
}

void ClassicMenu::ready() {
    TypeMenu::ready();
    place();                             // the insets may have changed after setup
}

void ClassicMenu::place() {
    set_anchors(1.0f, 0.0f, 1.0f, 0.0f);
    // With the default insets and a width of 300 the left offset is -318 and the right is -18; top
    // and bottom are equal, so the height comes from growing downward.
    set_offsets(-right_inset - width_, top_inset, -right_inset, top_inset);
}

}  // namespace vostrel
