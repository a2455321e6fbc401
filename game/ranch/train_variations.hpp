// The drill variations: the two staged scenes of every drill key ("power_light" ... "smart_hard"), the
// default staging for a key without a list, the prop models by key, and the pick that never repeats a key's
// last variation within one visit to the ranch.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

// One staged scene. `tower` marks the windmill study loft, which has no spot of its own; every other
// record places its props at `spot` and frames them from the spot's offsets.
struct TrainVariation {
    std::string id;
    std::string title;
    bool tower = false;
    engine::Vector3 spot{0.0f};
    engine::Vector3 cam_off{0.0f};
    engine::Vector3 look_off{0.0f};
    engine::Vector3 edge_off{0.0f};
};

struct TrainDrill {
    std::string key;
    std::vector<TrainVariation> variations;
};

// Every drill key with its two variations, in table order (the order VOSTREL_TRAIN_VAR is searched in).
extern const std::vector<TrainDrill> TRAIN_VARIATIONS;
// The prop models by prop key; each may be absent from the assets.
extern const std::vector<std::pair<std::string, std::string>> TRAIN_PROP_GLBS;

// "%s_%s" of the stat and "hard" or "light".
std::string train_drill_key(std::string_view stat, bool hard);
// The key's variations, or null for a key without a list.
const std::vector<TrainVariation>* train_variations_for(std::string_view key);
// The staging of a key without a list: no id, the stat's name as title, at TRAIN_PROP.
TrainVariation default_train_variation(std::string_view stat);
// The model path of a prop key, "" for an unknown key.
std::string train_prop_glb(std::string_view prop);

// Remembers the last variation chosen per drill key, for as long as the scene that owns it lives.
class TrainVariationPicker {
public:
    // VOSTREL_TRAIN_VAR naming an id of the table wins (leaving the memory as it is); otherwise one record
    // of the key's list other than the last chosen, uniformly from engine::rng().
    TrainVariation pick(std::string_view stat, bool hard);

    // The id last chosen for the key, "" before any.
    std::string last(std::string_view key) const;

private:
    std::map<std::string, std::string, std::less<>> last_;
};

}  // namespace vostrel
