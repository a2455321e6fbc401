/*
 * Builds a round stone arena out of primitives, flickers its fire lights and puts up a podium on
 * request. ready() does the building once: each builder makes its materials, then either collects
 * transforms for venue::batch() or adds small parts under a node of their own and merges them.
 * Ring pieces get their place from ring_xform(), which takes an angle from +x towards +z. The web
 * option leaves out normal maps, particles and lights and passes false for the batches' shadow
 * flag. process() works on the lights that build_braziers() stored, and make_venue() chooses
 * between this arena and the black box.
 */
#include "game/battle_view/arena.hpp"

#include <chrono>
#include <cmath>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/features.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/battle_view/arena_blackbox.hpp"
#include "game/battle_view/venue_kit.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/tex.hpp"

namespace vostrel {

using engine::Color;
using engine::Transform3D;
using engine::Vector3;

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr Color SAND{0.68f, 0.58f, 0.42f, 1};
constexpr Color STONE{0.52f, 0.48f, 0.41f, 1};
constexpr Color STONE_DARK{0.35f, 0.32f, 0.28f, 1};
constexpr Color BANNER{0.54f, 0.09f, 0.11f, 1};
constexpr Color GOLD{0.8f, 0.65f, 0.28f, 1};

constexpr double BRAZIER_RADIUS = Arena::RING_RADIUS - 1.35;
// Radians. The first pair stands 0.3 to either side of -z, the second near +x and -x but leaning
// towards -z, the last pair mirrored on the +z side. The order matters, because the lights go to
// the first entries.
constexpr double BRAZIER_ANGLES[6] = {-PI / 2 - 0.3, -PI / 2 + 0.3, -0.22, PI + 0.22, 0.28 * PI, 0.72 * PI};
// Braziers 4 and 5, the pair on the +z side, burn without a light of their own.
constexpr int LIT_BRAZIERS = 4;

float f(double v) { return static_cast<float>(v); }

Color lighter(Color c, double x) { return engine::lightened(c, f(x)); }
Color darker(Color c, double x) { return engine::darkened(c, f(x)); }

// The smallest angle between two directions.
double angle_between(double a, double b) {
    // The difference is brought below a full turn and then folded: 6.0 and 0.2 differ by 5.8,
    // which gives about 0.48. The result lies between 0 and PI.
    double d = std::fmod(std::abs(a - b), 2.0 * PI);
    return d > PI ? 2.0 * PI - d : d;
}

// Each lap() restarts the count, so it returns the time since the lap before, not since the start.
class StretchTimer {
public:
    int64_t lap() {
        const auto now = std::chrono::steady_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
        start_ = now;
        return static_cast<int64_t>(ms);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Both faces are drawn because the flame quads stand crossed and are also seen from behind.
std::shared_ptr<engine::StandardMaterial> flame_fallback() {
    auto m = std::make_shared<engine::StandardMaterial>();
    m->shading_mode = engine::ShadingMode::UNSHADED;
    m->cull_mode = engine::CullMode::DISABLED;
    m->albedo_color = Color{1.0f, 0.55f, 0.15f, 1};
    m->emission_enabled = true;
    m->emission = Color{1.0f, 0.55f, 0.15f, 1};
    m->emission_energy_multiplier = 3.8f;
    return m;
}

// The parent owns the node; the returned pointer is for the caller to go on setting its fields.
engine::CPUParticles3D* add_particles(engine::Node* parent, const std::string& name, Vector3 at) {
    auto node = std::make_unique<engine::CPUParticles3D>(name);
    node->set_position(at);
    node->cast_shadow = false;
    return parent->add_child(std::move(node));
}

}  // namespace

VenueOptions VenueOptions::current() { return VenueOptions{engine::has_feature("web")}; }

Arena::Arena() : Arena(VenueOptions::current()) {}

// Taking the options as an argument lets either form be built on any platform.
Arena::Arena(VenueOptions venue_options) : engine::Node3D("Arena"), options(venue_options) {}

// Turns a piece so that its width runs along the ring and its depth along the radius. At angle 0
// this is -PI/2, a quarter turn that lays the x side of a box along z. The result is in radians,
// while MB::add() is given degrees.
double Arena::tangent_yaw(double angle) { return -angle - 0.5 * PI; }

Transform3D Arena::ring_xform(double angle, double radius, double y, double inset) {
    // A positive inset moves the piece towards the centre, a negative one outwards.
    const double r = radius - inset;
    return Transform3D(engine::basis_from_euler(Vector3(0.0f, f(tangent_yaw(angle)), 0.0f)),
                       Vector3(f(r * std::cos(angle)), f(y), f(r * std::sin(angle))));
}

bool Arena::wall_segment_stands(int i) {
    // Segments centred less than 0.14 radians, about 8 degrees, from the gate are left out of the
    // wall to make room for it.
    return angle_between(2.0 * PI * i / WALL_SEGMENTS, GATE_ANGLE) >= 0.14;
}

std::optional<CeremonyFraming> Arena::ceremony_framing() const {
    // The camera crosses from left to right on the +z side and looks over the ring towards the
    // gate, which stands at -z.
    return CeremonyFraming{Vector3(-13.5f, 4.8f, 17.5f), Vector3(11.5f, 5.2f, 16.5f), Vector3(0.0f, 5.4f, -14.0f)};
}

std::shared_ptr<engine::StandardMaterial> Arena::painted(const std::shared_ptr<engine::Texture>& texture,
                                                         double uv_scale, double roughness,
                                                         const std::string& normal_key, double bump,
                                                         double normal_scale) const {
    auto m = std::make_shared<engine::StandardMaterial>();
    m->albedo_texture = texture;
    m->roughness = f(roughness);
    m->metallic_specular = 0.14f;
    m->uv1_scale = Vector3(f(uv_scale));
    // The relief is optional: with an empty key, on the web, without a texture or when no normal
    // map comes back, the material is still returned, just flat.
    if (!normal_key.empty() && !options.web && texture != nullptr) {
        if (std::shared_ptr<engine::Texture> normal = Tex::normal_from_albedo(texture, normal_key, bump)) {
            m->normal_enabled = true;
            m->normal_texture = std::move(normal);
            m->normal_scale = f(normal_scale);
        }
    }
    return m;
}

void Arena::ready() {
    // A second call would otherwise add every piece again.
    if (built_) return;
    built_ = true;
    // Any value that is not empty turns the timing on, even "0".
    const std::optional<std::string> profile = engine::env().get("VOSTREL_PROFILE");
    const bool timed = profile.has_value() && !profile->empty();
    StretchTimer timer;
    // Made before the builders run, because build_wall() uses it for the caps, belt, plinth and
    // column caps. Its time counts towards the "floor" lap.
    wall_dark_ = painted(Tex::masonry(512, 6, 3, lighter(STONE_DARK, 0.1), darker(STONE_DARK, 0.28), 6), 1.6, 0.93,
                         "arena_wall_dark", 2.2, 0.78);
    build_floor();
    if (timed) engine::log_info("{}", engine::strf("[arena] floor    %5d ms", timer.lap()));
    build_wall();
    build_gate();
    if (timed) engine::log_info("{}", engine::strf("[arena] wall+gate %4d ms", timer.lap()));
    build_braziers();
    build_crowd();
    build_colonnade();
    if (!options.web) build_dust_motes();
    // This lap covers the braziers, the colonnade and the dust as well as the crowd.
    if (timed) engine::log_info("{}", engine::strf("[arena] crowd    %5d ms", timer.lap()));
}

void Arena::build_floor() {
    auto track = painted(Tex::arena_floor(512, 6, Tex::ARENA_FLOOR_BASE, Tex::ARENA_FLOOR_GROUT, 17), 11.0, 0.9,
                         "arena_track_6", 2.0, 0.62);
    auto sand = painted(Tex::sand(512, SAND, 9), 9.0, 0.94, "arena_sand_9", 1.5, 0.4);
    auto curb = painted(Tex::masonry(512, 4, 4, lighter(STONE, 0.08), darker(STONE, 0.24), 19), 1.4, 0.92);
    // The floor layers are kept apart by small steps so that no two surfaces share a height. The
    // track's top is at -0.22 + 0.21 = -0.01, the sand's at -0.195 + 0.2 = 0.005, the wear lies at
    // 0.012. Moving one means checking the others.
    MB::add(this, "FloorTrack", MB::cylinder(f(RING_RADIUS + 0.4), f(RING_RADIUS + 0.4), 0.42f, 72), track,
            Vector3(0.0f, -0.22f, 0.0f));
    MB::add(this, "FloorSand", MB::cylinder(f(SAND_RADIUS), f(SAND_RADIUS), 0.4f, 72), sand,
            Vector3(0.0f, -0.195f, 0.0f));
    std::vector<Transform3D> curbs;
    for (int i = 0; i < WALL_SEGMENTS; ++i)
        curbs.push_back(ring_xform(2.0 * PI * i / WALL_SEGMENTS, SAND_RADIUS + 0.18, 0.045));
    // The straight side between two neighbouring segments is 2 r sin(PI / n); the factor 1.06
    // makes the boxes overlap so that no gaps show. A radius of 10 with 36 segments would give
    // 1.743 and a box of 1.848.
    const double curb_width = 2.0 * SAND_RADIUS * std::sin(PI / WALL_SEGMENTS) * 1.06;
    // The boxes are 0.62 deep and centred 0.18 outside the sand's edge, so they cover the seam
    // from 0.13 inside it to 0.49 outside.
    venue::batch(this, "SandCurb", MB::box(Vector3(f(curb_width), 0.11f, 0.62f)), curb, curbs, {}, !options.web);

    auto wear = std::make_shared<engine::StandardMaterial>();
    wear->albedo_texture = Tex::arena_wear(512, 23);
    wear->transparency = engine::Transparency::ALPHA;
    wear->roughness = 1.0f;
    wear->metallic_specular = 0.0f;
    wear->specular_mode = engine::SpecularMode::DISABLED;
    wear->cull_mode = engine::CullMode::DISABLED;
    // The plane is a square around the round sand, so its corners reach out over the track.
    if (auto* decal = MB::add(this, "FloorWear", engine::make_plane(engine::Vector2(f(2 * SAND_RADIUS))), wear,
                              Vector3(0.0f, 0.012f, 0.0f)))
        decal->cast_shadow = false;
    // The scale of 0.14 presses the torus into a low band that rises only about 0.03 above zero.
    if (auto* ring = MB::add(this, "CenterRing", MB::torus(3.12f, 3.34f, 48, 8), MB::mat(Color{0.56f, 0.49f, 0.37f, 1}, 0.88, 0.08),
                             Vector3(0.0f, 0.014f, 0.0f), Vector3(0.0f), Vector3(1.0f, 0.14f, 1.0f)))
        ring->cast_shadow = false;
}

void Arena::build_wall() {
    auto stone = painted(Tex::masonry(512, 8, 4, lighter(STONE, 0.08), darker(STONE, 0.28), 5), 2.2, 0.92,
                         "arena_wall_stone", 2.4, 0.85);
    auto column = painted(Tex::masonry(512, 10, 2, lighter(STONE, 0.14), darker(STONE, 0.22), 7), 1.4, 0.9,
                          "arena_col_stone", 2.0, 0.72);
    const double sw = 2.0 * RING_RADIUS * std::sin(PI / WALL_SEGMENTS) * 1.08;
    std::vector<Transform3D> ring, caps, belt, plinth, columns, column_caps;
    std::vector<Color> tints;
    for (int i = 0; i < WALL_SEGMENTS; ++i) {
        // Skipping here drops the segment from every list at once, so wall, caps, belt and plinth
        // leave the same opening.
        if (!wall_segment_stands(i)) continue;
        const double a = 2.0 * PI * i / WALL_SEGMENTS;
        ring.push_back(ring_xform(a, RING_RADIUS, 2.6));
        // One tint is pushed for each ring box, in the same pass, so the two lists stay equal in
        // length. The shade follows i and not the place in the list.
        tints.push_back(i % 2 == 0 ? Color{1, 1, 1, 1} : Color{0.84f, 0.82f, 0.8f, 1});
        // The wall box reaches from 0 to 5.2 and the cap starts at 5.17, sunk in a little so that
        // no slit shows.
        caps.push_back(ring_xform(a, RING_RADIUS, 5.38));
        // The belt's inner face comes to 0.38 + 0.24 = 0.62 inside the ring radius, 0.07 in front
        // of the wall's face at 0.55. The plinth, moved outwards by 0.1 but deeper, comes to 0.59.
        belt.push_back(ring_xform(a, RING_RADIUS, 2.912, 0.38));
        plinth.push_back(ring_xform(a, RING_RADIUS, 0.38, -0.1));
        if (i % 2 == 0) {
            // Half a step on, so the column stands over the joint between segment i and the next
            // one.
            const double half = 2.0 * PI * (i + 0.5) / WALL_SEGMENTS;
            columns.push_back(ring_xform(half, RING_RADIUS, 2.6, 0.42));
            column_caps.push_back(ring_xform(half, RING_RADIUS, 5.44, 0.42));
        }
    }
    const bool shadow = !options.web;
    venue::batch(this, "WallRing", MB::box(Vector3(f(sw), 5.2f, 1.1f)), stone, ring, tints, shadow);
    venue::batch(this, "WallCaps", MB::box(Vector3(f(1.02 * sw), 0.42f, 1.55f)), wall_dark_, caps, {}, shadow);
    venue::batch(this, "WallBeltCourse", MB::box(Vector3(f(1.02 * sw), 0.22f, 0.48f)), wall_dark_, belt, {}, shadow);
    venue::batch(this, "WallPlinth", MB::box(Vector3(f(1.02 * sw), 0.76f, 1.38f)), wall_dark_, plinth, {}, shadow);
    venue::batch(this, "Columns", MB::cylinder(0.36f, 0.42f, 5.46f, 12), column, columns, {}, shadow);
    venue::batch(this, "ColumnCaps", MB::box(Vector3(1.06f, 0.28f, 1.06f)), wall_dark_, column_caps, {}, shadow);

    // Banners at every fourth segment clear of the gate.
    auto cloth = painted(Tex::banner(256, 512, BANNER, lighter(GOLD, 0.1), 3), 1.0, 0.88);
    auto gold = MB::mat(GOLD, 0.35, 0.72);
    auto* banners = add_child(std::make_unique<engine::Node3D>("Banners"));
    int n = 0;
    for (int i = 0; i < WALL_SEGMENTS; i += 4) {
        const double a = 2.0 * PI * i / WALL_SEGMENTS;
        // Keeps banners about 26 degrees clear of the gate on both sides.
        if (angle_between(a, GATE_ANGLE) <= 0.46) continue;
        // w lies on the middle line of the wall and in points to the centre. The wall is 1.1
        // thick, so its face is 0.55 along in; cloth at 0.56, trim at 0.58 and crest at 0.62 lie
        // one before the other.
        const Vector3 w(f(RING_RADIUS * std::cos(a)), 2.6f, f(RING_RADIUS * std::sin(a)));
        const Vector3 in(f(-std::cos(a)), 0.0f, f(-std::sin(a)));
        const float yaw = f(tangent_yaw(a) * 180.0 / PI);
        // Counts the banners hung, not the segments, so the names run on without gaps.
        const std::string id = std::to_string(n++);
        MB::add(banners, "Banner" + id, MB::box(Vector3(1.55f, 2.75f, 0.08f)), cloth, w + 0.56f * in + Vector3(0, 0.55f, 0),
                Vector3(0, yaw, 0));
        MB::add(banners, "Tail" + id, MB::box(Vector3(1.05f, 0.72f, 0.08f)), cloth, w + 0.56f * in + Vector3(0, -1.1f, 0),
                Vector3(0, yaw, 0));
        MB::add(banners, "Trim" + id, MB::box(Vector3(1.66f, 0.16f, 0.12f)), gold, w + 0.58f * in + Vector3(0, 1.94f, 0),
                Vector3(0, yaw, 0));
        MB::add(banners, "Crest" + id, MB::torus(0.18f, 0.32f, 12, 8), gold, w + 0.62f * in + Vector3(0, 0.62f, 0),
                Vector3(90.0f, yaw, 0));
    }
    // Has to follow the loop, so that all the parts are already children of the node it is given.
    venue::merge_static_children(*banners, "BannerBatch", shadow);
}

void Arena::build_gate() {
    auto stone = painted(Tex::masonry(512, 8, 4, lighter(STONE, 0.12), darker(STONE, 0.26), 31), 1.8, 0.92,
                         "arena_gate_stone", 2.3, 0.82);
    auto trim = painted(Tex::masonry(512, 12, 6, lighter(STONE, 0.18), darker(STONE, 0.2), 32), 1.1, 0.9,
                        "arena_gate_trim", 2.0, 0.75);
    auto opening = MB::mat(Color{0.04f, 0.038f, 0.035f, 1}, 1.0);
    auto gold = MB::mat(GOLD, 0.34, 0.72);
    auto iron = MB::mat(Color{0.18f, 0.17f, 0.16f, 1}, 0.45, 0.6);
    auto* gate = add_child(std::make_unique<engine::Node3D>("Gate"));
    // The parts are placed relative to the wall line, and +z in their offsets points into the
    // ring.
    gate->set_position(Vector3(0.0f, 0.0f, f(-RING_RADIUS)));
    MB::add(gate, "LeftPier", MB::box(Vector3(2.2f, 8.4f, 2.3f)), stone, Vector3(-3.5f, 4.2f, 0));
    MB::add(gate, "RightPier", MB::box(Vector3(2.2f, 8.4f, 2.3f)), stone, Vector3(3.5f, 4.2f, 0));
    for (const float s : {-1.0f, 1.0f}) {
        const std::string side = s < 0 ? "Left" : "Right";
        MB::add(gate, side + "Column", MB::cylinder(0.42f, 0.48f, 7.2f, 14), trim, Vector3(2.35f * s, 3.6f, 1.15f));
        MB::add(gate, side + "ColumnCap", MB::box(Vector3(1.22f, 0.38f, 1.22f)), trim, Vector3(2.35f * s, 7.35f, 1.15f));
        MB::add(gate, side + "ColumnBase", MB::box(Vector3(1.26f, 0.45f, 1.26f)), trim, Vector3(2.35f * s, 0.22f, 1.15f));
    }
    MB::add(gate, "Lintel", MB::box(Vector3(9.6f, 1.65f, 2.5f)), stone, Vector3(0, 8.65f, 0));
    MB::add(gate, "LintelTrim", MB::box(Vector3(10.0f, 0.36f, 2.75f)), trim, Vector3(0, 7.8f, 0));
    MB::add(gate, "Cornice", MB::box(Vector3(10.6f, 0.42f, 2.95f)), trim, Vector3(0, 9.65f, 0));
    MB::add(gate, "CrestPlate", MB::box(Vector3(2.6f, 1.45f, 0.28f)), trim, Vector3(0, 8.7f, 1.32f));
    MB::add(gate, "Crest", MB::torus(0.28f, 0.54f, 16, 10), gold, Vector3(0, 8.72f, 1.48f), Vector3(90.0f, 0, 0));
    // The box and the lying cylinder make one dark doorway: 4.8 wide is twice the radius 2.4, and
    // the cylinder's axis lies at the box's top, 5.4, so the round head ends at 7.8.
    MB::add(gate, "Dark", MB::box(Vector3(4.8f, 5.4f, 0.6f)), opening, Vector3(0, 2.7f, -0.4f));
    MB::add(gate, "ArchDark", MB::cylinder(2.4f, 2.4f, 0.6f, 24), opening, Vector3(0, 5.4f, -0.4f), Vector3(90.0f, 0, 0));
    // Thirteen stones at 15 degree steps over the half circle, each turned with its angle. Stone 0
    // lies at x 2.68, y 5.4 with a turn of -90; stone 6 is the top one at x 0, y 8.08 with no
    // turn.
    for (int k = 0; k <= 12; ++k) {
        const double phi = PI * k / 12.0;
        MB::add(gate, "Voussoir" + std::to_string(k), MB::box(Vector3(0.56f, 0.68f, 0.78f)), trim,
                Vector3(f(2.68 * std::cos(phi)), f(5.4 + 2.68 * std::sin(phi)), 0.52f),
                Vector3(0, 0, f(phi * 180.0 / PI - 90.0)));
    }
    // Eleven bars from -2.1 to 2.1. Their front lies before the dark box's face at -0.1, so they
    // show against it.
    for (int k = 0; k <= 10; ++k)
        MB::add(gate, "Bar" + std::to_string(k), MB::cylinder(0.075f, 0.075f, 6.6f, 8), iron,
                Vector3(f(-2.1 + 0.42 * k), 3.3f, -0.05f));
    for (int k = 0; k <= 3; ++k)
        MB::add(gate, "CrossBar" + std::to_string(k), MB::box(Vector3(4.6f, 0.14f, 0.14f)), iron,
                Vector3(0, f(1.1 + 1.45 * k), -0.05f));
    venue::merge_static_children(*gate, "GateBatch", !options.web);
}

void Arena::build_braziers() {
    auto plinth = painted(Tex::masonry(512, 6, 3, lighter(STONE_DARK, 0.12), darker(STONE_DARK, 0.22), 39), 1.0, 0.92);
    auto iron = MB::mat(Color{0.16f, 0.15f, 0.14f, 1}, 0.5, 0.58);
    auto embers = MB::glow(Color{1.0f, 0.36f, 0.06f, 1}, 3.4);
    auto* braziers = add_child(std::make_unique<engine::Node3D>("Braziers"));
    // Stays null on the web, where nothing below the early continue in the loop may use it.
    engine::Node3D* flames = nullptr;
    std::shared_ptr<engine::Shader> flame_shader;
    std::shared_ptr<engine::StandardMaterial> web_flame, spark, plain_flame;
    if (options.web) {
        web_flame = MB::glow(Color{1.0f, 0.55f, 0.15f, 1}, 3.8);
    } else {
        // Flames, sparks and lights get a parent apart from "Braziers", so the merge at the end is
        // not given them.
        flames = add_child(std::make_unique<engine::Node3D>("BrazierFlames"));
        flame_shader = venue::load_shader(FLAME_SHADER, "the brazier flames are plain glowing quads");
        // One shared plain material is enough here; the shaded flames need one for each quad.
        if (flame_shader == nullptr) plain_flame = flame_fallback();
        spark = MB::glow(Color{1.0f, 0.54f, 0.12f, 1}, 3.6);
    }
    for (int i = 0; i < 6; ++i) {
        const double a = BRAZIER_ANGLES[i];
        const Vector3 at(f(BRAZIER_RADIUS * std::cos(a)), 0.0f, f(BRAZIER_RADIUS * std::sin(a)));
        auto* brazier = braziers->add_child(std::make_unique<engine::Node3D>(engine::strf("Brazier%d", i)));
        brazier->set_position(at);
        // The parts are stacked with an overlap: plinth up to 1.15, post from 1.075 to 3.825, bowl
        // from 3.74 to 4.3. The flattened coals show just above the bowl's rim.
        MB::add(brazier, "Plinth", MB::box(Vector3(1.05f, 1.15f, 1.05f)), plinth, Vector3(0, 0.575f, 0));
        MB::add(brazier, "Post", MB::cylinder(0.14f, 0.22f, 2.75f, 12), iron, Vector3(0, 2.45f, 0));
        MB::add(brazier, "Bowl", MB::cylinder(0.68f, 0.3f, 0.56f, 16), iron, Vector3(0, 4.02f, 0));
        MB::add(brazier, "Coals", MB::sphere(0.48f, 8, 12), embers, Vector3(0, 4.22f, 0), Vector3(0.0f),
                Vector3(1.12f, 0.32f, 1.12f));
        if (options.web) {
            MB::add(brazier, "Flame", MB::sphere(0.42f, 12, 16), web_flame, Vector3(0, 4.45f, 0), Vector3(0.0f),
                    Vector3(1.0f, 1.6f, 1.0f));
            // The web flame is a plain stretched sphere inside the brazier node, so it is merged
            // with the rest.
            continue;
        }
        // Three quads at 60 degree steps, so the flame has width from every side. The 18 degrees
        // per brazier keep the six from looking alike.
        for (int k = 0; k < 3; ++k) {
            const engine::Vector2 size = k == 0 ? engine::Vector2(1.22f, 1.75f) : engine::Vector2(0.98f, 1.4f);
            std::shared_ptr<engine::Material> material = plain_flame;
            if (flame_shader != nullptr) {
                auto shaded = std::make_shared<engine::ShaderMaterial>(flame_shader);
                // The phase belongs to the material, so every quad needs its own, or all flames
                // would move in step. Brazier 2, quad 1 gets 3.8 + 2.13 = 5.93.
                shaded->set_param("phase", f(1.9 * i + 2.13 * k));
                material = shaded;
            }
            // flames stands at the origin, so the brazier's place is added here. Lifting by 0.45
            // of the height leaves the foot a little below 4.2, down in the bowl: 4.11 for the
            // large quad and 4.13 for the small ones.
            if (auto* quad = MB::add(flames, engine::strf("Flame_%d_%d", i, k), engine::make_quad(size), material,
                                     at + Vector3(0.0f, 4.2f + 0.45f * size.y, 0.0f),
                                     Vector3(0.0f, f(60.0 * k + 18.0 * i), 0.0f)))
                quad->cast_shadow = false;
        }
        engine::CPUParticles3D* sparks = add_particles(flames, engine::strf("Sparks%d", i), at + Vector3(0, 4.55f, 0));
        sparks->amount = 10;
        sparks->lifetime = 2.6f;
        sparks->preprocess = 2.6f;
        sparks->emission_shape = engine::EmissionShape::SPHERE;
        sparks->emission_sphere_radius = 0.3f;
        sparks->direction = Vector3(0.08f, 1.0f, 0.04f);
        sparks->spread = 24.0f;
        // Gravity points upwards here, so the sparks gain speed as they rise.
        sparks->gravity = Vector3(0.02f, 0.16f, 0.0f);
        sparks->initial_velocity_min = 0.55f;
        sparks->initial_velocity_max = 1.25f;
        sparks->scale_amount_min = 0.65f;
        sparks->scale_amount_max = 1.3f;
        sparks->mesh = MB::sphere(0.028f, 4, 6);
        sparks->material_override = spark;
        if (i < LIT_BRAZIERS) {
            auto light = std::make_unique<engine::OmniLight3D>(engine::strf("Light%d", i));
            light->set_position(at + Vector3(0, 4.95f, 0));
            light->light_color = Color{1.0f, 0.58f, 0.22f, 1};
            light->light_energy = 7.2f;
            light->omni_range = 20.0f;
            light->omni_attenuation = 1.3f;
            light->light_volumetric_fog_energy = 2.2f;
            // The flames node owns the light; this entry is how process() finds it again.
            brazier_lights.emplace_back(flames->add_child(std::move(light)));
        }
    }
    venue::merge_static_children(*braziers, "BrazierBatch", !options.web);
}

void Arena::build_crowd() {
    auto stands = painted(Tex::masonry(512, 5, 3, lighter(STONE_DARK, 0.14), darker(STONE_DARK, 0.24), 41), 1.8, 0.95);
    const bool shadow = !options.web;
    // Each tier stands 2.15 farther out and 1.15 higher; the last has radius 38.05 and its top at
    // 10.8. The boxes are 2.35 deep and, after the first, 1.45 high, so each overlaps the one in
    // front and no gap opens between the steps. The first is 5.2 high to reach the ground.
    for (int i = 0; i < 6; ++i) {
        const double radius = 27.3 + 2.15 * i;
        const double top = 5.05 + 1.15 * i;
        const double height = i == 0 ? 5.2 : 1.45;
        const double width = 2.0 * radius * std::sin(PI / WALL_SEGMENTS) * 1.09;
        std::vector<Transform3D> boxes;
        for (int j = 0; j < WALL_SEGMENTS; ++j)
            boxes.push_back(ring_xform(2.0 * PI * j / WALL_SEGMENTS, radius, top - 0.5 * height));
        venue::batch(this, engine::strf("Tier%d", i), MB::box(Vector3(f(width), f(height), 2.35f)), stands, boxes, {},
                     shadow);
    }
    std::shared_ptr<engine::StandardMaterial> crowd[4];
    const int seeds[4] = {21, 44, 67, 90};
    for (int d = 0; d < 4; ++d) {
        auto m = std::make_shared<engine::StandardMaterial>();
        m->albedo_texture = Tex::crowd_strip(512, 160, 1, 7, seeds[d]);
        // Cut out at a threshold instead of blended, so the many overlapping cards need no sorting
        // by depth.
        m->transparency = engine::Transparency::ALPHA_SCISSOR;
        m->alpha_scissor_threshold = 0.5f;
        m->roughness = 1.0f;
        m->metallic_specular = 0.0f;
        m->specular_mode = engine::SpecularMode::DISABLED;
        m->cull_mode = engine::CullMode::DISABLED;
        crowd[d] = m;
    }
    // Dealt in laying order over the four materials, 0 1 2 3 0 1 ..., so each gets cards.
    std::vector<Transform3D> cards[4];
    // Counts only cards really laid; the skipped ones do not use up a turn, so the four lists
    // differ by one card at most.
    int laid = 0;
    for (int i = 0; i < 6; ++i) {
        const double radius = 26.95 + 2.15 * i;
        const double h = 1.65 + 0.06 * i;
        const double width = 2.0 * radius * std::sin(PI / 52.0) * 1.14;
        for (int j = 0; j < 52; ++j) {
            // Card 39 of 52 stands at 270 degrees, which is -z, above the gate. The four lower
            // rows leave it and its two neighbours out; the upper two run all the way round.
            if (i < 4 && j >= 38 && j <= 40) continue;
            const double a = 2.0 * PI * j / 52.0;
            // Varies the heights in a fixed pattern of 0.94, 0.98, 1.02 and 1.06. Row 1, card 2
            // has 13 % 4 = 1 and so 0.98.
            const double sigma = 0.94 + 0.04 * ((5 * j + 3 * i) % 4);
            // The mesh is a unit quad, so the scale carries the card's width and height. Its
            // middle sits 0.44 h above the tier's top, less than half of even the shortest card,
            // so the foot always sinks into the stone.
            cards[laid++ % 4].push_back(venue::placement(
                Vector3(f(radius * std::cos(a)), f(5.05 + 1.15 * i + 0.44 * h), f(radius * std::sin(a))),
                Vector3(0.0f, f(90.0 - a * 180.0 / PI), 0.0f), Vector3(f(width), f(h * sigma), 1.0f)));
        }
    }
    const auto card = engine::make_quad(engine::Vector2(1.0f, 1.0f));
    for (int d = 0; d < 4; ++d) venue::batch(this, engine::strf("CrowdBatch%d", d), card, crowd[d], cards[d], {}, false);
}

void Arena::build_colonnade() {
    auto stone = painted(Tex::masonry(512, 8, 4, lighter(STONE, 0.14), darker(STONE, 0.22), 51), 1.8, 0.9);
    auto dark = painted(Tex::masonry(512, 6, 3, lighter(STONE_DARK, 0.16), darker(STONE_DARK, 0.2), 52), 1.4, 0.92);
    auto cloth = MB::mat(BANNER, 0.85, 0.05);
    auto gold = MB::mat(GOLD, 0.34, 0.72);
    // The colonnade has its own division, so its joints need not line up with those of the wall.
    constexpr int SEGMENTS = 36;
    const double radius = RING_RADIUS + 14.4;
    const double sc = 2.0 * radius * std::sin(PI / SEGMENTS) * 1.08;
    std::vector<Transform3D> upper, piers, entablature, cornice, poles, finials, pennants;
    for (int i = 0; i < SEGMENTS; ++i) {
        const double a = 2.0 * PI * i / SEGMENTS;
        // The courses rise with small overlaps: the upper wall ends at 13.65 and the piers start
        // at 13.35, the entablature starts at 17.875 below their top of 18.25, and the cornice at
        // 18.925. A change of one height has to carry on to those above.
        upper.push_back(ring_xform(a, radius, 12.55));
        piers.push_back(ring_xform(a, 39.75, 15.8));
        entablature.push_back(ring_xform(a, radius, 18.45));
        cornice.push_back(ring_xform(a, 39.65, 19.15));
        // Only every second segment carries a pole, which makes eighteen.
        if (i % 2 != 0) continue;
        poles.push_back(ring_xform(a, 39.55, 21.0));
        // At the pole's top: 21.0 plus half of 3.6.
        finials.push_back(ring_xform(a, 39.55, 22.8));
        // The yaw lacks the quarter turn of ring_xform(), so the pennant's long side runs along
        // the radius. Centred 0.78 inside the pole and 1.45 long, it ends 0.055 from the pole's
        // axis and so touches it.
        pennants.push_back(venue::placement(
            Vector3(f((39.55 - 0.78) * std::cos(a)), 21.45f, f((39.55 - 0.78) * std::sin(a))),
            Vector3(0.0f, f(-a * 180.0 / PI), 0.0f)));
    }
    const bool shadow = !options.web;
    venue::batch(this, "UpperWall", MB::box(Vector3(f(sc), 2.2f, 1.4f)), dark, upper, {}, shadow);
    venue::batch(this, "ColonnadePiers", MB::box(Vector3(1.15f, 4.9f, 1.25f)), stone, piers, {}, shadow);
    venue::batch(this, "ColonnadeEntablature", MB::box(Vector3(f(sc), 1.15f, 1.55f)), stone, entablature, {}, shadow);
    venue::batch(this, "ColonnadeCornice", MB::box(Vector3(f(1.03 * sc), 0.45f, 2.15f)), dark, cornice, {}, shadow);
    venue::batch(this, "RoofPoles", MB::cylinder(0.06f, 0.08f, 3.6f, 8), gold, poles, {}, shadow);
    venue::batch(this, "RoofFinials", MB::sphere(0.18f, 8, 8), gold, finials, {}, shadow);
    venue::batch(this, "RoofPennants", MB::box(Vector3(1.45f, 0.72f, 0.06f)), cloth, pennants, {}, shadow);
}

void Arena::build_dust_motes() {
    auto dust = std::make_shared<engine::StandardMaterial>();
    dust->shading_mode = engine::ShadingMode::UNSHADED;
    dust->transparency = engine::Transparency::ALPHA;
    dust->albedo_color = Color{1.0f, 0.92f, 0.72f, 0.34f};
    dust->emission_enabled = true;
    dust->emission = Color{1.0f, 0.88f, 0.62f, 1};
    dust->emission_energy_multiplier = 1.35f;
    engine::CPUParticles3D* motes = add_particles(this, "SunlitDust", Vector3(0.0f, 3.8f, 0.0f));
    motes->amount = 44;
    motes->lifetime = 7.5f;
    motes->preprocess = 7.5f;
    motes->emission_shape = engine::EmissionShape::BOX;
    motes->emission_box_extents = Vector3(16.0f, 3.2f, 12.0f);
    // The motes hardly travel: at the top speed of 0.24 one moves 1.8 in its 7.5 lifetime, before
    // the faint upward gravity adds to it.
    motes->direction = Vector3(0.35f, 0.12f, -0.15f);
    motes->spread = 45.0f;
    motes->gravity = Vector3(0.0f, 0.015f, 0.0f);
    motes->initial_velocity_min = 0.08f;
    motes->initial_velocity_max = 0.24f;
    motes->scale_amount_min = 0.6f;
    motes->scale_amount_max = 1.35f;
    motes->mesh = MB::sphere(0.025f, 4, 6);
    motes->material_override = dust;
}

void Arena::process(double delta) {
    // There are no lights on the web, so nothing runs there.
    if (brazier_lights.empty()) return;
    clock += delta;
    for (size_t i = 0; i < brazier_lights.size(); ++i) {
        engine::OmniLight3D* light = brazier_lights[i].get();
        // The light may be gone by now, in which case its entry gives null.
        if (light == nullptr) continue;
        // Shifts each light's waves, so that the four do not flicker together.
        const double k = 1.7 * static_cast<double>(i);
        // The two waves add up to 12 percent at most, so the energy stays between 6.336 and 8.064.
        // The 7.2 is the same figure that build_braziers() sets; change both together.
        light->light_energy = f(7.2 * (1.0 + 0.08 * std::sin(3.8 * clock + k) + 0.04 * std::sin(8.1 * clock - k)));
    }
}

std::optional<double> Arena::spawn_victory_podium(Vector3 at, Color belt_color) {
    // A second call replaces the earlier podium instead of standing a new one inside it.
    if (engine::Node3D* old = podium.get()) {
        if (old->parent() != nullptr) old->parent()->remove_child(old);
    }
    auto* root = add_child(std::make_unique<engine::Node3D>("VictoryPodium"));
    // The height of at is ignored; the podium always stands at the arena's zero level.
    root->set_position(Vector3(at.x, 0.0f, at.z));
    podium = root;
    auto stone = painted(Tex::masonry(512, 6, 4, lighter(STONE, 0.18), darker(STONE, 0.18), 63), 1.4, 0.85);
    auto trim = MB::mat(GOLD, 0.28, 0.78);
    auto cloth = MB::mat(darker(belt_color, 0.18), 0.78, 0.12);
    // The steps stack exactly, with tops at 0.26, 0.5 and 0.74, and the carpet's top is at 0.745 +
    // 0.015 = 0.76. PODIUM_TOP is what the caller gets, so it has to follow any change here.
    MB::add(root, "Step1", MB::cylinder(2.95f, 3.15f, 0.26f, 32), stone, Vector3(0, 0.13f, 0));
    MB::add(root, "Step2", MB::cylinder(2.35f, 2.5f, 0.24f, 32), stone, Vector3(0, 0.38f, 0));
    MB::add(root, "Step3", MB::cylinder(1.85f, 1.96f, 0.24f, 32), stone, Vector3(0, 0.62f, 0));
    MB::add(root, "Carpet", MB::cylinder(1.66f, 1.66f, 0.03f, 32), cloth, Vector3(0, 0.745f, 0));
    MB::add(root, "GoldRing1", MB::torus(2.32f, 2.4f, 32, 8), trim, Vector3(0, 0.5f, 0), Vector3(0.0f),
            Vector3(1.0f, 0.35f, 1.0f));
    MB::add(root, "GoldRing2", MB::torus(1.82f, 1.9f, 32, 8), trim, Vector3(0, 0.74f, 0), Vector3(0.0f),
            Vector3(1.0f, 0.35f, 1.0f));
    if (!options.web) {
        auto light = std::make_unique<engine::OmniLight3D>("PodiumLight");
        light->set_position(Vector3(0.0f, 3.8f, 0.0f));
        light->light_color = Color{1.0f, 0.9f, 0.64f, 1};
        light->light_energy = 5.5f;
        light->omni_range = 10.0f;
        root->add_child(std::move(light));
        engine::CPUParticles3D* motes = add_particles(root, "ChampionMotes", Vector3(0.0f, 0.6f, 0.0f));
        motes->amount = 46;
        motes->lifetime = 3.2f;
        motes->preprocess = 1.6f;
        motes->emission_shape = engine::EmissionShape::RING;
        // The motes start in a band between 1.1 and 2.6 from the middle, so they rise around the
        // champion and not through the figure.
        motes->emission_ring_radius = 2.6f;
        motes->emission_ring_inner_radius = 1.1f;
        motes->emission_ring_height = 0.4f;
        motes->emission_ring_axis = Vector3(0.0f, 1.0f, 0.0f);
        motes->direction = Vector3(0.0f, 1.0f, 0.0f);
        motes->spread = 18.0f;
        motes->gravity = Vector3(0.0f, 0.12f, 0.0f);
        motes->initial_velocity_min = 0.75f;
        motes->initial_velocity_max = 1.55f;
        motes->scale_amount_min = 0.55f;
        motes->scale_amount_max = 1.25f;
        motes->mesh = MB::box(Vector3(0.06f, 0.06f, 0.02f));
        motes->material_override = MB::glow(Color{1.0f, 0.85f, 0.38f, 1}, 2.8);
    }
    return PODIUM_TOP;
}

std::unique_ptr<engine::Node3D> make_venue(std::string_view arena_id) {
    // The comparison is exact, so "Blackbox" or an empty id gives the stone arena.
    if (arena_id == "blackbox") return std::make_unique<ArenaBlackbox>();
    return std::make_unique<Arena>();
}

}  // namespace vostrel
