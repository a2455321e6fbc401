/*
 * Shows a monster's career as two pages in one container, with a single page visible at a time.
 * refresh_data replaces both pages with new ones read from the game state, and show_page then sets
 * which is visible and restyles the tabs to match. Nothing here watches the state, so the text
 * stays as it was until refresh_data runs again. Tabs, arrow keys and rebuilds all go through
 * show_page, and closing goes through the visibility signal.
 */
#include "addons/vostrel_ranch/monster_status.hpp"

#include <algorithm>
#include <memory>

#include "addons/vostrel_ranch/moves_data_pane.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/kit/stat_palette.hpp"

namespace vostrel {

namespace {

// The order must match the page numbers that show_page tests: 0 for the status page, 1 for the
// techniques pane.
constexpr const char* PAGE_NAMES[MonsterStatus::PAGE_COUNT] = {"Status", "Techniques"};

std::unique_ptr<engine::Label> text_label(const std::string& text, int size, engine::Color color) {
    auto label = std::make_unique<engine::Label>(text);
    ItemFrame::lettering(*label, size, color);
    label->autowrap = true;
    return label;
}

// No resting style is set here, because for the page tabs it depends on which page is open;
// restyle_tabs fills it in.
std::unique_ptr<engine::Button> tab_button(const std::string& text) {
    auto button = std::make_unique<engine::Button>(text, text);
    button->font_size = 20;
    button->focus_mode = engine::FocusMode::NONE;
    button->mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
    button->set_style(engine::ButtonState::HOVER, ItemFrame::row_style(true));
    button->set_style(engine::ButtonState::PRESSED, ItemFrame::row_style(true));
    button->set_style(engine::ButtonState::FOCUS, std::make_shared<engine::StyleBoxEmpty>());
    return button;
}

// Detaches a page: at once outside a tree, else hidden now and freed at the end of the frame.
void drop(engine::Node& parent, engine::Control* child) {
    // Both page pointers are null the first time refresh_data runs, from the constructor.
    if (child == nullptr) return;
    if (parent.is_inside_tree()) {
        // The old page remains a child until it is freed, so hiding it is what keeps it from
        // showing beside its replacement.
        child->hide();
        child->queue_free();
    } else {
        parent.remove_child(child);
    }
}

}  // namespace

MonsterStatus::MonsterStatus(const GameState& state, std::string name) : ItemFrame(std::move(name)), state_(state) {
    // A centred column 600 px wide, running the full height of the parent less 24 px at top and
    // bottom.
    set_anchors(0.5f, 0.0f, 0.5f, 1.0f);
    set_offsets(-300.0f, 24.0f, 300.0f, -24.0f);
    custom_minimum_size = engine::Vector2(520.0f, 0.0f);
    grow_horizontal = engine::GrowDirection::BOTH;

    auto body = std::make_unique<engine::VBoxContainer>("Body");
    body->separation = 8;
    auto tabs = std::make_unique<engine::HBoxContainer>("Tabs");
    tabs->separation = 6;
    for (int i = 0; i < PAGE_COUNT; ++i) {
        auto tab = tab_button(PAGE_NAMES[i]);
        // The index is captured by value, so each tab keeps its own page number after the loop
        // moves on.
        tab->pressed.connect(this, [this, i] { show_page(i); });
        tabs_.push_back(tabs->add_child(std::move(tab)));
    }
    auto spacer = std::make_unique<engine::Control>("Spacer");
    spacer->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    spacer->mouse_filter = engine::MouseFilter::IGNORE;
    tabs->add_child(std::move(spacer));
    auto close = tab_button("Close");
    // `this->` is needed because the local button pointer named `close` hides the method.
    close->pressed.connect(this, [this] { this->close(); });
    close_ = tabs->add_child(std::move(close));
    body->add_child(std::move(tabs));
    auto pages = std::make_unique<engine::VBoxContainer>("Pages");
    pages->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    pages_ = body->add_child(std::move(pages));
    add_child(std::move(body));

    // Every way of hiding the view ends up here, so `closed` has a single source. open_ is cleared
    // before the signal goes out, so a handler that hides the view again cannot raise a second
    // one; showing it sets open_ again.
    visibility_changed.connect(this, [this] {
        if (is_visible()) {
            open_ = true;
        } else if (open_) {
            open_ = false;
            closed.emit();
        }
    });
    // Comes last, as it needs pages_ to hold the new pages and tabs_ to be styled.
    refresh_data();
}

void MonsterStatus::ready() {
    ItemFrame::ready();
    show_page(page_);
}

// page_ is left alone, so a refresh while Techniques is open stays on Techniques.
void MonsterStatus::refresh_data() {
    drop(*pages_, status_);
    drop(*pages_, pane_);
    auto status = std::make_unique<engine::VBoxContainer>("StatusPage");
    status->separation = 4;
    status->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    // status_ has to point at the new page before build_status_page runs, since the lines are
    // added through it.
    status_ = pages_->add_child(std::move(status));
    build_status_page();
    auto pane = std::make_unique<MovesDataPane>();
    pane->setup(state_.species);
    pane_ = pages_->add_child(std::move(pane));
    // The new pages have had no visibility set yet; this hides the one that isn't current.
    show_page(page_);
}

void MonsterStatus::build_status_page() {
    const GameState& s = state_;
    auto add = [this](const std::string& text, int size, engine::Color color) {
        status_->add_child(text_label(text, size, color));
    };
    // With no species there is nothing to describe, so the page holds this one line and
    // status_lines returns just that.
    if (s.species.empty()) {
        add("No monster at the ranch.", 22, DIM);
        return;
    }
    add(s.monster_display_name(), 30, WHITE);
    add(engine::strf("%s  -  %s, %s", Species::display_name(s.species), s.stage_label(), s.age_text()), 20,
        DIM);
    add(s.belt_label(), 20, BLUE);
    auto grid = std::make_unique<engine::GridContainer>("Stats");
    grid->columns = 3;
    grid->h_separation = 18;
    grid->v_separation = 2;
    // The grid fills row by row, three stats to a row, in the order of STAT_LABELS. One key picks
    // both the value and its palette colour.
    for (const TrainingBoard::StatLabel& stat : TrainingBoard::STAT_LABELS) {
        const std::string key(stat.key);
        auto label = text_label(engine::strf("%s %s", std::string(stat.label), GameState::stat_text(s.stats.get(key).to_real())),
                                22, StatPalette::color(key));
        // Wrapping is turned off again here so that a stat's name and number stay on one line
        // within the column.
        label->autowrap = false;
        grid->add_child(std::move(label));
    }
    status_->add_child(std::move(grid));
    // The casts drop any fraction instead of rounding, so a fatigue of 37.9 would read 37.
    add(engine::strf("Fatigue %d    Stress %d    Loyalty %d", static_cast<int64_t>(s.fatigue),
                     static_cast<int64_t>(s.stress), s.loyalty()),
        20, WHITE);
    add(engine::strf("Nature: %s    Mood: %s    Bond: %s", s.nature_word(), s.mood_word(), s.bond_word()), 20, WHITE);
    // Peak Form and Flow share one slot: while peak drills remain, the count takes the place of
    // the flow figure.
    if (s.peak_left > 0)
        add(engine::strf("Peak Form: %d drills left", s.peak_left), 20, StatPalette::GUTS);
    else
        add(engine::strf("Flow %d", static_cast<int64_t>(s.form)), 20, WHITE);
    add(engine::strf("Battles won %d    lost %d", s.battles_won, s.battles_lost), 20, WHITE);
    add(engine::strf("Life span %s", GameState::age_text_for(s.lifespan_weeks)), 20, WHITE);
    add(s.longevity_summary(), 18, DIM);
}

void MonsterStatus::show_page(int page) {
    page_ = std::clamp(page, 0, PAGE_COUNT - 1);
    if (status_ != nullptr) status_->set_visible(page_ == 0);
    if (pane_ != nullptr) pane_->set_visible(page_ == 1);
    restyle_tabs();
}

// The `closed` signal isn't raised here but by the visibility handler, so calling this on a view
// already closed adds no second one.
void MonsterStatus::close() {
    hide();
}

std::vector<std::string> MonsterStatus::status_lines() const {
    std::vector<std::string> lines;
    if (status_ == nullptr) return lines;
    // The walk goes below the page's direct children, which is how the stat labels inside the grid
    // are included.
    status_->walk([&lines](engine::Node& node) {
        if (auto* label = dynamic_cast<engine::Label*>(&node)) lines.push_back(label->text());
    });
    return lines;
}

void MonsterStatus::unhandled_input(engine::InputEvent& event) {
    if (!is_inside_tree() || !is_visible_in_tree()) return;
    // Releases and key repeats are ignored, so holding an arrow down turns one page and no more.
    if (event.type != engine::InputEventType::KEY || !event.pressed || event.echo) return;
    if (event.key == engine::Key::LEFT || event.key == engine::Key::RIGHT) {
        // Adding PAGE_COUNT - 1 steps back without going negative: Left on page 0 gives (0 + 1) %
        // 2 = 1, so the pages wrap round in both directions.
        show_page((page_ + (event.key == engine::Key::RIGHT ? 1 : PAGE_COUNT - 1)) % PAGE_COUNT);
        event.set_handled();
    } else if (event.is_action_pressed("cancel")) {
        // Marked as handled before close runs, so whatever answers `closed` finds the key already
        // taken.
        event.set_handled();
        close();
    }
}

// A tab's position in tabs_ is its page number, so the tabs must be stored in page order.
void MonsterStatus::restyle_tabs() {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const bool on = static_cast<int>(i) == page_;
        tabs_[i]->set_style(engine::ButtonState::NORMAL, row_style(on));
        tabs_[i]->set_font_color(engine::ButtonState::NORMAL, on ? WHITE : DIM);
    }
}

}  // namespace vostrel
