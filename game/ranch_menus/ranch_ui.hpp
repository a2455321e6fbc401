// RanchUi: the ranch overlay "UI", drawn over the 3D view. It owns the ranch day: start-up and the
// arrival rituals, the main menu and the panels it hands off to, the drill choice with its timing spark,
// the result board and discipline, rest, feeding, the ceremonies, the Back Pasture and the species
// picker, the today board and the online panels, and the developer hooks. Every career change is a call
// into GameState; every piece of 3D presentation is a request to the ranch world (RanchWorld, the
// parent) or its actor (RanchActor), skipped when they lack it. Every sequence is a task owned by the
// overlay, so a scene change ends it at its next wait.
//
// Index (each section lives in the file named beside it):
//   ---- frame ----            ranch_ui.cpp           furniture, styles, refresh, banner, camera, clear_menu
//   ---- start-up ----         ranch_ui.cpp           the seven steps and the arrival rituals
//   ---- main menu ----        ranch_ui_main_menu.cpp the entries, data view, items, exchange, upgrades
//   ---- drill ----            ranch_ui_drill.cpp     drill choice, timing spark, result board, discipline
//   ---- care ----             ranch_ui_care.cpp      rest, feeding, ceremonies, farewell
//   ---- pasture ----          ranch_ui_pasture.cpp   retirement, the Back Pasture, the species picker
//   ---- doors ----            ranch_ui_doors.cpp     today board, trips, online panels
//   ---- developer hooks ----  ranch_ui_dev_hooks.cpp switches, hooks, the panels walkthrough
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "game/career/training.hpp"
#include "game/ranch/ranch_menus_port.hpp"
#include "game/ranch_menus/ranch_menu_services.hpp"

namespace engine {
class Button;
class Control;
class HBoxContainer;
class Label;
class PanelContainer;
class StyleBoxFlat;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class DialogueBox;
class DishPreview;
class MonsterStatus;
class RanchActor;
class RanchWorld;
class RanchWorldAdapter;
class SparkBar;
class TodayBoard;
class TrainingBoard;

struct StatLabel {
    std::string_view key;
    std::string_view label;
};

// The six stat keys and their short labels, in the order the menus walk them.
inline constexpr std::array<StatLabel, 6> STAT_LABELS = {{{"life", "LIFE"},
                                                         {"power", "POW"},
                                                         {"skill", "SKILL"},
                                                         {"speed", "SPEED"},
                                                         {"defense", "DEF"},
                                                         {"smart", "SMART"}}};

std::string stat_label(std::string_view key);

class RanchUi : public engine::CanvasLayer, public engine::UnhandledInputHandler, public RanchMenus {
public:
    explicit RanchUi(RanchMenuServices services);
    ~RanchUi() override;

    // The live main menu, or none; the ranch camera frames its home view beside it.
    engine::Control* main_menu() const override { return main_menu_.get(); }
    // For the developer tools.
    void toggle_stats();
    void close_data();

    // ---- read by tests and tools ----
    bool is_locked() const { return training_; }
    bool in_spotlight() const { return in_spotlight_; }
    bool is_sequence_running() const { return sequences_ > 0; }
    engine::VBoxContainer* menu_box() const { return menu_box_; }
    DialogueBox* dialogue() const { return dlg_; }
    engine::Label* result_label() const { return result_label_; }
    engine::Control* result_panel() const { return result_panel_; }
    engine::Control* bars_row() const { return bars_row_; }
    MonsterStatus* data_view() const { return data_view_.get(); }
    engine::Control* items_menu() const { return items_menu_.get(); }
    engine::Control* exchange_menu() const { return exchange_menu_.get(); }
    TrainingBoard* training_board() const { return training_board_.get(); }
    TodayBoard* today_board() const { return cal_panel_.get(); }
    SparkBar* spark_bar() const { return spark_bar_.get(); }
    DishPreview* dish_preview() const { return feed_plate_.get(); }
    const std::string& discipline_mode() const { return discipline_mode_; }
    const std::string& active_train_key() const { return active_train_key_; }
    // The task of start-up and the rituals.
    const engine::Task& startup_task() const { return startup_; }
    // The buttons of the command column, in order.
    std::vector<engine::Button*> column_buttons() const;
    // The texts of the command column's labels and buttons, in order.
    std::vector<std::string> column_texts() const;

    // ---- operations the tests and the hooks drive ----
    void show_main_menu();
    void show_items();
    void show_exchange();
    void show_upgrade_menu();
    engine::Task show_train_menu();
    void browse_drill(const std::string& key);
    void on_train_pick(const std::string& key);
    void leave_spotlight();
    void on_train(const std::string& stat_name);
    void show_result_board(const engine::Dictionary& result);
    void show_discipline_menu(const std::string& mode = "slacked");
    void on_discipline(const std::string& choice);
    void on_rest();
    void feed_scene();
    void feed_hover(const std::string& food);
    void on_feed(const std::string& food);
    void show_retire_menu();
    void show_companions();
    void show_species_picker();
    void on_pick_species(const std::string& id);
    void show_battle_menu();
    void today_chosen(const std::string& action, const engine::Dictionary& card);
    void go_to_town(const std::string& enter = "");
    void on_host_battle();
    void show_join_menu();
    void on_find_match();
    void on_join_battle(const std::string& ip);
    engine::Task after_week(bool quiet = false);
    static std::vector<std::string> rollo_promo_line(const std::string& new_rank);
    // The web branch taken as a value, so that a desktop test covers both.
    std::optional<std::string> find_match_address(bool web, const std::string& page_host) const;

    // The command column's keys: Up and Down move its highlight over the enabled buttons, accept presses
    // the highlighted one.
    void unhandled_input(engine::InputEvent& event) override;
    engine::Button* column_highlight() const { return column_highlight_.get(); }

protected:
    void ready() override;

private:
    // Holds the sequence guard for as long as it lives.
    class SequenceGuard {
    public:
        explicit SequenceGuard(RanchUi& ui) : ui_(ui.object_id()), count_(&ui.sequences_) { ++*count_; }
        ~SequenceGuard();
        SequenceGuard(const SequenceGuard&) = delete;
        SequenceGuard& operator=(const SequenceGuard&) = delete;

    private:
        engine::ObjectId ui_;
        int* count_;
    };

    // ---- frame ----
    GameState& gs() const { return *services_.state; }
    RanchWorld& world();
    RanchActor* actor();
    void build_menu();
    void build_bottom_bars();
    engine::Label* bar(engine::HBoxContainer& row, const std::string& title, float width);
    void build_stats_panel();
    void build_result_banner();
    void build_dialogue();
    void connect_net();
    std::shared_ptr<engine::StyleBoxFlat> plate_style() const;
    std::shared_ptr<engine::StyleBoxFlat> bar_style() const;
    std::shared_ptr<engine::StyleBoxFlat> chip_style() const;
    std::unique_ptr<engine::Button> menu_button(const std::string& text) const;
    std::unique_ptr<engine::Label> label(const std::string& text, int size, engine::Color colour) const;
    engine::Button* add_button(const std::string& text, std::function<void()> on_press);
    engine::Label* add_label(const std::string& text, int size, engine::Color colour);
    void highlight_column(engine::Button* button);
    void refresh();
    void show_result(const std::string& text);
    void camera(const std::string& mode);
    void clear_menu();
    void free_column_children();
    bool data_open() const;
    bool exclusive_view_up() const;
    bool dialogue_up() const;
    void close_main_menu();
    void close_items();
    void close_exchange();
    void close_training_board();
    void close_today_board();
    void on_dialogue_opened();
    void on_dialogue_finished();
    // True when an activity may not start: the lock, or a sequence running.
    bool entry_refused() const { return training_ || sequences_ > 0; }
    void say(const std::vector<std::string>& lines, const std::string& who = "sable");

    // ---- start-up ----
    engine::Task start_up();
    void clear_pending_switches();

    // ---- main menu ----
    void on_data_closed();
    void on_items_closed();
    void on_exchange_closed();
    void on_exchange_purchased();
    void on_upgrade_barn();
    void on_upgrade_house();
    void visit_last_entry();

    // ---- drill ----
    void build_drill_board();
    void on_train_style_changed(bool is_hard);
    engine::Task confirm_drill(std::string key);
    void furniture(bool show_it);
    std::string starred_stat() const;
    engine::Task run_timing_spark(bool hard, std::shared_ptr<double> multiplier);
    engine::Task train_run(std::string stat_name);
    engine::Task discipline_run(std::string choice);
    engine::Task finish_training(engine::Dictionary result);
    void week_card();
    engine::Task maybe_event();
    engine::Task mail_scene();

    // ---- care ----
    engine::Task rest_run();
    engine::Task rest_live(bool resumed);
    engine::Task title_card(std::string title, engine::Color colour);
    engine::Task promotion_ceremony();
    engine::Task stage_ceremony();
    engine::Task farewell_scene();
    void maybe_feed();
    engine::Task feed_run();
    void show_feed_menu();
    void close_feed_plate();
    engine::Task do_feed(std::string food);

    // ---- pasture ----
    void confirm_retire();
    void bring_back_pasture();
    void cancel_retirement_choice();
    void on_retire();
    engine::Task auto_pick(std::string id);

    // ---- doors ----
    engine::Task battle_menu_run();
    void build_today_board();
    void on_battle();
    void on_cancel_host();
    void waiting_panel(const std::string& text);
    void on_queued();
    void on_net_failed();
    // Leaves for `path` when it can be reached; false (and nothing done) otherwise.
    bool leave_for(const std::string& path);

    // ---- developer hooks ----
    // Sets `stopped` when a hook ended start-up.
    engine::Task dev_hooks(std::shared_ptr<bool> stopped);
    engine::Task spot_hook(std::string value);
    engine::Task feed_hook(std::string hover);
    engine::Task panels_walkthrough(std::vector<std::string> steps, std::string shot);
    void profile_line(const std::string& text) const;

    RanchMenuServices services_;
    std::unique_ptr<RanchWorldAdapter> adapter_;
    RanchWorld* world_ = nullptr;
    std::unique_ptr<RanchWorld> bare_world_;

    // ---- state, one set per scene ----
    bool training_ = false;
    int sequences_ = 0;
    engine::Weak<engine::Control> main_menu_;
    bool in_spotlight_ = false;
    engine::Control* bars_row_ = nullptr;
    DialogueBox* dlg_ = nullptr;
    std::string cam_before_dlg_;
    engine::Label* money_value_ = nullptr;
    engine::Label* fatigue_value_ = nullptr;
    engine::Label* loyalty_value_ = nullptr;
    engine::VBoxContainer* menu_box_ = nullptr;
    engine::Label* result_label_ = nullptr;
    engine::PanelContainer* result_panel_ = nullptr;
    engine::TweenHandle result_tween_;
    engine::TweenHandle bars_tween_;
    engine::Weak<engine::Control> items_menu_;
    engine::Weak<engine::Control> exchange_menu_;
    engine::Weak<SparkBar> spark_bar_;
    bool spark_done_ = false;
    double spark_mult_ = 1.0;
    std::string discipline_mode_ = "slacked";
    engine::Weak<MonsterStatus> data_view_;
    bool closing_data_ = false;  // the overlay itself is hiding the data view
    engine::Weak<TrainingBoard> training_board_;
    std::string active_train_key_ = "power";
    engine::Weak<DishPreview> feed_plate_;
    engine::Weak<TodayBoard> cal_panel_;
    // Which online panel is up: "", "host", "join" or "waiting".
    std::string net_panel_;
    // A nap is being awaited in this scene.
    bool nap_live_ = false;
    bool picked_ = false;
    std::string exchange_monster_;  // species and id when the exchange opened
    engine::Weak<engine::Button> column_highlight_;
    // A column button kept unshown for the face a highlighted button goes back to.
    std::unique_ptr<engine::Button> plain_button_;
    engine::Task startup_;
};

}  // namespace vostrel
