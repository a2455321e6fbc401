/*
 * Lays out a species' moves as a two-column grid of tiles, with a detail block below for the
 * chosen one. setup builds everything from the move catalogue and selects the first move; pressing
 * a tile calls select, which moves the highlight and rewrites the detail lines. Whether a move is
 * learned decides its icon, its colours and which details are shown. The child controls belong to
 * the tree, and the pane keeps plain pointers to the grid, the tiles and the detail block.
 */
#include "addons/vostrel_ranch/moves_data_pane.hpp"

#include <algorithm>

#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/fighters/move_catalog.hpp"
#include "game/kit/move_icon.hpp"

namespace vostrel {

namespace {

// Only the exact word "learned" counts; any other status is shown as planned.
bool is_learned(const engine::Dictionary& move) {
    return move.get("status").to_string() == "learned";
}

// The fallback covers a key that is absent, null or an empty string, so a detail line is not left
// blank for want of data.
std::string text_or(const engine::Dictionary& move, const char* key, const char* fallback) {
    const std::string value = move.get(key).to_string();
    return move.has(key) && !move.get(key).is_null() && !value.empty() ? value : std::string(fallback);
}

}  // namespace

MovesDataPane::MovesDataPane(std::string name) : ItemFrame(std::move(name)) {}

// Built on first use and then shared by every tile in every pane, which is why it is handed out as
// const.
std::shared_ptr<const engine::StyleBox> MovesDataPane::tile_style() {
    static const std::shared_ptr<const engine::StyleBox> style = [] {
        auto s = std::make_shared<engine::StyleBoxFlat>();
        s->bg_color = engine::Color{0.025f, 0.05f, 0.064f, 0.55f};
        s->border_color = engine::Color{0.63f, 0.71f, 0.73f, 0.28f};
        s->set_border_width_all(1);
        s->set_corner_radius_all(6);
        return s;
    }();
    return style;
}

// The centre is not drawn, so the focus ring can lie over a tile without covering the style
// beneath it.
std::shared_ptr<const engine::StyleBox> MovesDataPane::focus_style() {
    static const std::shared_ptr<const engine::StyleBox> style = [] {
        auto s = std::make_shared<engine::StyleBoxFlat>();
        s->bg_color = engine::Color{0, 0, 0, 0};
        s->draw_center = false;
        s->border_color = BLUE;
        s->set_border_width_all(2);
        s->set_corner_radius_all(6);
        return s;
    }();
    return style;
}

// Ranges count from 1, so 3 picks WORDS[2], "Mid". Values outside 1 to 4 take the nearest end: 0
// reads "Close" and 7 reads "Far".
const char* MovesDataPane::range_word(int64_t range) {
    static const char* const WORDS[4] = {"Close", "Near", "Mid", "Far"};
    return WORDS[std::clamp<int64_t>(range, 1, 4) - 1];
}

std::unique_ptr<engine::Label> MovesDataPane::label(const std::string& value, int font_size,
                                                    engine::HorizontalAlignment align, engine::Color color) {
    auto made = std::make_unique<engine::Label>();
    made->set_text(value);
    lettering(*made, font_size, color);
    made->horizontal_alignment = align;
    return made;
}

// Call this once per pane: it adds a new scroll area and appends to tiles_ without clearing what
// is there. MonsterStatus makes a new pane for each refresh.
void MovesDataPane::setup(const std::string& species) {
    // One style object serves hover, pressed and the selected tile, so the chosen tile looks the
    // same with the pointer over it.
    selected_style_ = row_style(true);
    custom_minimum_size = engine::Vector2(480.0f, 520.0f);
    size_flags_vertical = engine::SIZE_EXPAND_FILL;

    auto scroll = std::make_unique<engine::ScrollContainer>("Scroll");
    // With sideways scrolling off, long text has to wrap within the pane's width.
    scroll->horizontal_scroll_mode = engine::ScrollMode::DISABLED;
    auto column = std::make_unique<engine::VBoxContainer>("Content");
    column->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    column->separation = 10;
    column->add_child(label("Techniques", 30, engine::HorizontalAlignment::LEFT, WHITE));
    column->add_child(label("Learned moves and future discoveries", 20, engine::HorizontalAlignment::LEFT, DIM));

    auto grid = std::make_unique<engine::GridContainer>("Grid");
    grid->columns = 2;
    grid->h_separation = 8;
    grid->v_separation = 8;
    // The pointer is kept because the column itself is moved into the scroll area further down;
    // moving the owner doesn't move the grid.
    grid_ = column->add_child(std::move(grid));

    const std::vector<MoveCatalogEntry> moves = MoveCatalog::entries(species);
    for (const MoveCatalogEntry& move : moves) {
        const bool learned = is_learned(move);
        auto tile = std::make_unique<engine::Button>("", "Tile");
        tile->custom_minimum_size = engine::Vector2(208.0f, 70.0f);
        tile->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
        tile->set_style(engine::ButtonState::NORMAL, tile_style());
        tile->set_style(engine::ButtonState::HOVER, selected_style_);
        tile->set_style(engine::ButtonState::PRESSED, selected_style_);
        tile->set_style(engine::ButtonState::FOCUS, focus_style());

        auto row = std::make_unique<engine::HBoxContainer>("Row");
        row->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
        row->set_offsets(8.0f, 0.0f, -8.0f, 0.0f);
        row->separation = 8;
        // The row covers the whole tile, so it and the controls inside it ignore the mouse;
        // otherwise they would take presses meant for the button.
        row->mouse_filter = engine::MouseFilter::IGNORE;
        if (learned) {
            auto icon = std::make_unique<MoveIcon>();
            icon->custom_minimum_size = engine::Vector2(46.0f, 46.0f);
            icon->size_flags_vertical = engine::SIZE_SHRINK_CENTER;
            icon->mouse_filter = engine::MouseFilter::IGNORE;
            icon->setup(move.get("id").to_string(), engine::Color{1, 1, 1, 1});
            icon->set_active(true);
            row->add_child(std::move(icon));
        } else {
            // A planned move gets a question mark in place of its icon, given the same 46 px width
            // so the names line up across tiles.
            auto mark = label("?", 38, engine::HorizontalAlignment::CENTER, DIM);
            mark->custom_minimum_size = engine::Vector2(46.0f, 0.0f);
            mark->vertical_alignment = engine::VerticalAlignment::CENTER;
            mark->mouse_filter = engine::MouseFilter::IGNORE;
            row->add_child(std::move(mark));
        }
        auto words = std::make_unique<engine::VBoxContainer>("Words");
        words->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
        words->alignment = engine::BoxAlignment::CENTER;
        words->separation = 0;
        words->mouse_filter = engine::MouseFilter::IGNORE;
        auto name = label(move.get("name").to_string(), 22, engine::HorizontalAlignment::LEFT, learned ? WHITE : DIM);
        name->autowrap = true;
        name->mouse_filter = engine::MouseFilter::IGNORE;
        words->add_child(std::move(name));
        // The tile prints the range number as stored; only the word in the detail block is
        // clamped.
        auto status = label(engine::strf("%s / R%d", learned ? "LEARNED" : "PLANNED", move.get("range").to_int()), 18,
                            engine::HorizontalAlignment::LEFT, DIM);
        status->mouse_filter = engine::MouseFilter::IGNORE;
        words->add_child(std::move(status));
        row->add_child(std::move(words));
        tile->add_child(std::move(row));

        // The tile is added before its press is connected, because the handler needs the plain
        // pointer to tell select which tile to highlight.
        engine::Button* made = grid_->add_child(std::move(tile));
        // The entry is copied: the tile's press outlives this call.
        made->pressed.connect(this, [this, move, made] { select(move, made); });
        tiles_.push_back(made);
    }

    auto detail = std::make_unique<engine::VBoxContainer>("Detail");
    detail->separation = 5;
    detail_ = column->add_child(std::move(detail));
    scroll->add_child(std::move(column));
    add_child(std::move(scroll));

    // Tiles are made one per move in the same order, so the two fronts belong together. detail_
    // must be set by now, or select would return at once. With no moves, nothing is selected and
    // the detail block stays empty.
    if (!moves.empty()) select(moves.front(), tiles_.front());
}

void MovesDataPane::select(const engine::Dictionary& move, engine::Button* button) {
    // Null until setup has built the detail block.
    if (detail_ == nullptr) return;
    // Every tile is restyled, which clears the previous choice without having to remember which it
    // was.
    for (engine::Button* tile : tiles_)
        tile->set_style(engine::ButtonState::NORMAL, tile == button ? selected_style_ : tile_style());
    // Removed at once, so the new lines never sit beside the old ones for a frame.
    while (detail_->child_count() > 0) detail_->remove_child(detail_->child(0));

    auto line = [this](const std::string& text, engine::Color color) {
        auto made = label(text, 22, engine::HorizontalAlignment::LEFT, color);
        made->autowrap = true;
        detail_->add_child(std::move(made));
    };
    // A stored range of 2 gives the line "Range 2 - Near".
    const int64_t range = move.get("range").to_int();
    line(move.get("name").to_string(), BLUE);
    line(engine::strf("Range %d - %s", range, range_word(range)), WHITE);
    // Cost, hit and damage are shown for learned moves only. In the format `%%` prints a single
    // percent sign, so a hit of 80 reads "Base hit 80%".
    if (is_learned(move)) {
        line(engine::strf("Guts %d    Base hit %d%%    Base damage %d", move.get("cost").to_int(),
                          move.get("hit").to_int(), move.get("damage").to_int()),
             WHITE);
        line("Learned. Battle values vary with stats and Guts.", DIM);
    } else {
        // The two lines fall back separately, so a move with a description but no requirement
        // shows its own text followed by the stock one.
        line(text_or(move, "description", "A future technique."), DIM);
        line(text_or(move, "requirement", "Not available to learn yet."), DIM);
    }
}

}  // namespace vostrel
