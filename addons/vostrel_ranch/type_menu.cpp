/*
 * Turns a list of actions into a column of buttons and runs the operation of the one chosen. An
 * entry and its action share one index across entries_ and actions_; setup replaces both lists
 * together, and the button handlers carry that index. Pointer and keys meet in set_highlighted,
 * which only changes the look, and choose, which runs the operation.
 */
#include "addons/vostrel_ranch/type_menu.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {

TypeMenu::TypeMenu(std::string name) : ItemFrame(std::move(name)) {
    auto column = std::make_unique<engine::VBoxContainer>("Entries");
    column->separation = 2;
    column_ = add_child(std::move(column));
}

void TypeMenu::setup(std::vector<MenuAction> actions, std::shared_ptr<const engine::Font> font, int size,
                     float width) {
    // Hidden at once so that no layout counts them; freed at the end of the frame, since setup may run
    // from an entry's own press.
    for (engine::Button* entry : entries_) {
        if (is_inside_tree()) {
            entry->hide();
            entry->queue_free();
        } else {
            column_->remove_child(entry);  // dropped: freed now
        }
    }
    // Entries queued for freeing remain children of column_ until the frame ends, so entries_, not
    // the column's children, tells which entries are current.
    entries_.clear();
    actions_ = std::move(actions);
    // An old index could lie past the end of a shorter new list.
    highlighted_ = -1;
    custom_minimum_size.x = width;
    const std::shared_ptr<const engine::Font> face = font != nullptr ? font : ui_style().font();
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto button = std::make_unique<engine::Button>(actions_[i].label, "Entry");
        button->font = face;
        button->font_size = size;
        button->alignment = engine::HorizontalAlignment::LEFT;
        // Without focus the buttons do not take the keys, which unhandled_input handles for the
        // whole menu.
        button->focus_mode = engine::FocusMode::NONE;
        button->mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
        button->set_style(engine::ButtonState::HOVER, row_style(true));
        button->set_style(engine::ButtonState::PRESSED, row_style(true));
        button->set_style(engine::ButtonState::FOCUS, std::make_shared<engine::StyleBoxEmpty>());
        for (engine::ButtonState state : {engine::ButtonState::NORMAL, engine::ButtonState::HOVER,
                                          engine::ButtonState::PRESSED, engine::ButtonState::HOVER_PRESSED})
            button->set_font_color(state, WHITE);
        // Captured by value: each handler keeps its own entry's number after the loop moves on.
        const int index = static_cast<int>(i);
        button->mouse_entered.connect(this, [this, index] { set_highlighted(index); });
        button->pressed.connect(this, [this, index] { choose(index); });
        entries_.push_back(column_->add_child(std::move(button)));
    }
    restyle();
}

void TypeMenu::set_highlighted(int index) {
    // -1 is let through and clears the highlight; with three entries, -1 to 2 are accepted and the
    // rest ignored.
    if (index < -1 || index >= static_cast<int>(entries_.size())) return;
    highlighted_ = index;
    restyle();
}

void TypeMenu::choose(int index) {
    if (index < 0 || index >= static_cast<int>(actions_.size())) return;
    // A copy: the operation may set the menu up again or free it.
    const std::function<void()> operation = actions_[static_cast<size_t>(index)].operation;
    // Calling an empty std::function would throw, so an action without an operation does nothing.
    if (operation) operation();
}

void TypeMenu::unhandled_input(engine::InputEvent& event) {
    // The empty check also keeps count above zero for the remainder below.
    if (!is_inside_tree() || !is_visible_in_tree() || entries_.empty()) return;
    if (event.type != engine::InputEventType::KEY || !event.pressed) return;
    const int count = static_cast<int>(entries_.size());
    if (event.key == engine::Key::UP || event.key == engine::Key::DOWN) {
        const int step = event.key == engine::Key::UP ? -1 : 1;
        // With three entries, Up from 0 gives (0 - 1 + 3) % 3 = 2 and Down from 2 gives 6 % 3 = 0.
        // From no highlight, Down takes the first and Up the last.
        if (highlighted_ < 0)
            set_highlighted(step > 0 ? 0 : count - 1);
        else
            set_highlighted((highlighted_ + step + count) % count);
        event.set_handled();
    } else if (!event.echo && event.is_action_pressed("accept") && highlighted_ >= 0) {
        // Held arrows repeat, but accept counts once per press, and with nothing highlighted it is
        // left unhandled.
        event.set_handled();
        choose(highlighted_);
    }
}

// Only the NORMAL style depends on the highlight; the other states keep what setup gave them.
void TypeMenu::restyle() {
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i]->set_style(engine::ButtonState::NORMAL,
                               row_style(static_cast<int>(i) == highlighted_));
}

}  // namespace vostrel
