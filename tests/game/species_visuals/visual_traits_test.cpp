// Visual traits: a model repainted by its finish and widened by its form, never changing the materials it
// shares with other copies.
#include "game/species_visuals/visual_traits.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/career/genetics.hpp"

namespace {

using engine::Vector3;

// A small model tree for the tests: Body hangs one level down under Arm, so a repaint has to reach
// past the root's direct children, while Glow shows a shader surface next to a standard one.
struct Model {
    std::unique_ptr<engine::Node3D> root = std::make_unique<engine::Node3D>("Model");
    std::shared_ptr<engine::StandardMaterial> shared = std::make_shared<engine::StandardMaterial>();
    std::shared_ptr<engine::ShaderMaterial> shader = std::make_shared<engine::ShaderMaterial>();
    // Borrowed pointers: the tree under root owns both nodes, so they are valid only as long as
    // root is.
    engine::MeshInstance3D* body = nullptr;
    engine::MeshInstance3D* glow = nullptr;

    Model() {
        shared->albedo_color = engine::Color{0.5f, 0.6f, 0.8f, 1.0f};
        shared->metallic = 0.6f;
        shared->roughness = 0.3f;
        auto mesh = engine::make_mesh(engine::box_surface(Vector3(1.0f)));
        // Set on the mesh and not as an override, so Body's override slot starts empty and
        // whatever a test finds there was put there by the call.
        mesh->set_surface_material(0, shared);
        auto* arm = root->add_child(std::make_unique<engine::Node3D>("Arm"));
        body = arm->add_child(std::make_unique<engine::MeshInstance3D>("Body"));
        body->set_mesh(mesh);
        glow = root->add_child(std::make_unique<engine::MeshInstance3D>("Glow"));
        glow->set_mesh(engine::make_mesh(engine::box_surface(Vector3(1.0f))));
        glow->set_surface_override_material(0, shader);
        // Height differs from width, so a test can tell a widening of x and z from a uniform
        // scale.
        root->set_scale(Vector3(2.0f, 3.0f, 2.0f));
    }
};

TEST(VisualTraits, AFinishTintsACopyOfEveryStandardSurface) {
    Model model;
    const engine::Dictionary finish = vostrel::Genetics::finish_info("void_prism");
    const engine::Color tint = finish.get("tint").to_color();
    const double boost = finish.get("metallic").to_real();
    // With a boost of zero the metallic and roughness checks below would also hold for an
    // unchanged material.
    ASSERT_GT(boost, 0.0);
    vostrel::apply_visual_traits(model.root.get(), "void_prism");
    auto copy = std::dynamic_pointer_cast<engine::StandardMaterial>(model.body->surface_override_material(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, model.shared);
    EXPECT_FLOAT_EQ(copy->albedo_color.r, 0.5f * tint.r);
    EXPECT_FLOAT_EQ(copy->albedo_color.b, 0.8f * tint.b);
    // From 0.6, the 0.72 cap takes over once the boost passes 0.12.
    EXPECT_FLOAT_EQ(copy->metallic, std::min(0.6f + static_cast<float>(boost), 0.72f));
    EXPECT_FLOAT_EQ(copy->roughness, std::clamp(0.3f - 0.35f * static_cast<float>(boost), 0.18f, 1.0f));
    // The material every copy of the model shares is as it was; a shader surface is left alone.
    EXPECT_EQ(model.shared->albedo_color, (engine::Color{0.5f, 0.6f, 0.8f, 1.0f}));
    EXPECT_EQ(model.shared->metallic, 0.6f);
    EXPECT_EQ(model.glow->surface_override_material(0), model.shader);
    // No form given: the width stays.
    EXPECT_TRUE(engine::is_equal_approx(model.root->scale(), Vector3(2.0f, 3.0f, 2.0f)));
}

TEST(VisualTraits, TheClassicFinishChangesNoMaterial) {
    Model model;
    vostrel::apply_visual_traits(model.root.get(), "classic", 50);
    EXPECT_EQ(model.body->surface_override_material(0), nullptr);
    EXPECT_EQ(model.glow->surface_override_material(0), model.shader);
}

TEST(VisualTraits, TheFormWidensFromTheBaseScaleOnlyOnce) {
    struct Case {
        double form, width;
    };
    // Outside the dead zone the width is 1.005 + 0.00075 * form: 50 gives 1.005 + 0.0375 = 1.0425.
    // Forms short of 18 either way leave it at 1, and 250 is held to the 1.08 of 100.
    const Case cases[] = {{50, 1.0425}, {-18, 0.9915}, {18, 1.0185}, {-100, 0.93},
                          {100, 1.08},  {250, 1.08},   {17.9, 1.0},  {-17.9, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Model model;
        vostrel::apply_visual_traits(model.root.get(), "classic", c.form);
        // The repeat must not compound: at form 50 x stays 2.085, where widening twice would give
        // about 2.174.
        vostrel::apply_visual_traits(model.root.get(), "classic", c.form);
        EXPECT_NEAR(model.root->scale().x, 2.0 * c.width, 1e-5);
        EXPECT_NEAR(model.root->scale().y, 3.0, 1e-5);
        EXPECT_NEAR(model.root->scale().z, 2.0 * c.width, 1e-5);
    }
    // A later, smaller form widens from the first base again.
    Model model;
    vostrel::apply_visual_traits(model.root.get(), "classic", 100);
    // Widening from the current scale would give 2 * 1.08 * 0.93 = 2.0088 here, not 1.86.
    vostrel::apply_visual_traits(model.root.get(), "classic", -100);
    EXPECT_NEAR(model.root->scale().x, 2.0 * 0.93, 1e-5);
}

TEST(VisualTraits, NoRootOrAPlainNodeIsNoTrouble) {
    // Nothing to check afterwards: returning without a crash is the test.
    vostrel::apply_visual_traits(nullptr, "void_prism", 60);
    engine::Node plain;
    auto* mesh = plain.add_child(std::make_unique<engine::MeshInstance3D>());
    mesh->set_mesh(engine::make_mesh(engine::box_surface(Vector3(1.0f))));
    // The form is past the dead zone, but a plain Node has no scale to widen or to remember.
    vostrel::apply_visual_traits(&plain, "void_prism", 60);
    EXPECT_FALSE(plain.has_meta("base_trait_scale"));
    // A mesh without any material is left without one.
    EXPECT_EQ(mesh->surface_override_material(0), nullptr);
}

}  // namespace
