// RanchWorldAdapter: the real ranch scene behind RanchWorld. Each member forwards to the ranch's own
// operation; what the ranch does not offer yet keeps the interface's fallback.
#pragma once

#include <memory>

#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

class Ranch;
class RanchMonster;

// The ranch's own actor as the directors see it.
class RanchMonsterActor : public RanchActor {
public:
    explicit RanchMonsterActor(RanchMonster& monster);

    RanchMonster* monster() const;
    engine::Node3D* node() override;
    engine::Node3D* model() override;
    engine::AnimationPlayer* anim() override;
    std::optional<float> height() const override;
    void hold_still() override;
    void goto_mark(engine::Vector3 p, std::optional<engine::Vector3> look_from = std::nullopt,
                   double pace = 1.0) override;
    void release_mark() override;
    void rest_idle() override;
    void drill(const std::string& clip, double speed = 1.0) override;
    void drill_end() override;
    void refresh_peak_aura() override;
    ActorBrain brain_snapshot() const override;
    void restore_brain(const ActorBrain& brain) override;

private:
    engine::Weak<RanchMonster> monster_;
};

class RanchWorldAdapter : public RanchWorld {
public:
    explicit RanchWorldAdapter(Ranch& ranch);

    engine::Node3D* root() override;
    engine::Camera3D* camera() override;
    // The ranch's "Monster" child: its own actor, or any child that speaks RanchActor.
    RanchActor* monster() override;
    engine::Node3D* windmill() override;
    engine::Node3D* barn_root() override;
    engine::Node3D* house_root() override;
    std::shared_ptr<engine::StandardMaterial> wood_mat() override;
    std::shared_ptr<engine::StandardMaterial> wood_dark_mat() override;
    std::shared_ptr<engine::StandardMaterial> stone_mat() override;

    bool is_scene_busy() const override;
    void set_scene_busy(bool busy) override;

    void apply_season() override;
    void set_time(const std::string& name) override;
    void follow_clock(double seconds = 3.0) override;
    void rebuild_buildings() override;

    std::string cam_mode() const override;
    void set_cam_mode(const std::string& mode) override;
    void set_camera_mode(const std::string& mode) override;
    void release_camera() override;
    engine::Node3D* build_food_prop(const std::string& food, engine::Node3D& parent) override;
    void hide_food_prop() override;
    void feeding_view(bool active) override;
    void training_view(bool active) override;
    void barn_lamp_on(bool on, double secs = 0.6, double energy = 4.2) override;
    engine::Task rest_live(engine::Node& caller, bool resumed, std::shared_ptr<std::string> answer) override;
    engine::Task training_select_begin(engine::Node& caller) override;
    void training_select_confirm(const std::string& stat) override;
    void training_select_end() override;
    void training_select_cancel() override;
    void training_scene_begin(const std::string& stat) override;
    engine::Task training_vignette(engine::Node& caller, std::string stat, bool hard, bool ok) override;
    void training_scene_end() override;

private:
    std::unique_ptr<RanchMonsterActor> actor_;
    // Weak: the adapter may outlive the scene it was made for.
    engine::Weak<Ranch> ranch_;
};

}  // namespace vostrel
