// What the card checks share: which cards' full artwork the resource loader holds now, and the framing of
// the 3D card preview (every corner of the card, at every allowed turn and tilt, kept inside the stage
// view's pixels).
#pragma once

#include <string>
#include <vector>


namespace engine {
class Camera3D;
class Node3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

// The ids of the catalogue, in its order, whose full artwork is in the loader's cache.
std::vector<std::string> held_card_art(const engine::ResourceLoader& loader);
// "[door, cairn]", "[]" when empty.
std::string id_list(const std::vector<std::string>& ids);

struct CardFraming {
    bool has_geometry = false;  // the card has mesh children with a size above zero
    int corners = 0;            // corner projections tried
    int invalid = 0;            // not a finite pixel, or behind the camera
    int escaped = 0;            // outside the safe rectangle of the view
};

// The tilts and the turn steps the card may reach: 5 tilts from -0.18 to 0.18 rad, 180 turns of 2 degrees.
constexpr float FRAMING_PITCHES[] = {-0.18f, -0.09f, 0.0f, 0.09f, 0.18f};
constexpr int FRAMING_YAW_STEPS = 180;

// Turns `card` through every tilt and turn step (its roll kept), projects the 8 corners of the union of
// its direct mesh children's boxes through `camera` into the camera's view, counts the projections that
// are invalid or leave the safe rectangle (from pixel (1, 1), the view's size less 2 pixels each way),
// and puts the card's rotation back.
CardFraming frame_card(engine::Node3D& card, const engine::Camera3D& camera);

}  // namespace vostrel
