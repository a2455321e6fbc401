// The generic rig that most stand-ins share, its proportions, and the contract clips made from one timing
// table (the same table writes the sidecars, so the impact keys and the contact times cannot disagree).
//
// Bone names mix four conventions on purpose, each one a name that some user looks up: `arm_L`
// (secondary sway), `hand_R` (disc golf's hand), `thigh_L`/`shin_L` (the bar seat folds them about X),
// `foot.L` (ground speed wants names that end in "foot.l").
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/model_builder.hpp"

namespace assetgen {

struct Proportions {
    float hip_height = 1.0f;    // hips above the floor; legs reach down to the ankles
    float hip_width = 0.22f;    // half the distance between the thighs
    float torso = 0.9f;         // hips to the base of the neck
    float neck = 0.15f;
    float head = 0.5f;          // head height (the hat bone sits on top)
    float head_forward = 0.12f; // the head leads the body
    float shoulder = 0.38f;     // half the shoulder width
    float arm = 0.8f;           // shoulder to wrist
    bool floater = false;       // a tail of three bones instead of legs
    bool root_bone = false;     // a bone "root" on the floor above the hips, first of all
};

// The bones, by the heights the proportions give.
void add_generic_rig(ModelBuilder& model, const Proportions& p);

// Seconds from a clip's start to its impact (or release) and, for thrown attacks, the flight.
struct Timing {
    float jab = 0.33f, hook = 0.54f, bolt = 0.42f, beam = 0.54f;
    float bolt_travel = 0.26f, beam_travel = 0.3f;
    // Clip lengths; 0 picks a length that puts the impact near 45 % of the clip inside the clip window.
    float jab_length = 0, hook_length = 0, bolt_length = 0, beam_length = 0;
    float idle_length = 3.0f, walk_length = 1.0f, hit_length = 0.5f, ko_length = 1.5f, win_length = 2.0f;
};

// A length for a clip whose impact comes at `impact`, inside [lo, hi] when that keeps the impact between
// 25 % and 65 % of the clip, else as near the window as those shares allow.
float clip_length_for(float impact, float lo, float hi);

// The contract set on the generic rig: idle, walk, jab, hook, bolt, beam, hit, ko, win. `walk_stride` is
// the thigh swing in degrees (0 keeps the default).
void add_contract_clips(ModelBuilder& model, const Proportions& p, const Timing& t, float walk_stride = 0);

// Lengths of the attack clips as add_contract_clips makes them.
float jab_length(const Timing& t);
float hook_length(const Timing& t);
float bolt_length(const Timing& t);
float beam_length(const Timing& t);

// Ground speed of a walk off the feet, as the game measures it: 41 samples, the feet's stance below a
// floor band, the median of the planted feet's sliding speed (metres per second); -1 without feet.
float measured_ground_speed(const ModelBuilder& model, const std::string& clip);

// Common poses of the generic rig.
Pose rest_pose();
Pose breathe_pose(float amount);

}  // namespace assetgen
