/*
 * Builds a list of item buttons from the career's stock and leads mouse and keyboard choices into
 * one giving path. refresh() fills rows_, counts_ and row_ids_ in step, so one index names a row's
 * button, its count label and its item. Hovering and the arrow keys go through set_highlighted(),
 * while a press and the accept key end in give(), which asks the career to use the item, prints
 * the answer and redraws the counts. The node tree owns the widgets; the raw pointers kept here
 * only point into it.
 */
#include "addons/vostrel_items/items_menu.hpp"

#include <memory>

#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/career/shops.hpp"

namespace vostrel {

namespace {

constexpr const char* WHETSTONE_PRIZE = "champion_whetstone";

// The label comes back without a parent, so callers can still set wrapping or alignment before
// add_child takes it. It ignores the mouse so that a press on the words lands on the row button
// beneath them.
std::unique_ptr<engine::Label> text_label(const std::string& text, int size, engine::Color color) {
    auto label = std::make_unique<engine::Label>(text);
    ItemFrame::lettering(*label, size, color);
    label->vertical_alignment = engine::VerticalAlignment::CENTER;
    label->mouse_filter = engine::MouseFilter::IGNORE;
    return label;
}

// Leaves the NORMAL style to the caller: rows change theirs with the highlight in restyle(), the
// Back button keeps a fixed one. Focus is off so that the arrow keys are left for
// unhandled_input().
void style_row_button(engine::Button& button) {
    button.focus_mode = engine::FocusMode::NONE;
    button.mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
    button.set_style(engine::ButtonState::HOVER, ItemFrame::row_style(true));
    button.set_style(engine::ButtonState::PRESSED, ItemFrame::row_style(true));
    button.set_style(engine::ButtonState::FOCUS, std::make_shared<engine::StyleBoxEmpty>());
}

}  // namespace

ItemsMenu::ItemsMenu(GameState& state, std::string name) : ItemFrame(std::move(name)), state_(state) {
    custom_minimum_size = engine::Vector2(460.0f, 0.0f);
    set_anchors_preset(engine::LayoutPreset::CENTER);
    grow_horizontal = engine::GrowDirection::BOTH;
    grow_vertical = engine::GrowDirection::BOTH;

    auto body = std::make_unique<engine::VBoxContainer>("Body");
    body->separation = 8;
    body->add_child(text_label("Items", 30, WHITE));
    body->add_child(text_label("Give one to the monster in the ranch.", 18, DIM));
    auto list = std::make_unique<engine::VBoxContainer>("Rows");
    list->separation = 2;
    list_ = body->add_child(std::move(list));

    auto answer_plate = std::make_unique<ItemFrame>("AnswerPanel");
    answer_plate->custom_minimum_size = engine::Vector2(0.0f, 64.0f);
    auto answer = text_label("", 18, WHITE);
    answer->autowrap = true;
    answer->vertical_alignment = engine::VerticalAlignment::TOP;
    answer_ = answer_plate->add_child(std::move(answer));
    body->add_child(std::move(answer_plate));

    auto back = std::make_unique<engine::Button>("Back", "Back");
    style_row_button(*back);
    back->set_style(engine::ButtonState::NORMAL, row_style(false));
    back->font_size = 20;
    back->set_font_color(engine::ButtonState::NORMAL, DIM);
    back->set_font_color(engine::ButtonState::HOVER, WHITE);
    back->pressed.connect(this, [this] { closed.emit(); });
    back_ = body->add_child(std::move(back));
    add_child(std::move(body));
    // Needs list_, so it runs after the widgets are made.
    refresh();
}

void ItemsMenu::refresh() {
    // A listener of `changed` may call this while a row's press is still running, so rows in the
    // tree are hidden at once and freed later.
    for (engine::Button* row : rows_) {
        if (is_inside_tree()) {
            row->hide();
            row->queue_free();
        } else {
            list_->remove_child(row);
        }
    }
    rows_.clear();
    counts_.clear();
    row_ids_.clear();
    for (const ItemInfo& item : ITEMS) row_ids_.emplace_back(item.id);
    // Appended last, so the indexes of the shop items are the same with or without the prize.
    if (state_.item_count(WHETSTONE_PRIZE) > 0) row_ids_.emplace_back(WHETSTONE_PRIZE);

    for (size_t i = 0; i < row_ids_.size(); ++i) {
        const engine::Dictionary info = GameState::item_info(row_ids_[i]);
        auto button = std::make_unique<engine::Button>("", "Row");
        style_row_button(*button);
        button->custom_minimum_size = engine::Vector2(0.0f, 52.0f);
        auto line = std::make_unique<engine::HBoxContainer>("Line");
        line->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
        line->set_offsets(10.0f, 0.0f, -10.0f, 0.0f);
        line->separation = 10;
        line->mouse_filter = engine::MouseFilter::IGNORE;
        auto words = std::make_unique<engine::VBoxContainer>("Words");
        words->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
        words->alignment = engine::BoxAlignment::CENTER;
        words->separation = 0;
        words->mouse_filter = engine::MouseFilter::IGNORE;
        words->add_child(text_label(info.get("name").to_string(), 22, WHITE));
        words->add_child(text_label(info.get("effect").to_string(), 18, DIM));
        line->add_child(std::move(words));
        auto count = text_label("", 22, WHITE);
        count->horizontal_alignment = engine::HorizontalAlignment::RIGHT;
        count->custom_minimum_size = engine::Vector2(56.0f, 0.0f);
        counts_.push_back(line->add_child(std::move(count)));
        button->add_child(std::move(line));
        const int index = static_cast<int>(i);
        button->mouse_entered.connect(this, [this, index] { set_highlighted(index); });
        button->pressed.connect(this, [this, index] {
            // The id is looked up at press time, and the range check covers a list that has become
            // shorter since.
            if (index < static_cast<int>(row_ids_.size())) give(row_ids_[static_cast<size_t>(index)]);
        });
        rows_.push_back(list_->add_child(std::move(button)));
    }
    // A shorter list pulls the highlight to its last row: 5 with five rows becomes 4. No
    // highlight, -1, stays as it is.
    if (highlighted_ >= static_cast<int>(rows_.size())) highlighted_ = static_cast<int>(rows_.size()) - 1;
    update_counts();
    restyle();
}

// Compares stock and purse before and after, so `changed` depends on what moved and not on the ok
// flag. The id may refer into row_ids_, which a refresh() by a listener clears, so don't read it
// after the emit. A row that runs out stays as x0 until the next refresh().
ActionResult ItemsMenu::give(const std::string& id) {
    const int64_t before = state_.item_count(id);
    const int64_t money_before = state_.money;
    ActionResult answer = state_.use_item(id);
    answer_->set_text(answer.get("line").to_string());
    answer_->font_color = answer.get("ok").to_bool() ? WHITE : BLUE;
    update_counts();
    if (state_.item_count(id) != before || state_.money != money_before) changed.emit();
    return answer;
}

// Accepts -1 for no highlight; other indexes outside the rows leave the old highlight in place.
void ItemsMenu::set_highlighted(int index) {
    if (index < -1 || index >= static_cast<int>(rows_.size())) return;
    highlighted_ = index;
    restyle();
}

std::string ItemsMenu::count_text(int index) const {
    if (index < 0 || index >= static_cast<int>(counts_.size())) return {};
    return counts_[static_cast<size_t>(index)]->text();
}

void ItemsMenu::unhandled_input(engine::InputEvent& event) {
    if (!is_inside_tree() || !is_visible_in_tree()) return;
    if (event.type != engine::InputEventType::KEY || !event.pressed) return;
    const int count = static_cast<int>(rows_.size());
    if ((event.key == engine::Key::UP || event.key == engine::Key::DOWN) && count > 0) {
        const int step = event.key == engine::Key::UP ? -1 : 1;
        // Adding count keeps the sum from going negative, so both ends wrap: with five rows, Up
        // from 0 gives (0 - 1 + 5) % 5 = 4 and Down from 4 gives 10 % 5 = 0. Without a highlight,
        // Down starts at the first row and Up at the last.
        set_highlighted(highlighted_ < 0 ? (step > 0 ? 0 : count - 1) : (highlighted_ + step + count) % count);
        event.set_handled();
    } else if (event.echo) {
        // Arrow repeats were taken above, so a held arrow keeps moving; other repeats end here, so
        // holding accept gives one item, not a stream.
        return;
    } else if (event.is_action_pressed("cancel")) {
        event.set_handled();
        closed.emit();
    } else if (event.is_action_pressed("accept") && highlighted_ >= 0) {
        event.set_handled();
        give(row_ids_[static_cast<size_t>(highlighted_)]);
    }
}

// Changes only text and colour, so give() can call it during a row's own press without replacing
// that row.
void ItemsMenu::update_counts() {
    for (size_t i = 0; i < counts_.size() && i < row_ids_.size(); ++i) {
        const int64_t held = state_.item_count(row_ids_[i]);
        counts_[i]->set_text(engine::strf("x%d", held));
        counts_[i]->font_color = held > 0 ? WHITE : DIM;
    }
}

void ItemsMenu::restyle() {
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->set_style(engine::ButtonState::NORMAL, row_style(static_cast<int>(i) == highlighted_));
}

}  // namespace vostrel
