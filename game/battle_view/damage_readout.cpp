/*
 * Shows a damage number that counts up over a struck fighter, holds, fades and then frees itself.
 * setup builds the text bands and starts one tween that drives the count and the fade, while
 * process calls place in each frame to follow the fighter on screen. The victim is held weakly,
 * and the card also frees itself early if that fighter disappears.
 */
#include "game/battle_view/damage_readout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/tween.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "game/battle/battle_link.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/fighters/monster.hpp"

namespace vostrel {
namespace {

constexpr engine::Color OUTLINE = engine::hex_color("100e12");

// Anchored to the card's left and right edges, so the centred text spans the full width while top
// and height stay fixed. The card owns the label; the returned pointer is only borrowed.
engine::Label* band(engine::Control& card, const std::string& text, float top, float height,
                    std::shared_ptr<const engine::Font> font, int size, int outline) {
    auto label = std::make_unique<engine::Label>(text);
    label->font = std::move(font);
    label->font_size = size;
    label->font_color = DamageReadout::READOUT_IVORY;
    label->outline_size = outline;
    label->outline_color = OUTLINE;
    label->shadow_color = {0.0f, 0.0f, 0.0f, 0.5f};
    label->shadow_offset = {0.0f, 1.0f};
    label->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    label->vertical_alignment = engine::VerticalAlignment::CENTER;
    label->mouse_filter = engine::MouseFilter::IGNORE;
    label->set_anchors(0, 0, 1, 0);
    label->set_offsets(0, top, 0, top + height);
    return card.add_child(std::move(label));
}

}  // namespace

DamageReadout::DamageReadout() : engine::Control("DamageReadout") {
    mouse_filter = engine::MouseFilter::IGNORE;
}

// Text up to 258 wide at size 84 keeps that size, and wider text shrinks in proportion: 344 wide
// gives 84 * 258 / 344 = 63. The floor of 42 is reached at 516. Without a font the width counts as
// 0, giving 84.
int DamageReadout::number_size(const std::string& text) {
    const std::shared_ptr<const engine::Font> font = BattleFont::damage_font();
    const double width = font != nullptr ? font->measure(text, 84).x : 0.0;
    const int size = static_cast<int>(84.0 * 258.0 / std::max(258.0, width));
    return std::clamp(size, 42, 84);
}

// The count moves in COUNT_STEPS jumps and starts at step 1, so a positive total never shows 0. If
// there were 10 steps, a total of 45 at progress 0.32 would be on step 4 and show 18. The last
// step gives the exact total.
int DamageReadout::shown_at(int total, double progress) {
    const int step = std::clamp(static_cast<int>(std::ceil(std::clamp(progress, 0.0, 1.0) * COUNT_STEPS)), 1,
                                COUNT_STEPS);
    return std::min(total, static_cast<int>(std::ceil(static_cast<double>(total) * step / COUNT_STEPS)));
}

// A height of 720 gives 1; 1080 would give 1.5 and is held at 1.2.
double DamageReadout::screen_factor(double height) { return std::clamp(height / 720.0, 0.58, 1.2); }

engine::Vector2 DamageReadout::placement(engine::Vector2 projected, engine::Vector2 screen, double factor, double top,
                                         double bottom) {
    // The size is scaled here by the same factor that place applies to the control, so the limits
    // fit the card as drawn. The inner max calls keep each upper limit from falling below its
    // lower one, which std::clamp forbids; when space is too small, the left margin and top win.
    const double w = WIDTH * factor, h = HEIGHT * factor;
    const double x = std::clamp(projected.x - w * 0.5, 10.0, std::max(10.0, screen.x - w - 10.0));
    const double y = std::clamp(projected.y - 0.57 * h, top, std::max(top, bottom - h));
    return {static_cast<float>(x), static_cast<float>(y)};
}

void DamageReadout::setup(Fighter& target, int amount, int guts, bool critical) {
    victim_ = &target;
    total_ = std::max(0, amount);
    guts_lost_ = std::max(0, guts);
    critical_ = critical;
    custom_minimum_size = {WIDTH, HEIGHT};
    set_anchors(0, 0, 0, 0);
    set_offsets(0, 0, WIDTH, HEIGHT);
    band(*this, "Damaged", 0, 39, BattleFont::table_font(), 28, 4);
    // Sized from the final total, not the running count, so the digits keep one size while they
    // climb.
    const int size = number_size(std::to_string(total_));
    if (critical_) {
        // Fill and shadow are transparent, leaving just a wide outline. It shares the number's
        // band and size, and show_count updates both texts, so the two stay aligned.
        halo_ = band(*this, "", 25, 91, BattleFont::damage_font(), size, 13);
        halo_->set_name("Halo");
        halo_->font_color = {0, 0, 0, 0};
        halo_->outline_color = {0.65f, 0.025f, 0.1f, 0.7f};
        halo_->shadow_color = {0, 0, 0, 0};
    }
    number_ = band(*this, "", 25, 91, BattleFont::damage_font(), size, 6);
    number_->set_name("Number");
    if (guts_lost_ > 0) {
        guts_line_ = band(*this, engine::strf("Guts -%d", guts_lost_), 110, 36, BattleFont::table_font(), 27, 4);
        guts_line_->set_name("Guts");
    }
    // The first count and position are set before the tween starts, so the card does not begin
    // with empty text.
    show_count(0.0);
    place();
    engine::TweenHandle tw = create_tween();
    tw->method<double>([this](double p) { show_count(p); }, 0.0, 1.0, COUNT_TIME);
    tw->interval(FINAL_HOLD);
    tw->method<double>([this](double a) { modulate.a = static_cast<float>(a); }, 1.0, 0.0, FADE_TIME);
    tw->callback([this] { queue_free(); });
}

void DamageReadout::show_count(double progress) {
    shown_ = shown_at(total_, progress);
    const std::string text = std::to_string(shown_);
    if (number_ != nullptr) number_->set_text(text);
    if (halo_ != nullptr) halo_->set_text(text);
}

void DamageReadout::process(double delta) {
    (void)delta;
    place();
}

void DamageReadout::place() {
    if (number_ == nullptr) return;  // not set up
    Fighter* victim = victim_.get();
    if (victim == nullptr) {
        queue_free();
        return;
    }
    engine::Viewport* view = engine::Viewport::of(this);
    engine::Camera3D* camera = view != nullptr ? view->camera() : nullptr;
    if (camera == nullptr) return;
    const engine::Vector3 anchor =
        victim->global_position() + engine::Vector3(0.0f, 0.65f * static_cast<float>(victim->visual_height()), 0.0f);
    // A point behind the camera has no usable screen position, so the card hides until a later
    // frame finds it in front again.
    if (camera->is_position_behind(anchor)) {
        hide();
        return;
    }
    show();
    const engine::Vector2 screen(static_cast<float>(view->width()), static_cast<float>(view->height()));
    const double factor = screen_factor(screen.y);
    scale = engine::Vector2(static_cast<float>(factor));
    double top = 82.0 * factor, bottom = screen.y - 178.0 * factor;
    // A parent that provides margins replaces the default limits. The margins are in half screen
    // heights: on a 720 high screen a top of 0.4 gives 144, and a bottom of 0.4 gives 576.
    if (const auto* hud = dynamic_cast<const ProvidesFrameMargins*>(parent())) {
        const FrameMargins m = hud->frame_margins();
        top = screen.y * m.top / 2.0;
        bottom = screen.y * (1.0 - m.bottom / 2.0);
    }
    set_position(placement(camera->project_to_screen(anchor), screen, factor, top, bottom));
}

}  // namespace vostrel
