/*
 * Lists what a day offers as rows under a filter, shows the picked row in a detail box, and
 * reports the player's choice through `chosen`. A change of date or filter goes through rebuild(),
 * which makes `entries_` and `rows_` afresh with matching indices and then selects the first row.
 * select() fills the detail box and its buttons. Buttons and the accept key both end in choose(),
 * which checks the offer against the present day before it emits. Removed widgets are held in
 * `retired_` for a while, because a button can cause its own removal.
 */
#include "addons/vostrel_ranch/today_board.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "addons/vostrel_ranch/board_parts.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/daily_schedule.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"

namespace vostrel {

namespace {

using engine::Dictionary;

constexpr float PANEL_MAX_WIDTH = 720.0f;
constexpr float PANEL_MAX_HEIGHT = 660.0f;
constexpr float WINDOW_MARGIN = 16.0f;

std::shared_ptr<const engine::StyleBox> detail_style() {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->bg_color = engine::Color{0.004f, 0.012f, 0.02f, 0.62f};
    style->border_color = engine::Color{0.63f, 0.71f, 0.73f, 0.25f};
    style->set_border_width_all(1);
    style->set_corner_radius_all(6);
    style->set_content_margin_all(12);
    return style;
}

// These offers belong to one day, so choose() refuses them once their date has passed; the other
// actions have no date.
bool is_card_action(const std::string& action) {
    return action == "battle" || action == "disc";
}

// Also turns away the empty action of the cup preview row.
bool is_known_action(const std::string& action) {
    for (const char* known : {"battle", "disc", "training", "town", "find_match", "host", "join"})
        if (action == known) return true;
    return false;
}

TodayEntry battle_entry(const GameState& state, const Dictionary& card) {
    TodayEntry entry;
    entry.action = "battle";
    entry.card = card;
    entry.title = card.get("name").to_string();
    // A won card gets no launch text. Without it select() adds no button and the accept key does
    // nothing on that row.
    entry.won = state.board_card_won(card);
    entry.tag = entry.won ? "WON" : engine::strf("%d G", card.get("prize").to_int());
    const std::string kind = card.get("kind").to_string();
    entry.lines.push_back(engine::strf("vs %s the %s", card.get("foe_name").to_string(),
                                       Species::display_name(card.get("species").to_string())));
    entry.lines.push_back(engine::strf("%s  -  Purse %d G", card.get("venue").to_string(),
                                       card.get("prize").to_int()));
    entry.lines.push_back(kind == "exhibition" ? "One fight." : "A cup of four: three rounds to the title.");
    const std::string reward = GameState::tournament_reward_text(card);
    if (!reward.empty()) entry.lines.push_back(reward);
    if (entry.won)
        entry.lines.push_back("WON today. It opens again tomorrow.");
    else
        entry.launch_text = "Fight";
    return entry;
}

TodayEntry disc_entry(const Dictionary& event) {
    TodayEntry entry;
    entry.action = "disc";
    entry.card = event;
    entry.title = event.get("name").to_string();
    entry.tag = engine::strf("%d G", event.get("purse").to_int());
    entry.lines = {"Disc golf: a round of three holes.", engine::strf("Purse %d G", event.get("purse").to_int())};
    entry.launch_text = "Play";
    return entry;
}

TodayEntry plain_entry(const std::string& action, const std::string& title, const std::string& line,
                       const std::string& launch) {
    TodayEntry entry;
    entry.action = action;
    entry.title = title;
    entry.lines = {line};
    entry.launch_text = launch;
    return entry;
}

}  // namespace

TodayBoard::TodayBoard(const GameState& state, std::string name)
    : engine::Control(std::move(name)), state_(state), date_(DailySchedule::today()) {
    set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    // The board fills its parent but takes no mouse input itself; only the panel and its widgets
    // do.
    mouse_filter = engine::MouseFilter::IGNORE;

    auto panel = std::make_unique<ItemFrame>("Board");
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    column->separation = 8;

    auto header = std::make_unique<engine::HBoxContainer>("Header");
    auto title = board_label("Today", 30, ItemFrame::WHITE);
    title->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    header->add_child(std::move(title));
    // add_child() takes ownership and hands back a plain pointer. The members filled this way
    // point to widgets that the tree owns.
    heading_ = header->add_child(board_label("", 20, ItemFrame::DIM, engine::HorizontalAlignment::RIGHT));
    column->add_child(std::move(header));

    auto tabs = std::make_unique<engine::HBoxContainer>("Filters");
    tabs->separation = 6;
    for (std::string_view f : FILTERS) {
        auto tab = board_button(std::string(f), 20, "Row");
        tab->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
        const std::string which(f);
        tab->pressed.connect(this, [this, which] { set_filter(which); });
        // Tabs are stored in the order of FILTERS, and rebuild() relies on that to mark the active
        // one by index.
        tabs_.push_back(tabs->add_child(std::move(tab)));
    }
    column->add_child(std::move(tabs));

    auto list = std::make_unique<engine::VBoxContainer>("Rows");
    list->separation = 3;
    list_ = column->add_child(std::move(list));

    auto body = std::make_unique<ItemFrame>("Detail");
    body->panel = detail_style();
    body->custom_minimum_size = engine::Vector2(0.0f, MIN_BODY_HEIGHT);
    body->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    auto inside = std::make_unique<engine::VBoxContainer>("Inside");
    inside->separation = 6;
    auto lines = std::make_unique<engine::VBoxContainer>("Lines");
    lines->separation = 4;
    lines->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    lines_ = inside->add_child(std::move(lines));
    auto actions = std::make_unique<engine::HBoxContainer>("Actions");
    actions->separation = 8;
    actions_ = inside->add_child(std::move(actions));
    body->add_child(std::move(inside));
    body_ = column->add_child(std::move(body));

    panel->add_child(std::move(column));
    panel_ = add_child(std::move(panel));
    // Must come last, since it writes to the heading, rows, tabs, lines and actions made above.
    rebuild();
}

void TodayBoard::layout_children() {
    // The panel: centred, as large as the window allows up to its own limits, never past the window.
    const engine::Vector2 area = size();
    // An area of 1280 by 720 gives a panel of 720 by 660 at (280, 30); one of 600 by 400 gives 568
    // by 368 at (16, 16). The lower limit of 0 covers areas smaller than the two margins.
    const float width = std::max(0.0f, std::min(PANEL_MAX_WIDTH, area.x - 2.0f * WINDOW_MARGIN));
    const float height = std::max(0.0f, std::min(PANEL_MAX_HEIGHT, area.y - 2.0f * WINDOW_MARGIN));
    const engine::Rect2 rect(engine::Vector2(std::floor((area.x - width) * 0.5f), std::floor((area.y - height) * 0.5f)),
                             engine::Vector2(width, height));
    fit_child_in_rect(*panel_, rect);
}

void TodayBoard::set_filter(const std::string& name) {
    // An unknown name leaves both the filter and the rows as they are.
    if (std::find(FILTERS.begin(), FILTERS.end(), name) == FILTERS.end()) return;
    filter_ = name;
    rebuild();
}

void TodayBoard::set_date(const Dictionary& date) {
    date_ = Dictionary{{"year", date.get("year").to_int()}, {"month", date.get("month").to_int()},
                       {"day", date.get("day").to_int()}};
    rebuild();
}

std::vector<TodayEntry> TodayBoard::entries_for(const std::string& filter) const {
    std::vector<TodayEntry> out;
    if (filter == "Battles") {
        for (const engine::Variant& card : state_.daily_battle_cards(date_))
            out.push_back(battle_entry(state_, card.as_dictionary()));
        // Fewer than four cards means the cup is not on today. The preview has no action and no
        // launch text, so its row is dimmed and can be read but not started.
        if (out.size() < 4) {
            // Not a cup day: the fourth row shows the month's cup to come.
            const int64_t year = date_.get("year").to_int();
            const int64_t month = date_.get("month").to_int();
            const Dictionary first = DailySchedule::date(year, month, DailySchedule::cup_first_day(year, month));
            const engine::Array cup_day = state_.daily_battle_cards(first);
            TodayEntry preview;
            // The name comes from the fourth card of the cup's first day, with a general title if
            // that day has fewer cards.
            preview.title = cup_day.size() > 3 ? cup_day[3].as_dictionary().get("name").to_string() : "Monthly Cup";
            preview.tag = "SOON";
            preview.lines = {engine::strf("Opens %s", DailySchedule::heading(first)),
                             "The month's cup runs on its last three days."};
            out.push_back(std::move(preview));
        }
    } else if (filter == "Activities") {
        for (const engine::Variant& event : state_.daily_disc_events(date_))
            out.push_back(disc_entry(event.as_dictionary()));
        out.push_back(plain_entry("training", "Training", "Drill a stat at the ranch.", "Train"));
        out.push_back(plain_entry("town", "Town", "Shops, the school, the bar and the open mic.", "Go"));
    } else {
        // Any name other than the two above ends here. Hosting and joining get no rows of their
        // own; select() adds them as extra buttons beside this entry's launch button.
        out.push_back(plain_entry("find_match", "Online",
                                  "Find a match on the match server, host one, or join a host by address.",
                                  "Find Match"));
    }
    return out;
}

void TodayBoard::clear_children(engine::Node& box) {
    while (box.child_count() > 0) {
        engine::NodePtr gone = box.remove_child(box.child(0));
        // Inside the tree a removed widget is kept until the deferred call. A launch button
        // pressed after midnight leads through choose(), set_date() and rebuild() back to here,
        // and would otherwise be destroyed while its own handler is running.
        if (is_inside_tree()) retired_.push_back(std::move(gone));
    }
    if (!retired_.empty()) call_deferred([this] { retired_.clear(); });
}

void TodayBoard::rebuild() {
    heading_->set_text(DailySchedule::heading(date_));
    entries_ = entries_for(filter_);
    clear_children(*list_);
    // The plain pointers must go together with the widgets just removed, or restyle_rows() would
    // reach rows that no longer exist.
    rows_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TodayEntry& entry = entries_[i];
        auto row = board_button("", 20, "Row");
        row->set_name("Row");
        row->custom_minimum_size = engine::Vector2(0.0f, 44.0f);
        auto line = std::make_unique<engine::HBoxContainer>("Line");
        line->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
        line->set_offsets(10.0f, 0.0f, -10.0f, 0.0f);
        // The labels lie on top of the button, so their box has to let clicks through to it.
        line->mouse_filter = engine::MouseFilter::IGNORE;
        auto title = board_label(entry.title, 22, entry.action.empty() ? ItemFrame::DIM : ItemFrame::WHITE);
        title->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
        title->clip_text = true;
        line->add_child(std::move(title));
        line->add_child(board_label(entry.tag, 20, entry.won ? ItemFrame::BLUE : ItemFrame::DIM,
                                    engine::HorizontalAlignment::RIGHT));
        row->add_child(std::move(line));
        // The handler keeps the index, not a reference to the entry, because `entries_` is
        // replaced by each rebuild.
        const int index = static_cast<int>(i);
        row->pressed.connect(this, [this, index] { select(index); });
        rows_.push_back(list_->add_child(std::move(row)));
    }
    for (size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i]->set_style(engine::ButtonState::NORMAL, ItemFrame::row_style(FILTERS[i] == filter_));
    // Forgets the old row before choosing the first. entries_for() gives at least one entry for
    // every filter, so the detail box is always filled again.
    selected_ = -1;
    select(0);
}

void TodayBoard::select(int index) {
    // An index out of range changes nothing, and the present selection stays.
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    selected_ = index;
    restyle_rows();
    clear_children(*lines_);
    clear_children(*actions_);
    const TodayEntry& entry = entries_[static_cast<size_t>(index)];
    lines_->add_child(board_label(entry.title, 26, entry.action.empty() ? ItemFrame::DIM : ItemFrame::BLUE));
    for (const std::string& text : entry.lines) {
        auto line = board_label(text, 20, ItemFrame::WHITE);
        line->autowrap = true;
        lines_->add_child(std::move(line));
    }
    if (entry.launch_text.empty()) return;
    auto launch = board_button(entry.launch_text, 22, "Row", true);
    launch->custom_minimum_size = engine::Vector2(120.0f, 42.0f);
    // Looks the entry up when pressed, not when the button is made, and checks the index against
    // the list as it is then.
    launch->pressed.connect(this, [this, index] {
        if (index < static_cast<int>(entries_.size()))
            choose(entries_[static_cast<size_t>(index)].action, entries_[static_cast<size_t>(index)].card);
    });
    actions_->add_child(std::move(launch));
    if (entry.action == "find_match") {
        for (const char* other : {"host", "join"}) {
            auto button = board_button(other == std::string("host") ? "Host" : "Join", 22, "Row", true);
            button->custom_minimum_size = engine::Vector2(96.0f, 42.0f);
            const std::string action(other);
            // Host and join have no card, so an empty one is passed on.
            button->pressed.connect(this, [this, action] { choose(action, {}); });
            actions_->add_child(std::move(button));
        }
    }
}

// By value: the caller's entry may be rebuilt away on the way.
bool TodayBoard::choose(std::string action, Dictionary card) {
    // Once a choice has gone out, `launched_` refuses further ones, so a double press starts only
    // one thing.
    if (launched_ || !is_known_action(action)) return false;
    // Read anew at each choice, because the board may have stayed open past midnight while `date_`
    // still holds the earlier day.
    const Dictionary today = DailySchedule::today();
    const std::string today_key = DailySchedule::key(today);
    const bool board_stale = DailySchedule::key(date_) != today_key;
    // The dates are compared as text, so a card's date must have the same form as the key, and
    // that form must sort by day.
    if (is_card_action(action) && card.get("date").to_string() < today_key) {
        // Past midnight: yesterday's offer is gone. Show today's board instead.
        set_date(today);
        return false;
    }
    // An undated pick such as training is still good the next day: the board moves on to today and
    // the choice goes through.
    if (board_stale) set_date(today);
    // Asks the game state again instead of trusting the row, which shows the result as it was at
    // the last rebuild.
    if (action == "battle" && state_.board_card_won(card)) return false;
    // Set before the signal goes out, so a listener that calls choose() again is refused.
    launched_ = true;
    chosen.emit(action, card);
    return true;
}

void TodayBoard::unhandled_input(engine::InputEvent& event) {
    if (!is_inside_tree() || !is_visible_in_tree()) return;
    if (event.type != engine::InputEventType::KEY || !event.pressed) return;
    const int count = static_cast<int>(entries_.size());
    // The arrows up and down come before the echo test, so holding one runs through the list; the
    // keys below act once per press.
    if ((event.key == engine::Key::UP || event.key == engine::Key::DOWN) && count > 0) {
        const int step = event.key == engine::Key::UP ? -1 : 1;
        // Adding `count` keeps the sum from going negative. With 4 rows, up from row 0 gives (0 -
        // 1 + 4) % 4 = 3, and down from row 3 gives 0.
        select(selected_ < 0 ? 0 : (selected_ + step + count) % count);
        event.set_handled();
        return;
    }
    if (event.echo) return;
    if (event.key == engine::Key::LEFT || event.key == engine::Key::RIGHT) {
        const auto at = static_cast<int>(std::find(FILTERS.begin(), FILTERS.end(), filter_) - FILTERS.begin());
        const int n = static_cast<int>(FILTERS.size());
        // Going left adds n - 1, which modulo n is one step back, so both directions wrap round
        // without a negative index.
        set_filter(std::string(FILTERS[static_cast<size_t>((at + (event.key == engine::Key::RIGHT ? 1 : n - 1)) % n)]));
        event.set_handled();
    } else if (event.is_action_pressed("cancel")) {
        event.set_handled();
        closed.emit();
    } else if (event.is_action_pressed("accept") && selected_ >= 0 &&
               !entries_[static_cast<size_t>(selected_)].launch_text.empty()) {
        event.set_handled();
        const TodayEntry& entry = entries_[static_cast<size_t>(selected_)];
        // Both arguments are copied for the call, so `entry` may go stale when choose() rebuilds
        // the list.
        choose(entry.action, entry.card);
    }
}

void TodayBoard::restyle_rows() {
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->set_style(engine::ButtonState::NORMAL, ItemFrame::row_style(static_cast<int>(i) == selected_));
}

}  // namespace vostrel
