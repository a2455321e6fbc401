// The lamp spirit's rig: the model has no skeleton, only rigid and morphing parts, and its motion is a table
// of 337 baked pose rows. The rig hangs under the model's root (the rig root), makes its own player whose
// 13 clips carry nothing but time, and every frame maps the player's clip and time to a fractional row,
// blends the two rows around it, crossfades clip changes over 0.16 s, places the parts, sweeps the four
// support tubes and drives the fringe's shapes, the glowing lamp materials and a warm light.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/animation_player.hpp"

namespace engine {
class MeshInstance3D;
class Node3D;
class OmniLight3D;
class StandardMaterial;
}  // namespace engine

namespace vostrel {

struct LampTipPose {
    engine::Vector3 p{0.0f};
    engine::Quat q{1, 0, 0, 0};
};

// One row of the pose table, in the pivot's space.
struct LampPose {
    float lift = 0.0f;
    float tuck = 0.0f;
    engine::Quat root_q{1, 0, 0, 0};
    engine::Vector3 hat_p{0.0f};
    engine::Quat hat_q{1, 0, 0, 0};
    LampTipPose tips[3];
    std::vector<engine::Vector3> curves[4];
    engine::Vector3 collars[3];
    engine::Vector3 joints[3];
};

// The converted table, shared by every rig made from the same parsed data.
struct LampPoseTable {
    std::vector<LampPose> rows;  // exactly LampRig::ROWS
};

struct LampClip {
    const char* name;
    double length;
    bool loops;
};

class LampRig : public engine::Node, public engine::AnimatedProperties {
public:
    static constexpr int ROWS = 337;
    static constexpr double CROSSFADE = 0.16;
    static constexpr LampClip CLIPS[13] = {
        {"idle", 4.8, true},     {"walk", 1.25, true}, {"hat_walk", 1.4, true}, {"hat_rise", 1.8, false},
        {"jab", 1.2, false},     {"hook", 1.8, false}, {"bolt", 1.7, false},    {"beam", 2.3, false},
        {"hit", 0.7, false},     {"ko", 1.5, false},   {"win", 3.2, false},     {"peek", 3.8, false},
        {"stretch", 3.0, false},
    };

    LampRig();
    ~LampRig() override;

    // The rig under a model root (a direct child); null when it has none.
    static LampRig* of(engine::Node* model);
    // The fractional row (1 to 337 before clamping) a clip shows at time t; any other clip uses "idle"'s.
    static double row_for(std::string_view clip, double t);

    // Set by the import hook before the rig enters the tree: the parsed pose table ({"poses": [...]}) and
    // the rest pivots of the three tips. Without a usable table the rig makes its player and poses nothing.
    std::shared_ptr<const engine::Variant> pose_data;
    engine::Array rest_tips;

    // Poses everything for the player's current clip and time; snap shows it at once, without the fade.
    void refresh_pose(double delta = 0.0, bool snap = false);
    // The world point 0.16 below tip `index` (clamped to 0..2) in the shown pose; before any pose, one unit
    // above the rig root.
    engine::Vector3 lamp_world_position(int index = 0) const;
    // "hat_walk" one time in four when allowed, else "walk".
    std::string ranch_walk_clip(bool allow_hat) const;
    // "hat_rise" after a hat walk, else "idle".
    std::string ranch_stop_clip() const;

    // ---- what the rig made and shows ----
    engine::Node3D* root() const;
    engine::Node3D* pivot() const;
    engine::AnimationPlayer* player() const;
    engine::OmniLight3D* light() const;
    // The mesh parts by name, as collected at start-up.
    std::vector<std::pair<std::string, engine::MeshInstance3D*>> parts() const;
    engine::MeshInstance3D* part(const std::string& name) const;
    std::vector<engine::MeshInstance3D*> tubes() const;
    const std::vector<std::shared_ptr<engine::StandardMaterial>>& glows() const { return glows_; }
    int tuck_index() const { return tuck_index_; }
    int sway_index() const { return sway_index_; }
    // The pose shown last; empty until the first refresh.
    const std::optional<LampPose>& pose() const { return pose_; }
    bool has_table() const { return table_ != nullptr; }

    bool set_animated_property(std::string_view property, const engine::Variant& value) override;

protected:
    void enter_tree() override;
    void ready() override;
    void exit_tree() override;

private:
    void start();
    void add_refresh_hook();
    void collect_parts(engine::Node3D& root);
    void make_materials(engine::MeshInstance3D& part);
    void make_player(engine::Node3D& root);
    void place(const LampPose& pose, double t, const std::string& clip);

    std::shared_ptr<const LampPoseTable> table_;
    engine::Vector3 rest_tips_[3] = {};
    engine::Weak<engine::Node3D> pivot_;
    engine::Weak<engine::AnimationPlayer> player_;
    engine::Weak<engine::OmniLight3D> light_;
    std::vector<std::pair<std::string, engine::Weak<engine::MeshInstance3D>>> parts_;
    std::vector<engine::Weak<engine::MeshInstance3D>> tubes_;
    std::shared_ptr<engine::StandardMaterial> metal_;
    std::vector<std::shared_ptr<engine::StandardMaterial>> glows_;
    engine::Weak<engine::MeshInstance3D> fringe_;
    int tuck_index_ = -1;
    int sway_index_ = -1;
    std::string last_clip_;
    std::optional<LampPose> from_;
    std::optional<LampPose> pose_;
    double blend_ = 1.0;
    double clip_clock_ = 0.0;
    bool started_ = false;
    engine::HookId hook_ = 0;
    engine::SceneTree* hook_tree_ = nullptr;
};

}  // namespace vostrel
