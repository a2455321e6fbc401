// RanchWorldAdapter: the real ranch scene behind RanchWorld. Each member forwards to the ranch's own
// operation; what the ranch does not offer yet keeps the interface's fallback.
#pragma once

#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

class Ranch;

class RanchWorldAdapter : public RanchWorld {
public:
    explicit RanchWorldAdapter(Ranch& ranch);

    engine::Node3D* root() override;
    engine::Camera3D* camera() override;
    // The ranch's "Monster" child when it speaks RanchActor.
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

private:
    // Weak: the adapter may outlive the scene it was made for.
    engine::Weak<Ranch> ranch_;
};

}  // namespace vostrel
