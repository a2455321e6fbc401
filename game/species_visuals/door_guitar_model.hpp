// The acoustic guitar the door plays on the ranch, built in code: an extruded body outline with its rim and
// binding, the neck, fretboard, headstock, bridge, saddle and nut, the sound hole and rosette, 13 frets,
// 6 strings and 6 pegs, about 1.45 units tall, in six flat colours. Every surface has its own portal clip
// material, so the door cuts the guitar away while it is still behind the door's plane.
//
// Guitar frame: x across the body, y along the neck (the headstock at the top), z toward the front (the
// top face at z +0.075, the strings at z +0.11).
#pragma once

#include <memory>
#include <vector>

#include "engine/render/transform3d.hpp"

namespace engine {
class MeshInstance3D;
}

namespace vostrel {

class DoorGuitarModel {
public:
    static constexpr int OUTLINE_POINTS = 56;

    // A new node "AcousticGuitar": one mesh of six surfaces (side, top, cream, dark, hole, steel, in the
    // order first used), each with a new portal clip material, and a cull margin of 2.0.
    static std::unique_ptr<engine::MeshInstance3D> build();
    // The body outline: the Catmull-Rom loop through the 14 anchors, 4 points per span.
    static std::vector<engine::Vector2> outline();
    // The height of fret n (1 to 13): equal temperament on a 0.68 scale below the nut at 0.88.
    static double fret_y(int n);
};

}  // namespace vostrel
