/*
 * Puts a barn under the given root, as a loaded model where one can be had and otherwise from
 * boxes and cylinders. The build starts at the wanted level and steps down until a model loads,
 * scales it to the common height and moves its front onto the barn's front plane. Low models then
 * hand their transform back as the front frame, while the level-3 model gets a wooden lining
 * measured from its bounds. If no model can be used, the primitive barn is built at the level
 * first asked for. The wood materials are static and shared by every barn built in the run.
 */
#include "game/ranch/barn.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/tex.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/ranch_materials.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

// Level 1 is at index 0, so callers subtract one; a level outside 1..3 would read past the array.
const std::array<const char*, 3>& RanchBarn::models() {
    static const std::array<const char*, 3> paths = {"assets/ranch/barn_starter.glb", "assets/ranch/barn_2.glb",
                                                     "assets/ranch/barn_3.glb"};
    return paths;
}

// When the variable is set, the career's level is ignored altogether. Only the leading number
// counts and the clamp comes last: "2x" gives 2, "7" gives 3 and "-4" gives 1. The result is
// therefore always a valid level for build.
int RanchBarn::drawn_level(int64_t career_level) {
    std::optional<std::string> text = engine::env().get("VOSTREL_BARN_LEVEL");
    int64_t level = career_level;
    if (text) {
        const char* start = text->c_str();
        char* end = nullptr;
        level = std::strtoll(start, &end, 10);
        if (end == start) level = 0;
    }
    return static_cast<int>(std::clamp<int64_t>(level, 1, 3));
}

// Made at the first call and then handed out again, so changing the returned material changes
// every barn that uses it.
std::shared_ptr<engine::StandardMaterial> RanchBarn::inner_wood() {
    static auto m = ranch_material(Tex::wood(512, 9, Color{0.21f, 0.17f, 0.13f, 1}, 51));
    return m;
}

std::shared_ptr<engine::StandardMaterial> RanchBarn::floor_wood() {
    static auto m = ranch_material(Tex::wood(512, 9, Color{0.34f, 0.27f, 0.18f, 1}, 49));
    return m;
}

namespace {

std::string v1(Vector3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f", v.x, v.y, v.z);
    return text;
}

// The panels hang on the barn root, not on the scaled model, so their sizes are in root units.
// With a placed depth of 20 the middle lies 10 behind the front plane and the lining is 18 deep,
// running from 1 to 19 behind it. The front side stays open.
void line_interior(engine::Node3D* root, const engine::AABB& placed) {
    const float w = 0.78f * placed.size.x, h = 0.58f * placed.size.y, d = 0.9f * placed.size.z;
    const Vector3 m(0, 0, BARN_FRONT_Z - 0.5f * placed.size.z);
    auto inner = RanchBarn::inner_wood();
    MB::add(root, "inner_back", MB::box(Vector3(w, h, 0.3f)), inner, m + Vector3(0, h / 2, -d / 2));
    MB::add(root, "inner_side", MB::box(Vector3(0.3f, h, d)), inner, m + Vector3(-w / 2, h / 2, 0));
    MB::add(root, "inner_side", MB::box(Vector3(0.3f, h, d)), inner, m + Vector3(w / 2, h / 2, 0));
    MB::add(root, "inner_top", MB::box(Vector3(w, 0.3f, d)), inner, m + Vector3(0, h, 0));
    // A slab 0.2 thick centred at 0.08 has its top at 0.18, just above the ground.
    MB::add(root, "inner_floor", MB::box(Vector3(w, 0.2f, d)), RanchBarn::floor_wood(), m + Vector3(0, 0.08f, 0));
    if (engine::env().get("VOSTREL_CAM_DEBUG")) {
        engine::log_info("[barn] placed pos={} size={}", v1(placed.position), v1(placed.size));
        char text[160];
        std::snprintf(text, sizeof text, "[barn] interior w=%.1f h=%.1f d=%.1f mid=%s back_z=%.1f", w, h, d,
                      v1(m).c_str(), m.z - d / 2);
        engine::log_info("{}", text);
    }
}

}  // namespace

// The level must be within 1..3, as drawn_level returns it, because it indexes the model list
// directly. The returned level can be lower than the one asked for: asked for 3 with only the
// level-2 model present, it returns 2 and MODEL_LOW.
BarnBuild RanchBarn::build(engine::Node3D* barn_root, engine::ResourceLoader* loader, int level,
                           const RanchMaterials& m, engine::Transform3D& front_frame) {
    BarnBuild out;
    // Without a loader the loop is skipped and the primitives are built. A missing file, a failed
    // load and a failed instantiation each move on to the next lower level.
    for (int l = level; l >= 1 && loader != nullptr; --l) {
        const char* path = models()[static_cast<size_t>(l - 1)];
        if (!loader->exists(path)) continue;
        std::shared_ptr<const engine::Model> model = loader->load_model(path);
        if (!model) continue;
        std::unique_ptr<engine::Node3D> node = model->instantiate();
        if (!node) continue;
        engine::Node3D* barn = barn_root->add_child(std::move(node));
        // The routes and the directors take the model as the root's first child.
        const engine::AABB bounds = node_aabb(barn);
        // The same yaw goes into the node's rotation and into turn_scale below; the two must agree
        // or the bounds would not match the drawn model.
        const float yaw = 0.0f;
        barn->set_rotation_degrees(Vector3(0, yaw, 0));
        // The bounds were taken before this scaling, so a model twice BARN_HEIGHT tall gets 0.5.
        // Flat or empty bounds keep 1, which avoids a division by zero.
        float s = 1.0f;
        if (bounds.size.y > 0.01f) s = BARN_HEIGHT / bounds.size.y;
        barn->set_scale(Vector3(s));
        out.level = l;
        if (l <= 2) {
            // The offsets are in model units, hence the factor s. They bring the model's point
            // (-2.5, 0, 7.06) to x = 0 on the front plane, whatever the scale.
            barn->set_position(Vector3(2.5f * s, 0, BARN_FRONT_Z - 7.06f * s));
            // Taken after rotation, scale and position are all set, since the frame has to carry
            // the three of them.
            front_frame = barn->transform();
            out.placed = BarnPlaced::MODEL_LOW;
            return out;
        }
        // Turn and scale without a move: the transformed bounds show where the model would lie
        // with its origin at zero, and the position is worked out from that.
        const engine::Transform3D turn_scale(engine::basis_from_euler(Vector3(0, yaw * engine::DEG_TO_RAD, 0)) *
                                                 engine::Basis(Vector3(s, 0, 0), Vector3(0, s, 0), Vector3(0, 0, s)),
                                             Vector3(0));
        const engine::AABB placed = bounds.transformed(turn_scale);
        // Bounds from x = -6 to 10 have their centre at 2, so the barn moves by -2. In z the far
        // end of the bounds lands on the front plane.
        barn->set_position(Vector3(-placed.center().x, 0.03f, BARN_FRONT_Z - placed.end().z));
        line_interior(barn_root, placed);
        out.placed = BarnPlaced::MODEL_HIGH;
        return out;
    }
    build_primitive(barn_root, level, m);
    out.level = level;
    out.placed = BarnPlaced::PRIMITIVES;
    return out;
}

// All parts are laid out around a fixed centre, so a larger level grows both ways and its front
// moves forward: the depth is 19.2 at level 1, with the front at z = -6.4, and 21.6 at level 3,
// with the front at -5.2.
void RanchBarn::build_primitive(engine::Node3D* root, int level, const RanchMaterials& m) {
    const Size sz = size(level);
    const float w = sz.w, H = sz.h, d = sz.d;
    const Vector3 Q(0, 0, CENTRE_Z);
    auto at = [&](Vector3 offset) { return Q + offset; };
    auto inner = inner_wood();
    MB::add(root, "wall_l", MB::box(Vector3(0.2f, H, d)), m.wood, at(Vector3(-w / 2, H / 2, 0)));
    MB::add(root, "wall_r", MB::box(Vector3(0.2f, H, d)), m.wood, at(Vector3(w / 2, H / 2, 0)));
    MB::add(root, "wall_b", MB::box(Vector3(w, H, 0.2f)), m.wood_dark, at(Vector3(0, H / 2, -d / 2)));
    MB::add(root, "floor", MB::box(Vector3(w - 0.3f, 0.08f, d - 0.3f)), floor_wood(), at(Vector3(0, 0.04f, 0)));
    MB::add(root, "inner_back", MB::box(Vector3(w - 0.4f, H + 6, 0.1f)), inner,
            at(Vector3(0, (H + 6) / 2, -d / 2 + 0.25f)));
    for (float s : {-1.0f, 1.0f}) {
        MB::add(root, "inner_side", MB::box(Vector3(0.1f, H, d - 0.5f)), inner, at(Vector3(s * (w / 2 - 0.25f), H / 2, 0)));
    }
    MB::add(root, "inner_top", MB::box(Vector3(w - 0.4f, 0.1f, d - 0.5f)), inner, at(Vector3(0, H + 0.6f, -0.5f)));
    for (float s : {-1.0f, 1.0f}) {
        // Each pier covers 0.2 w to 0.5 w from the middle, which leaves the 0.4 w doorway: 12.2
        // wide at level 1, where w is 30.5.
        MB::add(root, "pier", MB::box(Vector3(0.3f * w, H, 0.2f)), m.wood, at(Vector3(s * 0.35f * w, H / 2, d / 2)));
    }
    MB::add(root, "header", MB::box(Vector3(w, 0.5f, 0.2f)), m.wood, at(Vector3(0, H + 0.25f, d / 2)));
    static auto door_wood = ranch_material(Tex::wood(512, 5, Color{0.62f, 0.6f, 0.56f, 1}, 47));
    for (float s : {-1.0f, 1.0f}) {
        // The hinge at one side of the opening (0.4 w wide), turned open by 115 degrees; its panel reaches
        // from the hinge towards the opening's centre.
        engine::Node3D* hinge = MB::pivot(root, "hinge", at(Vector3(s * (0.2f * w + 0.05f), 0.46f * H, d / 2 + 0.08f)),
                                          Vector3(0, s * 115.0f, 0));
        // The shift is half the panel's width, so one edge stays on the hinge. The height of 0.92
        // H around a hinge at 0.46 H puts the lower edge on the ground.
        MB::add(hinge, "door", MB::box(Vector3(0.208f * w, 0.92f * H, 0.1f)), door_wood,
                Vector3(-s * 0.104f * w, 0, 0));
    }
    // The gambrel roof: four profile points, one slab per segment and side.
    const engine::Vector2 p[4] = {{0.56f * w, H - 0.2f}, {0.42f * w, H + 3.4f}, {0.2f * w, H + 5.4f}, {0, H + 6.2f}};
    for (float s : {-1.0f, 1.0f}) {
        for (int k = 0; k < 3; ++k) {
            // Half-widths shrink towards the ridge, so dhw is negative and is negated for the
            // slope. At level 1 the lowest segment has dhw = -4.27 and dh = 3.6: about 5.58 long
            // and 40 degrees steep, mirrored by s. The extra 0.7 of length lets neighbouring slabs
            // overlap at the bends.
            const float dhw = p[k + 1].x - p[k].x, dh = p[k + 1].y - p[k].y;
            const float len = std::hypot(dhw, dh);
            const float angle = -s * std::atan2(dh, -dhw);
            MB::add(root, "roof", MB::box(Vector3(len + 0.7f, 0.2f, d + 1.4f)), m.shingle,
                    at(Vector3(s * (p[k].x + p[k + 1].x) / 2, (p[k].y + p[k + 1].y) / 2, 0)),
                    Vector3(0, 0, angle * engine::RAD_TO_DEG));
        }
    }
    MB::add(root, "ridge", MB::box(Vector3(1.4f, 0.22f, d + 1.4f)), m.shingle, at(Vector3(0, H + 6.22f, 0)));
    // Three panels, each narrower than the one below, fill the gable under the bent roof. They
    // overlap in height so no slit shows: this one ends at H + 3.55 and the next begins at H +
    // 3.35.
    MB::add(root, "gable_lo", MB::box(Vector3(0.8f * w, 3.4f, 0.16f)), m.wood_dark, at(Vector3(0, H + 1.85f, d / 2 - 0.08f)));
    MB::add(root, "gable_mid", MB::box(Vector3(0.4f * w, 2.0f, 0.16f)), m.wood_dark, at(Vector3(0, H + 4.35f, d / 2 - 0.08f)));
    MB::add(root, "gable_hi", MB::box(Vector3(0.16f * w, 1.1f, 0.16f)), m.wood_dark, at(Vector3(0, H + 5.55f, d / 2 - 0.08f)));
    if (level >= 2) {
        // Measured from the side wall, so the silo moves outwards as the barn widens: x is 19.5 at
        // level 2.
        MB::add(root, "silo", MB::cylinder(2.1f, 2.4f, 11.0f, 24), m.stone, at(Vector3(w / 2 + 3, 5.5f, -1)));
        MB::add(root, "silo_cap", MB::cylinder(0.09f, 2.45f, 2.1f, 24), m.shingle_red, at(Vector3(w / 2 + 3, 12.1f, -1)));
    }
    if (level >= 3) {
        // Reaches H + 6.46 while the ridge slab ends at H + 6.33, so the trim stays visible on top
        // of it.
        MB::add(root, "trim", MB::box(Vector3(0.7f, 0.2f, d + 1.6f)), MB::mat(Color{0.85f, 0.68f, 0.25f, 1}, 0.5, 0.6),
                at(Vector3(0, H + 6.36f, 0)));
        MB::add(root, "pole", MB::cylinder(0.06f, 0.06f, 4.2f, 24), MB::mat(Color{0.35f, 0.3f, 0.24f, 1}, 0.9),
                at(Vector3(-w / 2 - 1, 2.1f, 1.8f)));
        auto banner = std::make_shared<engine::StandardMaterial>();
        banner->albedo_texture = Tex::banner();
        banner->roughness = 0.9f;
        banner->cull_mode = engine::CullMode::DISABLED;
        MB::add(root, "banner", MB::box(Vector3(0.9f, 1.4f, 0.03f)), banner, at(Vector3(-w / 2 - 1, 3.6f, 2.25f)));
    }
}

}  // namespace vostrel
