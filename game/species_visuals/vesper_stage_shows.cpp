// The frame every vesper show shares: the stage camera, the geometry of the two fighters, the shape,
// material and light builders, and the bursts of flying pieces. The shows are in the unit's other files.
#include "game/species_visuals/vesper_stage_shows.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/rng.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/species_visuals/borrowable_camera.hpp"
#include "game/species_visuals/vesper_stage_show_parts.hpp"

namespace vostrel {
namespace VesperStageShows {

// ---- stage camera ----

BorrowableCamera* StageCam::borrowable() const {
    // Null both when the camera is gone and when it is not of the borrowable kind, so callers need
    // a single check.
    return dynamic_cast<BorrowableCamera*>(cam_.get());
}

bool StageCam::bind(engine::Node3D* actor) {
    if (bound_once_) return false;
    // Set before the checks, so a refused bind is final and a later call cannot take the camera in
    // the middle of a show.
    bound_once_ = true;
    if (actor == nullptr || !actor->is_inside_tree()) return false;
    engine::Viewport* view = actor->viewport();
    if (view == nullptr) return false;
    engine::Camera3D* camera = view->camera();
    if (camera == nullptr) return false;
    auto* battle_cam = dynamic_cast<BorrowableCamera*>(camera);
    if (battle_cam == nullptr || battle_cam->is_manual() || battle_cam->mode() != 0) return false;

    cam_ = engine::weak(camera);
    side_ = battle_cam->side();
    const engine::Transform3D placed = camera->global_transform();
    cur_pos_ = placed.origin;
    // A camera looks down its own -Z.
    cur_aim_ = cur_pos_ - glm::normalize(placed.basis[2]) * 9.0f;
    // Goals start at the present placement, so the camera holds still until the first pan_to.
    goal_pos_ = cur_pos_;
    goal_aim_ = cur_aim_;
    // Marks the loan that release() looks for before it writes anything back.
    battle_cam->set_borrowed(true);
    active_ = true;
    return true;
}

// Only the goals change here; process() does the moving. An aim height of 1.5 becomes a goal of
// 1.05.
void StageCam::pan_to(engine::Vector3 pos, engine::Vector3 aim, double speed) {
    goal_pos_ = pos;
    goal_aim_ = aim - engine::Vector3(0.0f, static_cast<float>(AIM_DROP), 0.0f);
    track_speed_ = speed;
}

void StageCam::kick(double strength) {
    // The maximum keeps a weak kick from calming a strong one: 0.3 on top of 0.8 leaves 0.8.
    shake_ = std::max(shake_, strength);
    if (BorrowableCamera* camera = borrowable()) camera->impact_kick(strength);
}

void StageCam::process(double delta) {
    if (!active_) return;
    engine::Camera3D* camera = cam_.get();
    BorrowableCamera* battle_cam = borrowable();
    if (camera == nullptr || battle_cam == nullptr) return;
    // If the battle camera changes mode during a show, the loan ends at once and this frame moves
    // nothing.
    if (battle_cam->mode() != 0) {
        release();
        return;
    }
    // The exponential makes the easing independent of frame rate: two half steps cover the same
    // ground as one full step. At speed 7.5 and a sixtieth of a second, k is about 0.12.
    const auto k = static_cast<float>(1.0 - std::exp(-track_speed_ * delta));
    cur_pos_ += (goal_pos_ - cur_pos_) * k;
    cur_aim_ += (goal_aim_ - cur_aim_) * k;
    // The shake goes onto a copy, so cur_pos_ stays smooth and release() hands back a placement
    // without jitter.
    engine::Vector3 out = cur_pos_;
    if (shake_ > 0.005) {
        engine::RandomSource& dice = engine::rng();
        // Separate statements fix the order of the draws; as constructor arguments they could be
        // evaluated in any order.
        const double x = dice.randf_range(-1.0, 1.0);
        const double y = dice.randf_range(-1.0, 1.0);
        const double z = dice.randf_range(-1.0, 1.0);
        out += engine::Vector3(x, y, z) * static_cast<float>(shake_ * 0.14);
        // The decay is also independent of frame rate: a shake of 1.0 falls to the 0.005 cutoff in
        // about half a second.
        shake_ *= std::exp(-10.0 * delta);
    }
    camera->set_global_position(out);
    // Looking at a point almost on top of the camera has no clear direction, so the old rotation
    // is kept there.
    if (glm::length(out - cur_aim_) > 0.05f) camera->look_at(cur_aim_, engine::Vector3(0, 1, 0));
}

void StageCam::release() {
    if (!active_) return;
    // Cleared before anything else, so process() stops steering and a second release, such as the
    // one from exit_tree(), does nothing.
    active_ = false;
    engine::Camera3D* camera = cam_.get();
    BorrowableCamera* battle_cam = borrowable();
    if (camera == nullptr || battle_cam == nullptr || !battle_cam->is_borrowed()) return;
    // The angles come from the unit direction; only the distance has its floor, so a camera that stood
    // close keeps its elevation.
    const engine::Vector3 offset = cur_pos_ - cur_aim_;
    const float length = glm::length(offset);
    // With position and aim almost equal the division would blow up, so the camera's own +Z stands
    // in; like the offset, it points from the aim back to the camera.
    engine::Vector3 direction =
        length < 0.001f ? glm::normalize(camera->global_transform().basis[2]) : offset / length;
    const double dist = std::max(static_cast<double>(length), 4.0);
    // The clamp limits elevation to about 78 degrees either way, short of straight up or down. An
    // offset of (3, 4, 0) gives distance 5, elevation about 53 degrees and azimuth 0.
    const double elev = std::asin(std::clamp(static_cast<double>(direction.y), -0.98, 0.98));
    const double azim = std::atan2(direction.z, direction.x);
    battle_cam->hand_back(cur_aim_, dist, elev, azim);
}

void StageCam::exit_tree() {
    // Covers a root freed in mid-show: the battle camera is given back even if the show never
    // reached its own release.
    release();
}

// ---- geometry and the show's frame ----

ShowGeometry geometry(engine::Vector3 a_pos, engine::Vector3 t_pos, double floor, double side) {
    ShowGeometry g;
    g.a_pos = a_pos;
    g.t_pos = t_pos;
    engine::Vector3 flat = t_pos - a_pos;
    // Height is dropped before measuring, so fighters on different levels still get a level fwd
    // and a purely horizontal distance.
    flat.y = 0.0f;
    const float length = glm::length(flat);
    // Two fighters on one spot face along the battle axis.
    g.fwd = length > 1e-6f ? flat / length : engine::Vector3(1, 0, 0);
    // Only dist is raised; mid and both positions stay real. Fighters 1 apart with a floor of 2.2
    // get dist 2.2, so points placed by dist along fwd can lie beyond the target.
    g.dist = std::max(static_cast<double>(length), floor);
    g.dir_x = std::fabs(g.fwd.x) <= 0.01f ? 1.0 : (g.fwd.x > 0 ? 1.0 : -1.0);
    // The arguments are x then z because yaw is measured from +Z: fwd (0.6, 0, 0.8) gives about 37
    // degrees, and fwd along +X gives 90.
    g.yaw = std::atan2(g.fwd.x, g.fwd.z) * engine::RAD_TO_DEG;
    g.mid = (a_pos + t_pos) * 0.5f;
    g.side = side;
    return g;
}

StageCam* make_cam(engine::Node3D* actor, engine::Node& root) {
    StageCam* cam = root.add_child(std::make_unique<StageCam>());
    // A refused bind is not an error: the node stays inactive, its side() remains 1.0, and the
    // show plays under the normal battle camera.
    cam->bind(actor);
    return cam;
}

namespace {

bool usable(const engine::Node& node) {
    return node.is_inside_tree() && !node.is_queued_for_deletion();
}

}  // namespace

std::optional<Stage> open_stage(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root,
                                double floor) {
    if (!usable(actor) || !usable(target) || !usable(root)) {
        // The root is freed here because no show will run on it; the check avoids queueing it a
        // second time.
        if (root.is_inside_tree() && !root.is_queued_for_deletion()) root.queue_free();
        return std::nullopt;
    }
    Stage stage;
    // The camera comes first because bind() reads the filming side that geometry() needs next.
    stage.cam = engine::weak(make_cam(&actor, root));
    stage.g = geometry(actor.global_position(), target.global_position(), floor, stage.cam.get()->side());
    return stage;
}

void kick(const engine::Weak<StageCam>& cam, double strength) {
    if (StageCam* c = cam.get()) c->kick(strength);
}

void pan(const engine::Weak<StageCam>& cam, engine::Vector3 pos, engine::Vector3 aim, double speed) {
    if (StageCam* c = cam.get()) c->pan_to(pos, aim, speed);
}

void release(const engine::Weak<StageCam>& cam) {
    if (StageCam* c = cam.get()) c->release();
}

// ---- builders ----

std::shared_ptr<engine::StandardMaterial> toon(engine::Color colour, double metal, double rough) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = colour;
    material->metallic = static_cast<float>(metal);
    material->roughness = static_cast<float>(rough);
    return material;
}

std::shared_ptr<engine::StandardMaterial> glow(engine::Color colour, double energy, double alpha,
                                               bool unshaded) {
    auto material = std::make_shared<engine::StandardMaterial>();
    // Alpha goes into the albedo alone; the emission colour below keeps an alpha of 1.
    material->albedo_color = engine::Color{colour.r, colour.g, colour.b, static_cast<float>(alpha)};
    if (alpha < 0.99) material->transparency = engine::Transparency::ALPHA;
    if (unshaded) material->shading_mode = engine::ShadingMode::UNSHADED;
    material->emission_enabled = true;
    material->emission = engine::Color{colour.r, colour.g, colour.b, 1.0f};
    material->emission_energy_multiplier = static_cast<float>(energy);
    material->roughness = 0.2f;
    material->cull_mode = engine::CullMode::DISABLED;
    return material;
}

namespace {

// Common base of box, cyl and sphere, which add their rotation or scale afterwards. The parent
// owns the node, so the returned pointer is valid only as long as the node lives.
engine::MeshInstance3D* shape(engine::Node& parent, std::shared_ptr<engine::Mesh> mesh, engine::Vector3 pos,
                              std::shared_ptr<engine::StandardMaterial> material) {
    auto* part = parent.add_child(std::make_unique<engine::MeshInstance3D>());
    part->set_mesh(std::move(mesh));
    part->material_override = std::move(material);
    part->cast_shadow = false;
    part->set_position(pos);
    return part;
}

}  // namespace

engine::MeshInstance3D* box(engine::Node& parent, engine::Vector3 size, engine::Vector3 pos,
                            std::shared_ptr<engine::StandardMaterial> material, engine::Vector3 rot) {
    engine::MeshInstance3D* part = shape(parent, engine::make_box(size), pos, std::move(material));
    part->set_rotation_degrees(rot);
    return part;
}

engine::MeshInstance3D* cyl(engine::Node& parent, double top_radius, double bottom_radius, double height,
                            engine::Vector3 pos, std::shared_ptr<engine::StandardMaterial> material,
                            engine::Vector3 rot) {
    engine::MeshInstance3D* part =
        shape(parent,
              engine::make_cylinder(static_cast<float>(top_radius), static_cast<float>(bottom_radius),
                                    static_cast<float>(height)),
              pos, std::move(material));
    part->set_rotation_degrees(rot);
    return part;
}

engine::MeshInstance3D* sphere(engine::Node& parent, double radius, engine::Vector3 pos,
                               std::shared_ptr<engine::StandardMaterial> material, engine::Vector3 scale) {
    const auto r = static_cast<float>(radius);
    // The second argument is the full height, so twice the radius gives a true ball; scale then
    // stretches it into an ellipsoid.
    engine::MeshInstance3D* part = shape(parent, engine::make_sphere(r, 2.0f * r), pos, std::move(material));
    part->set_scale(scale);
    return part;
}

engine::SpotLight3D* spot(engine::Node& parent, engine::Vector3 pos, engine::Vector3 look_target,
                          engine::Color colour, double energy, double angle) {
    auto* light = parent.add_child(std::make_unique<engine::SpotLight3D>());
    light->light_color = colour;
    light->light_energy = static_cast<float>(energy);
    light->spot_range = 18.0f;
    light->spot_angle = static_cast<float>(angle);
    light->shadow_enabled = false;
    // Position before aim, since look_at turns the light from where it stands; both are world
    // values, so the light must already be under its parent.
    light->set_global_position(pos);
    light->look_at(look_target, engine::Vector3(0, 1, 0));
    return light;
}

engine::Node3D* pivot(engine::Node& parent, const std::string& name, engine::Vector3 pos, engine::Vector3 rot) {
    auto* node = parent.add_child(std::make_unique<engine::Node3D>(name));
    node->set_position(pos);
    node->set_rotation_degrees(rot);
    return node;
}

engine::MeshInstance3D* plain_part(engine::Node& parent, std::shared_ptr<engine::Mesh> mesh, engine::Vector3 pos,
                                   std::shared_ptr<engine::StandardMaterial> material) {
    auto* part = parent.add_child(std::make_unique<engine::MeshInstance3D>());
    part->set_mesh(std::move(mesh));
    part->material_override = std::move(material);
    part->set_position(pos);
    return part;
}

// ---- bursts ----

engine::Vector3 uniform(engine::Vector3 low, engine::Vector3 high) {
    engine::RandomSource& dice = engine::rng();
    const double x = dice.randf_range(low.x, high.x);
    const double y = dice.randf_range(low.y, high.y);
    const double z = dice.randf_range(low.z, high.z);
    return {x, y, z};
}

void fly(engine::Node3D& piece, const Flight& flight) {
    engine::Node3D* p = &piece;  // the tween dies with the piece, so its steps never outlive it
    const engine::Vector3 start = piece.position();
    // Velocity is turned into an end point up front: (2, 3, 0) for 0.5 seconds moves the piece by
    // (1, 1.5, 0) from its present position.
    const engine::Vector3 end = start + flight.velocity * static_cast<float>(flight.seconds);
    engine::TweenHandle tw = piece.create_tween();
    tw->to([p](engine::Vector3 v) { p->set_position(v); }, start, end, flight.seconds);
    // The angles are the final rotation, not an amount added to the current one.
    tw->parallel().to([p](engine::Vector3 v) { p->set_rotation_degrees(v); }, piece.rotation_degrees(),
                      flight.angles, flight.seconds);
    // Zero means no shrinking, so a piece meant to vanish needs a small positive value; the same
    // number applies to all three axes.
    if (flight.shrink_to > 0) {
        tw->parallel()
            .to([p](engine::Vector3 v) { p->set_scale(v); }, piece.scale(),
                engine::Vector3(static_cast<float>(flight.shrink_to)), flight.shrink_seconds)
            .delay(flight.shrink_delay);
    }
    // Not parallel, so it waits for the longest of the steps above: with a 0.8 second flight and a
    // 0.4 second shrink delayed by 0.6, the piece is freed after 1.0 second.
    tw->callback([p] { p->queue_free(); });
}

}  // namespace VesperStageShows
}  // namespace vostrel
