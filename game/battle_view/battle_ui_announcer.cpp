/*
 * Puts the ringside announcer's line on screen as a card that slides in, holds and fades out.
 * announcer_call() drops calls that follow the last one too closely, takes away the previous card,
 * builds portrait and text, and picks a place that depends on whether the console shows. A tween
 * then runs the card's whole life and frees it. The time of the last call, the weak handle to the
 * card, its tween and the portrait texture stay in BattleUi from one call to the next.
 */
#include <algorithm>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/battle_view/battle_ui.hpp"

namespace vostrel {
namespace {

constexpr const char* ANNOUNCER_PORTRAIT = "assets/portraits/rollo.png";

// The announcer's face: a square cut of the region of the portrait that holds it, covering the control.
class FaceCrop : public engine::Control {
public:
    explicit FaceCrop(std::shared_ptr<const engine::Texture> picture)
        : engine::Control("Face"), picture_(std::move(picture)) {
        // The picture must not take presses meant for the controls around it.
        mouse_filter = engine::MouseFilter::IGNORE;
    }

    // The face region (21 % in, 1 % down, 58 % of the width and height), cut to the control's proportions.
    static engine::Rect2 source_rect(float width, float height, engine::Vector2 target) {
        engine::Rect2 region(0.21f * width, 0.01f * height, 0.58f * width, 0.58f * height);
        // A control without a size yet has no proportions to cut to, and a zero height would
        // divide by zero below, so the uncut region is returned.
        if (target.x <= 0.0f || target.y <= 0.0f || region.size.x <= 0.0f || region.size.y <= 0.0f) return region;
        const float want = target.x / target.y;
        const float have = region.size.x / region.size.y;
        // Only the side that is too long is trimmed, equally at both ends, so the face is never
        // stretched. A 100 x 200 picture gives a 58 x 116 region; for a square target, have is 0.5
        // and want is 1, so the height drops to 58 and y moves from 2 to 31.
        if (have > want) {
            const float w = region.size.y * want;
            region.position.x += (region.size.x - w) * 0.5f;
            region.size.x = w;
        } else if (have < want) {
            const float h = region.size.x / want;
            region.position.y += (region.size.y - h) * 0.5f;
            region.size.y = h;
        }
        return region;
    }

    void draw(engine::Canvas& canvas) override {
        if (picture_ == nullptr) return;
        const engine::Rect2 source = source_rect(static_cast<float>(picture_->width()),
                                                 static_cast<float>(picture_->height()), size());
        canvas.draw_texture_rect(picture_, engine::Rect2(engine::Vector2(0.0f), size()), {1, 1, 1, 1}, source);
    }

private:
    std::shared_ptr<const engine::Texture> picture_;
};

}  // namespace

// ---- announcer booth ----

float BattleUi::booth_top() const { return (touch_ ? 216.0f : CONSOLE_H + 10.0f) + 82.0f; }

// Returns null when there is no picture, and the caller then builds the card with text alone.
std::unique_ptr<engine::Control> BattleUi::announcer_portrait() {
    if (!announcer_face_looked_) {
        // Set before the file is looked for, so a missing portrait costs one lookup and not one
        // for each call.
        announcer_face_looked_ = true;
        if (engine::asset_exists(ANNOUNCER_PORTRAIT))
            announcer_face_ = engine::Texture::load_png(engine::resolve_asset(ANNOUNCER_PORTRAIT), false);
    }
    if (announcer_face_ == nullptr) return nullptr;
    auto frame = std::make_unique<engine::PanelContainer>("AnnouncerPortrait");
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = {0.14f, 0.13f, 0.12f, 1.0f};
    box->set_corner_radius_all(3);
    box->set_border_width_all(1);
    box->border_color = with_alpha(GOLD, 0.52f);
    box->set_content_margin_all(1);
    frame->panel = box;
    frame->custom_minimum_size = {54, 54};
    frame->size_flags_vertical = engine::SIZE_SHRINK_CENTER;
    frame->mouse_filter = engine::MouseFilter::IGNORE;
    frame->add_child(std::make_unique<FaceCrop>(announcer_face_));
    return frame;
}

void BattleUi::announcer_call(const std::string& text, double hold_seconds, bool force) {
    if (root_ == nullptr || tree() == nullptr) return;
    // 1. The window runs on the real-time clock: hit-stop and slow motion do not stretch it.
    const double now = tree()->real_time();
    // A call at 10.0 blocks calls until 17.0; the tiny tolerance lets one at exactly 17.0 through
    // despite rounding. A forced call skips this test but still restarts the window. The initial
    // last_call_ of -100 lets the first call pass even at clock time 0.
    if (!force && now - last_call_ < ANNOUNCER_WINDOW - 1e-9) return;
    last_call_ = now;
    // 2.
    booth_tween_.kill();
    // The tween is killed before the card goes, because its steps hold the card by raw pointer.
    remove_now(booth_.get());
    // 4.
    auto row = std::make_unique<engine::HBoxContainer>("BoothRow");
    row->separation = 12;
    row->mouse_filter = engine::MouseFilter::IGNORE;
    if (std::unique_ptr<engine::Control> face = announcer_portrait()) row->add_child(std::move(face));
    auto column = std::make_unique<engine::VBoxContainer>("BoothText");
    column->separation = 2;
    column->alignment = engine::BoxAlignment::CENTER;
    column->mouse_filter = engine::MouseFilter::IGNORE;
    column->add_child(eyebrow("ROLLO BECKWITH  ·  RINGSIDE", engine::HorizontalAlignment::LEFT, with_alpha(GOLD, 0.86f)));
    auto line = editorial_label(text, 19, engine::HorizontalAlignment::LEFT, IVORY);
    line->set_name("Call");
    line->autowrap = true;
    // Wrapping needs a width to wrap at; this one also keeps short and long lines in a column of
    // the same minimum width.
    line->custom_minimum_size.x = 390;
    column->add_child(std::move(line));
    row->add_child(std::move(column));
    auto card = std::make_unique<engine::PanelContainer>("Booth");
    card->panel = atelier_panel(14, 10, with_alpha(GOLD, 0.36f), 0.88f);
    card->mouse_filter = engine::MouseFilter::IGNORE;
    card->add_child(std::move(row));
    // 3.
    const bool console_up = console_ != nullptr && console_->is_visible_in_tree();
    // Without touch, booth_top() is 162 + 10 + 82 = 254, so the card comes to rest 254 above the
    // bottom edge; with touch it is 298. With no console showing it rests 24 below the top edge,
    // and the anchors below switch edge to match.
    const float top = console_up ? -booth_top() : 24.0f;
    card->set_anchors(0, console_up ? 1.0f : 0.0f, 0, console_up ? 1.0f : 0.0f);
    // Top and bottom offsets are equal, as are left and right, so the height and width come from
    // the content. The slide has to move both vertical offsets together to keep it so. The card
    // starts 8 below its resting place.
    card->set_offsets(28, top + 8.0f, 28, top + 8.0f);
    card->modulate.a = 0.0f;
    engine::PanelContainer* shown = root_->add_child(std::move(card));
    booth_ = shown;
    // 5.
    engine::TweenHandle tw = create_tween().bind(shown);
    tw->to([shown](float a) { shown->modulate.a = a; }, 0.0f, 1.0f, 0.22);
    tw->parallel()
        .to([shown](float y) {
            shown->set_offset(engine::Side::TOP, y);
            shown->set_offset(engine::Side::BOTTOM, y);
        }, top + 8.0f, top, 0.22)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    // With the default hold of 3.2 the card lives 0.22 + 3.2 + 0.35 = 3.77 seconds at normal
    // speed. Unlike the window above, this tween does not ask to ignore the time scale.
    tw->interval(std::max(0.0, hold_seconds));
    tw->to([shown](float a) { shown->modulate.a = a; }, 1.0f, 0.0f, 0.35);
    tw->callback([shown] { shown->queue_free(); });
    booth_tween_ = tw;
}

}  // namespace vostrel
