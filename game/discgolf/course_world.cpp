/*
 * Turns the course tables and height functions into scene nodes under one parent. build lays the
 * sky and land first, then a basket and a tee for each hole, appending to baskets_ in hole order,
 * so an index into that list is a hole number. The parent owns the nodes; the class keeps weak
 * handles to those it needs later. mark_active_basket works on those records after the build and
 * moves the highlight from one basket to another. Terrain meshing, model bounds and model choice
 * are static and touch no member state.
 */
#include "game/discgolf/course_world.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "game/discgolf/course.hpp"
#include "game/kit/look.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/kit/tex.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Vector3;

constexpr float RAD_TO_DEG = engine::RAD_TO_DEG;

// Course maths runs in double and nodes take float, so positions are narrowed here at the last
// step.
Vector3 v3(glm::dvec3 p) { return Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)); }

// The yaw that lays a part's local z along the horizontal direction d.
float yaw_along(glm::dvec3 d) { return static_cast<float>(std::atan2(d.x, d.z)) * RAD_TO_DEG; }

// Changes ASCII a to z and passes other bytes through, so accented UTF-8 letters keep their case.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The transform of node in root's frame (root's own transform left out).
engine::Transform3D relative_to(const engine::Node& node, const engine::Node& root) {
    // Walks up from the node and puts each parent's transform on the left: a mesh under an arm
    // under root gives arm * mesh. Ancestors that are not Node3D add nothing. If root is not an
    // ancestor, the walk runs on to the top of the tree.
    engine::Transform3D out;
    for (const engine::Node* at = &node; at != nullptr && at != &root; at = at->parent()) {
        if (const auto* n3 = dynamic_cast<const engine::Node3D*>(at)) out = n3->transform() * out;
    }
    return out;
}

}  // namespace

// ---- helpers ----

std::shared_ptr<engine::StandardMaterial> CourseWorld::mat(std::shared_ptr<engine::Texture> t, double uv) {
    auto m = std::make_shared<engine::StandardMaterial>();
    m->albedo_texture = std::move(t);
    m->roughness = 0.95f;
    const float s = static_cast<float>(uv);
    m->uv1_scale = Vector3(s, s, s);
    return m;
}

std::optional<engine::AABB> CourseWorld::aabb(engine::Node& root) {
    std::optional<engine::AABB> out;
    for (engine::MeshInstance3D* mesh : RIG::meshes(&root)) {
        // A mesh instance without a mesh adds no bounds; with no usable mesh at all the result
        // stays empty, which callers must test for.
        if (!mesh->mesh()) continue;
        engine::AABB box = mesh->mesh()->aabb();
        if (!mesh->skin()) box = box.transformed(relative_to(*mesh, root));
        // The first box starts the union by itself, so the origin is not pulled into the bounds of
        // a model that stands away from it.
        out = out ? out->merged(box) : box;
    }
    return out;
}

std::string CourseWorld::basket_model_path(int hole, const std::function<bool(const std::string&)>& exists) {
    // The modulo wraps a hole number beyond the table back to its start, so there may be fewer
    // models than holes.
    const std::string own(BASKET_MODELS[static_cast<size_t>(hole) % BASKET_MODELS.size()]);
    if (exists(own)) return own;
    const std::string first(BASKET_MODELS[0]);
    return exists(first) ? first : std::string();
}

std::shared_ptr<engine::Mesh> CourseWorld::terrain_mesh() {
    engine::MeshBuilder mb;
    mb.begin();
    for (int r = 0; r < Course::GRID_ROWS; ++r) {
        // Rows step toward -z and columns toward +x. Vertices go in row by row, so vertex (r, c)
        // has index r * columns + c, which the index loop below relies on.
        const double z = Course::GRID_Z0 - Course::GRID_STEP * r;
        for (int c = 0; c < Course::GRID_COLUMNS; ++c) {
            const double x = Course::GRID_X0 + Course::GRID_STEP * c;
            mb.set_color(Course::tint(x, z));
            // Dividing world coordinates by 8 makes the texture repeat once per 8 units at a
            // material scale of 1, with no seam between cells.
            mb.set_uv(engine::Vector2(static_cast<float>(x / 8.0), static_cast<float>(z / 8.0)));
            mb.add_vertex(v3({x, Course::h(x, z), z}));
        }
    }
    // Rows run toward -z, so (a, c, b) and (b, c, d) face up.
    const auto columns = static_cast<uint32_t>(Course::GRID_COLUMNS);
    // The last row and the last column start no cell, hence the + 1 in both conditions. With 4
    // columns, cell r = 1, c = 2 has a = 6, b = 7, cc = 10, d = 11 and gives the triangles 6, 10,
    // 7 and 7, 10, 11.
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(Course::GRID_ROWS); ++r) {
        for (uint32_t c = 0; c + 1 < columns; ++c) {
            const uint32_t a = r * columns + c, b = a + 1, cc = a + columns, d = cc + 1;
            for (uint32_t i : {a, cc, b, b, cc, d}) mb.add_index(i);
        }
    }
    // Normals are derived from the triangles, so this has to follow the last add_index.
    mb.generate_normals();
    return mb.commit_mesh();
}

// ---- the build ----

void CourseWorld::build(engine::Node3D& parent, engine::ResourceLoader* loader, engine::RandomSource& random) {
    build_sky(parent);
    build_terrain(parent);
    build_hills(parent);
    build_pond(parent);
    build_dressing(parent, random);
    // Baskets must be built in ascending hole order: each call appends one record, and both the
    // live marking and the chain swing look a record up by hole number. A second build on the same
    // object would append three more and break that match.
    for (int i = 0; i < static_cast<int>(HOLES.size()); ++i) {
        build_basket(parent, i, loader);
        build_tee(parent, i);
    }
}

void CourseWorld::build_sky(engine::Node3D& parent) {
    auto sky = std::make_shared<engine::ProceduralSkyMaterial>();
    sky->sky_top_color = Color{0.35f, 0.46f, 0.62f, 1};
    // Sky and ground share one horizon colour, so no line shows where the two gradients meet.
    sky->sky_horizon_color = Color{0.62f, 0.66f, 0.68f, 1};
    sky->ground_horizon_color = Color{0.62f, 0.66f, 0.68f, 1};
    sky->ground_bottom_color = Color{0.2f, 0.17f, 0.13f, 1};
    auto world = std::make_unique<engine::WorldEnvironment>("WorldEnvironment");
    world->environment = std::make_shared<engine::Environment>();
    engine::Environment& env = *world->environment;
    env.background_mode = engine::BackgroundMode::SKY;
    env.sky = sky;
    env.ambient_light_source = engine::AmbientSource::SKY;
    env.ambient_light_sky_contribution = 0.25f;
    env.ambient_light_energy = 1.0f;
    environment_ = parent.add_child(std::move(world));

    auto sun = std::make_unique<engine::DirectionalLight3D>("Sun");
    sun->set_rotation_degrees(Vector3(-48, -30, 0));
    sun->shadow_enabled = true;
    sun->light_energy = 1.3f;
    sun->directional_shadow_max_distance = 120.0f;
    sun_ = parent.add_child(std::move(sun));
    // The shared look is applied last, so what it sets wins over the values above. It needs both
    // nodes to exist, which is why the sun is made in the sky step.
    Look::tune_ranch(environment_.get()->environment.get(), sun_.get());
}

void CourseWorld::build_terrain(engine::Node3D& parent) {
    auto material = mat(Tex::grass(), 1.0);
    // Lets the tint stored per vertex by terrain_mesh colour the grass texture; without it the
    // tints would not show.
    material->vertex_color_use_as_albedo = true;
    auto terrain = std::make_unique<engine::MeshInstance3D>("Terrain");
    terrain->set_mesh(terrain_mesh());
    terrain->set_surface_override_material(0, material);
    // The land takes the sun's shadows but casts none: its own low relief shadows little, and drawing the
    // whole grid into every cascade is most of the shadow pass.
    terrain->cast_shadow = false;
    terrain_ = parent.add_child(std::move(terrain));
}

void CourseWorld::build_hills(engine::Node3D& parent) {
    auto material = MB::textured(Color{0.26f, 0.32f, 0.23f, 1}, 5.0, 71, 0.035, 0.98);
    auto mesh = MB::sphere(1.0f, 16, 24);
    for (const HillSpec& h : HILLS) {
        // One unit sphere serves all hills and is stretched per entry to a wide, b high and a / 2
        // deep. The centre lies at y = -0.5, so about half is buried: b = 6 puts the top near 5.5.
        MB::add(&parent, "hill", mesh, material, v3({h.x, -0.5, h.z}), Vector3(0),
                v3({h.a, h.b, h.a / 2.0}));
    }
}

void CourseWorld::build_pond(engine::Node3D& parent) {
    auto water = std::make_shared<engine::StandardMaterial>();
    water->albedo_color = Color{0.28f, 0.42f, 0.5f, 0.78f};
    water->transparency = engine::Transparency::ALPHA;
    water->roughness = 0.15f;
    water->metallic = 0.1f;
    // The water is a thin round disc squeezed along z by the ratio of the pond's radii, so it
    // keeps the pond's proportions. With radii in the ratio 4 to 3, the 5.6 along x becomes 4.2
    // along z.
    MB::add(&parent, "pond", MB::cylinder(5.6f, 5.6f, 0.06f, 24), water,
            v3({POND.x, Course::h_raw(POND.x, POND.z) + 0.95, POND.z}), Vector3(0),
            Vector3(1, 1, static_cast<float>(POND_R.z / POND_R.x)));
}

void CourseWorld::build_dressing(engine::Node3D& parent, engine::RandomSource& random) {
    auto stone = MB::textured(Color{0.5f, 0.48f, 0.44f, 1}, 2.0, 92, 0.06, 0.96);
    auto dirt = mat(Tex::dirt(), 3.0);
    auto light_wood = mat(Tex::wood(256, 6, Color{0.5f, 0.42f, 0.32f, 1}, 21), 1.2);
    auto dark_wood = mat(Tex::wood(256, 6, Color{0.3f, 0.25f, 0.2f, 1}, 39), 1.0);

    for (const RockSpec& r : ROCKS) {
        const glm::dvec3 g = Course::ground(PointXZ{r.x, r.z});
        // The two turns are drawn in separate statements because C++ leaves the evaluation order
        // of call arguments open. Inside the call, the same seed could give different rocks from
        // one compiler to another.
        const auto turn_x = static_cast<float>(random.randf_range(0.0, 40.0));
        const auto turn_y = static_cast<float>(random.randf_range(0.0, 180.0));
        // The centre sits 0.45 r above the ground while the flattened sphere reaches about 0.8 r
        // down, so the rock is sunk in and leaves no gap on a slope.
        MB::add(&parent, "rock", MB::sphere(static_cast<float>(r.r), 10, 14), stone, v3(g + glm::dvec3(0, 0.45 * r.r, 0)),
                Vector3(turn_x, turn_y, 0), Vector3(1.25f, 0.8f, 1.0f));
    }

    const Vector3 ruin = v3(Course::ruin_ground());
    // Boxes are placed by their centre, so a pillar is raised by half its height: 2.1 for 4.2, and
    // 1.6 for 3.2 on the next one.
    MB::add(&parent, "pillar", MB::box(Vector3(1, 4.2f, 1)), stone, ruin + Vector3(-1.6f, 2.1f, 0));
    MB::add(&parent, "pillar", MB::box(Vector3(1, 3.2f, 1)), stone, ruin + Vector3(1.8f, 1.6f, 0.3f),
            Vector3(0, 12, -6));
    // At 0.35 up with a half height of 0.3, this block lies by the pillars' feet and is not
    // carried by them.
    MB::add(&parent, "lintel", MB::box(Vector3(3.6f, 0.6f, 0.9f)), stone, ruin + Vector3(0.6f, 0.35f, 1.4f),
            Vector3(0, 20, 8));

    auto pad = MB::cylinder(1.1f, 1.2f, 0.08f, 10);
    // Leg 0 joins basket 0 to tee 1 and leg 1 joins basket 1 to tee 2. The last basket leads
    // nowhere, so three holes need two legs.
    for (int leg = 0; leg < 2; ++leg) {
        const glm::dvec3 from = Course::basket_ground(leg), to = Course::tee_ground(leg + 1);
        for (int k = 0; k <= 8; ++k) {
            // Nine pads split the straight line into eighths, so k = 4 is the midpoint. Each point
            // is then put back on the ground, so the path follows the relief and does not cut
            // through it.
            const glm::dvec3 at = Course::ground(from + (to - from) * (k / 8.0));
            MB::add(&parent, "pathpad", pad, dirt, v3(at + glm::dvec3(0, 0.05, 0)), Vector3(0), Vector3(1, 1, 0.8f));
        }
    }

    auto post = MB::box(Vector3(0.16f, 1.2f, 0.16f));
    auto rail = MB::box(Vector3(4.05f, 0.08f, 0.06f));
    // Nine posts stand 4 apart from x = -6 to x = 26 and carry eight spans of rail; the last post
    // starts none.
    for (int i = 0; i < 9; ++i) {
        const glm::dvec3 foot = Course::ground(glm::dvec3(-6.0 + 4.0 * i, 0, -113.0));
        MB::add(&parent, "fpost", post, dark_wood, v3(foot + glm::dvec3(0, 0.6, 0)));
        if (i == 8) continue;
        const glm::dvec3 next = Course::ground(glm::dvec3(-2.0 + 4.0 * i, 0, -113.0));
        const glm::dvec3 mid = (foot + next) * 0.5;
        // The rail hangs at the mean height of its two posts and is rolled to match the slope: a
        // rise of 0.4 over 4 gives about 5.7 degrees. At 4.05 long it still spans the gap up to a
        // rise of about 0.63.
        const float tilt = static_cast<float>(std::atan2(next.y - foot.y, 4.0)) * RAD_TO_DEG;
        for (double up : {0.5, 0.95}) MB::add(&parent, "rail", rail, light_wood, v3(mid + glm::dvec3(0, up, 0)), Vector3(0, 0, tilt));
    }
}

void CourseWorld::build_tee(engine::Node3D& parent, int hole) {
    const Hole& h = HOLES[static_cast<size_t>(hole)];
    const glm::dvec3 t = Course::tee_ground(hole);
    glm::dvec3 d(h.basket.x - h.tee.x, 0, h.basket.z - h.tee.z);
    // Makes d a unit vector, so the offsets below are in world units. Tee and basket must differ
    // in x or z, or this divides by zero.
    d /= std::hypot(d.x, d.z);
    // A quarter turn of d in the ground plane. For d = (0, 0, -1) it gives (-1, 0, 0), the left of
    // someone facing the basket, so the sign stands on the left and the bench on the right, both a
    // little behind the tee.
    const glm::dvec3 s(d.z, 0, -d.x);
    const float yaw = yaw_along(d);
    auto dark_wood = mat(Tex::wood(256, 6, Color{0.3f, 0.25f, 0.2f, 1}, 39), 1.0);

    MB::add(&parent, "tee", MB::box(Vector3(2.6f, 0.14f, 1.8f)), mat(Tex::dirt(), 2.0), v3(t + glm::dvec3(0, 0.07, 0)),
            Vector3(0, yaw, 0));

    const glm::dvec3 sign = t + 2.6 * s - 0.6 * d;
    MB::add(&parent, "signpost", MB::cylinder(0.07f, 0.09f, 1.9f, 8), dark_wood, v3(sign + glm::dvec3(0, 0.95, 0)));
    engine::MeshInstance3D* board =
        MB::add(&parent, "signboard", MB::box(Vector3(1.6f, 0.9f, 0.08f)),
                mat(Tex::wood(256, 6, Color{0.55f, 0.47f, 0.36f, 1}, 27), 1.0), v3(sign + glm::dvec3(0, 2.1, 0)),
                Vector3(0, yaw, 0));
    auto label = std::make_unique<engine::Label3D>("SignText");
    // Hole numbers count from 0 in the code and from 1 on the sign.
    label->text = fmt::format("HOLE {}\n{}\nPAR {}", hole + 1, upper(h.name), h.par);
    label->font_size = 40;
    label->pixel_size = 0.009f;
    label->modulate = Color{0.96f, 0.92f, 0.82f, 1};
    label->outline_size = 8;
    label->outline_modulate = Color{0.1f, 0.08f, 0.05f, 1};
    label->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
    // The board's local -z looks back along the hole; the text faces that way, 0.06 before the board.
    label->set_position(Vector3(0, 0, -0.06f));
    // The board is 0.08 thick, so its face lies at 0.04 and the text floats 0.02 clear of it,
    // which keeps the two surfaces from flickering.
    label->set_rotation_degrees(Vector3(0, 180, 0));
    board->add_child(std::move(label));

    // Seat and legs are children of a pivot, so one yaw turns the whole bench and the parts keep
    // plain local offsets.
    engine::Node3D* bench = MB::pivot(&parent, "Bench", v3(t - 3.0 * s - 0.8 * d), Vector3(0, yaw, 0));
    MB::add(bench, "seat", MB::box(Vector3(1.8f, 0.1f, 0.5f)), dark_wood, Vector3(0, 0.5f, 0));
    for (float x : {0.7f, -0.7f}) MB::add(bench, "leg", MB::box(Vector3(0.1f, 0.5f, 0.46f)), dark_wood, Vector3(x, 0.25f, 0));
}

void CourseWorld::build_basket(engine::Node3D& parent, int hole, engine::ResourceLoader* loader) {
    const glm::dvec3 b = Course::basket_ground(hole);
    auto root_node = std::make_unique<engine::Node3D>(fmt::format("Basket{}", hole));
    root_node->set_position(v3(b));
    engine::Node3D* root = parent.add_child(std::move(root_node));
    BasketRecord record;
    record.root = root;

    // An empty path, from a null loader or from neither file being present, skips the model and
    // leads to the basket of parts.
    const std::string path = loader == nullptr ? std::string()
                                               : basket_model_path(hole, [loader](const std::string& p) {
                                                     return loader->exists(p);
                                                 });
    if (!path.empty()) {
        std::shared_ptr<const engine::Model> model = loader->load_model(path);
        std::unique_ptr<engine::Node3D> made = model ? model->instantiate() : nullptr;
        if (made) {
            engine::Node3D* instance = root->add_child(std::move(made));
            const std::optional<engine::AABB> box = aabb(*instance);
            if (box && box->size.y > 0.01f) {
                // Scales the model to 4.2 high and lifts its lowest point to the root's ground
                // height. A model at scale 1 that is 2.1 high with its base at -0.5 gets k = 2 and
                // is raised by 1. The size test above keeps a flat or empty model from dividing by
                // nearly zero.
                const float k = 4.2f / box->size.y;
                instance->set_scale(instance->scale() * k);
                instance->set_position(Vector3(0, -box->position.y * k, 0));
            }
            record.from_model = true;
        } else if (bad_models_.insert(path).second) {
            engine::log_warn("[discgolf] basket model {} did not load; the baskets are built of parts", path);
        }
    }
    if (!record.from_model) {
        auto steel = MB::mat(Color{0.62f, 0.64f, 0.66f, 1}, 0.35);
        MB::add(root, "pole", MB::cylinder(0.06f, 0.06f, 1.9f), steel, Vector3(0, 0.95f, 0));
        MB::add(root, "rim", MB::cylinder(0.62f, 0.66f, 0.28f), steel, Vector3(0, 0.95f, 0));
        MB::add(root, "band", MB::cylinder(0.34f, 0.34f, 0.07f), steel, Vector3(0, 1.82f, 0));
    }

    // Chains, flagpole, flag and ring are added to both kinds of basket, so the code that animates
    // or marks them need not ask which kind it has.
    auto bright = MB::mat(Color{0.8f, 0.81f, 0.83f, 1}, 0.3, 0.6);
    auto link = MB::cylinder(0.025f, 0.025f, 1.5f, 5);
    for (int k = 0; k < 12; ++k) {
        const double a = 2.0 * 3.14159265358979323846 * k / 12.0;
        // Twelve pivots stand 30 degrees apart on a circle of radius 0.42. Each 1.5 long link
        // hangs 0.75 below its pivot, so its top end is at the pivot and turning the pivot swings
        // the chain from there.
        engine::Node3D* pivot = MB::pivot(root, fmt::format("chain{}", k),
                                          v3({0.42 * std::cos(a), 3.75, 0.42 * std::sin(a)}));
        MB::add(pivot, "link", link, bright, Vector3(0, -0.75f, 0));
        record.chains.emplace_back(pivot);
    }
    auto steel = MB::mat(Color{0.62f, 0.64f, 0.66f, 1}, 0.35);
    // The pole spans y = 4.2 to 5.7, starting at the height to which models are scaled.
    MB::add(root, "flagpole", MB::cylinder(0.03f, 0.03f, 1.5f), steel, Vector3(0, 4.95f, 0));
    record.flag = MB::add(root, "flag", MB::box(Vector3(0.7f, 0.38f, 0.03f)), MB::mat(Color{0.85f, 0.35f, 0.25f, 1}, 0.8),
                          Vector3(0.37f, 5.5f, 0));
    record.ring = MB::add(root, "ring", MB::torus(1.6f, 1.85f, 24, 6), MB::glow(Color{0.98f, 0.85f, 0.45f, 1}, 1.2),
                          Vector3(0, 0.08f, 0), Vector3(90, 0, 0));
    baskets_.push_back(std::move(record));
}

// ---- the live basket ----

void CourseWorld::mark_active_basket(int hole) {
    // The overlay is made on the first call and then shared by all dimmed meshes.
    if (!dim_) {
        dim_ = std::make_shared<engine::StandardMaterial>();
        dim_->shading_mode = engine::ShadingMode::UNSHADED;
        dim_->blend_mode = engine::BlendMode::MUL;
        dim_->albedo_color = DIM_BASKET;
    }
    // The old pulse loops without end and drives the ring of the former basket, so it is stopped
    // before the marks move.
    pulse_.kill();
    for (size_t i = 0; i < baskets_.size(); ++i) {
        const BasketRecord& record = baskets_[i];
        engine::Node3D* root = record.root.get();
        if (root == nullptr) continue;
        // A hole number outside the list matches no basket: all are then dimmed, with flags and
        // rings hidden.
        const bool live = static_cast<int>(i) == hole;
        engine::MeshInstance3D* flag = record.flag.get();
        engine::MeshInstance3D* ring = record.ring.get();
        for (engine::MeshInstance3D* mesh : RIG::meshes(root)) {
            if (mesh == flag || mesh == ring) continue;
            // A null overlay also clears the dimming left from the time this basket was not the
            // live one.
            mesh->material_overlay = live ? nullptr : dim_;
        }
        if (flag != nullptr) flag->set_visible(live);
        if (ring != nullptr) {
            ring->set_visible(live);
            // A stopped pulse can leave the ring at a scale anywhere between 1 and 1.08, so it is
            // put back first.
            ring->set_scale(Vector3(1));
            if (live) {
                pulse_ = ring->create_tween();
                pulse_->set_loops(0);
                // The callback holds a weak handle, so a step that comes after the ring is gone
                // does nothing.
                const auto grow = [w = engine::Weak<engine::MeshInstance3D>(ring)](float k) {
                    if (auto* r = w.get()) r->set_scale(Vector3(k));
                };
                // Out and back take 0.9 s each and end at the starting scale, so the 1.8 s loop
                // has no jump.
                pulse_->to(grow, 1.0f, 1.08f, 0.9).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
                pulse_->to(grow, 1.08f, 1.0f, 0.9).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
            }
        }
    }
}

}  // namespace vostrel
