// MovesDataPane: the techniques page of the monster data view. A titled, scrolling two-column grid of
// tiles, one per entry of the species' move catalogue (its fighter moves, then the planned slots), each
// with the move's glyph or a "?", its name and a status line; under the grid a detail column for the tile
// last picked. It only reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/alignment.hpp"

namespace engine {
class Button;
class GridContainer;
class Label;
class StyleBox;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class MovesDataPane : public ItemFrame {
public:
    explicit MovesDataPane(std::string name = "MovesDataPane");

    // Builds the whole pane for a species id and selects the first tile. Called once.
    void setup(const std::string& species);
    // Shows one entry in the detail column and marks its tile as the selected one.
    void select(const engine::Dictionary& move, engine::Button* button);
    // A pane label: the text, the frame's lettering at `font_size` in `color`, then the alignment.
    static std::unique_ptr<engine::Label> label(const std::string& value, int font_size = 22,
                                                engine::HorizontalAlignment align = engine::HorizontalAlignment::LEFT,
                                                engine::Color color = WHITE);
    // "Close", "Near", "Mid", "Far" for ranges 1 to 4, clamped.
    static const char* range_word(int64_t range);

    const std::vector<engine::Button*>& tiles() const { return tiles_; }
    engine::VBoxContainer* detail() const { return detail_; }
    // The tile style and the focus ring of the tiles.
    static std::shared_ptr<const engine::StyleBox> tile_style();
    static std::shared_ptr<const engine::StyleBox> focus_style();

private:
    engine::GridContainer* grid_ = nullptr;
    engine::VBoxContainer* detail_ = nullptr;
    std::vector<engine::Button*> tiles_;
    std::shared_ptr<const engine::StyleBox> selected_style_;
};

}  // namespace vostrel
