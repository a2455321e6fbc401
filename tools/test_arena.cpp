/*
 * Builds a fight scene from primitive meshes and decides the match played in it. make_test_arena
 * puts stage, fighters and user interface under one root; TestArena::ready then finds the nodes it
 * needs by path and connects each fighter's Health to a bar and to end_match. From there control
 * arrives through signals: a change of health moves the bar, a death closes the match. The node
 * names used while building and the paths in ready have to agree, because a path that leads
 * nowhere is passed over without a message.
 */
#include "tools/test_arena.hpp"

#include "engine/core/log.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "tools/creature_b.hpp"
#include "tools/health.hpp"
#include "tools/prince_hare.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::NameMatch;
using engine::Vector3;

// Follows a slash-separated path one child at a time. For "UI/KOLabel" the first pass looks for
// "UI" and keeps "KOLabel"; the second finds no slash, looks for "KOLabel" and leaves nothing,
// which ends the loop. A missing step and a node of another type both come back as nullptr.
template <typename T>
T* find_as(engine::Node& from, const char* path) {
    engine::Node* at = &from;
    std::string rest = path;
    while (at != nullptr && !rest.empty()) {
        const size_t slash = rest.find('/');
        at = at->find_child(rest.substr(0, slash), NameMatch::EXACT, false);
        // Without the npos case, npos + 1 would wrap to 0 and the last name would be searched for
        // again under the node just found.
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return dynamic_cast<T*>(at);
}

std::shared_ptr<engine::StandardMaterial> paint(Color color, float roughness = 0.8f) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = color;
    material->roughness = roughness;
    return material;
}

// The template lets a fighter that is itself a mesh instance take the same path as a plain part.
// The parent takes ownership; the returned pointer is only borrowed.
template <typename T = engine::MeshInstance3D>
T* add_mesh(engine::Node& parent, std::unique_ptr<T> node, std::shared_ptr<engine::Mesh> mesh, Vector3 at,
            std::shared_ptr<engine::StandardMaterial> material) {
    node->set_mesh(std::move(mesh));
    node->set_position(at);
    node->set_surface_override_material(0, std::move(material));
    return parent.add_child(std::move(node));
}

engine::MeshInstance3D* add_part(engine::Node& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                                 Vector3 at, Color color) {
    return add_mesh(parent, std::make_unique<engine::MeshInstance3D>(name), std::move(mesh), at, paint(color));
}

// About 3.4 units tall, facing the creature on its -x side; the launch points of its casts (crown
// (0.4, 2.42, 0), ear tip (0, 3.4, -0.16), hand (0.24, 1.32, 0.42)) sit on the parts they name.
void build_prince(TestArena& root) {
    auto prince = std::make_unique<PrinceHare>();
    prince->set_position(Vector3(0.0f));
    const Color fur{0.86f, 0.8f, 0.72f, 1};
    const Color robe{0.32f, 0.24f, 0.55f, 1};
    // The capsule is 2.0 tall and centred at y = 1.0, so the body stands on the ground at y = 0.
    add_part(*prince, "Body", engine::make_capsule(0.55f, 2.0f, 24, 6), Vector3(0.0f, 1.0f, 0.0f), robe);
    engine::MeshInstance3D* head =
        add_part(*prince, "Head", engine::make_sphere(0.45f, 0.9f, 16, 24), Vector3(0.05f, 2.3f, 0.0f), fur);
    // A child of the head, so its position is relative: (0.05, 2.3, 0) + (0.35, 0.12, 0) gives the
    // crown's launch point (0.4, 2.42, 0).
    add_part(*head, "Crown", engine::make_cylinder(0.18f, 0.22f, 0.2f, 12), Vector3(0.35f, 0.12f, 0.0f),
             Color{0.95f, 0.8f, 0.25f, 1});
    // Centre 2.95 plus half of the height 0.9 puts the ear tip at 3.4.
    add_part(*prince, "EarL", engine::make_capsule(0.1f, 0.9f, 12, 4), Vector3(0.0f, 2.95f, -0.16f), fur);
    add_part(*prince, "EarR", engine::make_capsule(0.1f, 0.9f, 12, 4), Vector3(0.0f, 2.95f, 0.16f), fur);
    add_part(*prince, "HandL", engine::make_sphere(0.15f, 0.3f, 8, 12), Vector3(0.24f, 1.32f, -0.42f), fur);
    add_part(*prince, "HandR", engine::make_sphere(0.15f, 0.3f, 8, 12), Vector3(0.24f, 1.32f, 0.42f), fur);
    prince->add_child(std::make_unique<Health>());
    root.add_child(std::move(prince));
}

void build_creature(TestArena& root) {
    auto creature = std::make_unique<CreatureB>();
    creature->add_child(std::make_unique<Health>());
    // Half of the height 1.3 is 0.65, so the blob rests on the ground. With the prince at x = 0
    // and the creature at x = -5, ground and camera are centred on the midpoint x = -2.5; moving a
    // fighter shifts that framing.
    add_mesh(root, std::move(creature), engine::make_sphere(1.0f, 1.3f, 16, 24), Vector3(-5.0f, 0.65f, 0.0f),
             paint(Color{0.35f, 0.62f, 0.3f, 1}, 0.6f));
}

void build_stage(TestArena& root) {
    auto world = std::make_unique<engine::WorldEnvironment>();
    world->environment->background_mode = engine::BackgroundMode::COLOR;
    world->environment->background_color = Color{0.16f, 0.18f, 0.24f, 1};
    world->environment->ambient_light_source = engine::AmbientSource::COLOR;
    world->environment->ambient_light_color = Color{0.75f, 0.78f, 0.86f, 1};
    world->environment->ambient_light_energy = 0.45f;
    root.add_child(std::move(world));

    auto ground = std::make_unique<engine::MeshInstance3D>("Ground");
    add_mesh(root, std::move(ground), engine::make_plane(engine::Vector2(24.0f, 14.0f)), Vector3(-2.5f, 0.0f, 0.0f),
             paint(Color{0.45f, 0.4f, 0.33f, 1}));

    auto sun = std::make_unique<engine::DirectionalLight3D>("Sun");
    sun->set_rotation_degrees(Vector3(-50.0f, -30.0f, 0.0f));
    sun->light_energy = 1.2f;
    sun->shadow_enabled = true;
    root.add_child(std::move(sun));

    auto camera = std::make_unique<engine::Camera3D>("Camera");
    camera->fov = 50.0f;
    camera->set_position(Vector3(-2.5f, 3.0f, 9.5f));
    camera->make_current();
    // The unique_ptr is empty after the move, so the camera is aimed through the pointer that
    // add_child returns.
    engine::Camera3D* placed = root.add_child(std::move(camera));
    placed->look_at(Vector3(-2.5f, 1.4f, 0.0f));
}

void build_ui(TestArena& root) {
    auto ui = std::make_unique<engine::CanvasLayer>("UI");
    // Each bar spans most of the half of the top edge above its fighter (the prince stands on the right).
    const auto bar = [](const char* name, float left, float right) {
        auto node = std::make_unique<engine::ProgressBar>(name);
        node->max_value = 100.0;
        // The bar stays full until the first health_changed signal, since ready does not copy the
        // current health into it.
        node->set_value(100.0);
        node->set_anchors(left, 0.0f, right, 0.0f);
        // Both vertical anchors are 0, so these offsets alone make the bar 28 high, from 20 to 48
        // below the top edge. Its width comes from the anchors: 0.55 to 0.97 is 42% of the parent.
        node->set_offsets(0.0f, 20.0f, 0.0f, 48.0f);
        return node;
    };
    auto player = bar("PlayerHealthBar", 0.55f, 0.97f);
    auto enemy = bar("EnemyHealthBar", 0.03f, 0.45f);
    ui->add_child(std::move(player));
    ui->add_child(std::move(enemy));
    auto ko = std::make_unique<engine::Label>("", "KOLabel");
    ko->font_size = 56;
    ko->outline_size = 4;
    ko->font_color = Color{1.0f, 0.86f, 0.3f, 1};
    ko->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    ko->vertical_alignment = engine::VerticalAlignment::CENTER;
    ko->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    ko->set_visible(false);
    ui->add_child(std::move(ko));
    root.add_child(std::move(ui));
}

}  // namespace

void TestArena::ready() {
    prince_ = engine::weak(find_as<PrinceHare>(*this, "PrinceHare"));
    creature_ = engine::weak(find_as<CreatureB>(*this, "CreatureB"));
    ko_label_ = engine::weak(find_as<engine::Label>(*this, "UI/KOLabel"));
    // The last argument is the banner for when this health runs out, so it names the opponent: the
    // prince's death announces the creature.
    const auto wire = [this](const char* health_path, const char* bar_path, const char* winner) {
        Health* health = find_as<Health>(*this, health_path);
        if (health == nullptr) return;
        // The bar is held weakly, so a signal that arrives after the bar is gone does nothing.
        health->health_changed.connect(this, [bar = engine::weak(find_as<engine::ProgressBar>(*this, bar_path))](
                                                   double current, double max_health) {
            if (engine::ProgressBar* shown = bar.get()) {
                shown->max_value = max_health;
                shown->set_value(current);
            }
        });
        // The text is copied into the closure because the handler outlives this call to wire.
        health->died.connect(this, [this, text = std::string(winner)] { end_match(text); });
    };
    wire("PrinceHare/Health", "UI/PlayerHealthBar", "CREATURE B WINS");
    wire("CreatureB/Health", "UI/EnemyHealthBar", "PRINCE HARE WINS");
}

void TestArena::end_match(const std::string& text) {
    // The first death decides the match; a later one leaves result and banner as they are. The
    // flag is set before the fighters are stopped, so a death reported during that step is ignored
    // too.
    if (over_) return;
    over_ = true;
    result_ = text;
    if (engine::Label* label = ko_label_.get()) {
        label->set_text(text);
        label->set_visible(true);
    }
    if (CreatureB* creature = creature_.get()) creature->stop();
    if (PrinceHare* prince = prince_.get()) prince->stop();
    engine::log_info("[arena] {}", text);
}

// The caller receives the root with its children in place. That has to be so before ready runs,
// because ready looks each path up once and does not try again.
std::unique_ptr<TestArena> make_test_arena() {
    auto root = std::make_unique<TestArena>();
    build_stage(*root);
    build_prince(*root);
    build_creature(*root);
    build_ui(*root);
    return root;
}

}  // namespace vostrel
