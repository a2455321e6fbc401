/*
 * Makes the boards' labels and row buttons as loose controls returned by unique_ptr, so the caller
 * owns each one until it adds it to a parent, with the look taken from ItemFrame's lettering and
 * row styles.
 */
#include "addons/vostrel_ranch/board_parts.hpp"

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/style_box.hpp"

namespace vostrel {

std::unique_ptr<engine::Label> board_label(const std::string& text, int size, engine::Color color,
                                           engine::HorizontalAlignment align) {
    auto label = std::make_unique<engine::Label>(text);
    ItemFrame::lettering(*label, size, color);
    label->horizontal_alignment = align;
    label->vertical_alignment = engine::VerticalAlignment::CENTER;
    label->mouse_filter = engine::MouseFilter::IGNORE;
    return label;
}

std::unique_ptr<engine::Button> board_button(const std::string& text, int size, const std::string& blank_name,
                                             bool framed) {
    // The text doubles as the node's name, and blank_name counts only when the text is empty: text
    // "" with blank_name "Row" gives a button named "Row".
    auto button = std::make_unique<engine::Button>(text, text.empty() ? blank_name : text);
    button->font_size = size;
    button->focus_mode = engine::FocusMode::NONE;
    button->mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
    auto rest = ItemFrame::row_style(false);
    // The frame and its 16 px side margins go on the resting style alone; hover and pressed take
    // the highlighted row style as it comes.
    if (framed) {
        rest->draw_center = true;
        rest->bg_color = engine::Color{0.025f, 0.05f, 0.064f, 0.6f};
        rest->border_color = engine::Color{ItemFrame::BLUE.r, ItemFrame::BLUE.g, ItemFrame::BLUE.b, 0.55f};
        rest->set_border_width_all(1);
        rest->set_content_margin(engine::Side::LEFT, 16);
        rest->set_content_margin(engine::Side::RIGHT, 16);
    }
    button->set_style(engine::ButtonState::NORMAL, rest);
    button->set_style(engine::ButtonState::HOVER, ItemFrame::row_style(true));
    button->set_style(engine::ButtonState::PRESSED, ItemFrame::row_style(true));
    // An empty box as the focus style means nothing is painted for that state.
    button->set_style(engine::ButtonState::FOCUS, std::make_shared<engine::StyleBoxEmpty>());
    // Font colours are held per state, so white is set for each of these to keep the lettering
    // from changing as the pointer enters or presses.
    for (engine::ButtonState s : {engine::ButtonState::NORMAL, engine::ButtonState::HOVER,
                                  engine::ButtonState::PRESSED, engine::ButtonState::HOVER_PRESSED})
        button->set_font_color(s, ItemFrame::WHITE);
    return button;
}

}  // namespace vostrel
