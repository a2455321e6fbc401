// DrinkModels: the 3D models of the bar's four drinks, by id: the canned drinks through CanModels, and the
// two mugs (the ginger brew and the root fizz, the house drink) built from the mesh builder's primitives.
// Every model's root is a node named "Ware", the name the town's hover card turns and bobs.
#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace engine {
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

class DrinkModels {
public:
    DrinkModels() = delete;

    // "Ware" under parent; `quantity` matters to cans only; an unknown id leaves it empty.
    static engine::Node3D* build(const std::string& id, engine::Node* parent, int quantity = 1);
    // Hides the mug's foam (every direct child whose name begins with "Foam") and marks it "empty".
    static void empty_house_mug(engine::Node3D& root);

    // ---- the mugs' parts ----
    static void cup(engine::Node3D& root, engine::Color colour, float top, float bottom, float height);
    static void ice(engine::Node3D& root, float y);
    static void citrus(engine::Node3D& root, engine::Vector3 position, engine::Color rind);
    static void ginger_brew(engine::Node3D& root);
    static void root_fizz(engine::Node3D& root);
};

}  // namespace vostrel
