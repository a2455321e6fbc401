// The barn's evening dressing: two lanterns on posts either side of the barn door, laid out in the barn
// front frame, lit at dusk, night and dawn. Walkers keep clear of the posts.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/barn_routes.hpp"

namespace vostrel {

class BarnEvening : public engine::Node3D {
public:
    BarnEvening();
    // The frame the sliding doors use (door gap centred on x = -2.5, the front at z = 7.06).
    void build(const engine::Transform3D& front, std::shared_ptr<engine::Material> wood,
               std::shared_ptr<engine::Material> dark);
    void set_lit(bool on);
    bool is_lit() const { return lit_; }
    std::vector<Wall> obstacles() const;

private:
    std::vector<engine::Node3D*> posts_;
    bool lit_ = false;
};

}  // namespace vostrel
