// META: the rig sidecar, a small JSON object beside a monster model (assets/monsters/cairn.glb has
// assets/monsters/cairn.json) with the numbers its fighter fits and times it by: height, yaw, walk speed,
// contact and flight seconds per clip, flourish clips. A missing sidecar reads as an empty object, and
// every reader has a fallback, so a model without one works with its fighter's own constants.
#pragma once

#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

// The sidecar as parsed: an object with any of its optional keys.
using RigSidecar = engine::Dictionary;

class META {
public:
    // The model path less the extension of its file name, then ".json".
    static std::string path_for(const std::string& glb_path);
    // The sidecar of a model; {} when there is none or it cannot be opened, and {} with a warning when it
    // holds something other than a JSON object.
    static RigSidecar load_for(const std::string& glb_path);

    // ---- readers: a number, or numeric text, under the key; the fallback for anything else ----
    static double height(const RigSidecar& meta, double fallback);
    static double yaw(const RigSidecar& meta, double fallback);
    // Seconds from the start of clip `id` to its impact (or release), from the "contact" table.
    static double contact(const RigSidecar& meta, const std::string& id, double fallback);
    // Seconds the thrown part of clip `id` flies, from the "travel" table.
    static double travel(const RigSidecar& meta, const std::string& id, double fallback);
    // The walk's ground speed in model units per second; -1.0 when absent (no natural walk speed).
    static double walk_speed(const RigSidecar& meta);
    // The "flourish" list, each item as text; empty when absent or not a list.
    static std::vector<std::string> flourishes(const RigSidecar& meta);
};

}  // namespace vostrel
