/*
 * Loads one model with its sidecar, tests it against the limits the game sets for monsters, and
 * then either exits with a result or turns into a viewer for its clips. ready() builds the stage,
 * runs the checks and finishes, in that order; the findings gather in one report that is logged
 * and shown on screen. Later frames and key presses work on the clip and contact lists the checks
 * filled. Nodes are owned by the tree and held here by weak pointers, so each use tests for null.
 */
#include "tools/asset_check.hpp"

// ---- sections ----
// report and settings · the stage · the checks (load, sidecar, scale, fit, orientation, rig, geometry,
// materials, clips, walk speed) · finish and overlay · the viewer

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/kit/rig_meta.hpp"
#include "game/kit/screen_shot.hpp"
#include "game/kit/style_sheet.hpp"
#include "game/kit/ui_style.hpp"
#include "tools/model_view.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Vector3;

// Bounds on the height of the mesh as exported, before any fitting.
constexpr double MIN_RAW_HEIGHT = 0.4;
constexpr double MAX_RAW_HEIGHT = 12.0;
// A share of the model's own height: a mesh 2.0 tall may reach 0.30 below the origin before it
// draws a warning.
constexpr double FEET_BELOW_SHARE = 0.15;
constexpr int TEXTURE_SIDE_LIMIT = 1024;
// How far the length of the sidecar's forward vector may differ from 1.
constexpr double FORWARD_LENGTH_TOLERANCE = 0.01;
// The least x component of the turned unit vector; 0.98 allows about 11.5 degrees away from +X.
constexpr double FORWARD_MIN_DOT = 0.98;
constexpr double ROOT_TRAVEL_LIMIT = 0.05;
constexpr double END_DRIFT_LIMIT_DEGREES = 12.0;
// Contact limits as shares of the clip's length. They are a little wider than the 30-60% named in
// the warning, so a clip just outside that advice still passes.
constexpr double CONTACT_EARLIEST = 0.25;
constexpr double CONTACT_LATEST = 0.65;
// glTF stores times as 32-bit floats: a limit met exactly in the file's numbers must not miss by a rounding.
constexpr double LIMIT_SLACK = 1e-6;
constexpr double FLASH_SECONDS = 0.25;
constexpr double CYCLE_PAUSE_SECONDS = 0.6;
constexpr const char* CAPTION =
    "space next clip   r replay   enter auto-cycle   +X arrow = facing   ruler ticks = 1 unit";

// Formats into a string of at most 511 characters; vsnprintf cuts off the rest and still ends the
// buffer with a zero. The attribute has the compiler check the arguments against the format.
__attribute__((format(printf, 1, 2))) std::string cf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Null means the clip is not in the contract; such a clip is still listed and measured, but has no
// length window.
const ContractClip* contract_clip(const std::string& name) {
    for (const ContractClip& clip : CLIPS)
        if (name == clip.name) return &clip;
    return nullptr;
}

bool is_attack(const std::string& name) {
    for (const char* attack : ATTACKS)
        if (name == attack) return true;
    return false;
}

// Emission repeats the albedo colour, so the stage's guides keep their colour even where the light
// does not reach.
std::shared_ptr<engine::StandardMaterial> glow(Color color, float energy) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = color;
    material->emission_enabled = true;
    material->emission = color;
    material->emission_energy_multiplier = energy;
    return material;
}

// The parent takes ownership of the box and the returned pointer only refers to it. The material
// is shared, so one object can serve a whole row of boxes.
engine::MeshInstance3D* add_box(engine::Node& parent, const std::string& name, Vector3 size, Vector3 at,
                                std::shared_ptr<engine::Material> material) {
    auto node = std::make_unique<engine::MeshInstance3D>(name);
    node->set_mesh(engine::make_box(size));
    node->set_position(at);
    node->set_surface_override_material(0, std::move(material));
    return parent.add_child(std::move(node));
}

// The largest spread along x or z of the keys of the root bone's first position track; 0 without one.
double root_travel(const engine::Animation& clip, const std::string& root_bone) {
    // The colon makes the match cover the whole bone name: for "Hips" a path ending in ":Hips"
    // fits and one ending in ":LeftHips" does not.
    const std::string suffix = ":" + root_bone;
    for (int t = 0; t < clip.track_count(); ++t) {
        if (clip.track_type(t) != engine::TrackType::POSITION) continue;
        const std::string& path = clip.track_path(t);
        if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (clip.key_count(t) < 2) return 0.0;
        // Starting from the infinities lets the first key set both ends of the range. If no key
        // holds a vector the minimum stays above the maximum, which the test after the loop turns
        // into 0.
        float min_x = INFINITY, max_x = -INFINITY, min_z = INFINITY, max_z = -INFINITY;
        for (int k = 0; k < clip.key_count(t); ++k) {
            const engine::KeyValue value = clip.key_value(t, k);
            const Vector3* p = std::get_if<Vector3>(&value);
            if (p == nullptr) continue;
            min_x = std::min(min_x, p->x);
            max_x = std::max(max_x, p->x);
            min_z = std::min(min_z, p->z);
            max_z = std::max(max_z, p->z);
        }
        if (min_x > max_x) return 0.0;
        // The wider of the two axes, not the diagonal: 0.04 along x together with 0.04 along z
        // counts as 0.04. Height is left out, so a root that only bobs up and down has not
        // travelled.
        return std::max(max_x - min_x, max_z - min_z);
    }
    return 0.0;
}

// The largest angle in degrees between the first and the last key of any rotation track of two keys or more.
double end_pose_drift(const engine::Animation& clip) {
    // Compares only the ends of each track, so movement in between does not count. A clip whose
    // tracks return to their first rotation scores about 0, however wild it is.
    double worst = 0.0;
    for (int t = 0; t < clip.track_count(); ++t) {
        if (clip.track_type(t) != engine::TrackType::ROTATION || clip.key_count(t) < 2) continue;
        const engine::KeyValue first = clip.key_value(t, 0);
        const engine::KeyValue last = clip.key_value(t, clip.key_count(t) - 1);
        const engine::Quat* a = std::get_if<engine::Quat>(&first);
        const engine::Quat* b = std::get_if<engine::Quat>(&last);
        if (a == nullptr || b == nullptr) continue;
        const double la = glm::length(*a), lb = glm::length(*b);
        if (la <= 0.0 || lb <= 0.0) continue;
        // A quaternion and its negative are the same rotation, hence the absolute value. Dividing
        // by the lengths allows for keys that are not normalised, and the cap at 1 keeps acos
        // defined after rounding. A result of 0.9945 is about 12 degrees, since the angle is twice
        // the arc cosine.
        const double dot = std::min(1.0, std::abs(static_cast<double>(glm::dot(*a, *b))) / (la * lb));
        worst = std::max(worst, 2.0 * std::acos(dot) * 180.0 / M_PI);
    }
    return worst;
}

int triangles_of(const engine::Surface& surface) {
    // Without indices each three vertices in a row make a triangle, so the vertex count stands in
    // for the index count.
    return static_cast<int>((surface.index_count() > 0 ? surface.index_count() : surface.vertex_count()) / 3);
}

}  // namespace

// ---- report and settings ----

void AssetReport::warn(const std::string& text) {
    // Warnings appear in the summary but leave the exit code at 0; only failures change it.
    lines_.push_back("[asset] WARN  " + text);
    ++warnings_;
}

void AssetReport::fail(const std::string& text) {
    lines_.push_back("[asset] FAIL  " + text);
    ++failures_;
}

void AssetReport::finish() {
    // A second call must not add the summary line again.
    if (finished_) return;
    finished_ = true;
    lines_.push_back(cf("[asset] %d fail, %d warn", failures_, warnings_));
}

AssetCheckSettings AssetCheckSettings::from_env() {
    AssetCheckSettings s;
    // An empty variable counts as unset and leaves the default asset in place.
    if (auto v = engine::env().get("VOSTREL_ASSET"); v && !v->empty()) s.asset = *v;
    // Any text that is not empty turns report mode on, even "0".
    s.report_mode = !engine::env().get("VOSTREL_ASSET_REPORT").value_or("").empty();
    return s;
}

AssetCheck::AssetCheck(engine::ResourceLoader& loader, AssetCheckSettings settings)
    : engine::Node3D("AssetCheck"), loader_(loader), settings_(std::move(settings)) {}

// The stage comes first because the checks move its camera. run_checks() may return early, and
// finish() still runs after it, so a model that does not load gets its summary and exit code too.
void AssetCheck::ready() {
    build_stage();
    run_checks();
    finish();
}

// ---- the stage ----

void AssetCheck::build_stage() {
    auto world = std::make_unique<engine::WorldEnvironment>();
    // The reference outlives the move of `world` below: moving the pointer hands over the node and
    // leaves the node where it is in memory.
    engine::Environment& env = *world->environment;
    env.background_mode = engine::BackgroundMode::COLOR;
    env.background_color = Color{0.22f, 0.23f, 0.25f, 1};
    env.ambient_light_source = engine::AmbientSource::COLOR;
    env.ambient_light_color = Color{0.8f, 0.82f, 0.86f, 1};
    env.ambient_light_energy = 0.55f;
    env.tonemap_mode = engine::ToneMapper::ACES;
    env.tonemap_exposure = 0.9f;
    add_child(std::move(world));

    auto sun = std::make_unique<engine::DirectionalLight3D>("Sun");
    sun->set_rotation_degrees(Vector3(-50.0f, -30.0f, 0.0f));
    sun->light_energy = 1.4f;
    sun->shadow_enabled = true;
    add_child(std::move(sun));

    auto grid = std::make_unique<engine::Node3D>("Grid");
    auto line = std::make_shared<engine::StandardMaterial>();
    line->albedo_color = Color{0.5f, 0.5f, 0.52f, 1};
    line->roughness = 1.0f;
    // Thirteen lines each way, one unit apart from -6 to 6, each as long as the whole grid.
    for (int i = -6; i <= 6; ++i) {
        const float at = static_cast<float>(i);
        add_box(*grid, "LineX", Vector3(12.0f, 0.01f, 0.02f), Vector3(0.0f, 0.0f, at), line);
        add_box(*grid, "LineZ", Vector3(0.02f, 0.01f, 12.0f), Vector3(at, 0.0f, 0.0f), line);
    }
    add_child(std::move(grid));

    const auto red = glow(Color{0.95f, 0.3f, 0.25f, 1}, 1.0f);
    add_box(*this, "ArrowShaft", Vector3(3.0f, 0.04f, 0.06f), Vector3(1.5f, 0.02f, 0.0f), red);
    auto head = std::make_unique<engine::MeshInstance3D>("ArrowHead");
    // A cylinder with a top radius of 0 is a cone. It is 0.4 long and centred at x = 3.2, so its
    // base meets the end of the shaft at 3.0 and its tip reaches 3.4.
    head->set_mesh(engine::make_cylinder(0.0f, 0.18f, 0.4f, 8, 1));
    head->set_position(Vector3(3.2f, 0.02f, 0.0f));
    head->set_rotation(Vector3(0.0f, 0.0f, static_cast<float>(-M_PI / 2)));  // the cone's tip from +Y to +X
    head->set_surface_override_material(0, red);
    add_child(std::move(head));

    const auto blue = glow(Color{0.4f, 0.8f, 1.0f, 1}, 1.0f);
    // Centred at half its height, so the post stands on the floor and its top is level with the
    // tick at 5.
    add_box(*this, "RulerPost", Vector3(0.03f, 5.0f, 0.03f), Vector3(0.0f, 2.5f, -1.6f), blue);
    for (int h = 1; h <= 5; ++h)
        add_box(*this, "RulerTick", Vector3(0.3f, 0.02f, 0.02f), Vector3(0.0f, static_cast<float>(h), -1.6f), blue);

    auto camera = std::make_unique<engine::Camera3D>("Camera");
    camera->fov = 55.0f;
    camera->set_position(Vector3(4.6f, 2.6f, 5.4f));
    camera->make_current();
    // Added to the tree before it is aimed, since look_at() takes a point in world space. The
    // checks place the camera again once they know the model's size.
    engine::Camera3D* placed = add_child(std::move(camera));
    placed->look_at(Vector3(0.3f, 1.5f, 0.0f));
    camera_ = engine::weak<engine::Node3D>(placed);

    auto marker = std::make_unique<engine::MeshInstance3D>("ContactMarker");
    marker->set_mesh(engine::make_sphere(0.22f, 0.44f, 8, 12));
    marker->set_surface_override_material(0, glow(Color{1.0f, 0.85f, 0.3f, 1}, 2.5f));
    // Hidden until process() reaches a clip's contact time.
    marker->set_visible(false);
    marker_ = engine::weak<engine::Node3D>(add_child(std::move(marker)));
}

// ---- the checks ----

void AssetCheck::run_checks() {
    // Goes through the checks in an order that matters: raw bounds before the fit changes the
    // scale, world positions after it, clips last. A failed check adds a line and the rest go on;
    // only a missing model or a missing player ends the method early.
    AssetReport& r = report_;
    const std::shared_ptr<const engine::Model> loaded = loader_.load_model(settings_.asset);
    std::unique_ptr<engine::Node3D> instance = loaded ? loaded->instantiate() : nullptr;
    // A file that does not load and a model that cannot be instantiated end up here alike. The
    // clip list stays empty, and the viewer then has nothing to play.
    if (!instance) {
        r.fail(cf("cannot load %s (generate the assets first: cmake --build build --target assets)",
                  settings_.asset.c_str()));
        return;
    }
    engine::Node3D* model = add_child(std::move(instance));
    model_ = engine::weak(model);

    // Sidecar.
    const RigSidecar meta = META::load_for(settings_.asset);
    // The string joined here is a temporary that lives until the whole statement ends, so the
    // pointer from c_str() is still valid while cf() reads it. A missing sidecar is only noted,
    // since every value read from it has a fallback.
    r.ok(cf("sidecar %s", meta.empty() ? ("MISSING (" + META::path_for(settings_.asset) + ")").c_str() : "found"));
    const bool has_height = meta.has(engine::Variant("height"));
    roster_height_ = META::height(meta, DEFAULT_HEIGHT);
    const double yaw = META::yaw(meta, DEFAULT_YAW);

    // Scale, on the raw mesh bounds.
    const engine::AABB raw = RIG::mesh_aabb(*model);
    const double height = raw.size.y;
    r.ok(cf("asset units: %.2f tall, %.2f long, %.2f wide (metres expected)", height, static_cast<double>(raw.size.x),
            static_cast<double>(raw.size.z)));
    // A creature 1.8 m tall comes out as 0.018 or 180 when a factor of 0.01 or 100 is left in, and
    // both fall outside the bounds.
    if (height < MIN_RAW_HEIGHT || height > MAX_RAW_HEIGHT)
        r.fail(cf("asset height %.3f is not in metres -- armature scale left at 0.01 or 100?", height));
    // The position of the bounds is their lowest corner, so this looks at the lowest point of the
    // mesh.
    if (raw.position.y < -FEET_BELOW_SHARE * height)
        r.warn(cf("feet are %.2f below the origin: the floor should be y=0", -static_cast<double>(raw.position.y)));
    r.ok(cf("roster height %.2f game units (sidecar 'height'%s)", roster_height_, has_height ? "" : " missing, default"));

    // Fit, the viewer's materials, framing.
    RIG::fit(*model, roster_height_, yaw);
    use_vertex_colours(*model);
    if (engine::Node3D* camera = camera_.get()) {
        const float scale = model->scale().x;
        const Vector3 p = model->to_global(raw.center());
        // Half the diagonal of the raw bounds, brought to game size by the fit's scale.
        const float radius = 0.5f * glm::length(raw.size) * scale;
        // Small models keep a distance of 3: bounds of 1 x 2 x 1 at scale 1 give a radius of 1.22
        // and 2.82 by the factor alone. At scale 2 the distance is 5.63.
        const float d = std::max(2.3f * radius, 3.0f);
        // Camera and target both move toward +X in proportion to the radius, so the model stands
        // left of the middle at any size.
        camera->set_global_position(p + d * glm::normalize(Vector3(0.62f, 0.42f, 0.66f)) + Vector3(0.35f * radius, 0, 0));
        camera->look_at(p + Vector3(0.25f * radius, 0.0f, 0.0f));
    }
    engine::Skeleton3D* skeleton = RIG::skeleton(model);
    engine::AnimationPlayer* player = RIG::player(model);
    // Kept for the viewer. It may be null, which play_clip() and process() test for.
    player_ = engine::weak(player);

    // Orientation.
    if (const engine::Variant* forward = meta.find(engine::Variant("forward"))) {
        // A forward vector in the sidecar settles the facing, and the head bone is then not
        // consulted. Its shape, its number types and its length are tested in turn, so the
        // conversion below only meets three numbers.
        const engine::Array* items = forward->is_array() ? &forward->as_array() : nullptr;
        if (items == nullptr || items->size() != 3) {
            r.fail("sidecar forward must contain three unit-vector components");
        } else if (!std::all_of(items->begin(), items->end(), [](const engine::Variant& v) { return v.is_number(); })) {
            r.fail("sidecar forward components must be numbers");
        } else {
            const double x = (*items)[0].to_real(), y = (*items)[1].to_real(), z = (*items)[2].to_real();
            const double length = std::sqrt(x * x + y * y + z * z);
            // The finite test is needed by itself: every comparison with NaN is false, so a NaN
            // length would pass the tolerance.
            if (!std::isfinite(length) || std::abs(length - 1.0) > FORWARD_LENGTH_TOLERANCE) {
                r.fail("sidecar forward must be finite and normalized");
            } else {
                // The basis carries the fit's scale as well as the yaw, so the result is
                // normalised again before it is compared.
                Vector3 turned = model->global_basis() * Vector3(static_cast<float>(x), static_cast<float>(y),
                                                                  static_cast<float>(z));
                const float turned_length = glm::length(turned);
                if (turned_length > 0.0f) turned /= turned_length;
                // The x component of a unit vector is its dot product with +X.
                if (turned.x < FORWARD_MIN_DOT) r.fail("authored forward does not face +X after sidecar yaw");
                else r.ok("authored forward faces +X after sidecar yaw; verify visible face in preview");
            }
        }
    } else if (skeleton == nullptr) {
        r.warn("no skeleton: facing cannot be inferred from a head bone");
    } else {
        // The names are tried in order and the first one found wins, so a neck is used only where
        // no head or snout exists.
        int head = -1;
        for (const char* name : {"head", "Head", "snout", "neck", "Neck"})
            if (head < 0) head = skeleton->find_bone(name);
        if (head < 0) {
            r.warn("no head/neck bone: check the +X facing by eye in the window");
        } else {
            // Uses the rest pose, so an animation cannot shift the result, and takes the bone from
            // skeleton space into world space.
            const Vector3 bone = skeleton->global_transform().xform(skeleton->bone_global_rest(head).origin);
            // The way the head lies from the middle of the body stands for the facing. Height is
            // dropped, or an upright creature's head would point mostly upward.
            Vector3 lead = bone - model->to_global(raw.center());
            lead.y = 0.0f;
            // The larger horizontal component decides and its sign picks the side: x = 0.5 with z
            // = 0.2 is +X, x = 0.3 with z = -0.4 is -Z. An exact tie goes to the z axis.
            const char* facing = lead.x > std::abs(lead.z) ? "+X" : -lead.x > std::abs(lead.z) ? "-X" : lead.z < 0 ? "-Z" : "+Z";
            if (std::string(facing) == "+X") r.ok("faces +X after the sidecar yaw (head bone leads the body)");
            else r.fail(cf("faces %s after yaw %.0f -- the contract wants +X (fix the export or the sidecar yaw)", facing, yaw));
        }
    }

    // Rig.
    if (skeleton == nullptr) {
        r.fail("no skeleton (Skeleton3D) in the model: an unrigged mesh cannot animate");
    } else {
        const int bones = skeleton->bone_count();
        int roots = 0;
        // A bone without a parent has a negative parent index; the comparison adds 1 for each.
        for (int b = 0; b < bones; ++b) roots += skeleton->bone_parent(b) < 0;
        r.ok(cf("%d bones, %d root%s", bones, roots, roots == 1 ? "" : "s"));
        if (bones > BONE_BUDGET) r.warn(cf("over the %d-bone budget for the phone build", BONE_BUDGET));
        if (roots > 1) r.warn("more than one root bone: root motion pinning follows the first");
    }

    // Geometry and materials, on the imported materials (the viewer's copies are overrides).
    const std::vector<engine::MeshInstance3D*> parts = RIG::meshes(model);
    // Counted per mesh instance, so a mesh used by two parts counts twice, in triangles as in
    // surfaces.
    int meshes = 0, surfaces = 0, triangles = 0;
    bool colours = false;
    for (engine::MeshInstance3D* part : parts) {
        if (!part->mesh()) continue;
        ++meshes;
        for (int i = 0; i < part->mesh()->surface_count(); ++i) {
            const engine::Surface& surface = part->mesh()->surface(i);
            ++surfaces;
            triangles += triangles_of(surface);
            colours = colours || !surface.colors.empty();
        }
    }
    r.ok(cf("%d meshes, %d surfaces, %d triangles%s", meshes, surfaces, triangles, colours ? ", vertex colours present" : ""));
    if (triangles > TRI_BUDGET) r.fail(cf("over the %d-triangle budget", TRI_BUDGET));
    if (surfaces > SURFACE_BUDGET)
        r.warn(cf("%d surfaces = %d draw calls per monster; the budget is %d", surfaces, surfaces, SURFACE_BUDGET));

    // Materials are told apart by name, so several with the same name, and likewise all the
    // unnamed ones, are reported once. Textures are told apart by address.
    std::set<std::string> examined;
    std::set<const engine::Texture*> counted;
    long long texture_bytes = 0;
    const auto count_texture = [&counted, &texture_bytes](const engine::Texture& texture) {
        // Insertion succeeds only the first time, so a texture shared between materials is added
        // once. At four bytes a pixel, 1024 x 1024 comes to 4.0 MB; smaller mip levels are not
        // included.
        if (counted.insert(&texture).second)
            texture_bytes += static_cast<long long>(texture.width()) * texture.height() * 4;
    };
    for (engine::MeshInstance3D* part : parts) {
        if (!part->mesh()) continue;
        for (int i = 0; i < part->mesh()->surface_count(); ++i) {
            // The cast gives null both for an empty slot and for a material of another kind, and
            // both get the warning.
            auto material = std::dynamic_pointer_cast<engine::StandardMaterial>(part->mesh()->surface(i).material);
            if (!material) {
                r.warn(cf("%s surface %d has no material", part->name().c_str(), i));
                continue;
            }
            const std::string name = material->resource_name.empty() ? "(unnamed)" : material->resource_name;
            if (!examined.insert(name).second) continue;
            if (material->metallic >= 0.99f)
                r.warn(cf("material %s is metallic 1.0: renders as chrome without a probe (Meshy habit)", name.c_str()));
            if (material->transparency != engine::Transparency::DISABLED)
                r.warn(cf("material %s uses transparency: keep alpha to tiny parts on the phone build", name.c_str()));
            std::string note = name;
            if (material->emission_enabled) note += " [emissive]";
            if (const engine::Texture* albedo = material->albedo_texture.get()) {
                note += cf(" albedo %dx%d", albedo->width(), albedo->height());
                count_texture(*albedo);
                if (albedo->width() > TEXTURE_SIDE_LIMIT || albedo->height() > TEXTURE_SIDE_LIMIT)
                    r.warn(cf("texture on %s is over %d", name.c_str(), TEXTURE_SIDE_LIMIT));
            }
            // A normal texture on a material with normal mapping switched off is neither listed
            // nor added to the total.
            if (material->normal_enabled && material->normal_texture) {
                const engine::Texture& normal = *material->normal_texture;
                note += cf(" normal %dx%d", normal.width(), normal.height());
                count_texture(normal);
            }
            r.ok("material " + note);
        }
    }
    const double megabytes = static_cast<double>(texture_bytes) / 1048576.0;
    r.ok(cf("%d unique textures, %.1f MB uncompressed base levels", static_cast<int>(counted.size()), megabytes));
    if (texture_bytes > TEXTURE_BUDGET_BYTES)
        r.warn(cf("textures total %.1f MB in memory; the budget is %d MB", megabytes,
                  static_cast<int>(TEXTURE_BUDGET_BYTES / 1048576)));

    // Clips.
    if (player == nullptr) {
        r.fail("no AnimationPlayer in the model: the GLB carries no animations");
        return;
    }
    // Done before the search for missing clips, so that a model with "casual_walk" can meet the
    // demand for "walk".
    RIG::alias(player, "idle", {"idle"}, true);
    RIG::alias(player, "walk", {"casual_walk", "walking", "walk"}, true);
    for (const ContractClip& want : CLIPS) {
        if (player->has_animation(want.name)) continue;
        const std::string name = want.name;
        // These two only warn because a script can pose them; any other missing contract clip is a
        // failure.
        if (name == "bolt" || name == "beam") r.warn(cf("no '%s' clip: the species script must pose it by tween", want.name));
        else r.fail(cf("missing clip '%s'", want.name));
    }
    // Takes the first bone without a parent and stops there, so with several roots the travel test
    // follows that one. The name stays empty without a skeleton, and the travel test is then
    // skipped.
    std::string root_bone;
    if (skeleton != nullptr)
        for (int b = 0; b < skeleton->bone_count() && root_bone.empty(); ++b)
            if (skeleton->bone_parent(b) < 0) root_bone = skeleton->bone_name(b);
    for (const std::string& name : player->animation_list()) {
        if (name == "RESET") continue;
        // Names and contact times are pushed together, before the test for a null clip, because
        // the viewer reads both lists with the same index. A contact of -1 means the sidecar has
        // none.
        clips_.push_back(name);
        const std::shared_ptr<engine::Animation> clip = player->animation(name);
        const double contact = META::contact(meta, name, -1.0);
        contacts_.push_back(contact);
        if (!clip) continue;
        const double length = clip->length();
        std::string line = cf("clip %-8s %.2f s", name.c_str(), length);
        if (const ContractClip* want = contract_clip(name)) {
            if (length < want->min_seconds - LIMIT_SLACK || length > want->max_seconds + LIMIT_SLACK)
                r.warn(cf("%s: %.2f s is outside the %.2f-%.2f s window", name.c_str(), length, want->min_seconds,
                          want->max_seconds));
            // Noted in the clip's line without a warning.
            if (want->loops && clip->loop_mode() == engine::LoopMode::NONE) line += "  (loop flag off; the game sets it)";
        }
        if (skeleton != nullptr && !root_bone.empty()) {
            const double travel = root_travel(*clip, root_bone);
            if (travel > ROOT_TRAVEL_LIMIT) {
                // Idle and walk must stay in place, so travel in them fails; in other clips it is
                // only mentioned.
                if (name == "idle" || name == "walk")
                    r.fail(cf("%s moves the root %.2f m across the floor: must be in place", name.c_str(), travel));
                else line += cf("  root travels %.2f m (the game pins it)", travel);
            }
        }
        const double drift = end_pose_drift(*clip);
        // The "ko" clip may end in a pose far from its first.
        if (drift > END_DRIFT_LIMIT_DEGREES && name != "ko")
            r.warn(cf("%s ends %.0f deg away from its first pose: it will pop when idle resumes", name.c_str(), drift));
        if (is_attack(name)) {
            if (contact < 0.0) {
                r.warn(cf("%s: no contact time in the sidecar", name.c_str()));
            } else {
                // A contact at 0.48 s in a clip of 1.2 s is 40%. The lower bound on the length
                // keeps a clip of zero length from dividing by zero.
                const double share = contact / std::max(length, 0.01);
                line += cf("  contact %.2f s (%.0f%%)", contact, share * 100.0);
                if (share < CONTACT_EARLIEST - LIMIT_SLACK || share > CONTACT_LATEST + LIMIT_SLACK)
                    r.warn(cf("%s: contact at %.0f%% of the clip; 30-60%% reads best", name.c_str(), share * 100.0));
            }
        }
        r.ok(line);
    }

    // Walk speed.
    const double sidecar_speed = META::walk_speed(meta);
    // A speed in the sidecar is preferred; the feet are measured only where it is absent or not
    // positive.
    if (sidecar_speed > 0.0) {
        // The sidecar's speed belongs to the unfitted model, so it grows with the fit: 1.2 m/s at
        // a scale of 1.5 is 1.8 game units a second.
        const double scale = model->scale().x;
        r.ok(cf("walk_speed %.2f m/s from the sidecar (x fit scale %.2f = %.2f game units/s)", sidecar_speed, scale,
                sidecar_speed * scale));
    } else if (skeleton != nullptr && player->has_animation("walk")) {
        // The measured speed is given in the skeleton's own units, without the fit's scale.
        const double measured = RIG::ground_speed(player, "walk", skeleton);
        if (measured > 0.0) r.ok(cf("walk ground speed measured off the feet: %.2f skeleton units/s", measured));
        else r.warn("walk_speed missing and not measurable: the walk will glide at any pace");
    }
}

// ---- finish and overlay ----

void AssetCheck::finish() {
    // The summary has to be added before the lines are logged and copied to the overlay, or both
    // would lack it.
    report_.finish();
    for (const std::string& line : report_.lines()) engine::log_line(engine::LogLevel::INFO, line);
    // Report mode asks the tree to quit with 1 if there was a failure and builds no overlay.
    // process() and unhandled_input() also test the mode, so nothing plays should another frame
    // still run.
    if (settings_.report_mode) {
        if (engine::SceneTree* t = tree()) t->quit(report_.failures() > 0 ? 1 : 0);
        return;
    }
    build_overlay();
    // The overlay must exist by now, because play_clip() writes the clip's name into its label.
    if (!clips_.empty()) play_clip(0);
    if (std::unique_ptr<ScreenShot> shot = ScreenShot::from_env("[asset]")) add_child(std::move(shot));
}

void AssetCheck::build_overlay() {
    const StyleSheet& style = ui_style();
    auto layer = std::make_unique<engine::CanvasLayer>("Overlay");
    auto panel = std::make_unique<engine::PanelContainer>("ReportPanel");
    panel->set_position(engine::Vector2(12.0f, 12.0f));
    panel->panel = style.panel(0.8f);
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    auto clip_label = style.label("", 18, engine::HorizontalAlignment::LEFT, style.BRASS_BRIGHT);
    // The label is handed to the column and stays reachable through a weak pointer, since its text
    // changes with every clip.
    clip_label_ = engine::weak(column->add_child(std::move(clip_label)));
    std::string text;
    // The newline goes before each line but the first, so the text neither begins nor ends with an
    // empty one.
    for (const std::string& line : report_.lines()) text += (text.empty() ? "" : "\n") + line;
    column->add_child(style.label(text, 12, engine::HorizontalAlignment::LEFT, style.CREAM, 2));
    column->add_child(style.caption(CAPTION, 11));
    // Built from the inside out: each container is filled before it is moved into its parent,
    // because the local pointer is empty after the move.
    panel->add_child(std::move(column));
    layer->add_child(std::move(panel));
    add_child(std::move(layer));
}

// ---- the viewer ----

bool AssetCheck::marker_visible() const {
    const engine::Node3D* marker = marker_.get();
    return marker != nullptr && marker->is_visible();
}

void AssetCheck::play_clip(int index) {
    engine::AnimationPlayer* player = player_.get();
    if (player == nullptr || clips_.empty()) return;
    const int count = static_cast<int>(clips_.size());
    // Wraps in both directions: with five clips, 5 becomes 0 and -1 becomes 4. Adding the count is
    // needed because the remainder of a negative number is negative in C++. The return above rules
    // out a count of zero.
    clip_ = ((index % count) + count) % count;
    const std::string& name = clips_[static_cast<size_t>(clip_)];
    // Stopping and seeking to 0 make a replay of the clip already playing start from the
    // beginning.
    player->stop();
    player->play(name);
    player->seek(0.0, true);
    clip_time_ = 0.0;
    // Re-arms the contact flash, and the lines below put out a marker still lit from the clip
    // before.
    flashed_ = false;
    marker_left_ = 0.0;
    if (engine::Node3D* marker = marker_.get()) marker->set_visible(false);
    const double contact = contacts_[static_cast<size_t>(clip_)];
    clip_line_ = cf("%s   %.2f s%s", name.c_str(), player->current_animation_length(),
                    contact >= 0.0 ? cf("   contact %.2f s", contact).c_str() : "");
    if (engine::Label* label = clip_label_.get()) label->set_text(clip_line_);
}

void AssetCheck::process(double delta) {
    if (settings_.report_mode) return;
    // Runs before the test for a player, so a lit marker goes out even if the player has gone.
    // Coming before the flash below, it also leaves a new flash its full time.
    if (marker_left_ > 0.0) {
        marker_left_ -= delta;
        if (marker_left_ <= 0.0)
            if (engine::Node3D* marker = marker_.get()) marker->set_visible(false);
    }
    engine::AnimationPlayer* player = player_.get();
    if (player == nullptr || clips_.empty()) return;
    clip_time_ += delta;
    const double contact = contacts_[static_cast<size_t>(clip_)];
    // Frames seldom fall exactly on the contact time, so the first one at or after it fires, and
    // the flag holds it to one flash per play. A contact of 0 flashes on the first frame.
    if (contact >= 0.0 && !flashed_ && clip_time_ >= contact) {
        flashed_ = true;
        marker_left_ = FLASH_SECONDS;
        engine::Node3D* marker = marker_.get();
        engine::Node3D* model = model_.get();
        if (marker != nullptr && model != nullptr) {
            // One unit ahead of the model along +X and at 45% of the roster height: 0.9 up for a
            // creature 2.0 tall.
            marker->set_global_position(model->global_position() +
                                        Vector3(1.0f, static_cast<float>(0.45 * roster_height_), 0.0f));
            marker->set_visible(true);
        }
    }
    // A clip of 1.2 s gives way to the next after more than 1.8 s; play_clip() wraps from the last
    // to the first. With auto-cycle off the finished clip stays until a key is pressed.
    if (auto_cycle_ && clip_time_ > player->current_animation_length() + CYCLE_PAUSE_SECONDS) play_clip(clip_ + 1);
}

void AssetCheck::unhandled_input(engine::InputEvent& event) {
    // Only a fresh key press counts, so holding space down does not race through the clips.
    if (settings_.report_mode || event.type != engine::InputEventType::KEY || !event.pressed || event.echo) return;
    // With no clips the keys have nothing to play (and nothing to wrap around).
    const bool playable = player_.get() != nullptr && !clips_.empty();
    switch (event.key) {
        case engine::Key::SPACE:
            if (playable) play_clip(clip_ + 1);
            break;
        case engine::Key::R:
            if (playable) play_clip(clip_);
            break;
        case engine::Key::ENTER:
        case engine::Key::KP_ENTER:
            // Works without clips too, since it only flips a flag that process() reads.
            auto_cycle_ = !auto_cycle_;
            break;
        default:
            // Leaves before the event is marked as handled, so other keys stay available to
            // whoever else listens.
            return;
    }
    event.set_handled();
}

std::unique_ptr<AssetCheck> make_asset_check(engine::ResourceLoader& loader) {
    return std::make_unique<AssetCheck>(loader, AssetCheckSettings::from_env());
}

}  // namespace vostrel
