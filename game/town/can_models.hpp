// CanModels: the bar's aluminium cans, alone or as a four-can carrier or a 24-can carton, built from the
// mesh builder's primitives. A can's eight parts are merged into one mesh of three surfaces (silver, ink,
// dark), built once per drink id for the whole run; a package draws its cans as instances of that mesh.
#pragma once

#include <memory>
#include <string>

#include "engine/render/mesh.hpp"

namespace engine {
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

class CanModels {
public:
    CanModels() = delete;

    static constexpr int BAND_STRIPS = 48;
    static constexpr float BAND_RADIUS = 0.335f;
    static constexpr float GRID_SPACING = 0.69f;

    // "Ware" under parent: one can for quantity 1, the carrier of four for 4, else a carton (6 x 4 cans
    // for 24, 2 x 2 for any other quantity).
    static engine::Node3D* build(const std::string& id, engine::Node* parent, int quantity = 1);
    // The can of that drink (cached for the run).
    static std::shared_ptr<engine::Mesh> can_mesh(const std::string& id);
    // The label band: 48 strips of two triangles wrapped at radius 0.335, u = 0.5 facing +Z.
    static engine::Surface label_band();
    // "assets/town/drinks/<id>_label.png".
    static std::string label_path(const std::string& id);
};

}  // namespace vostrel
