/*
 * Holds the HUD's words: the polled status line, short messages, the clock's pop, the big central
 * calls and the event banner. refresh_status() works out its text from the battle's present state
 * and writes only what changed. The other entries are one-shot: each starts a tween that ends the
 * effect by itself. Messages, clock pops and big calls reuse one label each, so a new one first
 * kills the tween of the last; the banner is a layer built anew each time and freed afterwards.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/fighters/monster.hpp"
#include "game/species_visuals/battle_performance.hpp"

namespace vostrel {
namespace {

constexpr engine::Color CALL_OUTLINE{0.03f, 0.03f, 0.04f, 0.92f};
constexpr engine::Color KO_OUTLINE{0.32f, 0.04f, 0.05f, 0.95f};

// refresh_status() compares these words with literals, so a changed spelling here changes the
// status shown.
std::string phase_name(ContactPerformance::Phase phase) {
    switch (phase) {
        case ContactPerformance::Phase::APPROACH: return "approach";
        case ContactPerformance::Phase::WINDUP: return "windup";
        case ContactPerformance::Phase::STRIKE: return "strike";
        case ContactPerformance::Phase::REACTION: return "reaction";
        case ContactPerformance::Phase::SETTLE: return "settle";
        case ContactPerformance::Phase::DONE: return "done";
        case ContactPerformance::Phase::CANCELLED: return "cancelled";
    }
    return "";
}

}  // namespace

// ---- status line, messages, big calls, banner ----

void BattleUi::refresh_status() {
    // The first matching state wins, from no running fight through time up and a busy exchange
    // down to the selected move. battle_ is used without a test, so setup() has to come first.
    const BattleLink& b = *battle_;
    Fighter* local = player_.get();
    std::string text;
    bool ready = false;
    if (!b.battle_started() || b.is_over()) {
        text = "";
    } else if (b.time_up_pending()) {
        text = "Time Up";
    } else if (b.exchange_busy()) {
        const Fighter* attacker = b.active_attacker();
        std::string phase(b.exchange_phase());
        // The attacker's own performance, when there is one, overrides the phase the battle
        // reports, so the words follow what the fighter is seen doing.
        if (attacker != nullptr)
            if (const ContactPerformance* performance = attacker->contact_performance()) phase = phase_name(performance->phase());
        // Once the impact is no longer pending the text is the same for both sides. Before that,
        // an attacker other than the local fighter means defending; a null attacker falls through
        // to the last branch.
        if (!b.pending_impact() || phase == "reaction" || phase == "recovery" || phase == "settle") text = "Recovering";
        else if (attacker != nullptr && attacker != local) text = "Defending";
        else text = phase == "approach" ? "Closing" : "Striking";
    } else if (local != nullptr && b.selected() >= 0 && b.selected() < static_cast<int>(local->moves().size())) {
        // Reached only with a valid index; any other selection leaves the line empty and not
        // ready.
        const engine::Dictionary& move = local->moves()[static_cast<size_t>(b.selected())];
        const int range = static_cast<int>(move.get("range", 1).to_int());
        const double cost = move.get("cost", 0).to_real();
        const int distance = b.distance();
        if (range != distance) {
            // At distance 3 a range 1 move reads "Step in to 1"; at distance 2 a range 4 move
            // reads "Step back to 4". From distance 5 on, the advice is to step in whatever the
            // range.
            text = engine::strf(distance >= 5 || range < distance ? "Step in to %d" : "Step back to %d", range);
        } else if (local->guts() < cost) {
            // Rounded up so the figure is enough: cost 20 with 17.3 guts asks for 3. The small
            // subtraction stops a rounding residue, such as 3.0000000001, from asking for 4.
            text = engine::strf("Need %d Guts", static_cast<int64_t>(std::ceil(cost - local->guts() - 1e-9)));
        } else {
            text = "Ready · Space";
            ready = true;
        }
    }
    if (text != status_text_) {
        status_text_ = text;
        write_text(status_, text);
    }
    // Text and colour are tracked apart, so going from one unready text to another leaves the
    // colour alone.
    if (ready != status_ready_) {
        status_ready_ = ready;
        write_color(status_, ready ? SAGE : with_alpha(IVORY, 0.78f));
    }
}

void BattleUi::show_message(const std::string& text) {
    if (message_ == nullptr) return;
    // Without this the fade of an earlier message would go on dimming the new one.
    message_fade_.kill();
    message_->set_text(text);
    message_->modulate.a = 1.0f;
    engine::Label* line = message_;
    engine::TweenHandle tw = create_tween();
    tw->interval(0.9);
    tw->to([line](float a) { line->modulate.a = a; }, 1.0f, 0.0f, 0.4);
    message_fade_ = tw;
}

// The number is not used; a tick only pops the clock label.
void BattleUi::countdown_tick(int seconds) {
    (void)seconds;
    if (clock_label_ == nullptr) return;
    clock_pop_.kill();
    engine::Label* clock = clock_label_;
    // Taken anew on each tick, since the label's size may have changed with its text; the pop then
    // grows from the centre.
    clock->pivot_offset = clock->size() * 0.5f;
    clock->scale = engine::Vector2(1.24f);
    engine::TweenHandle tw = create_tween();
    tw->to([clock](float k) { clock->scale = engine::Vector2(k); }, 1.24f, 1.0f, 0.25);
    clock_pop_ = tw;
}

void BattleUi::start_call(const std::string& text, engine::Color color, int size, engine::Color outline,
                          double from_scale, double in_time, double hold, double fade, bool real_time) {
    if (announce_label_ == nullptr) return;
    call_tween_.kill();
    engine::Label* call = announce_label_;
    call->font_size = size;
    call->set_text(text);
    call->font_color = color;
    call->outline_color = outline;
    // The previous call may have been cut off half faded or may have ended hidden, so opacity and
    // visibility are both restored.
    call->modulate.a = 1.0f;
    call->show();
    const engine::Vector2 box = call->size();
    // A label that has not been laid out has no width yet; half the root's width and a fixed
    // height then stand in for its centre.
    call->pivot_offset = box.x > 0.0f ? box * 0.5f : engine::Vector2(root_->size().x * 0.5f, 46.0f);
    call->scale = engine::Vector2(static_cast<float>(from_scale));
    engine::TweenHandle tw = create_tween();
    if (real_time) tw->set_ignore_time_scale();
    // The BACK curve overshoots, so the text shrinks slightly below full size before it settles at
    // 1.
    tw->to([call](float k) { call->scale = engine::Vector2(k); }, static_cast<float>(from_scale), 1.0f, in_time)
        .ease(engine::Trans::BACK, engine::Ease::OUT);
    tw->interval(std::max(0.0, hold));
    tw->to([call](float a) { call->modulate.a = a; }, 1.0f, 0.0f, fade);
    tw->callback([call] { call->hide(); });
    call_tween_ = tw;
}

void BattleUi::announce(const std::string& text, engine::Color color, double hold_seconds) {
    start_call(text, color, 74, CALL_OUTLINE, 1.48, 0.2, hold_seconds, 0.28, false);
}

// Runs on real time, so slow motion cannot stretch it: 0.22 + 1.05 + 0.3 = 1.57 seconds in all.
void BattleUi::announce_ko() { start_call("K.O.!", GOLD, 98, KO_OUTLINE, 1.85, 0.22, 1.05, 0.3, true); }

std::unique_ptr<engine::Control> BattleUi::full_layer(const std::string& name, engine::MouseFilter filter) {
    auto layer = std::make_unique<engine::Control>(name);
    layer->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    layer->mouse_filter = filter;
    return layer;
}

void BattleUi::show_event_banner(const std::string& venue, const std::string& title, const std::string& subtitle,
                                 double hold_seconds) {
    if (root_ == nullptr) return;
    // Clears the previous banner first, so two never show together and banner_ refers to the
    // newest.
    hide_event_banner();
    std::unique_ptr<engine::Control> layer = full_layer("EventBanner", engine::MouseFilter::IGNORE);
    auto mist = std::make_unique<BottomMist>();
    // Anchored to the bottom edge across the full width, which makes a strip 180 high.
    mist->set_anchors(0, 1, 1, 1);
    mist->set_offsets(0, -180, 0, 0);
    layer->add_child(std::move(mist));

    auto row = std::make_unique<engine::HBoxContainer>("Naming");
    row->separation = 14;
    row->mouse_filter = engine::MouseFilter::IGNORE;
    row->set_anchors(0, 1, 0, 1);
    // Measured from the bottom left corner: 636 wide and 92 high, enough for the 76 high accent.
    row->set_offsets(44, -126, 680, -34);
    auto accent = std::make_unique<engine::ColorRect>(GOLD, "Accent");
    accent->custom_minimum_size = {3, 76};
    accent->size_flags_vertical = engine::SIZE_SHRINK_CENTER;
    accent->mouse_filter = engine::MouseFilter::IGNORE;
    row->add_child(std::move(accent));
    auto column = std::make_unique<engine::VBoxContainer>("Lines");
    column->separation = 2;
    column->alignment = engine::BoxAlignment::CENTER;
    column->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    column->mouse_filter = engine::MouseFilter::IGNORE;
    column->add_child(eyebrow(venue, engine::HorizontalAlignment::LEFT, with_alpha(GOLD, 0.92f)));
    column->add_child(editorial_label(title, 36, engine::HorizontalAlignment::LEFT, IVORY, false, true));
    column->add_child(eyebrow(subtitle, engine::HorizontalAlignment::LEFT, with_alpha(IVORY, 0.72f)));
    row->add_child(std::move(column));
    layer->add_child(std::move(row));

    // Only a caption: the layer ignores the pointer and takes no presses itself.
    auto hint = editorial_label("Space or click to skip", 15, engine::HorizontalAlignment::RIGHT,
                                with_alpha(IVORY, 0.62f), true);
    hint->set_name("Hint");
    hint->set_anchors(1, 1, 1, 1);
    hint->set_offsets(-260, -48, -38, -20);
    layer->add_child(std::move(hint));

    layer->modulate.a = 0.0f;
    engine::Control* shown = root_->add_child(std::move(layer));
    banner_ = shown;
    // The handle is not kept, so the tween is bound to the layer, which hide_event_banner() may
    // free before the steps have run.
    engine::TweenHandle tw = create_tween().bind(shown);
    tw->to([shown](float a) { shown->modulate.a = a; }, 0.0f, 1.0f, 0.3);
    // A hold of 3 gives 0.3 + 2.45 + 0.35 = 3.1 seconds in all. Holds of 0.75 or less, negative
    // ones included, keep the banner fully visible for 0.2.
    tw->interval(std::max(0.2, hold_seconds - 0.55));
    tw->to([shown](float a) { shown->modulate.a = a; }, 1.0f, 0.0f, 0.35);
    tw->callback([shown] { shown->queue_free(); });
}

void BattleUi::hide_event_banner() {
    // The handle is weak because the banner's own tween may already have freed it.
    if (engine::Control* banner = banner_.get()) {
        banner->set_name("EventBannerGone");  // a new banner may take the name in this frame
        // queue_free() takes effect later, so hiding makes the banner vanish at once.
        banner->hide();
        banner->queue_free();
    }
    // Cleared by hand so that event_banner() reports none while the old layer still waits to be
    // freed.
    banner_ = engine::Weak<engine::Control>();
}

}  // namespace vostrel
