/*
 * Assembles the town when its root becomes ready, then serves camera moves and hover-card props.
 * The camera, sun and environment are looked up by name among the scene's nodes, and a missing one
 * is skipped, while the square, meadow and storefront are made here. Camera moves pass through
 * glide_camera and one tween slot, so a new move starts wherever the last one was cut off. A prop
 * is built in two steps: parts or a model go under a pivot at any convenient size, then fit_pivot
 * measures them and scales and centres the pivot.
 */
#include "game/town/town.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "addons/vostrel_cards/card_storefront.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/render/aabb.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/discgolf/disc_tint.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/tex.hpp"
#include "game/kit/transition.hpp"
#include "game/town/town_social.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Vector3;


Color rgb(float r, float g, float b, float a = 1.0f) { return Color{r, g, b, a}; }

// The transform of `node` in the frame of its ancestor `top` (identity for top itself).
engine::Transform3D relative_to(const engine::Node& node, const engine::Node3D& top) {
    engine::Transform3D t;
    // Climbs from the node and puts each ancestor's transform on the left, stopping before top,
    // whose own transform is left out. A mesh at x 2 under a node at x 1 comes out at x 3.
    // Ancestors that are not 3D add nothing.
    for (const engine::Node* at = &node; at != nullptr && at != &top; at = at->parent())
        if (const auto* n3 = dynamic_cast<const engine::Node3D*>(at)) t = n3->transform() * t;
    return t;
}

}  // namespace

Town::Town(GameState& state, engine::ResourceLoader* loader) : Node3D("Town"), state_(state), loader_(loader) {}

Town::~Town() = default;

engine::ResourceLoader* Town::loader() const {
    // A loader given at construction wins; otherwise the shell is asked on each call and nothing
    // is cached, so the answer may be null.
    if (loader_ != nullptr) return loader_;
    const Transition* shell = Transition::of(tree());
    return shell != nullptr ? shell->loader() : nullptr;
}

engine::Camera3D* Town::camera() const { return get_node<engine::Camera3D>("Camera"); }

engine::DirectionalLight3D* Town::sun() const { return get_node<engine::DirectionalLight3D>("Sun"); }

engine::Environment* Town::environment() const {
    auto* world = get_node<engine::WorldEnvironment>("WorldEnvironment");
    return world != nullptr ? world->environment.get() : nullptr;
}

engine::Color Town::disc_tint(std::string_view disc_id) { return vostrel::disc_tint(disc_id); }

// ---- start-up ----

void Town::ready() {
    build_square();
    set_up_environment();
    if (engine::DirectionalLight3D* light = sun()) {
        light->set_rotation_degrees(Vector3(-48, -35, 0));
        light->light_color = rgb(1.0f, 0.94f, 0.82f);
        light->light_energy = 1.0f;
        // The square's shadow costs more than the frame budget allows on software GL.
        light->shadow_enabled = false;
    }
    build_meadow();
    auto store = std::make_unique<CardStorefront>();
    store->set_position(CARD_SHOP_POS);
    add_child(std::move(store));
    if (engine::Camera3D* cam = camera()) {
        cam->fov = CAMERA_FOV;
        cam->set_transform(engine::Transform3D(engine::Basis(1.0f), CAM_HOME_POS).looking_at(CAM_HOME_LOOK));
        cam->make_current();
        // Read back from the camera, so that returning home reproduces the very transform set
        // here.
        cam_home_ = cam->transform();
    } else {
        // The home view stays defined without a camera, so cam_home() gives the same framing
        // either way.
        cam_home_ = engine::Transform3D(engine::Basis(1.0f), CAM_HOME_POS).looking_at(CAM_HOME_LOOK);
    }
    // Last: it takes the camera's transform at its start as its home.
    add_child(std::make_unique<TownSocial>());
}

void Town::build_square() {
    engine::ResourceLoader* models = loader();
    const std::string path(SQUARE_MODEL);
    std::shared_ptr<const engine::Model> model;
    if (models != nullptr && models->exists(path)) model = models->load_model(path);
    std::unique_ptr<engine::Node3D> square = model ? model->instantiate() : nullptr;
    // One check covers four cases: no loader, no such file, a failed load and a model that gives
    // no node.
    if (square == nullptr) {
        engine::log_error("[town] no town square at {}: a plain plaza stands in", path);
        build_plain_plaza();
        return;
    }
    // The plain plaza's root bears the same name, so a lookup of "TownArchitecture" works with
    // either.
    square->set_name("TownArchitecture");
    square_model_ = true;
    add_child(std::move(square));
}

void Town::build_plain_plaza() {
    auto plaza = std::make_unique<engine::Node3D>("TownArchitecture");
    engine::Node3D* root = add_child(std::move(plaza));
    // The box is 0.2 high and centred at -0.1, which puts the walking surface at y 0, the height
    // of the place constants.
    MB::add(root, "Paving", MB::box(Vector3(90, 0.2f, 60)), MB::mat(rgb(0.62f, 0.6f, 0.56f), 0.9), Vector3(0, -0.1f, 0));
    // One mesh serves both shops. Lifted by half its height, the block stands on the ground; set
    // 3.5 back with a depth of 5, its front is 1 unit behind the place's point, which stays free.
    // The school keeps the same gap: 4 back, half depth 3.
    const auto block = MB::box(Vector3(6, 5, 5));
    MB::add(root, "FergusShop", block, MB::mat(rgb(0.66f, 0.5f, 0.38f)), FERGUS_POS + Vector3(0, 2.5f, -3.5f));
    MB::add(root, "DiscShack", block, MB::mat(rgb(0.45f, 0.58f, 0.5f)), SHACK_POS + Vector3(0, 2.5f, -3.5f));
    MB::add(root, "School", MB::box(Vector3(9, 6, 6)), MB::mat(rgb(0.78f, 0.7f, 0.52f)),
            SCHOOL_POS + Vector3(0, 3.0f, -4.0f));
    // The bar counter: its top at 2.306, running along z 2.4 around x 19.5.
    MB::add(root, "BarCounter", MB::box(Vector3(7, 2.306f, 0.9f)), MB::mat(rgb(0.45f, 0.3f, 0.2f)),
            Vector3(19.5f, 1.153f, 2.4f));
    // The open-mic stage: 0.65 high around (-20, 2.5), its front edge at x -15.7; the audience on +z.
    MB::add(root, "Stage", MB::box(Vector3(8.6f, 0.65f, 5)), MB::mat(rgb(0.35f, 0.25f, 0.2f)),
            Vector3(-20.0f, 0.325f, 2.5f));
}

void Town::set_up_environment() {
    engine::Environment* env = environment();
    if (env == nullptr) return;
    env->ambient_light_energy = 0.4f;
    env->tonemap_exposure = 0.78f;
    env->fog_enabled = true;
    env->fog_mode = engine::FogMode::DEPTH;
    // The home camera is about 50 units from the point it looks at, so that point lies in front of
    // the fog's start. The meadow's edge, 1000 units from the origin, lies far beyond its end.
    env->fog_depth_begin = 65.0f;
    env->fog_depth_end = 145.0f;
}

void Town::build_meadow() {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_texture = Tex::grass();
    material->uv1_scale = Vector3(20, 20, 20);
    material->roughness = 0.95f;
    auto meadow = std::make_unique<engine::MeshInstance3D>("Outer meadow");
    meadow->set_mesh(engine::make_plane(engine::Vector2(2000, 2000)));
    meadow->set_surface_override_material(0, material);
    // Below the plain plaza's paving, whose underside is at -0.2, so the two never share a plane.
    meadow->set_position(Vector3(0, -0.23f, 0));
    add_child(std::move(meadow));
}

// ---- views ----

engine::Transform3D Town::place_view(const std::string& which) {
    // The camera positions for "fergus", "pim" and the shack are world coordinates, while the one
    // for "cards" is an offset from CARD_SHOP_POS and comes to (36, 5.5, 15). Moving one of the
    // first three places therefore turns its view but leaves the camera standing; moving the card
    // shop carries both along.
    Vector3 from, look;
    if (which == "fergus") {
        look = FERGUS_POS + Vector3(0, 2.4f, 0);
        from = Vector3(-3.0f, 3.8f, 13.0f);
    } else if (which == "cards") {
        look = CARD_SHOP_POS + Vector3(0, 3.2f, 1.0f);
        from = CARD_SHOP_POS + Vector3(6.5f, 5.5f, 14.0f);
    } else if (which == "pim") {
        look = SCHOOL_POS + Vector3(0, 3.4f, 0);
        from = Vector3(2.0f, 4.5f, 4.5f);
    } else {
        look = SHACK_POS + Vector3(0, 3.2f, 0);
        from = Vector3(4.0f, 3.8f, 11.0f);
    }
    return engine::Transform3D(engine::Basis(1.0f), from).looking_at(look);
}

void Town::shop_view(const std::string& which, bool active) {
    // cam_home_ gets its value in ready(), so a return home has meaning only after that.
    move_camera(active ? place_view(which) : cam_home_, VIEW_SECS);
}

engine::TweenHandle glide_camera(engine::Node& owner, engine::TweenHandle& slot, engine::Camera3D* cam,
                                 const engine::Transform3D& goal, double secs) {
    // Stopped before anything else, so two tweens never write the camera at once, and a call
    // without a camera still ends the old move.
    slot.kill();
    if (cam == nullptr) return slot;
    // The start is wherever the camera is now, possibly halfway through a stopped move, so a
    // change of goal makes no jump.
    const engine::Transform3D start = cam->transform();
    // The lambda holds the camera weakly because it may be freed while the tween runs.
    engine::Weak<engine::Camera3D> weak_cam(cam);
    slot = owner.create_tween().bind(cam);
    // The tween runs a plain 0 to 1, and the whole transform is blended from it, so position and
    // rotation arrive together.
    slot->method(
            [weak_cam, start, goal](double t) {
                if (engine::Camera3D* c = weak_cam.get())
                    c->set_transform(start.interpolate_with(goal, static_cast<float>(t)));
            },
            0.0, 1.0, secs)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    return slot;
}

engine::TweenHandle Town::move_camera(const engine::Transform3D& goal, double secs) {
    return glide_camera(*this, camera_tween_, camera(), goal, secs);
}

// ---- props ----

bool Town::build_item_primitives(const std::string& id, engine::Node* p) {
    // Part sizes matter only in relation to one another when build_item_prop is the caller, as
    // fit_pivot rescales the whole. The parts are added straight to the node passed in.
    if (id == "mint") {
        MB::add(p, "stem", MB::cylinder(0.03f, 0.04f, 1.3f), MB::mat(rgb(0.36f, 0.5f, 0.3f), 0.8), Vector3(0, 0, 0),
                Vector3(0, 0, 18));
        struct Leaf {
            float r;
            Vector3 at;
            float yaw;
        };
        const Leaf leaves[] = {{0.5f, {-0.25f, 0.45f, 0.1f}, 40},
                               {0.55f, {0.3f, 0.2f, -0.1f}, -30},
                               {0.45f, {-0.2f, -0.25f, 0.05f}, 55},
                               {0.5f, {0.28f, -0.45f, 0.0f}, -45}};
        const auto leaf_mat = MB::mat(rgb(0.45f, 0.68f, 0.4f), 0.6);
        // A leaf is a sphere squashed to 0.12 of its height and 0.62 of its depth: radius 0.5
        // gives a blade 1.0 long, 0.62 wide and 0.12 thick.
        for (const Leaf& l : leaves)
            MB::add(p, "leaf", MB::sphere(l.r, 10, 14), leaf_mat, l.at, Vector3(0, l.yaw, 14),
                    Vector3(1.0f, 0.12f, 0.62f));
        return true;
    }
    if (id == "honey") {
        MB::add(p, "jar", MB::cylinder(0.42f, 0.46f, 0.85f), MB::mat(rgb(0.85f, 0.6f, 0.2f, 0.92f), 0.15),
                Vector3(0, 0, 0));
        // The label's radius of 0.47 just clears the jar's widest radius, 0.46, so it wraps the
        // outside instead of vanishing into the glass.
        MB::add(p, "label", MB::cylinder(0.47f, 0.47f, 0.3f), MB::mat(rgb(0.92f, 0.86f, 0.7f), 0.9),
                Vector3(0, -0.05f, 0));
        MB::add(p, "lid", MB::cylinder(0.46f, 0.46f, 0.16f), MB::mat(rgb(0.7f, 0.55f, 0.35f), 0.7),
                Vector3(0, 0.5f, 0));
        MB::add(p, "drip", MB::sphere(0.12f, 8, 10), MB::mat(rgb(0.9f, 0.65f, 0.22f), 0.2), Vector3(0.3f, -0.5f, 0.1f));
        return true;
    }
    if (id == "root") {
        const auto root_mat = MB::mat(rgb(0.45f, 0.33f, 0.22f), 0.9);
        // Odd pieces sit lower and further forward and are 1.3 times as long. For i = 1 the piece
        // is at (0, -0.24, 0.1), turned (48, 20, 15) degrees and 1.04 long.
        for (int i = 0; i < 4; ++i) {
            const float odd = static_cast<float>(i % 2);
            const auto fi = static_cast<float>(i);
            MB::add(p, "root" + std::to_string(i), MB::cylinder(0.09f, 0.17f, 0.8f), root_mat,
                    Vector3((fi - 1) * 0.26f, -0.14f * odd - 0.1f, 0.1f * odd),
                    Vector3(18 + 30 * fi, 20 * fi, 55 - 40 * fi), Vector3(1, 1 + 0.3f * odd, 1));
        }
        const auto knob_mat = MB::mat(rgb(0.5f, 0.38f, 0.26f), 0.9);
        for (int k = 0; k < 3; ++k)
            MB::add(p, "knob", MB::sphere(0.12f, 6, 8), knob_mat,
                    Vector3(-0.3f + 0.3f * static_cast<float>(k), 0.15f - 0.2f * static_cast<float>(k % 2), 0.1f));
        return true;
    }
    if (id == "whet") {
        MB::add(p, "stone", MB::box(Vector3(1.3f, 0.34f, 0.55f)), MB::mat(rgb(0.52f, 0.54f, 0.58f), 0.85),
                Vector3(0, 0, 0), Vector3(0, 0, 4));
        // The darker slab reaches y 0.21. The stone, tilted by 4 degrees, rises to about 0.202 at
        // the slab's end, so the slab stays visible along its whole length.
        MB::add(p, "hollow", MB::box(Vector3(0.9f, 0.06f, 0.3f)), MB::mat(rgb(0.42f, 0.44f, 0.48f), 0.9),
                Vector3(0, 0.18f, 0));
        MB::add(p, "strap", MB::box(Vector3(0.18f, 0.4f, 0.62f)), MB::mat(rgb(0.4f, 0.28f, 0.18f), 0.85),
                Vector3(0.4f, 0, 0));
        return true;
    }
    if (id == "oil") {
        MB::add(p, "body", MB::cylinder(0.3f, 0.36f, 0.8f), MB::mat(rgb(0.55f, 0.42f, 0.2f, 0.94f), 0.2),
                Vector3(0, -0.15f, 0));
        MB::add(p, "label", MB::cylinder(0.37f, 0.37f, 0.28f), MB::mat(rgb(0.9f, 0.84f, 0.66f), 0.9),
                Vector3(0, -0.2f, 0));
        // The parts overlap slightly so no gap shows: the body ends at 0.25 and the neck starts at
        // 0.225, the neck ends at 0.675 and the cork starts at 0.65.
        MB::add(p, "neck", MB::cylinder(0.1f, 0.12f, 0.45f), MB::mat(rgb(0.5f, 0.4f, 0.25f, 0.94f), 0.25),
                Vector3(0, 0.45f, 0));
        MB::add(p, "cork", MB::cylinder(0.11f, 0.11f, 0.14f), MB::mat(rgb(0.72f, 0.6f, 0.45f), 0.8),
                Vector3(0, 0.72f, 0));
        return true;
    }
    return false;
}

engine::Node3D* Town::build_item_prop(const std::string& item_id, engine::Node* parent) {
    if (parent == nullptr) return nullptr;
    engine::Node3D* ware = parent->add_child(std::make_unique<engine::Node3D>("Ware"));
    // The fit is written to this inner node, which leaves the transform of "Ware" free for whoever
    // turns or moves the prop.
    engine::Node3D* pivot = ware->add_child(std::make_unique<engine::Node3D>("Pivot"));
    const ItemModel* entry = nullptr;
    for (const ItemModel& m : ITEM_MODELS)
        if (m.id == item_id) entry = &m;
    bool placed = false;
    engine::ResourceLoader* models = loader();
    if (entry != nullptr && models != nullptr) {
        const std::string path(entry->path);
        std::shared_ptr<const engine::Model> model = models->exists(path) ? models->load_model(path) : nullptr;
        if (std::unique_ptr<engine::Node3D> made = model ? model->instantiate() : nullptr) {
            // The turn is put on the model inside the pivot, so fit_pivot measures the model as
            // turned.
            made->set_rotation_degrees(entry->rotation_deg);
            pivot->add_child(std::move(made));
            placed = true;
        }
    }
    // Also reached when the model's file is absent or fails to load. An id without parts leaves
    // the pivot empty, and fit_pivot then returns without touching it.
    if (!placed) build_item_primitives(item_id, pivot);
    fit_pivot(*pivot, 1.6f);
    return ware;
}

engine::Node3D* Town::build_disc_prop(const std::string& disc_id, engine::Node* parent) {
    if (parent == nullptr) return nullptr;
    engine::Node3D* disc = parent->add_child(std::make_unique<engine::Node3D>("Disc"));
    engine::Node3D* pivot = disc->add_child(std::make_unique<engine::Node3D>("Pivot"));
    MB::add(pivot, "disc", MB::disc(disc_id, 0.95f), MB::mat(disc_tint(disc_id), 0.42), Vector3(0, 0, 0));
    // The tilt has to come before the fit, because fit_pivot works out the centring offset for the
    // rotation it finds.
    pivot->set_rotation_degrees(Vector3(-58, 0, 0));
    fit_pivot(*pivot, 1.7f);
    return disc;
}

void Town::fit_pivot(engine::Node3D& pivot, float size) {
    engine::AABBAccumulator bounds;
    pivot.walk([&](engine::Node& node) {
        const auto* mi = dynamic_cast<const engine::MeshInstance3D*>(&node);
        if (mi == nullptr || mi->mesh() == nullptr) return;
        // Boxes are gathered in the pivot's frame, without the pivot's own scale or turn. A second
        // fit therefore measures the same bounds and gives the same result instead of compounding.
        bounds.add(mi->aabb().transformed(relative_to(node, pivot)));
    });
    if (!bounds.has_any()) return;
    const engine::AABB box = bounds.box();
    const float largest = std::max({box.size.x, box.size.y, box.size.z});
    // Guards the division below; a nearly flat or tiny prop would otherwise be blown up
    // enormously.
    if (largest <= 0.01f) return;
    // A largest side of 0.8 fitted to 1.6 gives a scale of 2. The side is measured along the
    // pivot's own axes, so a tilted disc keeps its full diameter at the asked size.
    const float scale = size / largest;
    // The bounds are in the pivot's own frame, which its rotation turns: centre the turned bounds.
    const engine::Basis turn = engine::orthonormalized(pivot.basis());
    pivot.set_scale(Vector3(scale, scale, scale));
    // A point c of the pivot's frame lands at turn * c * scale + position, so this position sends
    // the centre to the parent's origin. With no turn, a centre at (0, 0.5, 0) and scale 2, it is
    // (0, -1, 0).
    pivot.set_position(-(turn * box.center()) * scale);
}

}  // namespace vostrel
