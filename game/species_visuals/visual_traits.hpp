// Visual traits: a monster model repainted by its coat finish and widened by its body form. The fighter
// applies them to itself from its profile, the ranch actor to its model; the finish table is Genetics'.
#pragma once

#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {
class Node;
}

namespace vostrel {

// Below this absolute form the body keeps its width.
constexpr double TRAIT_FORM_THRESHOLD = 18.0;

// Nothing without a root. Unless the finish is "classic" (an unknown finish reads as the classic row),
// tints the whole tree with the finish's colour and metal; a 3D root at |form| >= 18 is widened in x and
// z from the scale it had the first time (kept under the meta key "base_trait_scale"), so widths never
// compound.
void apply_visual_traits(engine::Node* root, std::string_view finish_id, double form = 0.0);

// The node and every descendant: each surface of a mesh whose active material is a standard material gets
// a tinted copy as its override (the shared material is never changed); other surfaces are left alone.
void tint_meshes(engine::Node& node, engine::Color tint, double metallic_boost);

// The width factor of a form: 0.93 at -100 to 1.08 at 100.
double trait_width(double form);

}  // namespace vostrel
