// SpeciesFighter: what every species fighter shares, built from its row of the species table: the numbers,
// the model load, the row's fit, walk speed, reach and preset height, the animation player, the idle, the
// moves, the attack clip with its release and projectile flight, and the clip-driven hit, win and death.
// The plain species change its steps; the others run it as their row gives it.
//
// One missing-model rule for every species: a model file that is missing or fails to load gives one error
// line and a fighter without a body; a model without an animation player gives one error line and a body
// in its rest pose without clips. No species locks its body for a clip its model does not have.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/task.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "game/fighters/monster.hpp"
#include "game/fighters/species_table.hpp"
#include "game/kit/rig_meta.hpp"

namespace engine {
class MeshInstance3D;
}

namespace vostrel {

class SpeciesFighter : public Fighter {
public:
    explicit SpeciesFighter(std::string_view species_id);

    const SpeciesRow& row() const { return *row_; }
    const std::string& species_id() const { return species_id_; }
    // The model's rig sidecar; empty without one (or for species that read none).
    const RigSidecar& meta() const { return meta_; }
    // The idle clip's play rate, drawn once by the species that vary it.
    double idle_speed() const { return idle_speed_; }

    void build_model() override;
    void build_moves() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    // The species' default seconds to the release (RELEASE, or CONTACT, or IMPACT_TIME) and its
    // projectile flight (TRAVEL) by move id.
    std::optional<double> table_release(std::string_view move_id) const;
    std::optional<double> table_travel(std::string_view move_id) const;

protected:
    // ---- the build, step by step ----
    void apply_row_numbers();
    // Loads, instances and adopts the model; nullptr (with one error line) when it is missing or fails.
    engine::Node3D* load_model();
    engine::Node3D* load_model_at(const std::string& path);
    void read_sidecar();
    // The row's fit; the lift of the fitted model.
    double fit_model();
    // Walk speed, reach and preset height from the row and the fitted scale.
    void apply_row_gait(double fitted_height);
    // The model's animation player (nullptr, with one error line, when it has none).
    engine::AnimationPlayer* find_player();
    void loop_clips(const std::vector<std::string_view>& names);
    // These clips loop and every other clip of the player plays once.
    void loop_only(const std::vector<std::string_view>& names);
    // Every clip library of the player becomes a deep copy of itself, so that later edits of clips and
    // loop modes touch this fighter only.
    void copy_libraries();
    // Every mesh under the model gets this culling margin.
    void widen_culling(double margin);
    void listen_for_clip_ends();
    // Plays "idle" at the rate from a random point of it, so that two fighters never idle in step.
    void idle_from_random_point(double rate = 1.0);
    // The species' own fit to a height by the bounds of every mesh as placed under the fighter.
    void own_fit(double height, double yaw_deg);
    // Every mesh surface with a standard material gets a private copy as its override, which `edit`
    // may change (by the source material's lower-case resource name).
    // `replace`, when given, may answer another material to take the copy's place.
    using MaterialSwap =
        std::function<std::shared_ptr<engine::Material>(const engine::StandardMaterial&, const std::string&)>;
    void own_materials(engine::Node* root, bool vertex_colors,
                       const std::function<void(engine::StandardMaterial&, const std::string&)>& edit,
                       const MaterialSwap& replace = nullptr);

    // ---- clips ----
    bool has_clip(std::string_view name) const;
    // Plays the clip from its start at rate 1; false when the player or the clip is missing.
    bool restart_clip(std::string_view name, double blend);
    virtual void on_clip_finished(const std::string& clip);
    // A victory that loops for as long as the podium lasts without locking the body; the base's hop
    // without a "win" clip.
    void loop_win(double blend);
    // "ko" without locking the body; the base's fall without the clip.
    void clip_death(double blend);
    // The model's skeleton gets a secondary sway on these bones (nothing without a skeleton).
    void add_sway(const std::vector<std::string>& bones);

    // ---- attacks ----
    // The clip of a move and its blend.
    virtual std::string attack_clip(const MoveRecord& move) const;
    virtual double attack_blend() const { return 0.07; }
    // Seconds to the release: the sidecar's contact (for the species that read one), else the table,
    // else the fallback.
    double release_for(const std::string& id, double fallback) const;
    // The projectile's flight when the table has one for the id (the sidecar's travel first).
    std::optional<double> flight_for(const std::string& id) const;
    // Whether a projectile still waiting for its release may go (the species with an attack ticket).
    virtual bool ticket_current(int64_t ticket) const {
        (void)ticket;
        return true;
    }
    virtual int64_t ticket() const { return 0; }
    // Sends the projectile of a move at the release, unless the fighter is defeated, the target gone or
    // the ticket stale by then.
    engine::Task release_after(double delay, std::string id, engine::Weak<engine::Node3D> target,
                               double flight, int64_t attack_ticket);
    // The species' projectile for a move; nothing for species without props.
    virtual void launch(const std::string& id, engine::Node3D& target, double flight) {
        (void)id;
        (void)target;
        (void)flight;
    }
    // A prop under the fighter's parent at a point of the fighter's own frame; nullptr without a parent.
    engine::MeshInstance3D* add_prop(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                     std::shared_ptr<engine::Material> material, engine::Vector3 local_from);
    // A world point in the frame of the fighter's parent (props live there).
    engine::Vector3 in_parent(engine::Vector3 world) const;
    // Moves a prop in a straight line to `to` (in the parent's frame) over the flight, scaling it to
    // `end_scale` and turning it to the Euler angles `end_rotation` on the way, then frees it. The tween
    // is the prop's own, so a prop in flight outlives its attacker.
    static void fly(engine::MeshInstance3D& prop, engine::Vector3 to, double flight,
                    std::optional<engine::Vector3> end_scale = std::nullopt,
                    std::optional<engine::Vector3> end_rotation = std::nullopt);
    // A glowing projectile from a point of the fighter's frame to the world point `aim`, turned to lie
    // along its flight, freed on arrival; nullptr without a parent.
    engine::MeshInstance3D* shoot(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material, engine::Vector3 local_from,
                                  engine::Vector3 aim, double flight,
                                  std::optional<engine::Vector3> end_scale = std::nullopt);
    // Turns a prop so that its +Y (a capsule's long axis) points from its place to `to`.
    static void point_along(engine::MeshInstance3D& prop, engine::Vector3 to);

    // ---- what the species tune ----
    // The species' own words for a missing model or player, followed by the path; empty: "<Name> model
    // <path> is missing" and "<Name> model <path> has no animation player".
    std::string missing_model_line_;
    std::string missing_player_line_;
    double hit_blend_ = 0.05;
    double ko_blend_ = 0.1;
    double win_blend_ = 0.15;
    double idle_blend_ = 0.22;
    double idle_speed_ = 1.0;
    // What an attack without a player answers.
    double bodiless_attack_ = 0.3;
    // The release of an id the table does not time.
    double release_fallback_ = 0.4;

private:
    std::string species_id_;
    const SpeciesRow* row_;
    RigSidecar meta_;
};

}  // namespace vostrel
