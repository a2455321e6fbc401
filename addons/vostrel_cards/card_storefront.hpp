// CardStorefront ("CardShop"): the card shop's building in the town square, made from primitives around
// its origin with its front toward +z (where the town's "cards" view looks from): a shop front with a
// wide window full of card racks, an awning, a door and a sign.
#pragma once

#include "engine/scene3d/node3d.hpp"

namespace vostrel {

class CardStorefront : public engine::Node3D {
public:
    static constexpr const char* SIGN_TEXT = "MONSTER CARDS";

    CardStorefront();
};

}  // namespace vostrel
