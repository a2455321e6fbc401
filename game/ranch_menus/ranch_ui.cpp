// The overlay's frame (furniture, styles, refresh, banner, camera requests, clear_menu, the lock and the
// exclusive-view rule, the dialogue framing) and start-up with the arrival rituals.
#include "game/ranch_menus/ranch_ui.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "addons/vostrel_ranch/monster_status.hpp"
#include "addons/vostrel_ranch/today_board.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/panel_skin.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch_menus/dish_preview.hpp"
#include "game/ranch_menus/ranch_world.hpp"
#include "game/ranch_menus/ranch_world_adapter.hpp"
#include "game/ranch_menus/spark_bar.hpp"

namespace vostrel {

namespace {

// A ranch that offers nothing: the overlay on its own (a check that hides it, a bare test stage).
class NoWorld : public RanchWorld {
public:
    // `root` may be null: world() passes the result of a cast that fails when the parent is no
    // Node3D.
    explicit NoWorld(engine::Node3D* root) : root_(root) {}
    engine::Node3D* root() override { return root_; }

private:
    engine::Node3D* root_;
};

int64_t now_ms() { return engine::clock().msec_since_start(); }

}  // namespace

// A key missing from STAT_LABELS comes back unchanged, so an unknown stat shows its raw key
// instead of an empty text.
std::string stat_label(std::string_view key) {
    for (const StatLabel& s : STAT_LABELS)
        if (s.key == key) return std::string(s.label);
    return std::string(key);
}

RanchUi::SequenceGuard::~SequenceGuard() {
    // The overlay may be mid-destruction when a task frame dies with it; the counter then goes with it.
    if (engine::object_from_id(ui_) != nullptr) --*count_;
}

RanchUi::RanchUi(RanchMenuServices services) : engine::CanvasLayer("UI", 10), services_(std::move(services)) {}

RanchUi::~RanchUi() = default;

// ---- frame ----

RanchWorld& RanchUi::world() {
    // Resolved on the first call and kept from then on, so a later change of parent is not
    // noticed. A parent that is itself a RanchWorld is used directly, a Ranch is wrapped in an
    // adapter, and anything else, no parent included, gets a NoWorld. Callers can therefore use
    // the reference without a null test.
    if (world_ != nullptr) return *world_;
    if (auto* w = dynamic_cast<RanchWorld*>(parent())) {
        world_ = w;
    } else if (auto* ranch = dynamic_cast<Ranch*>(parent())) {
        adapter_ = std::make_unique<RanchWorldAdapter>(*ranch);
        world_ = adapter_.get();
    } else {
        bare_world_ = std::make_unique<NoWorld>(dynamic_cast<engine::Node3D*>(parent()));
        world_ = bare_world_.get();
    }
    return *world_;
}

RanchActor* RanchUi::actor() { return world().monster(); }

void RanchUi::ready() {
    world();
    // The member holds the task, which ties the start-up sequence to the overlay's lifetime.
    startup_ = start_up();
}

std::shared_ptr<engine::StyleBoxFlat> RanchUi::plate_style() const {
    const StyleSheet& s = ui_style();
    return s.panel(0.92f, s.BRASS, 2, 3, 10.0f);
}

std::shared_ptr<engine::StyleBoxFlat> RanchUi::bar_style() const { return ui_style().recess(0.94f, 2, 6.0f); }

std::shared_ptr<engine::StyleBoxFlat> RanchUi::chip_style() const {
    const StyleSheet& s = ui_style();
    return s.panel(0.92f, s.BRASS_DIM, 1, 2, 3.0f);
}

std::unique_ptr<engine::Button> RanchUi::menu_button(const std::string& text) const {
    auto button = ui_style().button(text, 22, engine::Vector2(350.0f, 44.0f));
    button->alignment = engine::HorizontalAlignment::LEFT;
    return button;
}

std::unique_ptr<engine::Label> RanchUi::label(const std::string& text, int size, engine::Color colour) const {
    auto l = std::make_unique<engine::Label>(text);
    l->font_size = size;
    l->font_color = colour;
    return l;
}

// The column owns the button, so the returned pointer is good only until free_column_children()
// has queued the row and the frame has ended. Do not keep it across a clear_menu().
engine::Button* RanchUi::add_button(const std::string& text, std::function<void()> on_press) {
    engine::Button* b = menu_box_->add_child(menu_button(text));
    b->pressed.connect(this, std::move(on_press));
    return b;
}

engine::Label* RanchUi::add_label(const std::string& text, int size, engine::Color colour) {
    return menu_box_->add_child(label(text, size, colour));
}

void RanchUi::build_menu() {
    auto box = std::make_unique<engine::VBoxContainer>("MenuBox");
    box->separation = 7;
    // Both sides are anchored to the right edge, so the offsets give a column from 368 to 18
    // pixels left of it: 350 wide, the minimum width menu_button() asks for. Wider content grows
    // to the left, away from the screen edge. clear_menu() repeats these numbers, so change both
    // places together.
    box->set_anchors(1, 0, 1, 0);
    box->set_offsets(-368, 16, -18, 16);
    box->grow_horizontal = engine::GrowDirection::BEGIN;
    menu_box_ = add_child(std::move(box));
}

engine::Label* RanchUi::bar(engine::HBoxContainer& row, const std::string& title, float width) {
    const StyleSheet& s = ui_style();
    auto column = std::make_unique<engine::VBoxContainer>(title);
    column->separation = 2;
    auto chip = std::make_unique<engine::PanelContainer>("Chip");
    chip->panel = chip_style();
    chip->add_child(label(title, 20, s.BRASS_BRIGHT));
    column->add_child(std::move(chip));
    auto recess = std::make_unique<engine::PanelContainer>("Bar");
    recess->panel = bar_style();
    recess->custom_minimum_size = engine::Vector2(width, 56.0f);
    auto value = label("", 34, s.CREAM);
    value->horizontal_alignment = engine::HorizontalAlignment::RIGHT;
    value->vertical_alignment = engine::VerticalAlignment::CENTER;
    value->outline_size = 3;
    value->outline_color = engine::Color{0.02f, 0.02f, 0.03f, 1};
    // The raw pointer is taken before the column moves into the row. The row then owns the label,
    // and refresh() writes through this pointer, so the row must not be freed while the overlay is
    // in use.
    engine::Label* shown = recess->add_child(std::move(value));
    column->add_child(std::move(recess));
    row.add_child(std::move(column));
    return shown;
}

void RanchUi::build_bottom_bars() {
    auto row = std::make_unique<engine::HBoxContainer>("BarsRow");
    row->separation = 24;
    row->set_anchors(0.5f, 1, 0.5f, 1);
    // The row is 320 wide (-160 to 160) around the bottom centre, which is just the width of the
    // money bar, the one column left visible.
    row->set_offsets(-160, -104, 160, -16);
    row->grow_horizontal = engine::GrowDirection::BOTH;
    row->alignment = engine::BoxAlignment::CENTER;
    engine::HBoxContainer* r = add_child(std::move(row));
    // The order of these three calls matters: the code below hides the first two columns by their
    // index, 0 and 1. A bar put in front of them would shift the wrong one out of view. The hidden
    // labels still exist and refresh() goes on filling them.
    fatigue_value_ = bar(*r, "FATIGUE", 140);
    loyalty_value_ = bar(*r, "LOYALTY", 140);
    money_value_ = bar(*r, "MONEY", 320);
    // Only the money is ever shown, during the feeding visit.
    if (auto* c = dynamic_cast<engine::Control*>(r->child(0))) c->hide();
    if (auto* c = dynamic_cast<engine::Control*>(r->child(1))) c->hide();
    r->hide();
    bars_row_ = r;
}

void RanchUi::build_stats_panel() {
    auto view = std::make_unique<MonsterStatus>(gs());
    // Hidden before `closed` is connected: hiding emits that signal, and here it would otherwise
    // run on_data_closed() during start-up.
    view->hide();
    view->closed.connect(this, [this] {
        if (!closing_data_) on_data_closed();
    });
    data_view_ = add_child(std::move(view));
}

void RanchUi::build_result_banner() {
    auto panel = std::make_unique<ItemFrame>("ResultBanner");
    panel->panel = PanelSkin::panel(0.87f, 10.0f);
    panel->set_anchors(0.5f, 1, 0.5f, 1);
    panel->set_offsets(-260, -132, 260, -88);
    panel->grow_horizontal = engine::GrowDirection::BOTH;
    panel->mouse_filter = engine::MouseFilter::IGNORE;
    // The banner is kept out of sight by its alpha, not by hide(), because show_result() only
    // raises and fades the alpha.
    panel->modulate.a = 0.0f;
    auto text = label("", 22, engine::Color{0.96f, 0.95f, 0.92f, 1});
    text->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    text->vertical_alignment = engine::VerticalAlignment::CENTER;
    result_label_ = panel->add_child(std::move(text));
    result_panel_ = add_child(std::move(panel));
}

void RanchUi::build_dialogue() {
    auto box = std::make_unique<DialogueBox>(services_.loader);
    dlg_ = add_child(std::move(box));
    dlg_->opened.connect(this, [this] { on_dialogue_opened(); });
    dlg_->finished.connect(this, [this] { on_dialogue_finished(); });
}

void RanchUi::connect_net() {
    if (services_.net == nullptr) return;
    // With the overlay as owner, so that the connections end with it.
    services_.net->join_failed.connect(this, [this] { on_net_failed(); });
    services_.net->queued.connect(this, [this] { on_queued(); });
}

void RanchUi::on_dialogue_opened() {
    RanchWorld& w = world();
    // During a busy scene the camera is left to that scene, and the remembered mode is not
    // overwritten either.
    if (w.is_scene_busy()) return;
    cam_before_dlg_ = w.cam_mode();
    camera("dialogue");
}

void RanchUi::on_dialogue_finished() {
    RanchWorld& w = world();
    // Goes back only if the camera is still in the dialogue view. If something else took it
    // meanwhile, such as clear_menu() switching to "menu", that newer choice stands. An empty
    // remembered mode falls back to "idle".
    if (w.cam_mode() != "dialogue") return;
    camera(cam_before_dlg_.empty() ? std::string("idle") : cam_before_dlg_);
}

void RanchUi::say(const std::vector<std::string>& lines, const std::string& who) { dlg_->say(lines, who); }

void RanchUi::refresh() {
    // The labels are tested because they are null until build_bottom_bars() has run. The data view
    // is redrawn only while it is visible.
    if (money_value_ != nullptr) money_value_->set_text(engine::strf("%d G", gs().money));
    if (fatigue_value_ != nullptr) fatigue_value_->set_text(engine::strf("%d", static_cast<int64_t>(gs().fatigue)));
    if (loyalty_value_ != nullptr) loyalty_value_->set_text(engine::strf("%d", gs().loyalty()));
    if (data_open()) data_view_.get()->refresh_data();
    world().apply_season();
}

void RanchUi::show_result(const std::string& text) {
    result_label_->set_text(text);
    result_panel_->modulate.a = 1.0f;
    // An earlier fade has to stop first, or it would go on lowering the alpha under the new text.
    // The banner then stays at full strength for 2.2 s and fades over 0.5 s, gone after 2.7 s.
    result_tween_.kill();
    // The tween's callback outlives this call, so it reaches the panel through a weak reference
    // and tests it on each step.
    engine::Weak<engine::PanelContainer> panel(result_panel_);
    result_tween_ = create_tween();
    result_tween_->interval(2.2);
    result_tween_->to(
        [panel](float a) {
            if (auto* p = panel.get()) p->modulate.a = a;
        },
        1.0f, 0.0f, 0.5);
}

void RanchUi::camera(const std::string& mode) { world().set_camera_mode(mode); }

void RanchUi::free_column_children() {
    // Hidden at once, so that the next menu's rows do not sit below the old ones; freed at the end of the
    // frame, since the press that asked for the next menu may still be running in one of them.
    for (engine::Node* n : menu_box_->children()) {
        if (auto* c = dynamic_cast<engine::Control*>(n)) c->hide();
        n->queue_free();
    }
}

void RanchUi::clear_menu() {
    // The common reset before a new view: it closes the menus and boards, then leaves the column
    // empty, visible and in its standard place for the caller to fill. It uses menu_box_ and
    // bars_row_ without a null test, so the builders in start_up() must have run.
    net_panel_.clear();
    close_main_menu();
    menu_box_->separation = 7;
    menu_box_->set_anchors(1, 0, 1, 0);
    menu_box_->set_offsets(-368, 16, -18, 16);
    close_items();
    close_exchange();
    bars_row_->hide();
    close_data();
    close_training_board();
    close_today_board();
    menu_box_->show();
    // The old button lives on until the end of the frame, so the weak reference would still find
    // it; it is dropped by hand.
    column_highlight_ = engine::Weak<engine::Button>();
    free_column_children();
    // The spotlight keeps its own camera while the menus are cleared under it.
    if (!in_spotlight_) camera("menu");
}

// The view is built once and then shown or hidden, so being open means being visible, not merely
// existing.
bool RanchUi::data_open() const {
    const MonsterStatus* view = data_view_.get();
    return view != nullptr && view->is_visible();
}

void RanchUi::close_data() {
    if (MonsterStatus* view = data_view_.get()) {
        // Hiding the view emits its `closed`, which stands for the player closing it; this close is ours,
        // and answering it would put up a main menu in the middle of whatever closes the view.
        closing_data_ = true;
        view->hide();
        closing_data_ = false;
    }
}

bool RanchUi::dialogue_up() const { return dlg_ != nullptr && dlg_->is_visible(); }

// The data view, the items menu and the exchange do not count here; they can be open while this
// returns false.
bool RanchUi::exclusive_view_up() const {
    return training_ || in_spotlight_ || cal_panel_.get() != nullptr || dialogue_up();
}

// This and the four closers below work alike. The node is hidden at once but freed later, because
// the call may come from a handler inside it. The reference is reset by hand, since until the node
// is freed it would still report the menu as open. Calling a closer with nothing open is harmless.
void RanchUi::close_main_menu() {
    if (engine::Control* menu = main_menu_.get()) {
        menu->hide();
        menu->queue_free();
    }
    main_menu_ = engine::Weak<engine::Control>();
}

void RanchUi::close_items() {
    if (engine::Control* menu = items_menu_.get()) {
        menu->hide();
        menu->queue_free();
    }
    items_menu_ = engine::Weak<engine::Control>();
}

void RanchUi::close_exchange() {
    if (engine::Control* menu = exchange_menu_.get()) {
        menu->hide();
        menu->queue_free();
    }
    exchange_menu_ = engine::Weak<engine::Control>();
}

void RanchUi::close_training_board() {
    if (TrainingBoard* board = training_board_.get()) {
        board->hide();
        board->queue_free();
    }
    training_board_ = engine::Weak<TrainingBoard>();
}

void RanchUi::close_today_board() {
    if (TodayBoard* board = cal_panel_.get()) {
        board->hide();
        board->queue_free();
    }
    // exclusive_view_up() tests this reference, so without the reset it would still return true
    // for the rest of the frame.
    cal_panel_ = engine::Weak<TodayBoard>();
}

std::vector<engine::Button*> RanchUi::column_buttons() const {
    std::vector<engine::Button*> out;
    if (menu_box_ == nullptr) return out;
    for (engine::Node* row : menu_box_->children()) {
        // After clear_menu() the old rows remain children until the end of the frame. Without this
        // test the list would mix them with the new menu's rows.
        if (row->is_queued_for_deletion()) continue;
        row->walk([&out](engine::Node& n) {
            if (auto* b = dynamic_cast<engine::Button*>(&n)) out.push_back(b);
        });
    }
    return out;
}

std::vector<std::string> RanchUi::column_texts() const {
    std::vector<std::string> out;
    if (menu_box_ == nullptr) return out;
    for (engine::Node* row : menu_box_->children()) {
        if (row->is_queued_for_deletion()) continue;
        row->walk([&out](engine::Node& n) {
            if (auto* b = dynamic_cast<engine::Button*>(&n)) out.push_back(b->text());
            if (auto* l = dynamic_cast<engine::Label*>(&n)) out.push_back(l->text());
        });
    }
    return out;
}

// ---- keyboard in the command column ----

void RanchUi::unhandled_input(engine::InputEvent& event) {
    // The column's buttons take no focus, so the column keeps a keyboard highlight of its own.
    if (!is_visible() || menu_box_ == nullptr || !menu_box_->is_visible_in_tree()) return;
    // Repeats of a held key pass this test, so holding an arrow keeps moving the highlight. The
    // accept branch below rejects them, so holding that key does not press again in the next menu.
    if (event.type != engine::InputEventType::KEY || !event.pressed) return;
    std::vector<engine::Button*> enabled;
    for (engine::Button* b : column_buttons())
        if (!b->is_disabled() && b->is_visible_in_tree()) enabled.push_back(b);
    if (enabled.empty()) return;
    const int count = static_cast<int>(enabled.size());
    // Stays -1 when nothing is highlighted, or when the highlighted button has since been disabled
    // or hidden. Accept then does nothing, and the event is left unhandled.
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (enabled[static_cast<size_t>(i)] == column_highlight_.get()) at = i;
    if (event.key == engine::Key::UP || event.key == engine::Key::DOWN) {
        const int step = event.key == engine::Key::UP ? -1 : 1;
        // Wraps at both ends. With 4 buttons and no highlight, DOWN starts at 0 and UP at 3; from
        // 3, DOWN gives (3 + 1 + 4) % 4 = 0, and from 0, UP gives (0 - 1 + 4) % 4 = 3. Adding
        // `count` keeps the left side from going negative, which % would carry into the index.
        at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        highlight_column(enabled[static_cast<size_t>(at)]);
        event.set_handled();
    } else if (!event.echo && event.is_action_pressed("accept") && at >= 0) {
        event.set_handled();
        engine::Button* chosen = enabled[static_cast<size_t>(at)];
        // The highlight is cleared before the press, and the press comes last, because its handler
        // may clear the column and build another one. Nothing here touches the button afterwards.
        highlight_column(nullptr);
        chosen->press();
    }
}

void RanchUi::highlight_column(engine::Button* button) {
    if (!plain_button_) plain_button_ = menu_button("");
    // The plain face belongs to the unshown button, which lives as long as the overlay.
    const std::shared_ptr<const engine::StyleBox> plain(&plain_button_->style(engine::ButtonState::NORMAL),
                                                        [](const engine::StyleBox*) {});
    // The old button is restored before the new one is painted, so passing the same button twice
    // leaves it highlighted. Null only removes the highlight.
    if (engine::Button* old = column_highlight_.get()) old->set_style(engine::ButtonState::NORMAL, plain);
    column_highlight_ = engine::Weak<engine::Button>(button);
    if (button != nullptr) button->set_style(engine::ButtonState::NORMAL, PanelSkin::highlight());
}

void RanchUi::profile_line(const std::string& text) const { engine::log_line(engine::LogLevel::INFO, text); }

// ---- start-up ----

engine::Task RanchUi::start_up() {
    // Any non-empty value switches profiling on, even "0".
    const bool profile = !engine::env().get("VOSTREL_PROFILE").value_or("").empty();
    const int64_t t0 = now_ms();
    if (profile && services_.scenes != nullptr) {
        SceneChanger* scenes = services_.scenes;
        call_deferred([scenes] { scenes->mark("ui deferred"); });
    }
    // The builders come before any menu or ritual, because clear_menu(), show_result() and say()
    // use the members set here without null tests.
    build_menu();
    build_bottom_bars();
    build_stats_panel();
    build_result_banner();
    const int64_t t_panels = now_ms();
    if (profile) profile_line(engine::strf("[ranch_ui] panels %d ms", t_panels - t0));
    build_dialogue();
    const int64_t t_dialogue = now_ms();
    if (profile) profile_line(engine::strf("[ranch_ui] dialogue %d ms", t_dialogue - t_panels));
    connect_net();
    refresh();
    if (profile) {
        const int64_t swap = services_.scenes != nullptr ? services_.scenes->swap_ms() : 0;
        // swap_ms() is 0 before the first scene change; the test reports 0 then, instead of the
        // whole time since start-up.
        const int64_t since_swap = swap > 0 ? now_ms() - swap : 0;
        profile_line(engine::strf("[ranch_ui] refresh %d ms  (ready at +%d ms after swap)", now_ms() - t_dialogue,
                                  since_swap));
    }

    // Without a species there is no monster for the rituals, so the picker takes the place of the
    // main menu and start-up ends. A retired one gets the main menu but no rituals or hooks.
    if (gs().species.empty()) {
        show_species_picker();
        co_return;
    }
    show_main_menu();
    if (gs().retired) co_return;
    clear_pending_switches();

    bool stop = false;
    {
        // The inner braces bound the guard: its destructor lowers the sequence counter at the
        // closing brace, before dev_hooks() is reached. It also does so if the coroutine is
        // destroyed during one of the waits while the overlay still exists.
        SequenceGuard guard(*this);
        // A farewell outranks a rest, and either one shuts out the ceremonies, mail and feeding of
        // the last branch.
        if (gs().pending_farewell) {
            co_await engine::wait(1.2);
            gs().resting_since = 0;  // an unfinished rest is dropped
            farewell_scene();
            stop = true;
        } else if (gs().is_resting()) {
            co_await engine::wait(0.6);
            // Set before the menu is cleared, so that exclusive_view_up() is already true when the
            // column empties and the resumed rest begins.
            training_ = true;
            clear_menu();
            co_await engine::until(rest_live(true));
            stop = true;
        } else {
            // One pause of 1.2 s serves both ceremonies. Each flag is read again just before its
            // own scene, and the scenes are awaited, so promotion follows stage, then mail, then
            // feeding. With everything pending the pauses alone add up to 1.2 + 1.0 + 1.2 = 3.4 s.
            if (!gs().pending_stage.empty() || !gs().pending_promotion.empty()) {
                co_await engine::wait(1.2);
                if (!gs().pending_stage.empty()) co_await engine::until(stage_ceremony());
                if (!gs().pending_promotion.empty()) co_await engine::until(promotion_ceremony());
            }
            if (gs().pending_mail) {
                co_await engine::wait(1.0);
                co_await engine::until(mail_scene());
            }
            if (gs().pending_feed) {
                co_await engine::wait(1.2);
                // Not awaited: the sequence goes on to dev_hooks() as soon as this call returns.
                feed_scene();
            }
        }
    }
    if (stop) {
        // No hook and no hand-over after a farewell or a resumed rest; a one-shot hand-over is spent here.
        gs().ranch_open_exchange = false;
        co_return;
    }
    auto stopped = std::make_shared<bool>(false);
    co_await engine::until(dev_hooks(stopped));
}

void RanchUi::clear_pending_switches() {
    const engine::Env& e = engine::env();
    // Each variable counts as set when it is non-empty, whatever its value. The first two drop
    // only the feeding visit; the third drops mail, promotion and stage as well. A farewell or a
    // rest is not affected. The flags are cleared in the game state itself, so the dropped rituals
    // do not come back on the next ranch entry unless they are set anew.
    const bool train = !e.get("VOSTREL_TRAIN").value_or("").empty();
    const bool spot = !e.get("VOSTREL_SPOT").value_or("").empty();
    const bool no_rituals = !e.get("VOSTREL_NO_RITUALS").value_or("").empty();
    // The spotlight hook comes after the arrival feeding visit would have started: clear it here.
    if (train || spot || no_rituals) gs().pending_feed = false;
    if (no_rituals) {
        gs().pending_mail = false;
        gs().pending_promotion.clear();
        gs().pending_stage.clear();
    }
}

}  // namespace vostrel
