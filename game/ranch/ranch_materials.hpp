// The ranch's six shared materials, built once at start-up; the windmill, barn, house, drill props and the
// study loft use them.
#pragma once

#include <memory>

#include "engine/render/material.hpp"

namespace vostrel {

struct RanchMaterials {
    std::shared_ptr<engine::StandardMaterial> wood, wood_dark, wood_light, shingle, shingle_red, stone;

    static RanchMaterials build();
};

}  // namespace vostrel
