/*
 * Turns a food name into a dish node of one standard size. The build step hangs a pivot under a
 * new prop node, fills the pivot with the food's model or, when none can be had, with shapes made
 * in code, then measures the result and scales and shifts the pivot. The prop node itself is left
 * untransformed, so a caller can move, size or turn it without upsetting the centring.
 */
#include "game/ranch/food_props.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/render/aabb.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/tex.hpp"
#include "game/ranch/key_lime_pie.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/turkey_leg.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

// The extern declaration in the header gives this const list external linkage; without that
// include it would be private to one source file. No entry sets a rotation, so these models are
// shown unturned.
const std::vector<FoodModel> FOOD_MODELS = {
    {"Spaghetti", "assets/ranch/food_spaghetti.glb"}, {"Sushi", "assets/ranch/food_sushi.glb"},
    {"Potato", "assets/ranch/food_potato.glb"},       {"Tendies", "assets/ranch/food_tendies.glb"},
    {"Lollipop", "assets/ranch/food_lollipop.glb"},
};

namespace {

const FoodModel* food_model(const std::string& food) {
    for (const FoodModel& entry : FOOD_MODELS) {
        if (entry.food == food) return &entry;
    }
    return nullptr;
}

// The dish model's instance, or null when the food has none or it does not load.
std::unique_ptr<engine::Node3D> model_instance(const std::string& food, engine::ResourceLoader* loader) {
    const FoodModel* entry = food_model(food);
    if (entry == nullptr || loader == nullptr || !loader->exists(entry->path)) return nullptr;
    std::shared_ptr<const engine::Model> model = loader->load_model(entry->path);
    if (!model) return nullptr;
    std::unique_ptr<engine::Node3D> node = model->instantiate();
    if (node) node->set_rotation_degrees(entry->rotation_deg);
    return node;
}

}  // namespace

// Sizes and positions need only agree within one dish, since build rescales the whole afterwards;
// called on its own, this leaves the shapes at their raw size.
void FoodProps::build_code_dish(const std::string& food, engine::Node3D* pivot, const std::string& shader_dir) {
    if (food == "Potato") {
        auto skin = ranch_material(Tex::wood(256, 5, Color{0.55f, 0.42f, 0.28f, 1}, 23), 3.0f);
        const Vector3 spots[3] = {{0, 0, 0}, {0.7f, -0.25f, 0.2f}, {-0.6f, -0.3f, -0.1f}};
        for (const Vector3& at : spots) {
            MB::add(pivot, "spud", MB::sphere(0.42f, 10, 14), skin, at, Vector3(0), Vector3(1.25f, 0.85f, 1.0f));
        }
    } else if (food == "Tendies") {
        auto batter = MB::mat(Color{0.8f, 0.58f, 0.26f, 1}, 0.75);
        // x runs -0.5, 0, 0.5 and the yaw 0, 22, 44 degrees; i % 2 lifts only the middle piece, by
        // 0.12.
        for (int i = 0; i < 3; ++i) {
            MB::add(pivot, "tender", MB::sphere(0.34f, 10, 14), batter,
                    Vector3(static_cast<float>(i - 1) * 0.5f, static_cast<float>(i % 2) * 0.12f, 0),
                    Vector3(0, 22.0f * static_cast<float>(i), 0), Vector3(1.9f, 0.6f, 0.9f));
        }
    } else if (food == "Lollipop") {
        MB::add(pivot, "drop", MB::sphere(0.5f, 12, 16), MB::mat(Color{0.95f, 0.55f, 0.65f, 1}, 0.25), Vector3(0));
        auto wrapper = MB::mat(Color{0.92f, 0.88f, 0.8f, 1}, 0.6);
        for (float x : {-0.72f, 0.72f}) {
            MB::add(pivot, "twist", MB::cylinder(0.3f, 0.02f, 0.5f, 6), wrapper, Vector3(x, 0, 0), Vector3(0, 0, 90));
        }
    } else if (food == "Tablet") {
        KeyLimePie::build(pivot, shader_dir);
    } else if (food == "Meat") {
        TurkeyLeg::build(pivot, shader_dir);
    }
}

engine::Node3D* FoodProps::build(const std::string& food, engine::Node* parent, const Context& context) {
    if (parent == nullptr) return nullptr;
    engine::Node3D* prop = parent->add_child(std::make_unique<engine::Node3D>("FoodProp"));
    engine::Node3D* pivot = prop->add_child(std::make_unique<engine::Node3D>("Pivot"));
    if (std::unique_ptr<engine::Node3D> model = model_instance(food, context.loader)) {
        engine::Node3D* dish = pivot->add_child(std::move(model));
        if (context.web) {
            for (engine::MeshInstance3D* mesh : mesh_nodes(dish)) mesh->cast_shadow = false;
        }
    } else {
        // Spaghetti and Sushi have no recipe: without their model the dish stays empty.
        build_code_dish(food, pivot, context.shader_dir);
    }
    // Taken while the pivot still has no scale or offset. A largest side of 3.4 gives s = 0.5; a
    // centre at (0, 1, 0) would then sit 0.5 high, so the pivot moves down by 0.5 to bring it back
    // to the prop's origin.
    const engine::AABB box = node_aabb(pivot);
    const float largest = std::max({box.size.x, box.size.y, box.size.z});
    // Guards the division: a dish without extent keeps its pivot as it was.
    if (largest > 0.01f) {
        const float s = DISH_SIZE / largest;
        pivot->set_scale(Vector3(s));
        pivot->set_position(-box.center() * s);
    }
    return prop;
}

}  // namespace vostrel
