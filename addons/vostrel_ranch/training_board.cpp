/*
 * Lays out one row per drill, a light and hard pair and a back button, and turns pointer and keys
 * into the board's signals. Both kinds of input end in the same methods: browse moves the
 * highlight, pick reports a choice, set_hard writes the switch. A drill has the same index in
 * STAT_LABELS, drills_ and values_, and index_of turns a stat key into it. The lit rows are
 * derived by restyle from preview_ and the career's train_hard, so a method that changes either
 * calls it before it emits.
 */
#include "addons/vostrel_ranch/training_board.hpp"

#include <memory>

#include "addons/vostrel_ranch/board_parts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/stat_palette.hpp"

namespace vostrel {

// Stat values are read once, while the rows are built. preview_ starts empty, so no drill is lit
// until browse or select_preview names one.
TrainingBoard::TrainingBoard(GameState& state, std::string name) : ItemFrame(std::move(name)), state_(state) {
    custom_minimum_size = engine::Vector2(320.0f, 0.0f);
    // The anchors meet at half height on the left edge, so the size comes from the minimum size
    // and the content; growing both ways keeps the board centred on that height.
    set_anchors(0.0f, 0.5f, 0.0f, 0.5f);
    set_offsets(24.0f, 0.0f, 24.0f, 0.0f);
    grow_vertical = engine::GrowDirection::BOTH;

    auto body = std::make_unique<engine::VBoxContainer>("Body");
    body->separation = 6;
    body->add_child(board_label("Training", 30, WHITE));
    body->add_child(board_label("Pick a drill", 18, DIM));
    for (size_t i = 0; i < STAT_LABELS.size(); ++i) {
        const std::string key(STAT_LABELS[i].key);
        auto button = board_button("", 22, "Drill");
        button->set_name(std::string("Drill_") + key);
        button->custom_minimum_size = engine::Vector2(0.0f, 44.0f);
        auto line = std::make_unique<engine::HBoxContainer>("Line");
        line->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
        line->set_offsets(10.0f, 0.0f, -10.0f, 0.0f);
        // The line covers the whole button, so it must let the pointer through for hover and press
        // to reach the button.
        line->mouse_filter = engine::MouseFilter::IGNORE;
        auto name = board_label(std::string(STAT_LABELS[i].label), 22, StatPalette::color(key));
        name->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
        line->add_child(std::move(name));
        auto value = board_label(GameState::stat_text(state_.stats.get(key).to_real()), 22, WHITE,
                                 engine::HorizontalAlignment::RIGHT);
        // The tree owns the label; values_ keeps a plain pointer to it, in STAT_LABELS order.
        values_.push_back(line->add_child(std::move(value)));
        button->add_child(std::move(line));
        const int index = static_cast<int>(i);
        button->mouse_entered.connect(this, [this, index] { browse(index); });
        button->pressed.connect(this, [this, index] { pick(index); });
        drills_.push_back(body->add_child(std::move(button)));
    }

    auto style_row = std::make_unique<engine::HBoxContainer>("Style");
    style_row->separation = 8;
    auto light = board_button("Light", 20, "Drill");
    light->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    light->pressed.connect(this, [this] { set_hard(false); });
    light_ = style_row->add_child(std::move(light));
    auto hard = board_button("Hard", 20, "Drill");
    hard->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    hard->pressed.connect(this, [this] { set_hard(true); });
    hard_ = style_row->add_child(std::move(hard));
    body->add_child(std::move(style_row));

    auto back = board_button("Back", 20, "Drill");
    back->set_font_color(engine::ButtonState::NORMAL, DIM);
    back->pressed.connect(this, [this] { back_pressed.emit(); });
    back_ = body->add_child(std::move(back));
    add_child(std::move(body));
    // Runs last, since it dereferences light_ and hard_.
    restyle();
}

bool TrainingBoard::is_hard() const {
    return state_.train_hard;
}

void TrainingBoard::set_hard(bool hard) {
    // A held Right key comes here again on every repeat; stopping at an equal value means one save
    // and one signal for the whole hold.
    if (state_.train_hard == hard) return;
    // The drill reads the choice from the career when it starts: it is written before anyone hears of it.
    state_.train_hard = hard;
    state_.save_game();
    restyle();
    // Emitted last, so a listener finds the career saved and the buttons already restyled.
    style_changed.emit(hard);
}

void TrainingBoard::select_preview(const std::string& key) {
    if (index_of(key) < 0) return;
    preview_ = key;
    restyle();
}

// Reads the label, not the career, so it gives what is on screen; an unknown key gives an empty
// string.
std::string TrainingBoard::value_text(const std::string& key) const {
    const int index = index_of(key);
    return index < 0 ? std::string() : values_[static_cast<size_t>(index)]->text();
}

void TrainingBoard::unhandled_input(engine::InputEvent& event) {
    if (!is_inside_tree() || !is_visible_in_tree()) return;
    if (event.type != engine::InputEventType::KEY || !event.pressed) return;
    const int count = static_cast<int>(drills_.size());
    const int at = index_of(preview_);
    if (event.key == engine::Key::UP || event.key == engine::Key::DOWN) {
        const int step = event.key == engine::Key::UP ? -1 : 1;
        // With six drills, Up from 0 gives (0 - 1 + 6) % 6 = 5 and Down from 5 gives 12 % 6 = 0.
        // Without the added count, Up from 0 would give -1, which browse ignores. With nothing
        // browsed yet, Down starts at the first drill and Up at the last.
        browse(at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count);
        event.set_handled();
    } else if (event.key == engine::Key::LEFT || event.key == engine::Key::RIGHT) {
        set_hard(event.key == engine::Key::RIGHT);
        event.set_handled();
    } else if (event.echo) {
        // Repeats of the arrow keys were served above; cancel and accept act on the first press
        // only.
        return;
    } else if (event.is_action_pressed("cancel")) {
        event.set_handled();
        back_pressed.emit();
    } else if (event.is_action_pressed("accept") && at >= 0) {
        // Reached only with a drill browsed; otherwise accept stays unhandled and passes on.
        event.set_handled();
        pick(at);
    }
}

void TrainingBoard::browse(int index) {
    if (index < 0 || index >= static_cast<int>(drills_.size())) return;
    const std::string key(STAT_LABELS[static_cast<size_t>(index)].key);
    preview_ = key;
    restyle();
    // preview_ is set before this, so a listener that asks preview() gets the new key. It is
    // emitted even when the same drill is browsed again.
    drill_hovered.emit(key);
}

// Leaves preview_ alone, so the picked key need not be the browsed one.
void TrainingBoard::pick(int index) {
    if (index < 0 || index >= static_cast<int>(drills_.size())) return;
    drill_picked.emit(std::string(STAT_LABELS[static_cast<size_t>(index)].key));
}

int TrainingBoard::index_of(const std::string& key) const {
    for (size_t i = 0; i < STAT_LABELS.size(); ++i)
        if (STAT_LABELS[i].key == key) return static_cast<int>(i);
    return -1;
}

void TrainingBoard::restyle() {
    // -1 when nothing is browsed, which matches no row and leaves them all unlit.
    const int at = index_of(preview_);
    for (size_t i = 0; i < drills_.size(); ++i)
        drills_[i]->set_style(engine::ButtonState::NORMAL, row_style(static_cast<int>(i) == at));
    light_->set_style(engine::ButtonState::NORMAL, row_style(!state_.train_hard));
    hard_->set_style(engine::ButtonState::NORMAL, row_style(state_.train_hard));
}

}  // namespace vostrel
