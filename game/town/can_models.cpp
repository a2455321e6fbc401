/*
 * Builds drink cans out of simple shapes and arranges them as a single can, a four-pack in a
 * carrier or a carton of 24. build asks can_mesh for the can, which wraps label_band's strip,
 * textured with the id's label image, round a lathed body and merges it all into one mesh. That
 * mesh is cached by id and shared by later builds. Packs draw it through a multimesh, add their
 * packaging, and are then tilted as a group under a Display node.
 */
#include "game/town/can_models.hpp"

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/color.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Transform3D;
using engine::Vector2;
using engine::Vector3;

Transform3D placed(Vector3 at, Vector3 rot_deg = Vector3(0), Vector3 scl = Vector3(1)) {
    Transform3D t;
    t.basis = engine::basis_from_euler(rot_deg * engine::DEG_TO_RAD);
    t.basis[0] *= scl.x;
    t.basis[1] *= scl.y;
    t.basis[2] *= scl.z;
    t.origin = at;
    return t;
}

engine::MergePart part(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material, Vector3 at,
                       Vector3 rot_deg = Vector3(0), Vector3 scl = Vector3(1)) {
    engine::MergePart p;
    p.mesh = std::move(mesh);
    p.transform = placed(at, rot_deg, scl);
    p.materials = {std::move(material)};
    return p;
}

// Returned by reference so that can_mesh's insertions last. Entries are not removed, so an id's
// mesh, with or without a label image, stays as first built.
std::map<std::string, std::shared_ptr<engine::Mesh>>& can_cache() {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    return cache;
}

// The parent takes ownership; the returned pointer is just for access.
engine::MeshInstance3D* add_mesh(engine::Node* parent, const std::string& name, std::shared_ptr<engine::Mesh> mesh) {
    auto node = std::make_unique<engine::MeshInstance3D>(name);
    node->set_mesh(std::move(mesh));
    return parent->add_child(std::move(node));
}

std::shared_ptr<engine::Mesh> carrier_mesh() {
    const auto green = MB::mat(engine::hex_color("78a831"), 0.69);
    std::vector<engine::MergePart> parts;
    // Ring centres for the 2 by 2 pack. build puts those cans at plus and minus half of
    // GRID_SPACING, so a change of spacing has to be carried over to these numbers.
    for (float x : {-0.345f, 0.345f})
        for (float z : {-0.345f, 0.345f}) {
            parts.push_back(part(MB::cylinder(0.307f, 0.316f, 0.035f, 24), green, Vector3(x, 0.755f, z)));
            parts.push_back(part(MB::torus(0.271f, 0.29f, 24, 4), green, Vector3(x, 0.778f, z)));
            for (int k = 0; k < 4; ++k) {
                // Four tabs a quarter turn apart. Sine on x and cosine on z match the turn about
                // y, so each tab's thin side points outward: at k = 1 the tab sits on +x, turned
                // 90 degrees.
                const float a = static_cast<float>(k) * engine::PI / 2;
                parts.push_back(part(MB::box(Vector3(0.085f, 0.07f, 0.034f)), green,
                                     Vector3(x + 0.307f * std::sin(a), 0.728f, z + 0.307f * std::cos(a)),
                                     Vector3(0, a * engine::RAD_TO_DEG, 0)));
            }
        }
    // Bars 0.7 long bridge the 0.69 between ring centres, first along x and then along z, joining
    // the four rings into one frame.
    for (float z : {-0.345f, 0.345f})
        parts.push_back(part(MB::box(Vector3(0.7f, 0.033f, 0.1f)), green, Vector3(0, 0.75f, z)));
    for (float x : {-0.345f, 0.345f})
        parts.push_back(part(MB::box(Vector3(0.1f, 0.033f, 0.7f)), green, Vector3(x, 0.75f, 0)));
    return engine::merge_meshes(parts);
}

std::shared_ptr<engine::Mesh> carton_mesh() {
    const auto kraft = MB::mat(engine::hex_color("bd945c"), 0.95);
    std::vector<engine::MergePart> parts;
    // The tray's floor has its top at -0.73 + 0.0325 = -0.6975, just below the can body's lowest
    // point at -0.69. The walls start at -0.705, so they overlap the floor and leave no gap.
    parts.push_back(part(MB::box(Vector3(4.2f, 0.065f, 2.82f)), kraft, Vector3(0, -0.73f, 0)));
    for (float z : {-1.395f, 1.395f})
        parts.push_back(part(MB::box(Vector3(4.2f, 0.44f, 0.052f)), kraft, Vector3(0, -0.485f, z)));
    for (float x : {-2.075f, 2.075f})
        parts.push_back(part(MB::box(Vector3(0.052f, 0.44f, 2.82f)), kraft, Vector3(x, -0.485f, 0)));
    return engine::merge_meshes(parts);
}

}  // namespace

std::string CanModels::label_path(const std::string& id) { return "assets/town/drinks/" + id + "_label.png"; }

engine::Surface CanModels::label_band() {
    engine::Surface band;
    const auto vertex = [&band](float u, float v) {
        // Puts the middle of the label, u = 0.5, at +z and the seam at -z. The angle falls as u
        // grows, so u = 0.75 lands on +x and the print reads left to right from outside.
        const float a = 2.0f * engine::PI * (0.5f - u) + engine::PI / 2;
        const Vector3 n(std::cos(a), 0, std::sin(a));
        // v runs downward, from 0.548 at the top to -0.527, which keeps the band on the straight
        // part of the can wall between 0.57 and -0.56.
        band.positions.push_back(n * BAND_RADIUS + Vector3(0, 0.548f - 1.075f * v, 0));
        band.normals.push_back(n);
        band.uvs.push_back(Vector2(u, v));
    };
    // Each strip is two triangles with unshared vertices, both clockwise seen from outside;
    // swapping the order would flip the faces. The last strip ends at u = 1 with vertices of its
    // own, so the texture does not run backwards across the seam.
    for (int i = 0; i < BAND_STRIPS; ++i) {
        const float u0 = static_cast<float>(i) / BAND_STRIPS;
        const float u1 = static_cast<float>(i + 1) / BAND_STRIPS;
        vertex(u0, 0);
        vertex(u1, 0);
        vertex(u0, 1);
        vertex(u1, 0);
        vertex(u1, 1);
        vertex(u0, 1);
    }
    return band;
}

std::shared_ptr<engine::Mesh> CanModels::can_mesh(const std::string& id) {
    auto& cache = can_cache();
    if (auto found = cache.find(id); found != cache.end()) return found->second;
    const auto silver = MB::mat(engine::hex_color("c3cbd0"), 0.3, 0.35);
    const auto dark = MB::mat(engine::hex_color("60696e"), 0.46, 0.15);
    // White leaves the label's colours unchanged when the texture is applied, and gives a plain
    // white band when there is no image.
    const auto ink = MB::mat(Color{1, 1, 1, 1}, 0.62);
    const std::string file = engine::resolve_asset(label_path(id));
    std::error_code ec;
    // With the error code overload, a missing file or a failed lookup gives false instead of
    // throwing.
    if (std::filesystem::is_regular_file(file, ec)) ink->albedo_texture = engine::Texture::load_png(file);

    // Radius and height pairs, from the centre of the lid down to the centre of the base. Radius 0
    // at both ends closes the body.
    const std::vector<Vector2> profile = {{0, 0.704f},      {0.277f, 0.704f}, {0.285f, 0.66f},  {0.333f, 0.57f},
                                          {0.333f, -0.56f}, {0.293f, -0.665f}, {0.275f, -0.69f}, {0, -0.69f}};
    auto band = std::make_shared<engine::Mesh>();
    band->add_surface(label_band());
    std::vector<engine::MergePart> parts;
    parts.push_back(part(MB::lathe(profile, 32), silver, Vector3(0)));  // Aluminum
    parts.push_back(part(band, ink, Vector3(0)));                       // PrintedWrap
    parts.push_back(part(MB::torus(0.271f, 0.294f, 32, 6), silver, Vector3(0, 0.714f, 0)));   // RolledTop
    parts.push_back(part(MB::torus(0.258f, 0.28f, 24, 6), silver, Vector3(0, -0.679f, 0)));   // FootRim
    parts.push_back(part(MB::torus(0.229f, 0.236f, 24, 4), dark, Vector3(0, 0.707f, 0)));     // LidGroove
    // The scale makes the round disc an oval, about 0.063 by 0.104 in half-widths. It spans 0.708
    // to 0.714 in height, so it shows above the lid at 0.704.
    parts.push_back(part(MB::cylinder(0.077f, 0.077f, 0.006f, 16), dark, Vector3(0, 0.711f, 0.13f), Vector3(0),
                         Vector3(0.82f, 1, 1.35f)));  // Opening
    parts.push_back(part(MB::torus(0.039f, 0.061f, 16, 6), silver, Vector3(0, 0.731f, -0.013f), Vector3(0),
                         Vector3(0.85f, 0.6f, 1.7f)));  // PullTab
    parts.push_back(part(MB::cylinder(0.021f, 0.025f, 0.015f, 12), silver, Vector3(0, 0.725f, -0.067f)));  // Rivet
    std::shared_ptr<engine::Mesh> merged = engine::merge_meshes(parts);
    cache[id] = merged;
    return merged;
}

// Lays out 1, 4 or 24 cans. The returned node belongs to parent; without a parent nothing is built
// and the result is null.
engine::Node3D* CanModels::build(const std::string& id, engine::Node* parent, int quantity) {
    if (parent == nullptr) return nullptr;
    engine::Node3D* ware = parent->add_child(std::make_unique<engine::Node3D>("Ware"));
    std::shared_ptr<engine::Mesh> can = can_mesh(id);
    // A single can returns here, so it gets neither the pack scaling nor the Display tilt.
    if (quantity == 1) {
        add_mesh(ware, "Can", can);
        return ware;
    }
    const int cols = quantity == 24 ? 6 : 2;
    const int rows = quantity == 24 ? 4 : 2;
    auto grid = std::make_shared<engine::MultiMesh>();
    grid->mesh = can;
    grid->set_instance_count(cols * rows);
    for (int k = 0; k < rows; ++k)
        for (int j = 0; j < cols; ++j) {
            Transform3D t;
            // Centres the grid on the origin: with six columns, j runs from -2.5 to 2.5 spacings,
            // and with two from -0.5 to 0.5.
            t.origin = Vector3((static_cast<float>(j) - static_cast<float>(cols - 1) / 2) * GRID_SPACING, 0,
                               (static_cast<float>(k) - static_cast<float>(rows - 1) / 2) * GRID_SPACING);
            // Row by row numbering gives each can its own slot; the last of 24 is 3 * 6 + 5 = 23.
            grid->set_instance_transform(k * cols + j, t);
        }
    auto cans = std::make_unique<engine::MultiMeshInstance3D>("Cans");
    cans->multimesh = grid;
    ware->add_child(std::move(cans));
    if (quantity == 4) {
        add_mesh(ware, "Carrier", carrier_mesh());
        ware->set_scale(Vector3(0.77f, 0.77f, 0.77f));
    } else {
        add_mesh(ware, "Carton", carton_mesh());
        // The long walls' outer faces are at 1.395 + 0.026 = 1.421, so the text floats 0.006 in
        // front and does not flicker against the cardboard.
        for (float z : {-1.427f, 1.427f}) {
            auto label = std::make_unique<engine::Label3D>("CartonLabel");
            label->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
            label->text = "QUIMBLE'S   /   24 CANS";
            label->font_size = 50;
            label->pixel_size = 0.006f;
            label->modulate = engine::hex_color("473b2d");
            label->outline_size = 0;
            label->set_position(Vector3(0, -0.475f, z));
            // Half a turn makes the rear label face away from the carton as the front one does.
            if (z < 0) label->set_rotation(Vector3(0, engine::PI, 0));
            ware->add_child(std::move(label));
        }
        ware->set_scale(Vector3(0.37f, 0.37f, 0.37f));
    }
    // Seen from a little above and to the side.
    auto display = std::make_unique<engine::Node3D>("Display");
    // The children are taken out before Display joins ware, or the loop would pick up Display as
    // well. Taking the first child until none is left keeps their order and copes with the
    // shrinking list.
    std::vector<engine::NodePtr> moved;
    while (ware->child_count() > 0) moved.push_back(ware->remove_child(ware->child(0)));
    for (engine::NodePtr& child : moved) display->add_child(std::move(child));
    display->set_rotation_degrees(Vector3(20, -20, 0));
    // The tilt sits on this inner node while ware keeps the scale, so a caller can turn or place
    // ware without losing the tilt.
    ware->add_child(std::move(display));
    return ware;
}

}  // namespace vostrel
