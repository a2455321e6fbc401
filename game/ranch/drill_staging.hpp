// DrillStaging: the ranch's side of a drill and of the live nap. While the training board is open it holds
// a spotlight framing of the monster; when a drill is confirmed it picks one of the drill's two variations
// (never the same twice in a row on one visit), builds its props at the variation's spot, captions its
// title, walks the monster to its mark and pushes the camera slowly in; the vignette hands the staged
// scene to the training director (or the study director for the windmill loft); the scene end tears it
// all down. The awaitable steps are the ranch's (a task belongs to a node); their logic lives here.
//
//   ---- the drill selection ----    spotlight
//   ---- the staged scene ----       begin, props, caption, push-in, end
//   ---- the barn lamp ----
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "game/ranch/ranch_directors.hpp"
#include "game/ranch/train_variations.hpp"
#include "game/ranch/training_rig.hpp"

namespace engine {
class CanvasLayer;
class Label;
class Mesh;
class Node3D;
}  // namespace engine

namespace vostrel {

class Ranch;
class RanchMonster;

class DrillStaging {
public:
    static constexpr const char* CAPTION_FONT = "assets/fonts/eb-garamond/EBGaramond-Italic.ttf";
    static constexpr double MARK_FAR = 10.5;
    static constexpr double MARK_NEAR = 0.45;
    static constexpr double PUSH_IN_SECS = 9.0;
    static constexpr double STAGE_FOV = 52.0;
    static constexpr double SPOTLIGHT_FOV = 46.0;

    explicit DrillStaging(Ranch& ranch) : ranch_(ranch) {}

    // ---- the drill selection ----
    // The scene busy, the camera's move to the spotlight begun; false without a monster.
    bool select_begin();
    void select_cancel();

    // ---- the staged scene ----
    void scene_begin(const std::string& stat);
    void scene_end();
    // Where the monster waits for the vignette: the rig's edge, else beside the default spot.
    engine::Vector3 edge() const;
    bool is_tower() const { return variation_.tower; }

    // The variation staged now (the last one until the next scene begin).
    const TrainVariation& variation() const { return variation_; }
    // The rig of the drill staged now; empty between drills.
    const std::optional<TrainingRig>& rig() const { return rig_; }
    // The study loft's record while the loft is staged, else none.
    const std::shared_ptr<RanchStudyRig>& study_rig() const { return study_rig_; }
    engine::Node3D* props() const { return props_.get(); }
    engine::Label* caption() const { return caption_label_.get(); }
    const engine::TweenHandle& push_in() const { return push_in_; }
    TrainVariationPicker& picker() { return picker_; }

    // ---- the barn lamp ----
    // The latest barn lamp's energy to `energy` (on) or 0 over `secs`, replacing a lamp move still running;
    // its glass glows while on. Nothing without a lamp.
    void barn_lamp_on(bool on, double secs = 0.6, double energy = 4.2);
    const engine::TweenHandle& lamp_tween() const { return lamp_tw_; }

    // A squashed, lumpy rock of radius `r`, unparented: the fallback of the boulder and the sled.
    static std::unique_ptr<engine::Node3D> make_craggy_boulder(float r);
    // The rock's mesh alone (its displacement depends only on the position).
    static std::shared_ptr<engine::Mesh> craggy_mesh(float r);

private:
    void build_props(const std::string& stat, const TrainVariation& v);
    void show_caption(const std::string& title);
    void remove_caption();
    // The prop model of `key` under `parent`, or null when it is absent or does not load.
    engine::Node3D* prop_model(const std::string& key, engine::Node3D* parent, engine::Vector3 pos,
                               engine::Vector3 rot_rad, float scale);

    Ranch& ranch_;
    TrainVariationPicker picker_;
    TrainVariation variation_;
    std::optional<TrainingRig> rig_;
    std::shared_ptr<RanchStudyRig> study_rig_;
    engine::Weak<engine::Node3D> props_;
    engine::Weak<engine::CanvasLayer> caption_;
    engine::Weak<engine::Label> caption_label_;
    engine::TweenHandle push_in_;
    engine::TweenHandle lamp_tw_;
    std::shared_ptr<engine::StandardMaterial> bulb_glow_;
};

}  // namespace vostrel
