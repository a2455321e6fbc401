/*
 * Builds the battle HUD as one tree under a scaled root and keeps it in step with the fight.
 * Calling setup once creates the tree, fits it to the view, connects the signals and writes the
 * first values; until then process, the layout and the margins have nothing to work on. After
 * that, changes of HP, guts, distance and selection arrive by signal, while poll reads the clock,
 * the ranges and the allowed commands in each processed frame. The HP bars run their losses as
 * tweens, and frame_margins reports how much of the view the bars cover.
 */
#include "game/battle_view/battle_ui.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "game/battle_view/damage_readout.hpp"
#include "game/battle_view/hp_loss_slice.hpp"
#include "game/battle_view/ui_range_gauge.hpp"
#include "game/fighters/monster.hpp"
#include "game/kit/battle_style.hpp"
#include "game/kit/style_sheet.hpp"
#include "game/kit/ui_hex.hpp"
#include "game/battle_view/battle_font.hpp"

namespace vostrel {
namespace {

// A maximum of zero or less gives 0 instead of a division by zero, and HP outside its range is
// held to an empty or a full bar.
double fraction_of(double value, double max) { return max > 0.0 ? std::clamp(value / max, 0.0, 1.0) : 0.0; }

std::shared_ptr<engine::StyleBoxFlat> bar_background() {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = {0.03f, 0.04f, 0.06f, 0.72f};
    box->set_corner_radius_all(2);
    box->set_border_width_all(1);
    box->border_color = with_alpha(IVORY, 0.22f);
    return box;
}

}  // namespace

// ---- frame, layout, margins, HP bars and polling ----

void MoveCard::gui_input(engine::InputEvent& event) {
    // Only the press of the left button counts; releases and other buttons stay unhandled. A press
    // is consumed even when no callback is set.
    if (event.type == engine::InputEventType::MOUSE_BUTTON && event.pressed && event.button == engine::MouseButton::LEFT) {
        if (on_press) on_press();
        event.set_handled();
    }
}

void TapLayer::gui_input(engine::InputEvent& event) {
    // Any press but a key's is taken, so a touch works as well as a mouse button, whichever it is.
    if (!event.is_press() || event.type == engine::InputEventType::KEY) return;
    event.set_handled();
    if (on_press) on_press();
}

BattleUi::BattleUi() : engine::CanvasLayer("UI", 1) { set_process_priority(PROCESS_PRIORITY); }

BattleUi::~BattleUi() = default;

// Grows with the square root of the height, so a taller screen enlarges the HUD less than in
// proportion. At 1920 by 1080 the height gives 1.22 and the width would allow 1.85, so the result
// is 1.22. The 1.32 cap is reached at about 1255 pixels of height, and a view 1040 wide or less
// stays at 1.
double BattleUi::hud_scale(engine::Vector2 viewport) {
    const double height_factor = std::sqrt(std::max(1.0, static_cast<double>(viewport.y) / 720.0));
    const double width_limit = std::max(1.0, static_cast<double>(viewport.x) / 1040.0);
    return std::min(std::clamp(height_factor, 1.0, 1.32), width_limit);
}

// Two blends that meet at 0.25, so the colour never jumps: 0.375 is halfway from HP_FULL to
// HP_MID, and 0.1 is 0.6 of the way from HP_MID to HP_LOW.
engine::Color BattleUi::hp_color(double f) {
    const StyleSheet& style = battle_style();
    if (f > 0.5) return style.HP_FULL;
    if (f > 0.25) return engine::mixed(style.HP_FULL, style.HP_MID, static_cast<float>(std::clamp((0.5 - f) / 0.25, 0.0, 1.0)));
    return engine::mixed(style.HP_MID, style.HP_LOW, static_cast<float>(std::clamp((0.25 - f) / 0.25, 0.0, 1.0)));
}

std::string BattleUi::hp_figure(double hp, double max_hp) {
    // Rounded up so that a fighter with 0.3 HP left reads 1 and not 0. The tiny subtraction stops
    // a rounding error just above a whole number from adding a point.
    return engine::strf("%d / %d", static_cast<int64_t>(std::ceil(hp - 1e-9)), static_cast<int64_t>(max_hp));
}

// A web build counts as touch without asking the device; elsewhere a detected touchscreen or
// VOSTREL_TOUCH set to 1 decides.
bool BattleUi::touch_ui() const {
    if (engine::has_feature("web")) return true;
    if (const engine::InputRouter* router = engine::InputRouter::of(tree()))
        if (router->input().is_touchscreen()) return true;
    return engine::env().get("VOSTREL_TOUCH").value_or("") == "1";
}

// The order matters: the fighters are stored before build, which reads their names, and the
// widgets exist before the layout and the first values touch them. Either fighter may be null and
// then has no values written; the battle is required.
void BattleUi::setup(BattleLink& battle, Fighter* local, Fighter* remote, const GameState* career) {
    if (root_ != nullptr) return;  // built once per scene
    // 1.
    battle_ = &battle;
    // Null when the battle's class is not also a node.
    battle_node_ = dynamic_cast<engine::Node*>(&battle);
    player_ = local;
    enemy_ = remote;
    career_ = career;
    touch_ = touch_ui();
    // 2.
    build();
    // 3.
    layout_for_viewport();
    // Each resize runs the whole layout again, as both the scale and the root's size depend on the
    // view.
    if (engine::Viewport* view = engine::Viewport::main_of(tree()))
        view->size_changed.connect(this, [this] { layout_for_viewport(); });
    // 4.
    connect_signals();
    add_to_group(BATTLE_HUD_GROUP);
    // 5.
    if (local != nullptr) {
        // The true writes the opening HP at once, so no bar starts the battle with a drain.
        set_hp(local->hp(), local->max_hp(), hp_local_, true);
        set_guts(local->guts(), local->max_guts(), local_side_);
    }
    if (remote != nullptr) {
        set_hp(remote->hp(), remote->max_hp(), hp_remote_, true);
        set_guts(remote->guts(), remote->max_guts(), remote_side_);
    }
    update_technique(local_side_, battle.selected());
    sync_enemy_preview_to_range(battle.distance());
    on_distance_changed(battle.distance());
}

// Fills root_ first, since the later parts attach to it and a set root_ is what marks the HUD as
// built. The tree owns the nodes; the members are plain pointers to them, returned by add_child.
void BattleUi::build() {
    auto root = std::make_unique<engine::Control>("Root");
    root->mouse_filter = engine::MouseFilter::IGNORE;
    root_ = add_child(std::move(root));

    auto mist = std::make_unique<BottomMist>();
    mist->set_anchors(0, 1, 1, 1);
    // Anchored to the bottom edge and 54 units taller than the console, so the mist reaches above
    // it.
    mist->set_offsets(0, -(CONSOLE_H + 54), 0, 0);
    bottom_mist_ = root_->add_child(std::move(mist));

    build_top();
    build_console();

    auto message = editorial_label("", 24, engine::HorizontalAlignment::CENTER, IVORY, true);
    message->set_name("Message");
    message->set_anchors(0, 0, 1, 0);
    message->set_offsets(0, 86, 0, 120);
    // Starts transparent but not hidden, unlike the two labels below.
    message->modulate.a = 0.0f;
    message->mouse_filter = engine::MouseFilter::IGNORE;
    message_ = root_->add_child(std::move(message));

    auto result = editorial_label("", 64, engine::HorizontalAlignment::CENTER, GOLD, false, true);
    result->set_name("Result");
    result->set_anchors(0, 0.5f, 1, 0.5f);
    result->set_offsets(0, -150, 0, -64);
    result->outline_size = 8;
    result->outline_color = {0.03f, 0.03f, 0.04f, 0.92f};
    result->mouse_filter = engine::MouseFilter::IGNORE;
    result->hide();
    result_label_ = root_->add_child(std::move(result));

    auto call = editorial_label("", 74, engine::HorizontalAlignment::CENTER, IVORY, false, true);
    call->set_name("BigCall");
    // The call covers 124 to 32 units above the middle and the result 150 to 64, so the two
    // overlap; poll therefore holds back its call while a result is visible.
    call->set_anchors(0, 0.5f, 1, 0.5f);
    call->set_offsets(0, -124, 0, -32);
    call->outline_size = 10;
    call->outline_color = {0.03f, 0.03f, 0.04f, 0.92f};
    call->mouse_filter = engine::MouseFilter::IGNORE;
    call->hide();
    announce_label_ = root_->add_child(std::move(call));
}

// The children go in from left to right: local block, clock, remote block. Both blocks expand to
// share the width that the clock leaves, which keeps the clock between them.
void BattleUi::build_top() {
    auto top = std::make_unique<engine::HBoxContainer>("TopBar");
    top->separation = 14;
    top->mouse_filter = engine::MouseFilter::IGNORE;
    top->set_anchors(0.08f, 0, 0.92f, 0);
    top->set_offsets(0, 12, 0, 12);
    Fighter* local = player_.get();
    Fighter* remote = enemy_.get();
    top->add_child(hp_block(local != nullptr ? local->monster_name() : "", false, hp_local_));

    auto clock = std::make_unique<UiHex>("Clock");
    clock->custom_minimum_size = {74, 42};
    clock->size_flags_vertical = engine::SIZE_SHRINK_CENTER;
    clock->set_bezel(GOLD);
    clock->mouse_filter = engine::MouseFilter::IGNORE;
    auto clock_text = std::make_unique<engine::Label>("60", "ClockText");
    clock_text->font = BattleFont::table_font();
    clock_text->font_size = 28;
    clock_text->font_color = IVORY;
    clock_text->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    clock_text->vertical_alignment = engine::VerticalAlignment::CENTER;
    clock_text->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    // Half of the clock's 74 by 42, so scaling the text keeps it centred.
    clock_text->pivot_offset = {37, 21};
    clock_text->mouse_filter = engine::MouseFilter::IGNORE;
    clock_label_ = clock->add_child(std::move(clock_text));
    clock_ = top->add_child(std::move(clock));

    top->add_child(hp_block(remote != nullptr ? remote->monster_name() : "", true, hp_remote_));
    top_ = root_->add_child(std::move(top));
}

// Stores the bar, name and figure in the view while the block is still detached. The block owns
// them, so the caller has to attach it to keep those pointers valid.
std::unique_ptr<engine::Control> BattleUi::hp_block(const std::string& name, bool mirrored, HpView& view) {
    auto block = std::make_unique<engine::VBoxContainer>(mirrored ? "RemoteHp" : "LocalHp");
    block->separation = 4;
    block->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    block->mouse_filter = engine::MouseFilter::IGNORE;
    std::unique_ptr<engine::ProgressBar> bar = battle_style().bar(battle_style().HP_FULL, 12);
    bar->set_name("HpBar");
    bar->background = bar_background();
    bar->mouse_filter = engine::MouseFilter::IGNORE;
    view.bar = block->add_child(std::move(bar));

    auto plate = std::make_unique<engine::HBoxContainer>("NamePlate");
    plate->separation = 8;
    plate->mouse_filter = engine::MouseFilter::IGNORE;
    auto name_label = editorial_label(name, 26, mirrored ? engine::HorizontalAlignment::RIGHT : engine::HorizontalAlignment::LEFT,
                                      IVORY, false, true);
    name_label->set_name("Name");
    // With the expand flag below, a long name is cut at the space left by the figure instead of
    // widening the plate.
    name_label->clip_text = true;
    name_label->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    auto figure = console_label("", 19, mirrored ? engine::HorizontalAlignment::LEFT : engine::HorizontalAlignment::RIGHT, true);
    figure->set_name("Figure");
    figure->modulate.a = 0.8f;
    // The child order is swapped so that on both sides the name is at the outer edge and the
    // figure next to the clock.
    if (mirrored) {
        view.figure = plate->add_child(std::move(figure));
        view.name = plate->add_child(std::move(name_label));
    } else {
        view.name = plate->add_child(std::move(name_label));
        view.figure = plate->add_child(std::move(figure));
    }
    block->add_child(std::move(plate));
    return block;
}

// Falls back from the main viewport to the GUI's size and then to 1280 by 720, so the layout
// always has a size to divide by.
engine::Vector2 BattleUi::view_size() const {
    if (const engine::Viewport* view = engine::Viewport::main_of(tree()); view != nullptr && view->width() > 0)
        return {static_cast<float>(view->width()), static_cast<float>(view->height())};
    if (const engine::Gui* gui = engine::Gui::of(tree())) return gui->viewport_size();
    return {1280, 720};
}

void BattleUi::layout_for_viewport() {
    if (root_ == nullptr) return;
    const engine::Vector2 view = view_size();
    double s = hud_scale(view);
    // A console wider than the screen would push the remote cards and "Close" off it: shrink to fit.
    if (console_ != nullptr) {
        // Example: a console at least 1180 wide needs 1240. In a view 1100 wide a scale of 1 would
        // overflow, so it becomes 1100 / 1240, about 0.89. This is the one place where the scale
        // can drop below 1.
        const double needed = static_cast<double>(console_->combined_minimum_size().x) + 60.0;
        if (needed * s > view.x && needed > 0.0) s = std::min(s, static_cast<double>(view.x) / needed);
    }
    scale_ = s;
    root_->scale = engine::Vector2(static_cast<float>(s));
    root_->set_anchors(0, 0, 0, 0);
    // The root is sized in unscaled units, so that after scaling it covers the view exactly: 1240
    // units at 0.887 are 1100 pixels.
    root_->set_offsets(0, 0, static_cast<float>(view.x / s), static_cast<float>(view.y / s));
    root_->layout_in(view);
}

FrameMargins BattleUi::frame_margins() const {
    if (root_ == nullptr) return {};
    const double h = std::max(1.0, static_cast<double>(view_size().y));
    // The gap is scaled like the HUD, because the edges it is added to are measured on the screen.
    const double gap = 14.0 * root_->scale.y;
    const double top_edge = top_ != nullptr && top_->is_visible_in_tree() ? top_->global_rect().end().y : 0.0;
    const double bottom_edge =
        console_ != nullptr && console_->is_visible_in_tree() ? console_->global_rect().position.y : h;
    // The factor 2 makes each margin a share of half the view's height. With h = 720, a gap of 14
    // and a top bar ending at 70 it is 2 * 84 / 720 = 0.23. Hidden bars leave only the gap, about
    // 0.04, which the clamps raise to 0.1 and 0.16.
    return {std::clamp(2.0 * (top_edge + gap) / h, 0.1, 0.4), std::clamp(2.0 * (h - bottom_edge + gap) / h, 0.16, 0.7)};
}

// Messages, the result and the big call are not touched, so they can still show over a HUD that is
// hidden.
void BattleUi::set_hud_visible(bool show) {
    if (root_ == nullptr) return;
    top_->set_visible(show);
    console_->set_visible(show);
    bottom_mist_->set_visible(show);
}

// A loss drains in steps: the colour changes at once, the lost slice appears after NUMBER_DELAY,
// stays while the damage number counts and holds, and then shrinks with the bar and the figure.
// Gains, at_once and a maximum of zero write the final values directly.
void BattleUi::set_hp(double current, double max_hp, HpView& view, bool at_once) {
    engine::ProgressBar* bar = view.bar;
    if (bar == nullptr) return;
    const double max = std::max(0.0, max_hp);
    bar->min_value = 0.0;
    bar->max_value = max;
    view.anim.kill();  // the bar keeps the value it reached
    if (view.slice == nullptr) {
        auto slice = std::make_unique<HpLossSlice>();
        slice->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
        slice->hide();
        view.slice = bar->add_child(std::move(slice));
    }
    view.slice->hide();
    const double target = fraction_of(current, max);
    const auto set_color = [&view](double f) {
        const engine::Color color = hp_color(f);
        if (color == view.color) return;
        view.color = color;
        view.bar->fill = battle_style().fill(color);
    };
    // Read after the kill, so a second hit goes on from where the bar stands. If a drain from 80
    // to 60 is stopped at 70 by a hit down to 45, the new one runs from 70 to 45 of 100 and the
    // slice spans 0.45 to 0.70.
    const double shown = bar->value();
    if (!at_once && max > 0.0 && current < shown - 0.01) {
        set_color(target);
        const double shown_fraction = fraction_of(shown, max);
        // The callbacks run in later frames and reach the view through this pointer, so the view
        // has to outlive the tween.
        HpView* v = &view;
        engine::TweenHandle tw = create_tween();
        tw->interval(NUMBER_DELAY);
        tw->callback([v, target, shown_fraction] {
            v->slice->set_loss(target, shown_fraction);
            v->slice->show();
        });
        tw->interval(DamageReadout::COUNT_TIME + DamageReadout::FINAL_HOLD);
        tw->method<double>([v, max, target](double value) {
            v->bar->set_value(value);
            v->figure->set_text(hp_figure(value, max));
            v->slice->set_loss(target, fraction_of(value, max));
        }, shown, current, HP_DRAIN_TIME);
        // Ends on the exact HP and hides the slice, whatever value the last step wrote.
        tw->callback([v, max, current, target] {
            v->bar->set_value(current);
            v->figure->set_text(hp_figure(current, max));
            v->slice->hide();
            const engine::Color color = hp_color(target);
            v->color = color;
            v->bar->fill = battle_style().fill(color);
        });
        view.anim = tw;
        // The tween first writes the figure when the bar starts to move, so an empty figure would
        // stay blank until then.
        if (view.figure->text().empty()) view.figure->set_text(hp_figure(shown, max));
        return;
    }
    bar->set_value(current);
    view.figure->set_text(hp_figure(current, max));
    set_color(target);
}

// The HP handlers leave out the at_once argument that setup passes, so losses in the fight are
// drained.
void BattleUi::connect_signals() {
    if (Fighter* local = player_.get()) {
        local->hp_changed.connect(this, [this](double hp, double max) { set_hp(hp, max, hp_local_); });
        local->guts_changed.connect(this, [this](double guts, double max) { set_guts(guts, max, local_side_); });
    }
    if (Fighter* remote = enemy_.get()) {
        remote->hp_changed.connect(this, [this](double hp, double max) { set_hp(hp, max, hp_remote_); });
        remote->guts_changed.connect(this, [this](double guts, double max) { set_guts(guts, max, remote_side_); });
    }
    battle_->message.connect(this, [this](std::string text) { show_message(text); });
    battle_->battle_ended.connect(this, [this](std::string text) { show_result(text); });
    battle_->distance_changed.connect(this, [this](int distance) { on_distance_changed(distance); });
    battle_->selection_changed.connect(this, [this](int index) { on_selection_changed(index); });
    battle_->enemy_move_used.connect(this, [this](int index) { on_enemy_move(index); });
}

// The write helpers skip a null widget or an unchanged value, so polling every frame costs no
// needless updates; writes_ counts the real ones.
void BattleUi::write_text(engine::Label* label, const std::string& text) {
    if (label == nullptr || label->text() == text) return;
    label->set_text(text);
    ++writes_;
}

void BattleUi::write_color(engine::Label* label, engine::Color color) {
    if (label == nullptr || label->font_color == color) return;
    label->font_color = color;
    ++writes_;
}

void BattleUi::write_disabled(engine::Button* button, bool disabled) {
    if (button == nullptr || button->is_disabled() == disabled) return;
    button->set_disabled(disabled);
    ++writes_;
}

void BattleUi::process(double delta) {
    if (root_ == nullptr || battle_ == nullptr) return;
    poll(delta);
}

void BattleUi::poll(double delta) {
    BattleLink& b = *battle_;
    // 1.
    set_commands_visible(b.active_attacker() == nullptr);
    // 2-4.
    const double left = std::max(0.0, b.time_left());
    // Rounded up, so 9.2 seconds read 10 and the clock shows 0 only once the time is used up.
    const std::string clock = std::to_string(static_cast<int64_t>(std::ceil(left - 1e-9)));
    if (clock != clock_text_) {
        clock_text_ = clock;
        write_text(clock_label_, clock);
    }
    // A latch: the colour is written once at ten seconds and is not taken back here if the time
    // should rise again.
    if (!clock_warned_ && left <= 10.0) {
        clock_warned_ = true;
        write_color(clock_label_, CRIMSON);
    }
    if (!time_up_called_ && left <= 0.0) {
        // Set even when the call is held back, so it does not come late once the result is hidden.
        time_up_called_ = true;
        if (!result_label_->is_visible()) announce("TIME UP", IVORY, 1.0);
    }
    // 5-7.
    refresh(local_side_);
    refresh(remote_side_);
    update_technique(local_side_, b.selected());
    update_technique(remote_side_, enemy_selected_);
    // 8.
    if (Fighter* local = player_.get()) {
        const int sel = b.selected();
        // The range stays 1 when no valid move is selected, and a move without a "range" entry
        // counts as 1 too.
        int range = 1;
        if (sel >= 0 && sel < static_cast<int>(local->moves().size()))
            range = static_cast<int>(local->moves()[static_cast<size_t>(sel)].get("range", 1).to_int());
        gauge_->set_spacing(b.range_progress(), b.distance(), range);
    }
    // 9.
    step_guts(delta);
    // 10.
    write_disabled(back_button_, !b.can_walk(1));
    write_disabled(close_button_, !b.can_walk(-1));
    write_disabled(push_button_, !b.can_push());
    // 11.
    refresh_status();
}

engine::Button* BattleUi::walk_button(int direction) const { return direction > 0 ? back_button_ : close_button_; }

void BattleUi::add_damage_readout(Fighter& target, int amount, int guts_lost, bool critical) {
    auto readout = std::make_unique<DamageReadout>();
    // The card hangs on the layer and not on root_, so neither the HUD's scale nor set_hud_visible
    // applies to it. It joins the tree before its setup runs.
    DamageReadout* card = add_child(std::move(readout));
    card->setup(target, amount, guts_lost, critical);
}

void BattleUi::celebrate() { set_hud_visible(false); }

}  // namespace vostrel
