// Battle: the controller of one real-time one-on-one fight and the root of the battle scene. It picks
// the venue, makes the two fighters, runs the clock and the per-frame rules, rolls and stages every
// exchange, drives the computer opponent, runs the ceremonies, books the result and leaves.
//
// The same node plays four roles: single-player (pvp false, authority, seat 0), online host seat (pvp,
// authority, seat 0), online client seat (pvp, no authority, seat 0 or 1) and referee (pvp, authority,
// seat -1: no HUD, no camera work, nothing shown or booked). Only the authority runs the clock, the
// footwork and the dice.
//
// Index of sections (one source file each):
//   ---- set-up and frame loop ----       battle.cpp
//   ---- distance ----                    battle_distance.cpp
//   ---- combat ----                      battle_combat.cpp
//   ---- exchange staging ----            battle_exchange.cpp
//   ---- input ----                       battle_input.cpp
//   ---- computer opponent ----           battle_ai.cpp
//   ---- ceremony, finish and cups ----   battle_ceremony.cpp
//   ---- effects ----                     battle_effects.cpp
//   ---- online play ----                 battle_online.cpp (the replay queue: battle_replay.cpp)
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/remote_methods.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/battle/battle_choreography.hpp"
#include "game/battle/battle_footwork.hpp"
#include "game/battle/battle_link.hpp"
#include "game/battle/battle_rules.hpp"
#include "game/fighters/battle_host.hpp"
#include "game/fighters/monster.hpp"

namespace engine {
class Camera3D;
class Label3D;
class MeshInstance3D;
class StandardMaterial;
}  // namespace engine

namespace vostrel {

class BattleCameraPort;
class BattleHudPort;
class BattleReplay;
class GameState;
class Transition;
class Venue;

// What the battle reaches of the career and the shell; the scene builder hands in the process's own.
struct BattleServices {
    GameState& state;
    // The scene changes; nullptr leaves nothing (tests that only watch the battle).
    Transition* transition = nullptr;
};

struct BattleOptions {
    // A fixed seed for the battle's dice instead of secure bytes.
    std::optional<uint64_t> seed;
    // A source to draw the battle's dice from instead of the battle's own generator (tests).
    engine::RandomSource* dice = nullptr;
    // Built for an online match: the venue is the stone coliseum even before configure is called.
    bool online = false;
};

class Battle : public engine::Node3D,
               public BattleHost,
               public BattleLink,
               public engine::RawInputHandler,
               public engine::UnhandledInputHandler,
               public engine::RemoteReceiver {
public:
    // ---- constants ----
    static constexpr double MATCH_TIME = 60.0;
    static constexpr double CLOCK_RATE = 1.0;
    static constexpr int MIN_DISTANCE = 1;
    static constexpr int MAX_DISTANCE = 4;
    static constexpr double SYNC_INTERVAL = 0.125;
    static constexpr double PUSH_COST = 6.0;
    static constexpr double PUSH_COOLDOWN = 2.2;
    static constexpr double PUSH_DISTANCE = 2.55;
    static constexpr double DRIFT_IDLE_MIN = 0.48;
    static constexpr double DRIFT_IDLE_MAX = 0.96;
    static constexpr double DRIFT_PACE = 1.65;
    static constexpr double SLIDE_PACE = 3.1;
    static constexpr double NUMBER_DELAY = vostrel::NUMBER_DELAY;
    static constexpr double INF = std::numeric_limits<double>::infinity();

    Battle(BattleServices services, BattleOptions options = {});
    ~Battle() override;

    // ---- signals: distance_changed, message, battle_ended, selection_changed, enemy_move_used (BattleLink) ----

    // ---- state (read from outside; the polled part through the BattleLink accessors below) ----
    int distance_ = 3;
    double gap_ = 0.0;
    double center = 0.0;
    bool locked_distance = false;
    int selected_ = 0;
    double time_left_ = MATCH_TIME;
    bool battle_started_ = false;
    bool is_over_ = false;
    bool time_up_pending_ = false;
    bool pending_impact_ = false;
    bool exchange_running = false;
    int64_t exchange_serial = 0;
    std::string exchange_phase_ = "neutral";
    engine::Weak<Fighter> active_attacker_;
    int active_move_index_ = -1;
    int active_hit_chance_ = 0;
    int enemy_intent_ = -1;
    int enemy_browse = -1;
    double enemy_think = 1.2;
    double player_think = 1.0;
    double drift_t = 1.1;
    int player_move_goal = -1;
    std::map<std::string, int> walk_sources;
    int walk_sent = 0;
    double walk_refresh = 0.0;
    std::array<double, 2> push_cd{0.0, 0.0};
    std::map<uint64_t, int> crit_streak;  // by the fighter's object id
    std::unique_ptr<Footwork> footwork;
    bool authority = true;
    int local_seat = 0;
    std::array<int64_t, 2> seat_peers{-1, -1};
    std::array<engine::Dictionary, 2> seat_infos;
    int64_t match_id = 0;
    bool net_started = false;
    int64_t motion_epoch = 0;
    double gap_target = -1.0;
    double center_target = 0.0;
    double sync_accum = 0.0;
    std::string arena_id = "stone";
    bool autoplay = false;
    bool trace = false;
    bool step_test = false;
    bool in_ceremony = false;
    bool ceremony_skip = false;
    bool went_home = false;
    double big_hit_cooldown = 0.0;
    // One line per resolution ("<attacker> <move> hit|crit|miss <damage>"): replays compare them.
    std::vector<std::string> resolve_log;

    // The battle's dice (BattleOptions may hand in another source).
    engine::RandomSource& dice() { return options_.dice != nullptr ? *options_.dice : rng_; }
    // The battle's own generator: tools seed it and replay its states.
    engine::Rng& rng() { return rng_; }
    GameState& state() { return services_.state; }

    // ---- set-up ----
    void configure(int64_t id, int seat, std::array<int64_t, 2> peers, std::array<engine::Dictionary, 2> infos);
    void begin_match();
    bool pvp() const override { return pvp_; }
    void spawn_fighters();

    // ---- distance ----
    RangeModel range_model() const;
    double range_gap(int band) const override;
    double min_gap() const;
    double max_gap() const;
    int band_for(double g) const;
    double range_progress() const override;
    void update_range();
    void follow_gap(double delta);
    void apply_distance(bool animate = false);
    void face_off();
    void stop_spacing(bool preserve_walk = false);
    void update_floor_ribbon();
    engine::Node3D* floor_ribbon() const { return ribbon_.get(); }
    engine::Color ribbon_color() const;

    // ---- combat ----
    bool try_move(Fighter* attacker, Fighter* defender, int index);
    int move_hit_chance(const Fighter* attacker, const MoveRecord& move) const;
    engine::Task resolve(Fighter* attacker, Fighter* defender, MoveRecord move, int index);
    void apply_outcome(Fighter* attacker, Fighter* defender, const MoveRecord& move, bool landed, bool crit,
                       double damage, bool evade_started = false);
    void on_iron_heart(Fighter* fighter);
    void hit_stop(double seconds);
    void ko_slowmo();

    // ---- exchange staging ----
    bool exchange_busy() const override;
    void begin_exchange(Fighter* attacker, int index);
    engine::Task play_exchange(Fighter* attacker, Fighter* defender, MoveRecord move, bool landed, bool crit,
                               double damage);
    bool exchange_current(int64_t serial, const Fighter* attacker) const;
    void end_exchange(int64_t serial);
    bool can_push(const Fighter* mover) const;
    void local_push() override;
    bool try_push(Fighter* pusher, Fighter* target);
    engine::Task play_push(Fighter* pusher, Fighter* target);
    engine::Task shove_gap(double amount, Fighter* defender);
    void adopt_performance_position(Fighter* mover);
    engine::Vector3 contact_point(Fighter* attacker, Fighter* defender, const MoveRecord& move);
    bool body_recovered(const Fighter* fighter) const;
    bool shove_running() const { return static_cast<bool>(shove_tween_); }

    // ---- input ----
    void select(int index) override;
    void sync_selection_to_range(int band);
    void local_attack() override;
    void click_move(int index) override;
    void hold_walk(const std::string& source, int dir, bool pressed) override;
    void refresh_local_walk();
    void clear_local_walk(bool clear_sources = true);
    bool can_walk(int dir) const override;
    // The walk keys, pointer releases and focus loss: seen before the HUD handles input.
    void raw_input(engine::InputEvent& event) override;
    // The move, fire, push and select keys, the ceremony skip and the accept action after the end.
    void unhandled_input(engine::InputEvent& event) override;

    // ---- computer opponent ----
    int choose_move(const Fighter* fighter) const;
    std::vector<int> range_moves(const Fighter* fighter) const;
    int ai_goal_range() const;
    void enemy_ai(double delta);
    void drift_step();
    void neutral_spacing(double target, double pace, bool probe);
    void update_held_spacing_response(bool allowed);
    void end_held_spacing_response();
    void player_auto(double delta);
    engine::Task time_up();

    // ---- ceremony, finish and cups ----
    engine::Task run_ceremony();
    engine::Task ceremony_wait(double seconds);
    engine::Task finish(std::string text, engine::Weak<Fighter> winner);
    void stage_champion_podium(Fighter* champ, const engine::Dictionary& card);
    void go_home() override;
    bool is_cup_round() const;
    std::string event_title() const { return event_title_; }
    std::string event_subtitle() const { return event_subtitle_; }
    int finish_calls() const { return finish_calls_; }
    int go_home_calls() const { return go_home_calls_; }
    int reloads() const { return return_reloads_; }
    // The scene go_home asked for ("" before).
    const std::string& left_for() const { return left_for_; }

    // ---- effects ----
    void popup(Fighter* on, const std::string& text, engine::Color color, double size = 1.0);
    engine::Label3D* make_popup(Fighter* on, engine::Color color, double size);
    engine::Task delayed_number(engine::Weak<Fighter> defender, double damage, bool crit, int guts_lost);
    void spark(engine::Vector3 at, double toward, double damage, bool crit, const std::string& kind = "punch");
    void streak(engine::Vector3 at, engine::Color color, double power);
    void shockwave(engine::Vector3 at, engine::Color color, double power);
    void column(engine::Vector3 at, engine::Color color, double power);

    // ---- collaborators ----
    BattleHudPort* hud() const;
    BattleCameraPort* camera() const;
    // The camera as a scene node, for the ceremony sweep and the winner's turn; nullptr without one.
    engine::Camera3D* camera_node() const;
    Venue* venue() const;

    // ---- BattleLink ----
    Fighter* player() const override { return player_.get(); }
    Fighter* enemy() const override { return enemy_.get(); }
    Fighter* local_mon() const { return local_mon_.get(); }
    Fighter* remote_mon() const { return remote_mon_.get(); }
    engine::Node* ui() const override;
    int distance() const override { return distance_; }
    double gap() const override { return gap_; }
    int selected() const override { return selected_; }
    double time_left() const override { return std::max(0.0, time_left_); }
    bool battle_started() const override { return battle_started_; }
    bool is_over() const override { return is_over_; }
    bool time_up_pending() const override { return time_up_pending_; }
    bool pending_impact() const override { return pending_impact_; }
    std::string_view exchange_phase() const override { return exchange_phase_; }
    Fighter* active_attacker() const override { return active_attacker_.get(); }
    int active_move_index() const override { return active_move_index_; }
    int active_hit_chance() const override { return active_hit_chance_; }
    int enemy_intent() const override { return enemy_intent_; }
    int move_hit_chance(const Fighter& attacker, const engine::Dictionary& move) const override {
        return move_hit_chance(&attacker, move);
    }
    bool can_push() const override { return can_push(local_mon()); }
    engine::Dictionary motion_profile(const Fighter& attacker, const engine::Dictionary& move) const override {
        return Choreography::profile(&attacker, move);
    }
    int cup_round_number() const override;

    // The other fighter of a seat.
    Fighter* other_of(const Fighter* fighter) const;
    bool has_seat() const { return local_seat >= 0; }

    // ---- online play ----
    // The battle's remote calls on "/root/Match_%d".
    const engine::RemoteMethods& remote_methods() const override { return remote_methods_; }
    void spawn_pvp_fighters();
    // Authority: each seat peer still connected gets the call. Client: peer 1 gets the intent.
    void send(std::string_view method, engine::Array args = {});
    void send_intent(std::string_view method, engine::Array args = {});
    void on_match_start() { begin_match(); }
    void on_opponent_left();
    // Client intake of the authority's events.
    void apply_net_pose(double g, double c, int64_t epoch);
    engine::Task replay_attack(bool from_player_node, int64_t index, bool landed, bool crit, double damage);
    BattleReplay* replay() const { return replay_.get(); }
    BattleReplay& replay_queue();
    // The centre's limit: where a fighter's home can stand at most.
    double center_limit() const;

protected:
    void enter_tree() override;
    void ready() override;
    void process(double delta) override;
    void exit_tree() override;

    // ---- online hooks: where the battle's own rules send to and hear from the other processes ----
    void online_configure_from_net();
    void online_send_pose();
    void online_send_attack(int seat, int index, bool landed, bool crit, double damage);
    void online_send_push(bool pusher_is_seat0);
    void online_send_finish(const std::string& text, bool winner_seat0, bool draw);
    void online_send_sync();
    void online_send_walk(int intent);
    void online_send_move(int index);
    // Each frame of the fight: the authority's sync pacer, a client's walk resend.
    void online_frame(double delta);
    void online_wait_for_start();
    void online_match_finished();
    void online_shutdown();

private:
    void read_developer_hooks();
    void apply_hp_override();
    void build_floor_ribbon();
    engine::Task capture_hook();
    engine::Task cupboard_hook();
    engine::Task foolery_release(engine::Weak<Fighter> fighter);
    engine::Task miss_popup(engine::Weak<Fighter> defender);
    engine::Task walk_performer(Fighter* attacker, double to_x, int64_t ticket, int64_t serial,
                                double pace_scale = 1.0, bool hop = false, bool attack_entry = false);
    engine::Task settle_performer(Fighter* attacker, Fighter* defender, MotionProfile profile, double direction,
                                  double neutral_gap, int64_t ticket, int64_t serial);
    void pounce_performer(Fighter* attacker, const MotionProfile& profile, double direction, int64_t ticket,
                          int64_t serial);
    engine::Task shoulder_performer(Fighter* attacker, MotionProfile profile, double direction, double impact,
                                    int64_t ticket, int64_t serial);
    void set_gap_center(double new_gap, double new_center);
    void step_distance();
    void clock_rules(double delta);
    void fighter_died(Fighter* fallen);
    bool ticket_current(Fighter* attacker, int64_t ticket) const;
    void trace_line(const std::string& line) const;
    double elapsed() const { return MATCH_TIME - time_left_; }
    void booking();
    engine::Task cup_steps(bool won);

    BattleServices services_;
    BattleOptions options_;
    engine::Rng rng_;
    bool pvp_ = false;
    bool configured_ = false;
    engine::Weak<Fighter> player_, enemy_, local_mon_, remote_mon_;
    engine::Weak<engine::Node3D> ribbon_;
    std::vector<engine::Weak<engine::MeshInstance3D>> ribbon_parts_;
    std::shared_ptr<engine::StandardMaterial> ribbon_material_;
    engine::TweenHandle shove_tween_;
    bool ten_second_done_ = false;
    int last_countdown_ = -1;
    int last_trace_five_ = -1;
    bool time_up_started_ = false;
    bool time_up_frame_done_ = false;
    int held_dir_ = 0;
    double held_gap_ = INF;
    int held_band_ = 0;
    double step_timer_ = 1.5;
    int step_dir_ = 1;
    int finish_calls_ = 0;
    int go_home_calls_ = 0;
    int return_reloads_ = 0;
    std::string left_for_;
    bool booked_from_ranch_ = false;
    std::string event_title_, event_subtitle_;
    bool ghost_spar_ = false;
    int prize_ = 0;
    std::string promotion_;
    bool booked_win_ = false;
    engine::Task ceremony_task_, finish_task_, time_up_task_, capture_task_, cupboard_task_;

    // ---- online play ----
    void declare_remote_methods();
    int sender_seat() const;
    void net_intent_move(int64_t index);
    void net_intent_distance(int64_t dir);
    void net_intent_push();
    void net_pose(double g, double c, int64_t epoch);
    void net_attack(bool from_player_node, int64_t index, bool landed, bool crit, double damage);
    void net_push(bool from_player_node);
    void net_sync(double p_guts, double e_guts, double t, double g, double c, int64_t epoch);
    void net_finish(std::string text, bool winner_is_player_node, bool draw);
    engine::Task leave_after_opponent();
    engine::RemoteMethods remote_methods_;
    engine::Weak<BattleReplay> replay_;
    engine::Task opponent_left_task_;
};

}  // namespace vostrel
