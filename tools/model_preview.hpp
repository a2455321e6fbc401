// The model preview: one model as it comes from its file (no fitting, no sidecar), turned about the
// vertical axis, on a round sandy floor under a sky, playing one clip or holding it at a chosen time.
// Settings: VOSTREL_MODEL, VOSTREL_MODEL_YAW, VOSTREL_ANIM, VOSTREL_ANIM_TIME, VOSTREL_SHOT, VOSTREL_SHOT_TIME.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class AnimationPlayer;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

constexpr const char* SCENE_MODEL_PREVIEW = "scenes/model_preview";

struct ModelPreviewSettings {
    std::string model = "assets/monsters/prince_hare.glb";
    double yaw_degrees = -34.0;
    std::string anim = "idle";
    std::optional<double> anim_time;  // unset: the clip plays on

    // From the environment; a value that does not read as a number counts as 0.
    static ModelPreviewSettings from_env();
};

class ModelPreview : public engine::Node3D {
public:
    ModelPreview(engine::ResourceLoader& loader, ModelPreviewSettings settings);

    // The model as added (turned by the yaw), or nullptr when it did not load.
    engine::Node3D* model() const { return model_.get(); }
    engine::AnimationPlayer* player() const { return player_.get(); }

    void ready() override;

private:
    void build_stage();
    bool add_model();
    void start_clip();
    void place_camera();

    engine::ResourceLoader& loader_;
    ModelPreviewSettings settings_;
    engine::Weak<engine::Node3D> model_;
    engine::Weak<engine::AnimationPlayer> player_;
};

std::unique_ptr<ModelPreview> make_model_preview(engine::ResourceLoader& loader);

}  // namespace vostrel
