/*
 * Lays a centred title over a full-screen rectangle that starts transparent and ignores the mouse.
 * Once the card is ready, a single tween drives the alpha through fade, hold and fade, 3.1 s in
 * all, and its last step announces the end and frees the card.
 */
#include "game/ranch_menus/title_card.hpp"

#include <memory>

#include "engine/core/tween.hpp"
#include "engine/ui/label.hpp"

namespace vostrel {

TitleCard::TitleCard(const std::string& title, engine::Color colour)
    : engine::ColorRect(engine::Color{0.02f, 0.02f, 0.03f, 0.92f}, "TitleCard") {
    set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    mouse_filter = engine::MouseFilter::IGNORE;
    modulate.a = 0.0f;
    auto text = std::make_unique<engine::Label>(title, "Title");
    text->font_size = 54;
    text->font_color = colour;
    text->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    text->vertical_alignment = engine::VerticalAlignment::CENTER;
    text->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    title_ = add_child(std::move(text));
}

void TitleCard::ready() {
    engine::TweenHandle tween = create_tween();
    tween->to([this](float a) { modulate.a = a; }, 0.0f, 1.0f, FADE_IN);
    tween->interval(HOLD);
    tween->to([this](float a) { modulate.a = a; }, 1.0f, 0.0f, FADE_OUT);
    tween->callback([this] {
        // Emitted before the card is queued for freeing, so listeners still find it alive.
        done.emit();
        queue_free();
    });
}

}  // namespace vostrel
