/*
 * Steps a scene tree whose main view draws into a null renderer, then inspects the recorded frame:
 * draw items with their materials and transforms, lights, environment and counters. The World
 * fixture sets up view, scene and camera, and its frame() advances one step and returns what was
 * drawn. Off-screen views are examined by collecting their frame directly or by counting their
 * renders, and draw order is observed through signals. Bounds of a subtree are computed straight
 * from the nodes, without a frame.
 */
#include "engine/scene3d/viewport.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/world_environment.hpp"

namespace engine {
namespace {

// The tests recognise a material in a draw item by this name, so each one in a test needs its own.
std::shared_ptr<StandardMaterial> material(const char* name) {
    auto m = std::make_shared<StandardMaterial>();
    m->resource_name = name;
    return m;
}

// The main view and the scene are siblings under the root. Meshes belong under scene to be drawn;
// the view's own children are not part of its world.
struct World {
    SceneTree tree;
    NullRenderer renderer;
    Viewport* view = nullptr;
    Node3D* scene = nullptr;
    World() {
        view = tree.root()->add_child(std::make_unique<Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(&renderer);
        scene = tree.root()->add_child(std::make_unique<Node3D>("Scene"));
        scene->add_child(std::make_unique<Camera3D>())->look_at_from_position(Vector3(0, 2, 8), Vector3(0));
    }
    // Returns a reference to the renderer's last frame, so finish reading it before calling this
    // again.
    const RenderFrame& frame() {
        tree.step(1.0 / 60);
        return renderer.last_frame();
    }
};

TEST(Viewport, MaterialsResolveOverrideThenSurfaceThenMesh) {
    World w;
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(box_surface(Vector3(1)));
    mesh->add_surface(sphere_surface(0.5f, 1, 8, 12));
    mesh->set_surface_material(0, material("mesh0"));
    mesh->set_surface_material(1, material("mesh1"));
    auto* node = w.scene->add_child(std::make_unique<MeshInstance3D>());
    node->set_mesh(mesh);
    // Only surface 1 gets an override, so surface 0 shows the fallback to the mesh's own material.
    node->set_surface_override_material(1, material("surface1"));
    const RenderFrame& f1 = w.frame();
    ASSERT_EQ(f1.items.size(), 2u);
    EXPECT_EQ(f1.items[0].material->resource_name, "mesh0");
    EXPECT_EQ(f1.items[1].material->resource_name, "surface1");
    EXPECT_EQ(node->active_material(1)->resource_name, "surface1");

    // This one replaces the material of every surface, so it also beats the override just set on
    // surface 1.
    node->material_override = material("whole");
    node->material_overlay = material("overlay");
    auto next = material("next");
    node->material_override->next_pass = next;
    node->cast_shadow = false;
    // Two surfaces with three passes each give six items; the first three belong to the same
    // surface.
    const RenderFrame& f2 = w.frame();
    // Per surface: the override, its next pass, then the overlay, each a layer higher.
    ASSERT_EQ(f2.items.size(), 6u);
    EXPECT_EQ(f2.items[0].material->resource_name, "whole");
    EXPECT_EQ(f2.items[1].material->resource_name, "next");
    EXPECT_EQ(f2.items[1].layer, 1);
    EXPECT_EQ(f2.items[2].material->resource_name, "overlay");
    EXPECT_EQ(f2.items[2].layer, 2);
    EXPECT_FALSE(f2.items[0].cast_shadow);
    // A next-pass loop does not hang the collection.
    next->next_pass = node->material_override;
    // The limit is loose on purpose: it asks that the chain be cut somewhere, not after an exact
    // number of passes.
    EXPECT_LT(w.frame().items.size(), 40u);
    // The two materials own each other: break the loop, or they outlive the test.
    next->next_pass = nullptr;
}

TEST(Viewport, HiddenBranchesAreLeftOutAndTransformsAccumulate) {
    World w;
    auto* group = w.scene->add_child(std::make_unique<Node3D>());
    group->set_position(Vector3(5, 0, 0));
    auto* box = group->add_child(std::make_unique<MeshInstance3D>());
    box->set_mesh(make_box(Vector3(2)));
    box->set_position(Vector3(0, 1, 0));
    box->extra_cull_margin = 0.5f;
    ASSERT_EQ(w.frame().items.size(), 1u);
    const DrawItem& item = w.renderer.last_frame().items[0];
    EXPECT_TRUE(is_equal_approx(item.transform.origin, Vector3(5, 1, 0)));
    // The low corner is centre minus half size minus margin: 5 - 1 - 0.5 = 3.5 in x, 1 - 1 - 0.5 =
    // -0.5 in y and 0 - 1 - 0.5 = -1.5 in z.
    EXPECT_TRUE(is_equal_approx(item.world_aabb.position, Vector3(3.5f, -0.5f, -1.5f)));
    group->hide();
    EXPECT_TRUE(w.frame().items.empty());
    // The counters describe the latest frame and do not add up over frames: the box drawn before
    // is no longer counted.
    EXPECT_EQ(w.renderer.stats().objects, 0);
}

TEST(Viewport, LightsEnvironmentAndCounters) {
    World w;
    auto* sun = w.scene->add_child(std::make_unique<DirectionalLight3D>("Sun"));
    sun->set_rotation_degrees(Vector3(-90, 0, 0));       // straight down
    sun->shadow_enabled = true;
    auto* lamp = w.scene->add_child(std::make_unique<OmniLight3D>());
    lamp->omni_range = 7;
    auto* env = w.scene->add_child(std::make_unique<WorldEnvironment>());
    // The node arrives with an Environment already made, so its fields can be set without
    // assigning one first.
    env->environment->fog_enabled = true;
    auto* grass = w.scene->add_child(std::make_unique<MultiMeshInstance3D>());
    grass->multimesh = std::make_shared<MultiMesh>();
    grass->multimesh->mesh = make_quad(Vector2(0.1f, 0.5f));
    grass->multimesh->set_instance_count(1000);
    const RenderFrame& f = w.frame();
    ASSERT_EQ(f.lights.size(), 2u);
    EXPECT_EQ(f.lights[0].kind, LightKind::DIRECTIONAL);
    // A light shines along its local -z, which a pitch of -90 turns to straight down.
    EXPECT_TRUE(is_equal_approx(f.lights[0].direction, Vector3(0, -1, 0)));
    EXPECT_TRUE(f.lights[0].shadow);
    EXPECT_EQ(f.lights[1].range, 7.0f);
    EXPECT_EQ(f.environment, env->environment.get());
    // 1000 instances of a quad with two triangles each are 2000 primitives, submitted in a single
    // draw call.
    EXPECT_EQ(w.renderer.stats().primitives, 2000);
    EXPECT_EQ(w.renderer.stats().draw_calls, 1);
    // An empty multimesh draws nothing.
    grass->multimesh->set_visible_instance_count(0);
    // The 1000 instances still exist; with none visible, the item is left out of the frame
    // altogether.
    EXPECT_TRUE(w.frame().items.empty());
    // A camera's own environment wins.
    auto* camera = w.view->camera();
    // The WorldEnvironment node is still in the tree, so this shows which of the two takes
    // priority.
    camera->environment = std::make_shared<Environment>();
    EXPECT_EQ(w.frame().environment, camera->environment.get());
}

TEST(Viewport, OffscreenViewsHaveTheirOwnWorldAndUpdateMode) {
    World w;
    w.scene->add_child(std::make_unique<MeshInstance3D>())->set_mesh(make_box(Vector3(1)));
    auto* preview = w.scene->add_child(std::make_unique<Viewport>("Preview"));
    preview->set_size(440, 400);
    preview->transparent_background = true;
    preview->msaa = 2;
    auto* inside = preview->add_child(std::make_unique<Node3D>());
    auto* cam = inside->add_child(std::make_unique<Camera3D>());
    cam->look_at_from_position(Vector3(0, 0, 3), Vector3(0));
    auto* dish = inside->add_child(std::make_unique<MeshInstance3D>());
    dish->set_mesh(make_sphere(0.5f, 1.0f, 8, 12));
    dish->set_position(Vector3(0.5f, 0, 0));

    // The dish resolves to the view that encloses it. The scene has no view above it and so
    // resolves to the main one.
    EXPECT_EQ(Viewport::of(dish), preview);
    EXPECT_EQ(Viewport::of(w.scene), w.view);
    EXPECT_EQ(preview->camera(), cam);
    EXPECT_NE(w.view->camera(), cam);
    EXPECT_EQ(w.frame().items.size(), 1u);           // the main world does not see the dish
    RenderFrame f;
    // The main view draws last, so the renderer's last frame holds its items. The preview's own
    // items are gathered into a local frame instead.
    preview->collect(f);
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_TRUE(f.transparent_background);
    EXPECT_EQ(f.width, 440);
    // Its world starts at the view: the preview's place in the main world does not move it.
    EXPECT_TRUE(is_equal_approx(f.items[0].transform.origin, Vector3(0.5f, 0, 0)));
    EXPECT_EQ(preview->target().msaa, 2);

    // Counting from a baseline keeps renders of the earlier frame out of the comparison.
    const int before = w.renderer.renders_of(preview->object_id());
    preview->update_mode = ViewUpdate::ONCE;
    w.frame();
    w.frame();
    // Two frames give one render, because ONCE switches itself to DISABLED after drawing. Another
    // picture needs the mode set again.
    EXPECT_EQ(w.renderer.renders_of(preview->object_id()), before + 1);
    EXPECT_EQ(preview->update_mode, ViewUpdate::DISABLED);
    auto texture = preview->texture();
    EXPECT_EQ(texture->view_target(), preview->object_id());
    EXPECT_EQ(texture->width(), 440);
    Image image;
    EXPECT_FALSE(preview->capture(image));           // the null renderer has no pixels
}

// Keeps the order of the draw items, so comparing the result checks the drawing order as well as
// which nodes were drawn.
std::vector<Vector3> drawn_origins(const RenderFrame& frame) {
    std::vector<Vector3> origins;
    for (const DrawItem& item : frame.items) origins.push_back(item.transform.origin);
    return origins;
}

// The main view draws from the tree's list of visuals what a walk down the tree would: a node that is
// not 3D starts the transforms again, a hidden 3D node hides what is below it across such a node, a
// top-level node's transform is its own, and nothing under the main view's own node is its world.
TEST(Viewport, DrawsWhatLiesInItsWorldAsNodesComeAndGo) {
    World w;
    // The offset of 10 in x marks inheritance: an origin with x = 10 took the scene's transform,
    // the others did not.
    w.scene->set_position(Vector3(10, 0, 0));
    // Each mesh gets a different position, by which it can be told apart in the drawn list.
    const auto mesh_at = [&](Node* parent, Vector3 at) {
        auto* mesh = parent->add_child(std::make_unique<MeshInstance3D>());
        mesh->set_mesh(make_box(Vector3(1)));
        mesh->set_position(at);
        return mesh;
    };
    MeshInstance3D* a = mesh_at(w.scene->add_child(std::make_unique<Node>("Holder")), Vector3(0, 1, 0));
    auto* hidden = w.scene->add_child(std::make_unique<Node3D>("Hidden"));
    hidden->hide();
    mesh_at(hidden->add_child(std::make_unique<Node>("Plain")), Vector3(0, 2, 0));
    auto* top = w.scene->add_child(std::make_unique<Node3D>("Top"));
    top->set_top_level(true);
    top->set_position(Vector3(0, 0, 5));
    mesh_at(top, Vector3(1, 0, 0));
    mesh_at(w.scene, Vector3(0, 3, 0));
    mesh_at(w.view, Vector3(0, 4, 0));
    // The mesh under Holder starts again at (0, 1, 0), the one under Top adds only Top's (0, 0,
    // 5), and the last inherits the scene's offset. The hidden one (y = 2) and the one under the
    // view (y = 4) are missing.
    EXPECT_EQ(drawn_origins(w.frame()), (std::vector<Vector3>{Vector3(0, 1, 0), Vector3(1, 0, 5), Vector3(10, 3, 0)}));

    a->queue_free();
    // Added after the mesh at (10, 3, 0) but expected before it: drawing follows the place in the
    // tree, not the order of creation.
    mesh_at(top, Vector3(2, 0, 0));
    hidden->show();
    w.frame();  // the free happens at the end of this frame
    EXPECT_EQ(drawn_origins(w.frame()), (std::vector<Vector3>{Vector3(0, 2, 0), Vector3(1, 0, 5), Vector3(2, 0, 5),
                                                              Vector3(10, 3, 0)}));
}

// Views inside views draw first, so that a view can show another.
TEST(Viewport, InnerViewsDrawBeforeTheViewsAroundThem) {
    World w;
    std::vector<std::string> order;
    auto* outer = w.scene->add_child(std::make_unique<Viewport>("Outer"));
    auto* inner = outer->add_child(std::make_unique<Node3D>())->add_child(std::make_unique<Viewport>("Inner"));
    auto* beside = w.scene->add_child(std::make_unique<Viewport>("Beside"));
    // The lambda copies the view pointer, since the loop variable changes with each pass, but
    // refers to the one shared list.
    for (Viewport* view : {w.view, outer, inner, beside})
        view->frame_drawn.connect(view, [&order, view] { order.push_back(view->name()); });
    w.frame();
    // Outer waits for the view inside it, Outer and Beside keep their tree order, and Main comes
    // last although it was added to the root first.
    EXPECT_EQ(order, (std::vector<std::string>{"Inner", "Outer", "Beside", "Main"}));
}

TEST(Viewport, FrameDrawnAndResizeSignals) {
    World w;
    int drawn = 0, resized = 0;
    w.view->frame_drawn.connect(w.view, [&] { ++drawn; });
    w.view->size_changed.connect(w.view, [&] { ++resized; });
    w.frame();
    w.frame();
    EXPECT_EQ(drawn, 2);
    w.view->set_size(844, 390);
    // Setting the same size again must not emit the signal, hence a count of one.
    w.view->set_size(844, 390);
    EXPECT_EQ(resized, 1);
    EXPECT_NEAR(w.view->aspect(), 844.0f / 390.0f, 1e-5f);
}

TEST(SubtreeAABB, UnitesVisibleGeometryOnly) {
    World w;
    auto* a = w.scene->add_child(std::make_unique<MeshInstance3D>());
    a->set_mesh(make_box(Vector3(1)));
    auto* b = w.scene->add_child(std::make_unique<MeshInstance3D>());
    b->set_mesh(make_box(Vector3(1)));
    b->set_position(Vector3(4, 0, 0));
    auto* hidden = w.scene->add_child(std::make_unique<MeshInstance3D>());
    hidden->set_mesh(make_box(Vector3(1)));
    hidden->set_position(Vector3(-50, 0, 0));
    hidden->hide();
    const std::optional<AABB> box = subtree_aabb(*w.scene);
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(is_equal_approx(box->position, Vector3(-0.5f, -0.5f, -0.5f)));
    // The second box is centred on x = 4 and ends at 4.5, so the union runs from -0.5 to 4.5 in x.
    EXPECT_TRUE(is_equal_approx(box->end(), Vector3(4.5f, 0.5f, 0.5f)));
    // Passing false counts hidden nodes too, and the box at x = -50 then pulls the low corner to
    // -50.5.
    EXPECT_LT(subtree_aabb(*w.scene, false)->position.x, -49);
    // With no geometry below the node the result is an empty optional, not a box of zero size, so
    // callers have to check before using it.
    EXPECT_FALSE(subtree_aabb(*w.view).has_value());
}

}  // namespace
}  // namespace engine
