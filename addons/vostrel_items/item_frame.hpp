// ItemFrame: the framed plate of the menus. A panel container drawing its own dark glass panel (or the
// "panel" style a caller gives it) behind the children laid out inside it; a base for panes with their own
// content. Its colours and lettering are what the panes built on it share.
#pragma once

#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/containers.hpp"

namespace engine {
class Label;
class StyleBox;
class StyleBoxFlat;
}  // namespace engine

namespace vostrel {

class ItemFrame : public engine::PanelContainer {
public:
    static constexpr engine::Color WHITE = engine::hex_color("eef3f2");  // main text
    static constexpr engine::Color DIM = engine::hex_color("9aabad");    // secondary text
    static constexpr engine::Color BLUE = engine::hex_color("85c5e5");   // accent: focus, selected name

    explicit ItemFrame(std::string name = "ItemFrame");

    // The frame's own panel: the skin's dark glass with a 12 px margin.
    static std::shared_ptr<const engine::StyleBox> default_panel();
    // A row's look: highlighted (hovered or selected) a blue wash with a blue rim, else nothing drawn.
    static std::shared_ptr<engine::StyleBoxFlat> row_style(bool highlighted);
    // Font, size and colour of a label, in the menus' face; the caller sets the text and alignment.
    static void lettering(engine::Label& label, int font_size, engine::Color color);
};

}  // namespace vostrel
