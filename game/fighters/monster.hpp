// Fighter: the battle body of one monster, from which every species derives. It holds the fighter's
// numbers and state, guts and their recovery, the profile the career hands it, landed hits (hit points,
// guts loss, the iron heart, defeat or a reaction), the end-of-bout poses and the impact presentation
// (debris, camera kick, hit stop, white flash); and the body's motion: gait clips from the battle's
// footwork, knock-backs, brace, dodge, flatten, the approach tickets that make a stale staging step
// harmless, reach and height, facing, the ready tell and the idle sway.
//
// A fighter runs with or without a body: without a model it still fights (no clips, the base poses, a
// visual height of 3.5), so a missing asset never stops a battle.
//
// Index: ---- numbers and state ---- ---- motion state ---- ---- signals ---- ---- core operations ----
//        ---- motion operations ---- ---- species operations ---- ---- probed hooks ----
//        ---- contracts (Performer, TakesGaitSpeeds) ---- ---- helpers for species ----
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/performer.hpp"

namespace engine {
class AnimationPlayer;
class Material;
class MeshInstance3D;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

class ContactPerformance;

// One technique of a fighter: "name", "id", "range", "cost", "damage", "hit", then the optional keys its
// species sets, "motion" a MoveMotion record.
using MoveRecord = engine::Dictionary;
// The battle numbers the career hands a fighter: "hp", "damage", "guard", "hit", "guts" and optional keys.
using FighterProfile = engine::Dictionary;

// What a performance reads of a target: a fighter's own height and footprint, else 3.5 and 1.0.
double target_visual_height(engine::Node3D* target);
double target_footprint(engine::Node3D* target);

class Fighter : public engine::Node3D, public Performer, public TakesGaitSpeeds {
public:
    static constexpr double GUTS_TEMPO = 0.42;
    static constexpr double START_GUTS = 0.52;
    static constexpr double DEFAULT_VISUAL_HEIGHT = 3.5;

    Fighter();
    ~Fighter() override;

    // ---- numbers and state ----
    std::string monster_name() const override { return monster_name_; }
    void set_monster_name(std::string name) { monster_name_ = std::move(name); }
    double max_hp() const { return max_hp_; }
    void set_max_hp(double value) { max_hp_ = value; }
    double hp() const { return hp_; }
    void set_hp(double value) { hp_ = value; }
    double max_guts() const { return max_guts_; }
    double guts() const { return guts_; }
    void set_guts(double value) { guts_ = value; }
    double guts_rate() const { return guts_rate_; }
    void set_guts_rate(double value) { guts_rate_ = value; }
    bool is_guts_recovering() const { return guts_recovering_; }
    void set_guts_recovering(bool on) { guts_recovering_ = on; }
    double damage_scale() const { return damage_scale_; }
    void set_damage_scale(double value) { damage_scale_ = value; }
    double guard_scale() const { return guard_scale_; }
    void set_guard_scale(double value) { guard_scale_ = value; }
    double hit_bonus() const { return hit_bonus_; }
    void set_hit_bonus(double value) { hit_bonus_ = value; }
    double evade_bonus() const { return evade_bonus_; }
    void set_evade_bonus(double value) { evade_bonus_ = value; }
    int64_t crit_bonus() const { return crit_bonus_; }
    void set_crit_bonus(int64_t value) { crit_bonus_ = value; }
    const std::vector<std::string>& specials() const { return specials_; }
    void set_specials(std::vector<std::string> ids) { specials_ = std::move(ids); }
    const engine::Dictionary& move_uses() const { return move_uses_; }
    engine::Dictionary& move_uses() { return move_uses_; }
    void set_move_uses(engine::Dictionary uses) { move_uses_ = std::move(uses); }
    const std::string& finish_id() const { return finish_id_; }
    void set_finish_id(std::string id) { finish_id_ = std::move(id); }
    double form_val() const { return form_val_; }
    void set_form_val(double value) { form_val_ = value; }
    bool is_iron_heart_used() const { return iron_heart_used_; }
    void set_iron_heart_used(bool used) { iron_heart_used_ = used; }
    double guts_surge_left() const { return guts_surge_left_; }
    void set_guts_surge_left(double seconds) { guts_surge_left_ = seconds; }
    bool is_deadeye_primed() const { return deadeye_primed_; }
    void set_deadeye_primed(bool on) { deadeye_primed_ = on; }
    bool is_fury_announced() const { return fury_announced_; }
    void set_fury_announced(bool on) { fury_announced_ = on; }
    bool was_low_hp() const { return was_low_hp_; }
    void set_was_low_hp(bool on) { was_low_hp_ = on; }
    // Indexes are the move indexes of battle input, HUD cards and network messages.
    const std::vector<MoveRecord>& moves() const { return moves_; }
    std::vector<MoveRecord>& moves() { return moves_; }
    void set_moves(std::vector<MoveRecord> moves) { moves_ = std::move(moves); }
    // Named body parts: "model" (the model root) and "body" (what the base hit squash acts on).
    engine::Node3D* part(const std::string& name) const;
    void set_part(const std::string& name, engine::Node3D* node);
    bool is_defeated() const override { return defeated_; }
    void set_defeated(bool defeated) { defeated_ = defeated; }
    bool is_busy() const override { return busy_; }
    void set_busy(bool busy) override { busy_ = busy; }
    bool is_flattened() const { return flattened_; }
    void set_flattened(bool flattened) { flattened_ = flattened; }
    // Seconds since the fighter entered its scene; it keeps counting after defeat.
    double t() const { return t_; }
    void set_t(double seconds) { t_ = seconds; }
    bool battle_footwork() const override { return battle_footwork_; }
    void set_battle_footwork(bool on) { battle_footwork_ = on; }
    ContactPerformance* contact_performance() const override;
    void set_contact_performance(ContactPerformance* performance) override;
    bool attack_will_land() const { return attack_will_land_; }
    void set_attack_will_land(bool land) { attack_will_land_ = land; }
    double footprint() const override { return footprint_; }
    void set_footprint(double value) { footprint_ = value; }
    // Camera aim height; -1 means half the visual height.
    double frame_anchor_y() const { return frame_anchor_y_; }
    void set_frame_anchor_y(double value) { frame_anchor_y_ = value; }
    const std::string& ai_style() const { return ai_style_; }
    void set_ai_style(std::string style) { ai_style_ = std::move(style); }
    // The `_acting` flag: a performance or scripted pose owns the body.
    bool is_acting() const override { return acting_; }
    void set_acting(bool acting) override { acting_ = acting; }
    // The model's animation player and the model root; nullptr when the species has none.
    engine::AnimationPlayer* anim() const override { return anim_.get(); }
    engine::Node3D* model() const override { return model_.get(); }

    // ---- motion state ----
    engine::Vector3 home_position() const override { return home_position_; }
    void set_home_position(engine::Vector3 position) { home_position_ = position; }
    double stunned() const { return stunned_; }
    void set_stunned(double seconds) { stunned_ = seconds; }
    // The reaction pose hold: while above 0.01 no travel clip starts and the return walk waits.
    double pose_hold() const { return pose_hold_; }
    void set_pose_hold(double seconds) { pose_hold_ = seconds; }
    // Strike reach override; -1 for none.
    double reach() const { return reach_; }
    void set_reach(double value) { reach_ = value; }
    double walk_speed() const override { return walk_speed_; }
    void set_walk_speed(double units_per_second) override { walk_speed_ = units_per_second; }
    double stride_speed() const override { return stride_speed_; }
    void set_stride_speed(double units_per_second) override { stride_speed_ = units_per_second; }
    // A preset visual height (species may set it); 0 means measure it.
    void set_visual_height(double height) { visual_height_ = height; }
    double ground_velocity() const { return ground_velocity_; }
    // The travel clip playing ("" when none) and whether the procedural bound is on.
    const std::string& travel_clip() const { return travel_clip_; }
    bool is_bounding() const { return bound_active_; }
    int64_t approach_ticket() const { return approach_ticket_; }
    bool is_approach_active() const { return approach_active_; }
    double yaw_base() const { return yaw_base_; }
    bool is_coiled() const { return coiled_; }
    // +1 when the fighter faces +X (the cosine of its yaw is 0 or more), else -1.
    double facing_sign() const;

    // ---- signals ----
    engine::Signal<double, double> hp_changed;    // current, max_hp
    engine::Signal<double, double> guts_changed;  // current, max_guts
    engine::Signal<> died;
    engine::Signal<> iron_heart_triggered;

    // ---- core operations ----
    // Loads a FighterProfile. A required number that is missing or not a finite number keeps the
    // species value with one warning; optional keys take their defaults; hp below 1 counts as 1.
    void apply_profile(const FighterProfile& profile);
    void spend_guts(double amount);
    bool has_special(const std::string& id) const;
    // One landed hit. `at` is the world point of contact; kind "punch", "slam", "slash", "bolt", "beam";
    // reaction "stagger", "heavy", "launch", "brace"; a guts damage below 0 derives the loss from amount.
    void take_damage(double amount, std::optional<engine::Vector3> at = std::nullopt,
                     const std::string& kind = "punch", const std::string& reaction = "stagger",
                     double guts_damage = -1);
    // The loser's slump when a bout ends without a knock-out.
    void play_dejected();
    // The white flash of every mesh whose surface 0 has its own override material.
    void flash();
    // Every mesh below node, depth first, children in order (node itself excluded).
    static std::vector<engine::MeshInstance3D*> all_meshes(engine::Node* node);

    // ---- motion operations ----
    double ground_pace() override;
    // Drives the gait from the body's velocity along X (the battle calls it every frame it moves it).
    void set_ground_motion(double world_velocity, double delta);
    // An evasive hop back from home and the return.
    void dodge(double hold = 0.16, double clearance = 0.75);
    // An approach is active, or the lunge animation runs.
    bool is_lunging() const;
    int64_t begin_approach() override;
    bool approach_current(int64_t ticket) const override;
    // Adopts the tween as the lunge, or kills it at once when the ticket is stale.
    void track_approach(engine::Tween& tween, int64_t ticket) override;
    void track_approach(const engine::TweenHandle& tween, int64_t ticket);
    double strike_reach();
    double visual_height() override;
    void square_to(engine::Vector3 target);
    void face_position(engine::Vector3 target);
    // Whether any move is usable now; becoming ready starts the coil tell.
    void set_ready(bool now);
    // The lean and squash on contact, and the animated recovery from it (the battle's push calls both).
    void contact_pose(double damage, const std::string& kind = "punch");
    void recover(double damage, bool launch_owns_rotation = false);
    // The drifting hover of a floating body (haunt and spectre pass their model).
    void hover(double delta, engine::Node3D* node);

    // ---- species operations (in the base's order) ----
    virtual void build_model() {}
    // The move table as pure data; it never needs the model (the move catalogue calls it outside a scene).
    virtual void build_moves() {}
    virtual void animate_idle(double delta) { (void)delta; }
    // Starts the performance; the seconds from now to the (last) impact.
    virtual double play_attack(const MoveRecord& move, engine::Node3D* target);
    // A species' own reaction pose for a hit in footwork; its hold in seconds, 0 for none.
    virtual double battle_hit_pose(const std::string& reaction);
    virtual void play_hit();
    // Starts or re-rates a travel clip; false when no travel can play.
    bool play_travel(double speed, bool forward) override;
    void stop_travel() override;
    // Stops every running reaction movement.
    virtual void cancel_reaction_travel();
    void cancel_lunge() override;
    virtual void flatten(double duration);
    virtual void play_win();
    virtual void play_death();
    virtual void coil();

    // ---- probed hooks: a do-nothing default, and a query where the battle must know ----
    void start_idle(double blend) override { (void)blend; }
    virtual bool has_start_idle() const { return false; }
    virtual void set_attack_approach(bool on) { (void)on; }
    virtual bool has_attack_approach() const { return false; }
    virtual double attack_approach_pace() { return ground_pace(); }
    virtual void play_retreat_hop(double duration) { (void)duration; }
    virtual bool has_retreat_hop() const { return false; }

    // ---- contracts ----
    engine::Node3D& node() override { return *this; }
    PerformanceStage* stage() override;

protected:
    void enter_tree() override;
    // The per-frame update; species that add effects run this first.
    void process(double delta) override;

    // ---- helpers for species ----
    void set_model(engine::Node3D* model);
    void set_anim(engine::AnimationPlayer* player);
    // The base's end-of-bout poses, for species that fall back to them.
    void base_play_win();
    void base_play_death();
    // The impact presentation of a hit (debris, camera kick, hit stop).
    void impact(bool fatal, std::optional<engine::Vector3> at, double damage);
    void hit_stop(double seconds);
    // Whether the fighter's parent is an online match.
    bool is_pvp() const;
    // The model's rest scale, recorded the first time it is needed.
    engine::Vector3 model_rest_scale();

private:
    // A reaction animation slot: a tween, or the per-frame driver of a return walk.
    struct Slot {
        engine::TweenHandle tween;
        engine::Task driver;
        uint64_t serial = 0;
        void stop();
    };

    void defeat();
    double knock_back(double amount, const std::string& reaction, double hold);
    void finish_knock_back(double x_slide_seconds);
    engine::Task return_walk(uint64_t serial, bool restore_pitch);
    void landing_dust();
    void throw_debris(engine::Vector3 at);
    void brace();
    double authored_hit_hold() const;
    void battle_sway(double delta);
    void update_bound(double delta);
    bool alternate_travel(double speed, bool forward);
    void play_idle_after(double blend);
    engine::Node3D* flatten_target();
    void set_x(float x);
    void set_y(float y);
    void set_pitch(float pitch);
    void set_roll(float roll);
    void set_yaw(float yaw);

    // ---- numbers and state ----
    std::string monster_name_ = "Monster";
    double max_hp_ = 200;
    double hp_ = 200;
    double max_guts_ = 100;
    double guts_ = 0;
    double guts_rate_ = 16;
    bool guts_recovering_ = true;
    double damage_scale_ = 1.0;
    double guard_scale_ = 1.0;
    double hit_bonus_ = 0;
    double evade_bonus_ = 0;
    int64_t crit_bonus_ = 0;
    std::vector<std::string> specials_;
    engine::Dictionary move_uses_;
    std::string finish_id_ = "classic";
    double form_val_ = 0;
    bool iron_heart_used_ = false;
    double guts_surge_left_ = 0;
    bool deadeye_primed_ = false;
    bool fury_announced_ = false;
    bool was_low_hp_ = false;
    std::vector<MoveRecord> moves_;
    std::vector<std::pair<std::string, engine::Weak<engine::Node3D>>> parts_;
    bool defeated_ = false;
    bool busy_ = false;
    bool flattened_ = false;
    double t_ = 0;
    bool battle_footwork_ = false;
    engine::Weak<ContactPerformance> contact_performance_;
    bool attack_will_land_ = true;
    double footprint_ = 1.0;
    double frame_anchor_y_ = -1;
    std::string ai_style_ = "balanced";
    bool acting_ = false;
    engine::Weak<engine::AnimationPlayer> anim_;
    engine::Weak<engine::Node3D> model_;
    bool entered_ = false;
    // The albedo each standard material had when it first flashed.
    std::vector<std::pair<std::weak_ptr<engine::Material>, engine::Color>> flash_memory_;

    // ---- motion state ----
    engine::Vector3 home_position_{0.0f};
    double stunned_ = 0;
    double pose_hold_ = 0;
    double reach_ = -1;
    double walk_speed_ = -1;
    double stride_speed_ = -1;
    double visual_height_ = 0;
    engine::Vector3 model_rest_scale_{0.0f};
    engine::Vector3 flatten_base_scale_{1.0f};
    engine::Vector3 body_rest_scale_{0.0f};
    double ground_velocity_ = 0;
    std::string travel_clip_;
    bool bound_active_ = false;
    double bound_phase_ = 0;
    double bound_speed_ = 0;
    bool bound_forward_ = true;
    engine::Weak<engine::Node3D> travel_pivot_;
    int64_t approach_ticket_ = 0;
    bool approach_active_ = false;
    engine::TweenHandle lunge_;
    Slot knock_back_slot_;
    Slot dodge_slot_;
    Slot scale_recovery_slot_;
    Slot rotation_recovery_slot_;
    Slot brace_slot_;
    Slot flatten_slot_;
    uint64_t slot_serial_ = 0;
    int64_t brace_serial_ = 0;
    engine::TweenHandle pose_tween_;  // the win hop, the death tip-over or the slump
    engine::TweenHandle coil_tween_;
    engine::TweenHandle squash_tween_;
    engine::TweenHandle flash_tween_;
    double yaw_base_ = 0;
    double sway_clock_ = 0;
    bool coiled_ = false;
    double circle_phase_ = 0;
    double circle_rate_ = 0;
    double circle_amplitude_ = 0;
    double weight_phase_ = 0;
    // ---- hover ----
    engine::Vector3 hover_offset_{0.0f};
    engine::Vector3 hover_target_{0.0f};
    engine::Vector3 hover_velocity_{0.0f};
    double hover_rate_ = 1.4;
    double hover_next_roll_ = 0;
    engine::Rng hover_rng_;
    bool hover_seeded_ = false;
};

}  // namespace vostrel
