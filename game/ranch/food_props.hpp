// The dishes the feeding visit and the food menu's preview show: a dish model when the food has one and it
// loads, else a dish built in code, always scaled so that its largest side is 1.7 and centred on its node.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {
class Node;
class Node3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

struct FoodModel {
    std::string food;
    std::string path;
    engine::Vector3 rotation_deg{0.0f};
};

// The dish models by food name.
extern const std::vector<FoodModel> FOOD_MODELS;

class FoodProps {
public:
    static constexpr float DISH_SIZE = 1.7f;

    struct Context {
        engine::ResourceLoader* loader = nullptr;
        std::string shader_dir;
        bool web = false;
    };

    // "FoodProp" with its "Pivot" under the parent; a food without model or recipe gives an empty, unscaled
    // dish. The caller places, scales and turns the answer.
    static engine::Node3D* build(const std::string& food, engine::Node* parent, const Context& context);
    // The dish made in code for the food, under the pivot; nothing for a food without a recipe.
    static void build_code_dish(const std::string& food, engine::Node3D* pivot, const std::string& shader_dir);
};

}  // namespace vostrel
