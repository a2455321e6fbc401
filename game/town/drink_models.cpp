/*
 * Turns a drink id into a small node tree: cans are handed to CanModels, while a mug is a "Ware"
 * node whose direct children are primitives placed around the mug's centre. cup() lays down the
 * wall and its two rings first, then the recipe adds drink, garnish or foam at heights that fit
 * that mug's size, so a new cup height means moving those too. Part names matter: root_fizz looks
 * up "Cup" again, and empty_house_mug finds the foam by its prefix.
 */
#include "game/town/drink_models.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"
#include "game/town/can_models.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Vector3;


}  // namespace

engine::Node3D* DrinkModels::build(const std::string& id, engine::Node* parent, int quantity) {
    if (id == "apple_soda" || id == "berry_focus") return CanModels::build(id, parent, quantity);
    if (parent == nullptr) return nullptr;
    // The node joins the parent before the id is matched, so an unknown id still returns a node
    // and not null. The parent owns it; the caller gets a borrowed pointer.
    engine::Node3D* ware = parent->add_child(std::make_unique<engine::Node3D>("Ware"));
    if (id == "ginger_brew")
        ginger_brew(*ware);
    else if (id == "root_fizz")
        root_fizz(*ware);
    return ware;
}

void DrinkModels::empty_house_mug(engine::Node3D& root) {
    // Looking at direct children is enough because root_fizz adds its foam straight to the root. A
    // mug without foam, such as the ginger brew, is merely marked.
    for (engine::Node* child : root.children())
        if (child->name().rfind("Foam", 0) == 0)
            if (auto* n3 = dynamic_cast<engine::Node3D*>(child)) n3->hide();
    root.set_meta("empty", true);
}

void DrinkModels::cup(engine::Node3D& root, Color colour, float top, float bottom, float height) {
    const auto glaze = MB::mat(colour, 0.28);
    const auto cream = MB::mat(engine::hex_color("f5e4bd"), 0.32);
    MB::add(&root, "Cup", MB::cylinder(top, bottom, height, 32), glaze, Vector3(0));
    // The wall is centred on the origin, so its ends lie at plus and minus half the height: 0.72
    // puts the rings at -0.36 and 0.36.
    MB::add(&root, "Foot", MB::torus(bottom - 0.025f, bottom + 0.015f, 32, 8), cream, Vector3(0, -height / 2, 0));
    MB::add(&root, "Lip", MB::torus(top - 0.018f, top + 0.018f, 32, 8), cream, Vector3(0, height / 2, 0));
}

void DrinkModels::ice(engine::Node3D& root, float y) {
    const auto mat = MB::mat(engine::hex_color("dcebcf"), 0.16);
    for (int i = 0; i < 3; ++i) {
        // A third of a turn apart, starting at 0.5 rad: the first cube lands near x 0.114, z
        // 0.062.
        const float a = 2 * engine::PI * static_cast<float>(i) / 3 + 0.5f;
        MB::add(&root, "Ice" + std::to_string(i), MB::box(Vector3(0.16f, 0.12f, 0.17f)), mat,
                Vector3(0.13f * std::cos(a), y, 0.13f * std::sin(a)), Vector3(9, 47 * static_cast<float>(i), 12));
    }
}

void DrinkModels::citrus(engine::Node3D& root, Vector3 position, Color rind) {
    engine::Node3D* wheel = MB::pivot(&root, "CitrusWheel", position, Vector3(70, -15, 0));
    MB::add(wheel, "Rind", MB::cylinder(0.19f, 0.19f, 0.048f, 24), MB::mat(rind, 0.7), Vector3(0));
    // Each inner layer is narrower but 0.004 thicker than the one around it, so it stands 0.002
    // proud on both faces. With equal thickness the faces would coincide and flicker.
    MB::add(wheel, "Pith", MB::cylinder(0.164f, 0.164f, 0.052f, 24), MB::mat(engine::hex_color("fff4c7")), Vector3(0));
    MB::add(wheel, "Fruit", MB::cylinder(0.144f, 0.144f, 0.056f, 24), MB::mat(engine::lightened(rind, 0.25f), 0.4),
            Vector3(0));
    const auto seg = MB::mat(engine::hex_color("fff2cc"));
    // A strip spans the whole wheel, so six of them at 30 degree steps draw twelve spokes.
    for (int i = 0; i < 6; ++i)
        MB::add(wheel, "Segment" + std::to_string(i), MB::box(Vector3(0.012f, 0.061f, 0.285f)), seg, Vector3(0),
                Vector3(0, 30 * static_cast<float>(i), 0));
}

void DrinkModels::ginger_brew(engine::Node3D& root) {
    cup(root, engine::hex_color("bd6d26"), 0.36f, 0.3f, 0.72f);
    // The disc's radius equals the inner radius of the lip ring, 0.36 - 0.018 = 0.342. Its top
    // lies at 0.3725, so the ice centred at 0.4 sits partly sunk.
    MB::add(&root, "Brew", MB::cylinder(0.342f, 0.342f, 0.025f, 32), MB::mat(engine::hex_color("e0a53b"), 0.18),
            Vector3(0, 0.36f, 0));
    ice(root, 0.4f);
    citrus(root, Vector3(0.26f, 0.48f, 0.06f), engine::hex_color("ed9f32"));
    const auto copper = MB::mat(engine::hex_color("e6bb7b"), 0.28, 0.3);
    MB::add(&root, "Handle", MB::torus(0.14f, 0.205f, 20, 10), copper, Vector3(0.4f, -0.01f, 0), Vector3(90, 0, 0));
    for (float y : {-0.25f, -0.08f, 0.09f})
        MB::add(&root, "HammeredBand", MB::torus(0.31f + 0.083f * y, 0.323f + 0.083f * y, 32, 8), copper,
                Vector3(0, y, 0));
    MB::add(&root, "Stirrer", MB::cylinder(0.018f, 0.018f, 0.6f, 10), MB::mat(engine::hex_color("734123")),
            Vector3(-0.15f, 0.53f, -0.1f), Vector3(0, 0, 16));
}

void DrinkModels::root_fizz(engine::Node3D& root) {
    // The foot and lip from cup() stay in use; they sit at -0.43 and 0.43, the ends of the lathe
    // profile that replaces the wall below.
    cup(root, engine::hex_color("365d5b"), 0.32f, 0.32f, 0.86f);
    // A thick-walled mug, open at the top, its inner floor at -0.34.
    if (auto* cup_node = root.get_node<engine::MeshInstance3D>("Cup"))
        cup_node->set_mesh(MB::lathe({{0, -0.34f}, {0.265f, -0.34f}, {0.275f, 0.43f}, {0.32f, 0.43f},
                                      {0.32f, -0.43f}, {0, -0.43f}},
                                     32));
    const auto brass = MB::mat(engine::hex_color("ccb57c"), 0.35, 0.15);
    MB::add(&root, "Handle", MB::torus(0.17f, 0.25f, 24, 10), brass, Vector3(0.42f, 0, 0), Vector3(90, 0, 0));
    for (float y : {-0.32f, 0.27f})
        MB::add(&root, "BrassBand", MB::torus(0.316f, 0.336f, 32, 8), brass, Vector3(0, y, 0));
    const auto foam = MB::mat(engine::hex_color("f7e4b5"), 0.85);
    MB::add(&root, "FoamCap", MB::cylinder(0.3f, 0.31f, 0.1f, 32), foam, Vector3(0, 0.45f, 0));
    for (int i = 0; i < 9; ++i) {
        // Steps of 2.4 rad (about 137.5 degrees) keep the blobs from lining up: four on the inner
        // ring, five on the outer.
        const float a = 2.4f * static_cast<float>(i);
        const float r = i < 4 ? 0.12f : 0.24f;
        MB::add(&root, "Foam" + std::to_string(i), MB::sphere(0.085f + 0.014f * static_cast<float>(i % 3), 8, 12), foam,
                Vector3(r * std::cos(a), 0.49f, r * std::sin(a)), Vector3(0), Vector3(1, 0.55f, 1));
    }
    MB::add(&root, "FoamDrip", MB::sphere(0.075f, 8, 12), foam, Vector3(-0.1f, 0.34f, 0.31f), Vector3(0),
            Vector3(0.7f, 1.8f, 0.4f));
}

}  // namespace vostrel
