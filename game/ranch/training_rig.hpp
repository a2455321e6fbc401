// TrainingRig: the props of one drill as the ranch built them, as the training director reads them.
// Every node is a weak handle: the ranch frees the whole rig at the end of the drill scene, and a prop may
// go while a routine still runs. A key the variation has no prop for is an empty handle (or an empty
// value); the director skips that prop's moves. The director reads the record and never writes it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/node3d.hpp"

namespace vostrel {

struct TrainingRig {
    using Prop = engine::Weak<engine::Node3D>;

    // ---- common ----
    Prop root;                          // at the ranch origin, untransformed: props are in the ranch frame
    std::optional<engine::Vector3> prop;  // the drill spot; the origin when absent
    std::string stat;
    std::string variation;
    bool tower = false;
    engine::Weak<engine::Camera3D> camera;
    std::optional<engine::Vector3> edge;  // where the actor waits for the vignette

    // ---- per variation ----
    Prop boulder;
    Prop barrel;       // the keg's pivot: its place
    Prop barrel_spin;  // the keg's body: its rolling spin about its own y
    std::optional<float> barrel_rest_y;
    Prop sled;
    Prop anvil_root;
    Prop anvil_head;
    Prop weights;
    std::optional<float> weights_rest_y;
    Prop dummy_root;
    Prop dummy_body;
    Prop dummyhead;  // the built head when there is no dummy model
    Prop target;
    std::array<Prop, 2> targets;  // left and right; either may be none
    std::vector<Prop> poles;      // by ascending x
    std::vector<Prop> hurdles;    // by ascending x
    Prop turn_pole;
    Prop start_pole;
    Prop ram_root;
    Prop ram_pend;
    Prop scope_root;
    Prop scope_tube;
    Prop chalk_art;
};

}  // namespace vostrel
