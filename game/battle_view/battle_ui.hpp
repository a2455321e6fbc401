// BattleUi: the battle HUD, the layer "UI" of the battle scene. It owns no rules: every frame it polls the
// battle (BattleLink) and shows the local seat's fight, and its controls call the battle's few input
// operations. Everything is built in code by setup(); before that, and on a referee, it is inert.
//
// Index of sections (one source file each):
//   ---- frame, layout, margins, HP bars and polling ----   battle_ui.cpp
//   ---- move console ----                                 battle_ui_console.cpp
//   ---- status line, messages, big calls, banner ----     battle_ui_calls.cpp
//   ---- tale of the tape, life compare, results ----      battle_ui_tape.cpp
//   ---- announcer booth ----                              battle_ui_announcer.cpp
//   ---- cup overlays ----                                 battle_ui_cup.cpp
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "game/battle/hud_port.hpp"
#include "game/battle_view/guts_ticks.hpp"
#include "game/battle_view/hud_style.hpp"

namespace engine {
class Button;
class Control;
class Label;
class ProgressBar;
class Texture;
}  // namespace engine

namespace vostrel {

class BattleConsoleSkin;
class HpLossSlice;
class MoveIcon;
class UiHex;
class UiRangeGauge;

// A move card of the console: a tile-skinned panel that hands hovers and left presses on.
class MoveCard : public engine::Panel {
public:
    explicit MoveCard(std::string name = "MoveCard") : engine::Panel(std::move(name)) {}
    std::function<void()> on_press;
    void gui_input(engine::InputEvent& event) override;
};

// A full-screen layer that catches every press (wheel steps and touches included) and hands it on.
class TapLayer : public engine::Control {
public:
    explicit TapLayer(std::string name) : engine::Control(std::move(name)) {}
    std::function<void()> on_press;
    void gui_input(engine::InputEvent& event) override;
};

class BattleUi : public engine::CanvasLayer, public BattleHudPort {
public:
    // ---- constants ----
    static constexpr float CONSOLE_H = 162.0f;
    static constexpr float CARD_W = 66.0f;
    static constexpr float CARD_H = 74.0f;
    static constexpr double HP_DRAIN_TIME = 0.32;
    static constexpr double ANNOUNCER_WINDOW = 7.0;
    static constexpr double AUTOPLAY_DELAY = 1.4;
    // After the battle's controller in each frame, so a frame polls the state it just wrote.
    static constexpr int PROCESS_PRIORITY = 100;

    BattleUi();
    ~BattleUi() override;

    // ---- the port ----
    void setup(BattleLink& battle, Fighter* local, Fighter* remote, const GameState* career) override;
    FrameMargins frame_margins() const override;
    void set_hud_visible(bool show) override;
    void celebrate() override;
    void countdown_tick(int seconds) override;
    void announce(const std::string& text, engine::Color color, double hold_seconds) override;
    void announce_ko() override;
    void show_event_banner(const std::string& venue, const std::string& title, const std::string& subtitle,
                           double hold_seconds) override;
    void hide_event_banner() override;
    void deny_flash() override;
    void show_vs(Fighter* first, Fighter* second, const std::string& title = "",
                 const std::string& subtitle = "") override;
    void hide_vs() override;
    engine::Task show_life_compare(std::string local_name, double local_fraction, std::string remote_name,
                                   double remote_fraction) override;
    engine::Task show_result_plate(std::string title, std::vector<std::string> lines, double hold_seconds) override;
    void announcer_call(const std::string& text, double hold_seconds = 3.2, bool force = false) override;
    void show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done) override;
    void show_cup_result(int wins, int losses, int place, const std::string& cup_name) override;
    bool has_cup_overlay() const override;
    void add_damage_readout(Fighter& target, int amount, int guts_lost, bool critical) override;

    // ---- rules the HUD's looks follow ----
    // min(clamp(sqrt(max(1, H / 720)), 1, 1.32), max(1, W / 1040)).
    static double hud_scale(engine::Vector2 viewport);
    static engine::Color hp_color(double fraction);
    // "%d / %d": the HP rounded up, the maximum cut to a whole number.
    static std::string hp_figure(double hp, double max_hp);
    static std::string range_caption(int distance);
    // The tape's header for an event title and subtitle.
    static std::string vs_header(const std::string& title, const std::string& subtitle);
    // LIF, POW, DEF, SKI, GUT of a fighter, each clamped to 0.06..1.
    static std::vector<double> vs_stat_values(const Fighter& fighter);
    // "1ST PLACE" .. "4TH PLACE", the place clamped to 1..4.
    static std::string place_text(int place);

    // ---- what tests look at ----
    bool is_set_up() const { return root_ != nullptr; }
    engine::Control* root() const { return root_; }
    double scale() const { return scale_; }
    engine::Control* top_bar() const { return top_; }
    engine::Control* console() const { return console_; }
    engine::Control* bottom_mist() const { return bottom_mist_; }
    engine::Label* clock_label() const { return clock_label_; }
    UiHex* clock_plate() const { return clock_; }
    engine::Label* status_label() const { return status_; }
    engine::Label* range_caption_label() const { return range_caption_; }
    engine::Label* message_label() const { return message_; }
    engine::Label* announce_label() const { return announce_label_; }
    engine::Label* result_label() const { return result_label_; }
    UiRangeGauge* gauge() const { return gauge_; }
    engine::Button* walk_button(int direction) const;
    engine::Button* push_button() const { return push_button_; }
    engine::Control* tap_layer() const { return tap_home_.get(); }
    engine::Control* event_banner() const { return banner_.get(); }
    engine::Control* vs_card() const { return vs_card_.get(); }
    engine::Control* booth() const { return booth_.get(); }
    engine::Control* cup_overlay_layer() const;
    // How many texts, colours, skins and flags the polling and the handlers wrote.
    int writes() const { return writes_; }
    double last_call() const { return last_call_; }

    struct HpView {
        engine::ProgressBar* bar = nullptr;
        engine::Label* name = nullptr;
        engine::Label* figure = nullptr;
        HpLossSlice* slice = nullptr;
        engine::TweenHandle anim;
        engine::Color color{0, 0, 0, 0};
    };
    const HpView& hp_view(bool local) const { return local ? hp_local_ : hp_remote_; }

    struct CardView {
        engine::Control* slot = nullptr;
        MoveCard* card = nullptr;
        MoveIcon* glyph = nullptr;
        engine::Label* range_tag = nullptr;
        engine::Label* cost_tag = nullptr;
        engine::Dictionary move;
        int index = 0;
        bool was_eligible = false;
        bool lifted = false;
        int signature = -1;
        std::string state = "disabled";
        engine::TweenHandle lift_tween;
        engine::TweenHandle pulse_tween;
        int pulses = 0;
    };
    struct GutsTrack {
        double target = 0.0;
        double start = 0.0;
        double elapsed = 0.22;
        bool made = false;
    };
    struct SideView {
        engine::Weak<Fighter> fighter;
        bool local = true;
        engine::PanelContainer* plate = nullptr;
        engine::Label* name = nullptr;
        engine::Control* cost_group = nullptr;
        engine::Label* cost = nullptr;
        engine::Label* hit = nullptr;
        engine::Label* guts_number = nullptr;
        engine::ProgressBar* guts_bar = nullptr;
        GutsTicks* ticks = nullptr;
        engine::Control* card_row = nullptr;
        std::vector<CardView> cards;
        std::string plaque_state;
        bool executing_look = false;
        bool high_guts = false;
        bool high_guts_known = false;
        GutsTrack track;
    };
    const SideView& side(bool local) const { return local ? local_side_ : remote_side_; }
    int enemy_selected() const { return enemy_selected_; }
    bool commands_visible() const { return commands_visible_; }

    // A remembered pointer filter and focus mode of a command control while the commands are hidden.
    struct SavedInput {
        engine::Weak<engine::Control> control;
        engine::MouseFilter battle_mouse_filter = engine::MouseFilter::STOP;
        engine::FocusMode battle_focus_mode = engine::FocusMode::NONE;
    };
    const std::vector<SavedInput>& saved_inputs() const { return saved_inputs_; }

protected:
    void process(double delta) override;

private:
    // ---- frame ----
    void build();
    void build_top();
    std::unique_ptr<engine::Control> hp_block(const std::string& name, bool mirrored, HpView& view);
    void layout_for_viewport();
    engine::Vector2 view_size() const;
    // at_once: the present state at set-up, without a drain.
    void set_hp(double current, double max_hp, HpView& view, bool at_once = false);
    void poll(double delta);
    bool touch_ui() const;
    void connect_signals();
    // Writes that count: each compares first.
    void write_text(engine::Label* label, const std::string& text);
    void write_color(engine::Label* label, engine::Color color);
    void write_disabled(engine::Button* button, bool disabled);

    // ---- console ----
    void build_console();
    std::unique_ptr<engine::Control> build_side(SideView& side, Fighter* fighter, bool mirrored);
    std::unique_ptr<engine::Control> build_centre();
    std::unique_ptr<engine::Button> range_button(const std::string& text, int direction);
    std::unique_ptr<engine::Button> make_push_button();
    void add_card(SideView& side, const engine::Dictionary& move, int index);
    void refresh(SideView& side);
    void update_technique(SideView& side, int index);
    void exec_style(SideView& side, bool on);
    void set_plate_state(SideView& side, const std::string& state, engine::Color color);
    void on_distance_changed(int distance);
    void on_selection_changed(int index);
    void on_enemy_move(int index);
    void sync_enemy_preview_to_range(int band);
    void set_guts(double current, double max_guts, SideView& side);
    void step_guts(double delta);
    void refresh_ticks(SideView& side);
    void set_commands_visible(bool show);
    bool pointer_allowed() const;

    // ---- words ----
    void refresh_status();
    void show_message(const std::string& text);
    void start_call(const std::string& text, engine::Color color, int size, engine::Color outline, double from_scale,
                    double in_time, double hold, double fade, bool real_time);

    // ---- tape and results ----
    void show_result(const std::string& text);
    std::unique_ptr<engine::Control> full_layer(const std::string& name, engine::MouseFilter filter);
    void fade_out_and_free(engine::Control* layer, double seconds);
    void remove_now(engine::Control* layer);

    // ---- announcer ----
    std::unique_ptr<engine::Control> announcer_portrait();
    // Top of the announcer card above the bottom edge while the console shows.
    float booth_top() const;

    // ---- cups ----
    engine::VBoxContainer* cup_overlay(double dim, bool align_right, float min_width);
    void cup_continue(engine::VBoxContainer& column, const std::string& overlay_name,
                      const std::string& text = "Continue");
    void close_cup_overlay(engine::Weak<engine::Control> overlay);
    void add_cup_portrait_name(engine::HBoxContainer& row, const engine::Dictionary& entrant, bool player);

    // ---- state ----
    BattleLink* battle_ = nullptr;
    engine::Weak<engine::Node> battle_node_;
    engine::Weak<Fighter> player_, enemy_;
    const GameState* career_ = nullptr;
    bool touch_ = false;
    double scale_ = 1.0;
    PortraitCache portraits_;

    engine::Control* root_ = nullptr;
    engine::Control* bottom_mist_ = nullptr;
    engine::Control* top_ = nullptr;
    engine::HBoxContainer* console_ = nullptr;
    UiHex* clock_ = nullptr;
    engine::Label* clock_label_ = nullptr;
    engine::Label* message_ = nullptr;
    engine::Label* result_label_ = nullptr;
    engine::Label* announce_label_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::Label* range_caption_ = nullptr;
    UiRangeGauge* gauge_ = nullptr;
    engine::Button* back_button_ = nullptr;
    engine::Button* close_button_ = nullptr;
    engine::Button* push_button_ = nullptr;
    std::vector<engine::Control*> command_rows_;
    HpView hp_local_, hp_remote_;
    SideView local_side_, remote_side_;
    int enemy_selected_ = 0;

    std::string clock_text_ = "60";
    bool clock_warned_ = false;
    bool time_up_called_ = false;
    bool commands_visible_ = true;
    bool commands_known_ = false;
    std::vector<SavedInput> saved_inputs_;
    std::string status_text_;
    bool status_ready_ = false;
    bool status_known_ = false;
    int writes_ = 0;

    engine::TweenHandle message_fade_, clock_pop_, call_tween_, deny_tween_;
    engine::Weak<engine::Control> banner_;
    engine::Weak<engine::Control> vs_card_;
    engine::Weak<engine::Control> tap_home_;
    engine::Weak<engine::Control> booth_;
    engine::TweenHandle booth_tween_;
    std::shared_ptr<const engine::Texture> announcer_face_;
    bool announcer_face_looked_ = false;
    double last_call_ = -100.0;
    bool tap_made_ = false;
    engine::Weak<engine::Control> cup_layer_;
    int cup_overlay_serial_ = 0;
};

}  // namespace vostrel
