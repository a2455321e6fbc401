/*
 * Builds a black-box theatre as a battle venue: a walled room with drapes, tiered seating, a
 * lighting grid, side wings, a desk and a few small lamps. ready() makes the shared materials and
 * cushion meshes first and then runs the build steps, which hang their pieces on this node. The
 * drape and wing steps also record their cloth in two per-side lists, and process() reads those
 * lists each frame to hide the cloth the camera has moved behind. configure_battle() retunes the
 * battle scene's environment and lights for an interior, and spawn_victory_podium() adds or
 * replaces the podium on request.
 */
#include "game/battle_view/arena_blackbox.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/platform/features.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "game/battle_view/venue_kit.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Color;
using engine::Transform3D;
using engine::Vector3;

namespace {

constexpr double PI = 3.14159265358979323846;

float f(double v) { return static_cast<float>(v); }
// Turns the side sign used in the build loops, -1 or 1, into the slot 0 or 1 of the cut-away
// lists. The builders and process() both go through it, so a drape is tested against the side it
// was built on.
int side_index(int sigma) { return sigma < 0 ? 0 : 1; }

// Gives 0 up to lo, 1 from hi on and an S-curve between, 0.5 at the midpoint. It divides by hi -
// lo, so the two bounds must differ.
double smoothstep(double lo, double hi, double x) {
    const double t = std::clamp((x - lo) / (hi - lo), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The floor's hash, in single precision as the shader computes it.
double board_hash(double qx, double qy) {
    // Keep these constants and products in float. Near 43758 a float moves in steps of about
    // 0.004, so the fractional part taken below depends on the rounding, and double arithmetic
    // would give other values for the same cell.
    const float s = std::sin(127.1f * static_cast<float>(qx) + 311.7f * static_cast<float>(qy));
    const float v = 43758.5453f * s;
    return static_cast<double>(v - std::floor(v));
}

std::shared_ptr<engine::StandardMaterial> plain(Color c, double roughness, double metallic = 0.0) {
    return MB::mat(c, roughness, metallic);
}

// The parent takes ownership of the label and the returned pointer only borrows it. The nominal
// letter height is size times pixel: the exit label's 44 * 0.005 is 0.22, which fits its sign box
// of 0.32.
engine::Label3D* add_label(engine::Node* parent, const std::string& name, const std::string& text, int size,
                           double pixel, Color tint, Vector3 at, double yaw_deg) {
    auto label = std::make_unique<engine::Label3D>(name);
    label->text = text;
    label->font_size = size;
    label->pixel_size = f(pixel);
    label->modulate = tint;
    label->outline_size = 0;
    label->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
    label->set_position(at);
    label->set_rotation_degrees(Vector3(0.0f, f(yaw_deg), 0.0f));
    return parent->add_child(std::move(label));
}

}  // namespace

ArenaBlackbox::ArenaBlackbox() : ArenaBlackbox(VenueOptions::current()) {}

// The node carries the name "Arena", not the class name, so a lookup by name must use that.
ArenaBlackbox::ArenaBlackbox(VenueOptions venue_options) : engine::Node3D("Arena"), options(venue_options) {}

// ---- shapes ----

Vector3 ArenaBlackbox::curtain_point(double width, double height, double phase, double u, double v) {
    // u runs across the width and v from the hem at 0 to the top at 1; x is centred on the origin.
    // The folds are a sine with a second one at twice its frequency, at most 0.195 deep together,
    // and the last factor eases them to 80 % at the top and bottom edges. The hem ripple of up to
    // 0.045 fades out with 1 - v, so the top edge is exactly level at height.
    const double x = (u - 0.5) * width;
    const double folds = 0.16 * std::sin(8.3 * x + phase) + 0.035 * std::sin(16.6 * x + 0.5 * phase);
    const double hem = 0.045 * std::sin(23.0 * u + phase) * (1.0 - v);
    return Vector3(f(x), f(v * height + hem), f(folds * (0.8 + 0.2 * std::sin(PI * v))));
}

std::shared_ptr<engine::Mesh> ArenaBlackbox::curtain_mesh(double width, double height, double phase) {
    // Fourteen columns per unit of width give each main fold, about 0.76 wide, some ten columns,
    // enough to look round. A curtain of width 7 gets 98 columns and the valance of 52 gets 728.
    // The minimum of one keeps the division by n below valid for very narrow cloth.
    const int n = std::max(1, static_cast<int>(std::floor(14.0 * width)));
    constexpr int ROWS = 12;
    engine::MeshBuilder mb;
    mb.begin();
    for (int row = 0; row <= ROWS; ++row)
        for (int col = 0; col <= n; ++col) {
            const double u = static_cast<double>(col) / n;
            const double v = static_cast<double>(row) / ROWS;
            // The UVs advance by one every 3 units across and every 4 units up, whatever the
            // curtain's size, so the weave has the same scale on a wide valance as on a single
            // drape.
            mb.set_uv(engine::Vector2(f(u * width / 3.0), f(v * height / 4.0)));
            mb.add_vertex(curtain_point(width, height, phase, u, v));
        }
    // Rows hold n + 1 vertices, one more than the columns of quads, and this must match the order
    // in which the loop above added them.
    const auto at = [n](int col, int row) { return static_cast<uint32_t>(row * (n + 1) + col); };
    // Clockwise seen from +z, the engine's front.
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < n; ++col) {
            for (const uint32_t i : {at(col, row), at(col + 1, row + 1), at(col + 1, row)}) mb.add_index(i);
            for (const uint32_t i : {at(col, row), at(col, row + 1), at(col + 1, row + 1)}) mb.add_index(i);
        }
    mb.generate_normals();
    return mb.commit_mesh();
}

// A slab with rounded vertical corners and bevelled top and bottom rims, centred on the origin. It
// is built as four stacked rings of 24 vertices, joined by side walls and closed by a fan at each
// end.
std::shared_ptr<engine::Mesh> ArenaBlackbox::cushion(Vector3 size, double rho) {
    const double X = size.x, Y = size.y, Z = size.z;
    // The corner radius can't exceed half the shorter side, otherwise the corner centres would
    // cross over and the outline would fold into itself.
    rho = std::clamp(rho, 0.0, 0.5 * std::min(X, Z));
    // For the seat, 0.11 high, the bevel is 0.3 * 0.11 = 0.033. The rings then lie at -0.055,
    // -0.022, 0.022 and 0.055, and the outer two have their corner radius cut from 0.14 to 0.107.
    const double bevel = std::min(0.3 * Y, 0.035);
    const double heights[4] = {-0.5 * Y, -0.5 * Y + bevel, 0.5 * Y - bevel, 0.5 * Y};
    const double insets[4] = {bevel, 0.0, 0.0, bevel};
    const double cx[4] = {1, -1, -1, 1}, cz[4] = {1, 1, -1, -1};
    constexpr int PER_CORNER = 6, RING = 24;
    engine::MeshBuilder mb;
    mb.begin();
    const auto vertex = [&](double x, double y, double z) {
        mb.set_uv(engine::Vector2(f(x / X + 0.5), f(z / Z + 0.5)));
        mb.add_vertex(Vector3(f(x), f(y), f(z)));
    };
    for (int level = 0; level < 4; ++level) {
        const double r = std::max(rho - insets[level], 0.0);
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k < PER_CORNER; ++k) {
                // Dividing by PER_CORNER - 1 makes each corner cover its full quarter turn, both
                // ends included. The next corner starts at the same angle around another centre,
                // so the edge between the two is the slab's straight side.
                const double a = 0.5 * PI * (corner + static_cast<double>(k) / (PER_CORNER - 1));
                vertex(cx[corner] * (0.5 * X - rho) + r * std::cos(a), heights[level],
                       cz[corner] * (0.5 * Z - rho) + r * std::sin(a));
            }
    }
    const uint32_t bottom_centre = 4 * RING, top_centre = 4 * RING + 1;
    vertex(0.0, heights[0], 0.0);
    vertex(0.0, heights[3], 0.0);
    // Repeats the vertices in exactly the order they went into the builder, because face() looks
    // up positions here with the indices it hands to the mesh. A change to the ring loop above has
    // to be made here too.
    std::vector<Vector3> points;
    for (int level = 0; level < 4; ++level) {
        const double r = std::max(rho - insets[level], 0.0);
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k < PER_CORNER; ++k) {
                const double a = 0.5 * PI * (corner + static_cast<double>(k) / (PER_CORNER - 1));
                points.emplace_back(f(cx[corner] * (0.5 * X - rho) + r * std::cos(a)), f(heights[level]),
                                    f(cz[corner] * (0.5 * Z - rho) + r * std::sin(a)));
            }
    }
    points.emplace_back(0.0f, f(heights[0]), 0.0f);
    points.emplace_back(0.0f, f(heights[3]), 0.0f);
    // The slab is convex around its centre: a face fronts away from it, wound clockwise seen from outside.
    const auto face = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vector3 n = glm::cross(points[b] - points[a], points[c] - points[a]);
        const Vector3 out = (points[a] + points[b] + points[c]) / 3.0f;
        // A positive dot product means a, b, c run counter-clockwise seen from outside, so two
        // corners are swapped. The callers can therefore pass corners in either order. The test
        // relies on the origin being inside the slab.
        if (glm::dot(n, out) > 0.0f) std::swap(b, c);
        mb.add_index(a);
        mb.add_index(b);
        mb.add_index(c);
    };
    for (int level = 0; level < 3; ++level)
        for (int k = 0; k < RING; ++k) {
            // The modulo joins the last vertex of a ring to its first: k = 23 pairs with 0, which
            // closes the wall.
            const uint32_t a = level * RING + k, b = level * RING + (k + 1) % RING;
            face(a, b, a + RING);
            face(b, b + RING, a + RING);
        }
    for (int k = 0; k < RING; ++k) {
        face(bottom_centre, static_cast<uint32_t>(k), static_cast<uint32_t>((k + 1) % RING));
        face(top_centre, static_cast<uint32_t>(3 * RING + k), static_cast<uint32_t>(3 * RING + (k + 1) % RING));
    }
    mb.generate_normals();
    return mb.commit_mesh();
}

// Computes the floor colour at a point on the ground from board tone, fine grain, rubbed patches
// and seams.
Vector3 ArenaBlackbox::floor_albedo(double x, double z) {
    // The grain changes every 1/95 unit, and the cell number is reduced by 64 to keep the hash's
    // input small. fmod keeps the sign of its first argument, hence the 64 added for negative
    // cells: cell -1 becomes 63.
    const double grain = board_hash(std::fmod(std::floor(95.0 * x), 64.0) + (std::floor(95.0 * x) < 0 ? 64.0 : 0.0),
                                    std::fmod(std::floor(95.0 * z), 64.0) + (std::floor(95.0 * z) < 0 ? 64.0 : 0.0));
    // Boards are 1.12 wide along x and run along z. The whole part of b picks the tone, so x = 0
    // gives b = 22.3 and takes the tone of board 22.
    const double b = (x + 25.0) / 1.12;
    const double tone = board_hash(std::floor(b), 4.0);
    const double fr = b - std::floor(b);
    const double seam = 1.0 - smoothstep(0.006, 0.026, std::abs(fr - 0.5));
    const double rub = std::sin(7.0 * x + 0.6 * z) * std::sin(2.2 * z + 0.18 * x);
    // Only the crests of the rub pattern above 0.45 count as wear. The exponential fades them away
    // from the centre, to about a third at 18 units along x or 11 along z.
    const double wear = smoothstep(0.45, 0.94, rub) * std::exp(-(std::pow(0.055 * x, 2) + std::pow(0.09 * z, 2)));
    const Vector3 lo(0.075f, 0.079f, 0.085f), hi(0.115f, 0.112f, 0.113f);
    const Vector3 base = lo + (hi - lo) * f(tone);
    return (base * f(0.89 + 0.15 * grain) + Vector3(f(0.018 * wear))) * f(1.0 - 0.19 * seam);
}

// ---- build ----

void ArenaBlackbox::ready() {
    // A second call would add the whole room again on top of the first, so the flag lets the build
    // run once.
    if (built_) return;
    built_ = true;
    // These materials and cushions come before the build steps, which share them among many pieces
    // and don't check that they exist.
    iron_ = plain(Color{0.15f, 0.16f, 0.18f, 1}, 0.58, 0.55);
    rubber_ = plain(Color{0.035f, 0.04f, 0.048f, 1}, 0.97);
    cloth_ = MB::textured(Color{0.09f, 0.088f, 0.105f, 1}, 5.0, 812, 0.08, 0.98, 0.1, 0.9);
    chair_ = MB::textured(Color{0.16f, 0.13f, 0.155f, 1}, 2.0, 813, 0.08, 0.94, 0.09, 0.91);
    seat_mesh_ = cushion(Vector3(0.78f, 0.11f, 0.72f), 0.14);
    back_mesh_ = cushion(Vector3(0.78f, 0.12f, 0.82f), 0.15);
    build_room();
    build_drapes();
    build_seating();
    build_grid();
    build_wings();
    build_booth();
    build_practicals();
}

void ArenaBlackbox::build_room() {
    std::shared_ptr<engine::Material> floor_material;
    // If the shader can't be loaded the pointer is empty and the floor falls back to one flat dark
    // colour, so the room is still complete.
    if (std::shared_ptr<engine::Shader> shader =
            venue::load_shader(FLOOR_SHADER, "the theatre floor is a plain dark board colour")) {
        auto shaded = std::make_shared<engine::ShaderMaterial>(std::move(shader));
        // The same origin as the plane is placed at below; when one moves, move the other with it.
        shaded->set_param("floor_origin", Vector3(0.0f, -0.012f, 0.0f));
        floor_material = shaded;
    } else {
        floor_material = plain(Color{0.095f, 0.0955f, 0.099f, 1}, 0.8);
    }
    MB::add(this, "TheatreFloor", engine::make_plane(engine::Vector2(58.0f, 58.0f)), floor_material,
            Vector3(0.0f, -0.012f, 0.0f));
    auto wall = MB::textured(Color{0.052f, 0.059f, 0.073f, 1}, 3.0, 811, 0.035, 0.97, 0.12, 0.91);
    const auto wall_quad = engine::make_quad(engine::Vector2(f(2 * ROOM_HALF), f(ROOM_HEIGHT)));
    for (const int s : {-1, 1}) {
        // The yaws turn the front of each wall quad, its local +z, into the room: 0 and 180
        // degrees for the z walls, 90 and -90 for the x walls.
        MB::add(this, engine::strf("WallZ%d", s), wall_quad, wall, Vector3(0.0f, 7.5f, f(ROOM_HALF * s)),
                Vector3(0.0f, s < 0 ? 0.0f : 180.0f, 0.0f));
        MB::add(this, engine::strf("WallX%d", s), wall_quad, wall, Vector3(f(ROOM_HALF * s), 7.5f, 0.0f),
                Vector3(0.0f, s < 0 ? 90.0f : -90.0f, 0.0f));
        for (int k = 0; k < 7; ++k)
            MB::add(this, "AcousticPanel", MB::box(Vector3(0.16f, 6.8f, 3.2f)), cloth_,
                    Vector3(27.42f * s, 5.4f, f(-16.5 + 5.5 * k)));
    }
    // A plane faces up, so it is turned over about x to face the room below.
    MB::add(this, "Ceiling", engine::make_plane(engine::Vector2(56.0f, 56.0f)), rubber_, Vector3(0.0f, 15.0f, 0.0f),
            Vector3(180.0f, 0.0f, 0.0f));
    auto tape = plain(Color{0.34f, 0.33f, 0.3f, 1}, 0.93);
    auto spike = plain(Color{0.55f, 0.43f, 0.3f, 1}, 0.97);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f}) {
            // Two thin strips make an L at each corner of the playing area. They overlap where
            // they meet, so the second lies 0.001 higher; at equal height their top faces would
            // flicker. The spike crosses below use the same offset.
            MB::add(this, "Tape", MB::box(Vector3(1.25f, 0.004f, 0.055f)), tape, Vector3(15.5f * sx, 0.005f, 10.4f * sz));
            MB::add(this, "Tape", MB::box(Vector3(0.055f, 0.004f, 1.0f)), tape, Vector3(16.1f * sx, 0.006f, 9.93f * sz));
        }
    for (const float x : {-5.0f, 5.0f}) {
        MB::add(this, "Spike", MB::box(Vector3(0.28f, 0.005f, 0.04f)), spike, Vector3(x, 0.01f, 0.04f));
        MB::add(this, "Spike", MB::box(Vector3(0.04f, 0.005f, 0.23f)), spike, Vector3(x, 0.011f, 0.04f));
    }
}

void ArenaBlackbox::build_drapes() {
    for (const int s : {-1, 1}) {
        auto& list = cutaway_z[side_index(s)];
        const float turn = s > 0 ? 180.0f : 0.0f;
        // Seven curtains of width 7 stand 7.2 apart, from x = -21.6 to 21.6, which leaves gaps of
        // 0.2. The phase of 1.7 * i keeps neighbours from showing identical folds.
        for (int i = 0; i < 7; ++i)
            list.emplace_back(MB::add(this, engine::strf("Curtain%d_%d", s, i), curtain_mesh(7.0, 10.8, 1.7 * i), cloth_,
                                      Vector3(f(-21.6 + 7.2 * i), 0.03f, 25.4f * s), Vector3(0.0f, turn, 0.0f)));
        // The rail is not put in the cut-away list, so it stays visible when the curtains under it
        // are hidden.
        venue::tube(this, "CurtainRail", Vector3(-26.0f, 11.1f, 25.5f * s), Vector3(26.0f, 11.1f, 25.5f * s), 0.045f,
                    iron_);
        list.emplace_back(MB::add(this, engine::strf("Valance%d", s), curtain_mesh(52.0, 1.35, 0.8), cloth_,
                                  Vector3(0.0f, 11.0f, 25.25f * s), Vector3(0.0f, turn, 0.0f)));
    }
}

void ArenaBlackbox::build_seating() {
    auto riser = plain(Color{0.062f, 0.068f, 0.083f, 1}, 0.92);
    auto marker = MB::glow(Color{0.7f, 0.34f, 0.1f, 1}, 0.45);
    std::vector<Transform3D> seats, backs, legs;
    for (const int s : {-1, 1})
        for (int r = 0; r < 4; ++r) {
            const double h = 0.48 * r;
            const double z = s * (17.4 + 1.75 * r);
            // The front row has h = 0, and the minimum of 0.08 saves its riser from being a box of
            // no height.
            MB::add(this, "Riser", MB::box(Vector3(38.0f, f(std::max(0.08, h)), 1.72f)), riser,
                    Vector3(0.0f, f(0.5 * h - 0.045), f(z + 0.32 * s)));
            for (int j = 0; j < 26; ++j) {
                // The shift changes sign at j = 13 and opens an aisle: chair 12 stands at x =
                // -1.30 and chair 13 at 0.70, 2.0 apart where other neighbours are 1.32 apart.
                const double x = -16.8 + 1.32 * j + (j < 13 ? -0.34 : 0.34);
                // A chair faces its local -z, so the rows at negative z are turned by half a turn
                // to look at the stage. The sine adds up to 0.018 rad, about one degree, so the
                // rows look less regular but come out the same on each build.
                const double yaw = (s < 0 ? PI : 0.0) + 0.018 * std::sin(3.0 * j + r);
                const Transform3D chair(engine::basis_from_euler(Vector3(0.0f, f(yaw), 0.0f)),
                                        Vector3(f(x), f(h), f(z)));
                seats.push_back(chair * venue::placement(Vector3(0.0f, 0.68f, 0.0f)));
                // The tilt of 80 degrees stands the cushion almost upright, so its depth of 0.82
                // becomes the height of the chair back.
                backs.push_back(chair * venue::placement(Vector3(0.0f, 1.19f, 0.32f), Vector3(80.0f, 0.0f, 0.0f)));
                for (const float lx : {-0.29f, 0.29f})
                    for (const float lz : {-0.25f, 0.25f})
                        legs.push_back(chair * Transform3D(engine::basis_from_euler(Vector3(0.55f * lz, 0.0f, 0.0f)),
                                                           Vector3(lx, 0.49f, lz)));
            }
            for (const float mx : {-18.2f, -0.7f, 0.7f, 18.2f})
                MB::add(this, "AisleMarker", MB::box(Vector3(0.16f, 0.045f, 0.07f)), marker,
                        Vector3(mx, f(h + 0.02), f(z - 0.8 * s)));
        }
    // The loops collect 208 chairs and 832 legs, which are drawn as three batches instead of more
    // than a thousand separate nodes.
    venue::batch(this, "ChairSeats", seat_mesh_, chair_, seats);
    venue::batch(this, "ChairBacks", back_mesh_, chair_, backs);
    venue::batch(this, "ChairFrames", MB::cylinder(0.031f, 0.031f, 1.02f, 8), iron_, legs);
}

// Builds a lamp housing aimed at the target; the lamp's local -z is its front, which is where the
// lens sits. An unlit lamp gets the same parts with an almost dark lens, and no light source is
// added here in either case.
engine::Node3D* ArenaBlackbox::fixture(const std::string& name, Vector3 origin, Vector3 target, Color tint, bool lit) {
    auto* node = add_child(std::make_unique<engine::Node3D>(name));
    node->look_at_from_position(origin, target);
    // The light that spot() adds sits right behind the lens and between the barn doors. If these
    // parts cast shadows, the lamp would block its own beam.
    const auto no_shadow = [](engine::MeshInstance3D* part) {
        if (part != nullptr) part->cast_shadow = false;
    };
    no_shadow(MB::add(node, "LampBody", fixture_mesh_, rubber_, Vector3(0.0f, 0.0f, -0.1f), Vector3(90.0f, 0.0f, 0.0f)));
    no_shadow(MB::add(node, "Lens", MB::cylinder(0.21f, 0.21f, 0.02f, 20), MB::glow(tint, lit ? 0.6 : 0.025),
                      Vector3(0.0f, 0.0f, -0.46f), Vector3(90.0f, 0.0f, 0.0f)));
    for (const float s : {-1.0f, 1.0f}) {
        no_shadow(MB::add(node, "BarnDoor", MB::box(Vector3(0.22f, 0.38f, 0.025f)), rubber_, Vector3(0.26f * s, 0.0f, -0.46f),
                          Vector3(0.0f, 25.0f * s, 0.0f)));
        no_shadow(MB::add(node, "Yoke", MB::box(Vector3(0.04f, 0.5f, 0.045f)), iron_, Vector3(0.31f * s, 0.18f, 0.0f)));
    }
    no_shadow(MB::add(node, "YokeBridge", MB::box(Vector3(0.65f, 0.04f, 0.045f)), iron_, Vector3(0.0f, 0.41f, 0.0f)));
    // The clamp belongs to the venue and not to the lamp's node, so it hangs vertically however
    // the lamp is tilted.
    venue::tube(this, "DropClamp", origin + Vector3(0.0f, 0.3f, 0.0f), Vector3(origin.x, 11.7f, origin.z), 0.026f, iron_);
    return node;
}

void ArenaBlackbox::spot(const std::string& name, Vector3 origin, Vector3 target, Color tint, double energy,
                         bool shadows) {
    engine::Node3D* node = fixture(name, origin, target, tint, true);
    auto light = std::make_unique<engine::SpotLight3D>("StageLight");
    // As a child of the aimed housing the light inherits its direction and needs only an offset to
    // the lens.
    light->set_position(Vector3(0.0f, 0.0f, -0.45f));
    light->light_color = tint;
    light->light_energy = f(energy);
    light->light_specular = 0.5f;
    light->spot_angle = 42.0f;
    light->spot_angle_attenuation = 1.2f;
    light->spot_range = 32.0f;
    light->shadow_enabled = shadows;
    light->shadow_bias = 0.035f;
    node->add_child(std::move(light));
}

void ArenaBlackbox::build_grid() {
    for (const float z : {-14.0f, -6.0f, 6.0f, 14.0f}) {
        for (const float y : {11.65f, 12.15f})
            venue::tube(this, "LightingBar", Vector3(-25.0f, y, z), Vector3(25.0f, y, z), 0.043f, iron_);
        // Each step draws one rod up and one down between the two bars, so twelve steps make a
        // continuous zigzag from x = -24 to 24.
        for (int x = -24; x <= 20; x += 4) {
            venue::tube(this, "TrussRod", Vector3(f(x), 11.65f, z), Vector3(f(x + 2), 12.15f, z), 0.018f, iron_);
            venue::tube(this, "TrussRod", Vector3(f(x + 2), 12.15f, z), Vector3(f(x + 4), 11.65f, z), 0.018f, iron_);
        }
    }
    for (const float x : {-21.0f, -9.0f, 9.0f, 21.0f})
        venue::tube(this, "FlyBar", Vector3(x, 12.12f, -25.5f), Vector3(x, 12.12f, 25.5f), 0.033f, iron_);
    // fixture() uses this mesh for the lamp body, so it has to be made before the first spot() or
    // fixture() call below.
    fixture_mesh_ = MB::cylinder(0.23f, 0.28f, 0.68f, 20);
    // Only the two warm lamps cast shadows. The cool pair shines from the opposite side and, like
    // the backdrop washes, adds colour without the cost of a shadow map.
    spot("WarmLeft", Vector3(-10.0f, 11.45f, 6.0f), Vector3(-4.0f, 0.0f, 0.0f), Color{1.0f, 0.84f, 0.62f, 1}, 34, true);
    spot("WarmRight", Vector3(10.0f, 11.45f, 6.0f), Vector3(4.0f, 0.0f, 0.0f), Color{1.0f, 0.88f, 0.72f, 1}, 34, true);
    spot("CoolLeft", Vector3(-10.0f, 11.45f, -6.0f), Vector3(-4.0f, 1.0f, 0.0f), Color{0.49f, 0.64f, 1.0f, 1}, 15, false);
    spot("CoolRight", Vector3(10.0f, 11.45f, -6.0f), Vector3(4.0f, 1.0f, 0.0f), Color{0.58f, 0.68f, 1.0f, 1}, 15, false);
    for (const float z : {-14.0f, 14.0f})
        spot("BackdropWash", Vector3(0.0f, 11.45f, z), Vector3(0.0f, 4.5f, z < 0 ? -25.0f : 25.0f),
             Color{0.66f, 0.62f, 0.79f, 1}, 5.5, false);
    for (const float x : {-16.0f, -5.0f, 5.0f, 16.0f})
        for (const float z : {-14.0f, 14.0f})
            fixture("ParkedLamp", Vector3(x, 11.4f, z), Vector3(0.65f * x, 0.0f, 0.3f * z),
                    Color{0.35f, 0.31f, 0.28f, 1}, false);
}

void ArenaBlackbox::build_wings() {
    auto exit_glow = MB::glow(Color{0.32f, 0.64f, 0.4f, 1}, 0.35);
    for (const int s : {-1, 1}) {
        for (const float z : {-8.0f, 8.0f}) {
            venue::tube(this, "WingUpright", Vector3(24.4f * s, 0.0f, z), Vector3(24.4f * s, 10.8f, z), 0.045f, iron_);
            // The z position doubles as the fold phase, so the two masks on a side differ. The
            // uprights stay out of the cut-away list and remain visible when the masks are hidden.
            cutaway_x[side_index(s)].emplace_back(MB::add(this, "WingMask", curtain_mesh(5.8, 10.6, z), cloth_,
                                                          Vector3(24.4f * s, 0.04f, z),
                                                          Vector3(0.0f, -90.0f * s, 0.0f)));
        }
        // The door's layers step inward from the wall so that each shows in front of the one
        // behind. The sign's inner face is at 26.96 and its label at 26.94, just clear of the box.
        MB::add(this, "DoorFrame", MB::box(Vector3(0.18f, 3.4f, 1.9f)), iron_, Vector3(27.35f * s, 1.7f, -15.0f));
        MB::add(this, "BackstageDoor", MB::box(Vector3(0.2f, 3.2f, 1.72f)), rubber_, Vector3(27.2f * s, 1.6f, -15.0f));
        MB::add(this, "PushBar", MB::box(Vector3(0.09f, 0.045f, 1.1f)), iron_, Vector3(27.05f * s, 1.25f, -15.0f));
        MB::add(this, "ExitSign", MB::box(Vector3(0.12f, 0.32f, 1.02f)), exit_glow, Vector3(27.02f * s, 3.68f, -15.0f));
        add_label(this, "ExitLabel", "EXIT", 44, 0.005, Color{0.9f, 1.0f, 0.88f, 1}, Vector3(26.94f * s, 3.68f, -15.0f),
                  -90.0 * s);
    }
}

void ArenaBlackbox::build_booth() {
    auto* desk = add_child(std::make_unique<engine::Node3D>("LightingDesk"));
    // The pieces below are placed relative to the desk node, so the whole booth moves with this
    // one position.
    desk->set_position(Vector3(0.0f, 1.8f, -24.6f));
    MB::add(desk, "DeskTop", cushion(Vector3(4.6f, 0.14f, 1.55f), 0.09), plain(Color{0.16f, 0.12f, 0.1f, 1}, 0.88),
            Vector3(0.0f, 0.83f, 0.0f));
    for (const float x : {-1.9f, 1.9f})
        for (const float z : {-0.45f, 0.45f})
            MB::add(desk, "DeskLeg", MB::box(Vector3(0.1f, 1.0f, 0.1f)), iron_, Vector3(x, 0.32f, z));
    MB::add(desk, "LightingConsole", MB::box(Vector3(2.3f, 0.15f, 0.9f)), rubber_, Vector3(0.0f, 1.0f, 0.0f),
            Vector3(-9.0f, 0.0f, 0.0f));
    auto cap = plain(Color{0.39f, 0.39f, 0.38f, 1}, 0.72);
    for (int k = 0; k < 16; ++k) {
        const float x = f(-0.88 + 0.116 * k);
        MB::add(desk, "Fader", MB::box(Vector3(0.014f, 0.008f, 0.19f)), iron_, Vector3(x, 1.087f, 0.12f));
        // The sine of the index spreads the caps unevenly between z = 0.045 and 0.135, so the
        // faders look used without any random numbers.
        MB::add(desk, "FaderCap", MB::box(Vector3(0.043f, 0.02f, 0.05f)), cap, Vector3(x, 1.1f, f(0.09 + 0.045 * std::sin(k))));
    }
    MB::add(desk, "ConsoleScreen", MB::box(Vector3(0.65f, 0.014f, 0.24f)), MB::glow(Color{0.18f, 0.32f, 0.39f, 1}, 0.55),
            Vector3(0.0f, 1.085f, -0.25f));
    MB::add(desk, "CueBook", MB::box(Vector3(0.55f, 0.07f, 0.77f)), plain(Color{0.4f, 0.34f, 0.28f, 1}, 0.95),
            Vector3(1.8f, 0.95f, 0.0f), Vector3(0.0f, -12.0f, 0.0f));
}

void ArenaBlackbox::build_practicals() {
    auto* ghost = add_child(std::make_unique<engine::Node3D>("GhostLight"));
    ghost->set_position(Vector3(-18.0f, 0.0f, -10.5f));
    venue::tube(ghost, "Stem", Vector3(0.0f, 0.12f, 0.0f), Vector3(0.0f, 2.5f, 0.0f), 0.027f, iron_);
    for (const double a : {0.0, 120.0, 240.0}) {
        const double r = a * PI / 180.0;
        venue::tube(ghost, "TripodLeg", Vector3(0.0f, 0.35f, 0.0f), Vector3(f(0.52 * std::cos(r)), 0.04f, f(0.52 * std::sin(r))),
                    0.027f, iron_);
    }
    MB::add(ghost, "Socket", MB::cylinder(0.055f, 0.05f, 0.15f, 12), rubber_, Vector3(0.0f, 2.5f, 0.0f));
    MB::add(ghost, "Bulb", MB::sphere(0.095f, 12, 16), MB::glow(Color{1.0f, 0.76f, 0.43f, 1}, 1.3), Vector3(0.0f, 2.68f, 0.0f),
            Vector3(0.0f), Vector3(0.8f, 1.2f, 0.8f));
    // The four guard wires stand 0.12 from the axis, clear of the bulb, which is 0.076 in radius
    // after its sideways scale of 0.8.
    for (const double b : {0.0, 90.0, 180.0, 270.0}) {
        const double r = b * PI / 180.0;
        const float x = f(0.12 * std::cos(r)), z = f(0.12 * std::sin(r));
        venue::tube(ghost, "BulbGuard", Vector3(x, 2.5f, z), Vector3(x, 2.88f, z), 0.007f, iron_);
    }
    auto bulb = std::make_unique<engine::OmniLight3D>("GhostBulbLight");
    bulb->set_position(Vector3(0.0f, 2.67f, 0.0f));
    bulb->light_color = Color{1.0f, 0.73f, 0.42f, 1};
    bulb->light_energy = 1.6f;
    // The short range keeps this warm light in its corner: the stage centre is about 21 units away
    // and gets none of it.
    bulb->omni_range = 4.5f;
    ghost->add_child(std::move(bulb));
    // The rings nest with a gap of 0.003: the first ends at radius 0.215 and the second starts at
    // 0.218.
    for (int k = 0; k < 3; ++k)
        MB::add(this, "CableCoil", MB::torus(f(0.19 + 0.028 * k), f(0.215 + 0.028 * k), 20, 8), rubber_,
                Vector3(-18.2f, 0.03f, -11.8f));
    auto sconce = MB::glow(Color{0.89f, 0.72f, 0.48f, 1}, 0.18);
    for (const int s : {-1, 1}) {
        add_label(this, "VenueSign", "BLACK BOX", 84, 0.01, Color{0.55f, 0.53f, 0.49f, 1}, Vector3(0.0f, 12.6f, 27.0f * s),
                  s > 0 ? 180.0 : 0.0);
        for (const float x : {-2.8f, 2.8f})
            MB::add(this, "SignSconce", MB::box(Vector3(0.1f, 0.1f, 0.12f)), sconce, Vector3(x, 12.55f, 26.9f * s));
    }
}

// ---- per frame: the cut-away ----

void ArenaBlackbox::process(double delta) {
    (void)delta;
    engine::Viewport* view = engine::Viewport::of(this);
    engine::Camera3D* camera = view != nullptr ? view->camera() : nullptr;
    if (camera == nullptr) return;
    // The limits below are in the venue's own frame, so the camera is brought into it first; the
    // test then holds even if the venue is moved or turned.
    const Vector3 e = to_local(camera->global_position());
    for (const int s : {-1, 1}) {
        for (const engine::Weak<engine::Node3D>& drape : cutaway_z[side_index(s)])
            if (engine::Node3D* node = drape.get()) node->set_visible(s * e.z < 25.2f);
        for (const engine::Weak<engine::Node3D>& mask : cutaway_x[side_index(s)])
            if (engine::Node3D* node = mask.get()) node->set_visible(s * e.x < 24.2f);
    }
}

// ---- the venue contract ----

bool ArenaBlackbox::configure_battle(engine::Node& battle_scene) {
    engine::WorldEnvironment* world = nullptr;
    // Looks at direct children and stops at the first environment node. If there is none, the last
    // failed cast leaves the pointer null and the block below is skipped.
    for (engine::Node* child : battle_scene.children())
        if ((world = dynamic_cast<engine::WorldEnvironment*>(child)) != nullptr) break;
    if (world != nullptr && world->environment != nullptr) {
        // The environment is a shared resource, so the changes go to a copy; editing it in place
        // would alter it for its other holders as well.
        std::shared_ptr<engine::Environment> env = world->environment->duplicate();
        env->background_mode = engine::BackgroundMode::COLOR;
        env->background_color = Color{0.014f, 0.016f, 0.022f, 1};
        env->ambient_light_source = engine::AmbientSource::COLOR;
        env->ambient_light_color = Color{0.48f, 0.52f, 0.64f, 1};
        env->ambient_light_energy = 0.55f;
        env->ambient_light_sky_contribution = 0.0f;
        // An interior has no sky, so the background and the ambient light are both set to plain
        // colours above and don't need one.
        env->sky = nullptr;
        env->fog_enabled = false;
        env->tonemap_exposure = 1.0f;
        env->adjustment_enabled = true;
        env->adjustment_contrast = 1.03f;
        env->adjustment_saturation = 0.94f;
        world->environment = std::move(env);
    }
    if (auto* sun = dynamic_cast<engine::DirectionalLight3D*>(battle_scene.find_child("Sun", engine::NameMatch::EXACT, false))) {
        sun->set_rotation_degrees(Vector3(-57.0f, -28.0f, 0.0f));
        sun->light_color = Color{0.94f, 0.92f, 0.88f, 1};
        sun->light_energy = 0.68f;
        sun->light_specular = 0.3f;
        // Without shadows the ceiling and walls can't block the sun, so it acts as an even fill
        // light inside the closed room.
        sun->shadow_enabled = false;
    }
    if (auto* rim = dynamic_cast<engine::DirectionalLight3D*>(battle_scene.find_child("Rim", engine::NameMatch::EXACT, false))) {
        rim->light_color = Color{0.54f, 0.65f, 0.95f, 1};
        rim->light_energy = 0.25f;
        rim->light_specular = 0.35f;
    }
    return true;
}

std::optional<CeremonyFraming> ArenaBlackbox::ceremony_framing() const {
    // These points all lie inside the cut-away limits, so a camera placed at one of them sees the
    // drapes on all sides.
    return CeremonyFraming{Vector3(-13.5f, 4.2f, 17.5f), Vector3(12.5f, 4.6f, 17.0f), Vector3(0.0f, 3.6f, -12.0f)};
}

std::optional<double> ArenaBlackbox::spawn_victory_podium(Vector3 at, Color belt_color) {
    // Removes a podium from an earlier ceremony so that two never stand together. The weak handle
    // reads as null if that podium is already gone.
    if (engine::Node3D* old = podium.get())
        if (old->parent() != nullptr) old->parent()->remove_child(old);
    auto* root = add_child(std::make_unique<engine::Node3D>("VictoryPodium"));
    // The height of the given point is dropped, so the podium stands on the venue's ground level.
    root->set_position(Vector3(at.x, 0.0f, at.z));
    podium = root;
    auto obsidian = plain(Color{0.08f, 0.09f, 0.11f, 1}, 0.42, 0.25);
    // The pieces stack without gaps: the first step ends at 0.24, the second at 0.50, and the
    // carpet is sunk 0.005 into it and ends at 0.525.
    MB::add(root, "Step1", MB::cylinder(2.75f, 2.9f, 0.24f, 32), obsidian, Vector3(0.0f, 0.12f, 0.0f));
    MB::add(root, "Step2", MB::cylinder(2.05f, 2.16f, 0.26f, 32), obsidian, Vector3(0.0f, 0.37f, 0.0f));
    MB::add(root, "Carpet", MB::cylinder(1.85f, 1.85f, 0.03f, 32), plain(engine::darkened(belt_color, 0.22f), 0.76, 0.1),
            Vector3(0.0f, 0.51f, 0.0f));
    MB::add(root, "GoldTrim", MB::torus(2.02f, 2.1f, 32, 8), plain(Color{0.84f, 0.69f, 0.34f, 1}, 0.26, 0.8),
            Vector3(0.0f, 0.5f, 0.0f), Vector3(0.0f), Vector3(1.0f, 0.35f, 1.0f));
    if (!options.web) {
        auto light = std::make_unique<engine::SpotLight3D>("PodiumSpot");
        light->light_color = Color{1.0f, 0.88f, 0.62f, 1};
        light->light_energy = 42.0f;
        light->spot_angle = 26.0f;
        light->spot_range = 18.0f;
        engine::SpotLight3D* spot_light = root->add_child(std::move(light));
        spot_light->look_at_from_position(Vector3(0.0f, 10.5f, 2.0f), Vector3(0.0f, 0.8f, 0.0f));
        auto motes = std::make_unique<engine::CPUParticles3D>("ChampionMotes");
        motes->set_position(Vector3(0.0f, 0.5f, 0.0f));
        motes->cast_shadow = false;
        motes->amount = 38;
        motes->lifetime = 3.0f;
        // Starting 1.5 seconds into the 3-second life means motes are already in the air when the
        // podium appears.
        motes->preprocess = 1.5f;
        motes->emission_shape = engine::EmissionShape::RING;
        motes->emission_ring_radius = 2.4f;
        motes->emission_ring_inner_radius = 0.9f;
        motes->emission_ring_axis = Vector3(0.0f, 1.0f, 0.0f);
        motes->direction = Vector3(0.0f, 1.0f, 0.0f);
        motes->spread = 16.0f;
        // The pull is upward, so motes speed up as they rise: one launched straight up climbs
        // between 2.4 and 4.5 units in its life.
        motes->gravity = Vector3(0.0f, 0.1f, 0.0f);
        motes->initial_velocity_min = 0.65f;
        motes->initial_velocity_max = 1.35f;
        motes->mesh = MB::box(Vector3(0.05f, 0.05f, 0.02f));
        motes->material_override = MB::glow(Color{1.0f, 0.86f, 0.42f, 1}, 2.8);
        root->add_child(std::move(motes));
    }
    // This is a constant, not a height measured from the pieces above.
    return PODIUM_TOP;
}

}  // namespace vostrel
