// A ranch and an actor for the directors' tests. FakeRanch is itself the ranch root: it holds a camera,
// a barn with the two sliding door leaves, a house, a windmill and the three shared materials, records
// every call in order with its arguments, and its awaitable operations answer after set times.
// FakeActor records its calls and walks to a mark by itself at its pace.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel::fake {

class FakeActor : public engine::Node3D, public RanchActor {
public:
    // With a body, a "Body" child stands for the species model.
    explicit FakeActor(bool with_body = true);

    engine::Node3D* node() override { return this; }
    engine::Node3D* model() override { return body_; }
    std::optional<float> height() const override { return body_height; }

    void hold_still() override;
    void goto_mark(engine::Vector3 p, std::optional<engine::Vector3> look_from = std::nullopt,
                   double pace = 1.0) override;
    void release_mark() override;
    void rest_idle() override;
    void drill(const std::string& clip, double speed = 1.0) override;
    void drill_end() override;
    void refresh_peak_aura() override;
    ActorBrain brain_snapshot() const override { return brain; }
    void restore_brain(const ActorBrain& value) override;

    void process(double delta) override;

    bool walking() const { return mark_.has_value(); }

    std::optional<float> body_height = 2.6f;
    ActorBrain brain;
    std::vector<std::string> calls;

private:
    engine::Node3D* body_ = nullptr;
    std::optional<engine::Vector3> mark_;
    std::optional<engine::Vector3> look_from_;
};

class FakeRanch : public engine::Node3D, public RanchWorld {
public:
    FakeRanch();

    // Adds the "Monster" actor.
    FakeActor* add_monster(bool with_body = true);

    engine::Node3D* root() override { return this; }
    engine::Camera3D* camera() override { return camera_; }
    RanchActor* monster() override;
    engine::Node3D* windmill() override { return windmill_; }
    engine::Node3D* barn_root() override { return barn_; }
    engine::Node3D* house_root() override { return house_; }
    std::shared_ptr<engine::StandardMaterial> wood_mat() override { return wood_; }
    std::shared_ptr<engine::StandardMaterial> wood_dark_mat() override { return wood_dark_; }
    std::shared_ptr<engine::StandardMaterial> stone_mat() override { return stone_; }

    bool is_scene_busy() const override { return busy; }
    void set_scene_busy(bool value) override;
    std::string cam_mode() const override { return mode; }
    void set_cam_mode(const std::string& value) override;

    void set_camera_mode(const std::string& value) override;
    void release_camera() override;
    void apply_season() override;
    void set_time(const std::string& name) override;
    void follow_clock(double seconds = 3.0) override;
    void rebuild_buildings() override;
    void barn_lamp_on(bool on, double secs = 0.6, double energy = 4.2) override;
    engine::Node3D* build_food_prop(const std::string& food, engine::Node3D& parent) override;
    void hide_food_prop() override;
    void feeding_view(bool active) override;
    void training_view(bool active) override;
    engine::Task rest_live(engine::Node& caller, bool resumed, std::shared_ptr<std::string> answer) override;
    engine::Task training_select_begin(engine::Node& caller) override;
    void training_select_browse(const std::string& stat, bool hard) override;
    void training_select_confirm(const std::string& stat) override;
    void training_select_end() override;
    void training_select_cancel() override;
    void training_scene_begin(const std::string& stat) override;
    engine::Task training_vignette(engine::Node& caller, std::string stat, bool hard, bool ok) override;
    void training_scene_end() override;

    // The calls, "name(arg, ...)", in order.
    std::vector<std::string> calls;
    bool busy = false;
    std::string mode = "idle";

    // How long the awaitable operations take, and what the nap answers.
    double rest_seconds = 0.5;
    std::string rest_answer = "wake";
    double select_seconds = 0.3;
    double vignette_seconds = 1.0;

private:
    engine::Camera3D* camera_ = nullptr;
    engine::Node3D* barn_ = nullptr;
    engine::Node3D* house_ = nullptr;
    engine::Node3D* windmill_ = nullptr;
    std::shared_ptr<engine::StandardMaterial> wood_;
    std::shared_ptr<engine::StandardMaterial> wood_dark_;
    std::shared_ptr<engine::StandardMaterial> stone_;
};

}  // namespace vostrel::fake
