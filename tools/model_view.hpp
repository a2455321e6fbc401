// What the model viewers of the developer scenes do to a loaded model: find its animation player, name
// its clips, and draw its vertex colours.
#pragma once

#include <string>

namespace engine {
class AnimationPlayer;
class Node;
}  // namespace engine

namespace vostrel {

// The first animation player depth first, the node itself first; nullptr when there is none.
engine::AnimationPlayer* first_animation_player(engine::Node& root);

// Every clip name of the player joined by ", ", in the player's order.
std::string join_clip_names(const engine::AnimationPlayer& player);

// Gives every surface drawn with a standard material a copy of it that takes the vertex colours as its
// albedo (the stand-in models carry their colours per vertex). The imported materials stay as they were.
void use_vertex_colours(engine::Node& root);

}  // namespace vostrel
