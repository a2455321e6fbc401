/*
 * Gives menu panes a shared look: the constructor sets the default panel, which a caller can
 * replace afterwards, while the static helpers style rows and labels.
 */
#include "addons/vostrel_items/item_frame.hpp"

#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/panel_skin.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {

ItemFrame::ItemFrame(std::string name) : engine::PanelContainer(std::move(name)) {
    panel = default_panel();
}

// Built on first use and shared by the frames that keep the default, hence const: a change would
// show in them all.
std::shared_ptr<const engine::StyleBox> ItemFrame::default_panel() {
    static const std::shared_ptr<const engine::StyleBox> style = PanelSkin::panel(0.9f, 12.0f);
    return style;
}

// Returns a new style on each call, so a caller can alter its copy. The margins are equal in both
// states, which keeps a row's text in place when the highlight changes.
std::shared_ptr<engine::StyleBoxFlat> ItemFrame::row_style(bool highlighted) {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_corner_radius_all(6);
    style->set_content_margin(engine::Side::LEFT, 8);
    style->set_content_margin(engine::Side::RIGHT, 8);
    style->set_content_margin(engine::Side::TOP, 4);
    style->set_content_margin(engine::Side::BOTTOM, 4);
    if (highlighted) {
        style->bg_color = engine::Color{PanelSkin::ACTIVE.r, PanelSkin::ACTIVE.g, PanelSkin::ACTIVE.b, 0.78f};
        style->border_color = engine::Color{BLUE.r, BLUE.g, BLUE.b, 0.85f};
        style->set_border_width_all(1);
    } else {
        style->bg_color = engine::Color{0, 0, 0, 0};
        style->draw_center = false;
        style->border_color = engine::Color{0, 0, 0, 0};
    }
    return style;
}

void ItemFrame::lettering(engine::Label& label, int font_size, engine::Color color) {
    const StyleSheet& style = ui_style();
    label.font = style.font();
    // The requested size goes through the style sheet, so the label may not get the number passed
    // in.
    label.font_size = style.font_size(font_size);
    label.font_color = color;
    label.outline_size = 0;
    label.shadow_color = engine::Color{0, 0, 0, 0.55f};
    label.shadow_offset = engine::Vector2(1.0f, 1.0f);
}

}  // namespace vostrel
