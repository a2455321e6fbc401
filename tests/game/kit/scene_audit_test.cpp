#include "game/kit/scene_audit.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Vector3;

std::string line(int meshes, int multimesh, int surfaces, int materials, int groups) {
    return "scene inventory (visibility-enabled nodes, not camera-culled): meshes " + std::to_string(meshes) +
           ", multimesh " + std::to_string(multimesh) + " (empty skipped), surfaces " + std::to_string(surfaces) +
           ", materials " + std::to_string(materials) + ", estimated material feature groups " +
           std::to_string(groups);
}

TEST(SceneAudit, CountsWhatIsDrawnAndGroupsMaterialsByFeatures) {
    engine::SceneTree tree;
    engine::Node3D* scene = tree.root()->add_child(std::make_unique<engine::Node3D>("Scene"));
    const auto box = engine::make_box(Vector3(1));
    // One material on 40 parts counts once.
    const auto stone = MB::mat(Color{0.5f, 0.5f, 0.5f, 1});
    for (int i = 0; i < 40; ++i) MB::add(scene, "Stone", box, stone, Vector3(static_cast<float>(i), 0, 0));
    // Another colour, the same features: a second material, the same group.
    MB::add(scene, "Brick", box, MB::mat(Color{0.8f, 0.2f, 0.1f, 1}), Vector3(0));
    // A glowing material with a next pass that is unshaded: two more materials, two more groups.
    auto lamp = MB::glow(Color{1, 1, 0, 1});
    auto halo = MB::mat(Color{1, 1, 1, 1});
    halo->shading_mode = engine::ShadingMode::UNSHADED;
    lamp->next_pass = halo;
    MB::add(scene, "Lamp", box, lamp, Vector3(0));
    // No material at all: the group "default", no material.
    MB::add(scene, "Bare", box, nullptr, Vector3(0));
    // A hidden branch whose children look visible themselves is not counted; its own children are walked.
    engine::Node3D* hidden = MB::pivot(scene, "Hidden", Vector3(0));
    hidden->hide();
    MB::add(hidden, "Ghost", box, MB::skin(Color{1, 0, 0, 1}), Vector3(0));
    // Skipped parts: a mesh part without a mesh (its child still counts), a multimesh without instances,
    // and other geometry.
    auto* empty = scene->add_child(std::make_unique<engine::MeshInstance3D>("Empty"));
    MB::add(empty, "Child", box, stone, Vector3(0));
    auto* crowd = scene->add_child(std::make_unique<engine::MultiMeshInstance3D>("Crowd"));
    crowd->multimesh = std::make_shared<engine::MultiMesh>();
    crowd->multimesh->mesh = box;
    scene->add_child(std::make_unique<engine::Label3D>("Sign"));
    EXPECT_EQ(SceneAudit::summary(*scene), line(40 + 1 + 1 + 1 + 1, 0, 44, 4, 4));

    // A multimesh with instances counts, with its override; a shader material groups by its shader.
    crowd->multimesh->set_instance_count(3);
    auto shader = std::make_shared<engine::ShaderMaterial>(engine::Shader::from_source("waves", "void fragment(inout SurfaceData s) {}"));
    crowd->material_override = shader;
    crowd->material_overlay = stone;
    EXPECT_EQ(SceneAudit::summary(*scene), line(44, 1, 45, 5, 5));
    EXPECT_EQ(SceneAudit::summary(*tree.root()), line(44, 1, 45, 5, 5));
}

}  // namespace
}  // namespace vostrel
