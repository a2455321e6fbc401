// Props with no built-in replacement worth showing: the cooks' food truck (serving side +Z, running along
// +X, with its kitchen window, counter and chimney where the feeding scene puts its tray, utensils and
// smoke), the ranch's tabby cat with its eight clips, and the spaghetti and sushi dishes.
#include <cmath>
#include <string>

#include "engine/core/rng.hpp"
#include "tools/assetgen/recipes.hpp"
#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

constexpr float TAU = 2 * engine::PI;

// ---- the food truck ----

// Points the feeding scene and the ranch use, in the truck's own frame (before the ranch scales it).
const Vector3 KITCHEN_WINDOW(1.4f, 2.13f, 1.18f);
const Vector3 SERVING_POINT(1.4f, 1.75f, 1.48f);
const Vector3 CAMERA_AIM(0.5f, 1.6f, 0.0f);
const Vector3 SMOKE_STACK(2.25f, 3.6f, -0.35f);
const Vector3 TRAY_START(1.4f, 1.77f, 0.86f);
const Vector3 LAMPPOST_BASE(-4.2f, 0.0f, 3.6f);

// The kitchen box spans these; its serving side is the +Z wall, open at the window.
constexpr float KITCHEN_X0 = -1.5f, KITCHEN_X1 = 3.2f, FLOOR_Y = 0.75f, ROOF_Y = 3.15f, SIDE_Z = 1.2f;
constexpr float WINDOW_X0 = 0.45f, WINDOW_X1 = 2.35f, WINDOW_Y0 = 1.72f, WINDOW_Y1 = 2.7f, WALL = 0.08f;

// A box between two corners.
void slab(ModelBuilder& m, int mesh, int mat, Vector3 lo, Vector3 hi, Color color) {
    m.add(mesh, mat, box(hi - lo), at((lo + hi) * 0.5f), color);
}

void food_truck(AssetSet& set) {
    ModelBuilder m(Facing::FILE);
    const int paint = m.matte("truck_paint", 0.7f), trim = m.matte("truck_trim", 0.5f);
    const Color cream = rgb(0.96f, 0.9f, 0.74f), teal = rgb(0.22f, 0.62f, 0.62f), red = rgb(0.85f, 0.25f, 0.2f);
    const Color dark = rgb(0.12f, 0.12f, 0.14f), steel = rgb(0.66f, 0.68f, 0.7f), glass = rgb(0.55f, 0.72f, 0.82f);
    const Color inside = rgb(0.3f, 0.26f, 0.24f);

    // The kitchen: walls round an open window, so the tray and utensils come out of a real opening.
    const int body = m.mesh("TruckKitchen");
    slab(m, body, paint, Vector3(KITCHEN_X0, FLOOR_Y, -SIDE_Z), Vector3(KITCHEN_X1, FLOOR_Y + 0.1f, SIDE_Z), teal);
    slab(m, body, paint, Vector3(KITCHEN_X0, ROOF_Y - 0.1f, -SIDE_Z - 0.05f), Vector3(KITCHEN_X1 + 0.05f, ROOF_Y, SIDE_Z + 0.05f), cream);
    slab(m, body, paint, Vector3(KITCHEN_X0, FLOOR_Y, -SIDE_Z), Vector3(KITCHEN_X1, ROOF_Y, -SIDE_Z + WALL), cream);
    slab(m, body, paint, Vector3(KITCHEN_X1 - WALL, FLOOR_Y, -SIDE_Z), Vector3(KITCHEN_X1, ROOF_Y, SIDE_Z), cream);
    slab(m, body, paint, Vector3(KITCHEN_X0, FLOOR_Y, -SIDE_Z), Vector3(KITCHEN_X0 + WALL, ROOF_Y, SIDE_Z), cream);
    // The serving wall: below, above and either side of the window.
    const float z0 = SIDE_Z - WALL;
    slab(m, body, paint, Vector3(KITCHEN_X0, FLOOR_Y, z0), Vector3(KITCHEN_X1, WINDOW_Y0, SIDE_Z), cream);
    slab(m, body, paint, Vector3(KITCHEN_X0, WINDOW_Y1, z0), Vector3(KITCHEN_X1, ROOF_Y, SIDE_Z), cream);
    slab(m, body, paint, Vector3(KITCHEN_X0, WINDOW_Y0, z0), Vector3(WINDOW_X0, WINDOW_Y1, SIDE_Z), cream);
    slab(m, body, paint, Vector3(WINDOW_X1, WINDOW_Y0, z0), Vector3(KITCHEN_X1, WINDOW_Y1, SIDE_Z), cream);
    // A teal band along the sides and the ends, below the window.
    slab(m, body, paint, Vector3(KITCHEN_X0 - 0.01f, 1.05f, -SIDE_Z - 0.01f), Vector3(KITCHEN_X1 + 0.01f, 1.45f, SIDE_Z + 0.01f), teal);
    // Inside: a back counter with a stove and a shelf of jars, seen through the window.
    slab(m, body, paint, Vector3(KITCHEN_X0 + WALL, FLOOR_Y, -SIDE_Z + WALL), Vector3(KITCHEN_X1 - WALL, 1.7f, -0.5f), inside);
    slab(m, body, trim, Vector3(0.7f, 1.7f, -1.0f), Vector3(1.6f, 1.78f, -0.6f), dark);
    slab(m, body, paint, Vector3(KITCHEN_X0 + WALL, 2.45f, -SIDE_Z + WALL), Vector3(KITCHEN_X1 - WALL, 2.5f, -0.85f), inside);
    for (int k = 0; k < 4; ++k) {
        const Color jar = k % 2 == 0 ? red : rgb(0.95f, 0.75f, 0.25f);
        m.add(body, paint, tube(0.07f, 0.07f, 0.22f, 6), at(Vector3(0.6f + 0.45f * static_cast<float>(k), 2.61f, -0.98f)), jar);
    }
    // The counter under the window, the tray's end point on its top, and the awning over it.
    slab(m, body, trim, Vector3(WINDOW_X0 - 0.1f, 1.66f, z0), Vector3(WINDOW_X1 + 0.1f, SERVING_POINT.y, 1.62f), steel);
    for (int k = 0; k < 6; ++k) {
        const float x = WINDOW_X0 - 0.2f + 0.38f * static_cast<float>(k);
        m.add(body, paint, box(Vector3(0.38f, 0.05f, 0.8f)), at(Vector3(x + 0.19f, 2.98f, SIDE_Z + 0.35f), Vector3(-22, 0, 0)),
              k % 2 == 0 ? red : cream);
    }
    // The menu board beside the window and the sign on the roof (a bowl of noodles).
    slab(m, body, trim, Vector3(-1.2f, 1.85f, SIDE_Z), Vector3(0.2f, 2.75f, SIDE_Z + 0.04f), dark);
    for (int k = 0; k < 3; ++k)
        slab(m, body, trim, Vector3(-1.05f, 2.5f - 0.22f * static_cast<float>(k), SIDE_Z + 0.04f),
             Vector3(-0.1f - 0.2f * static_cast<float>(k % 2), 2.56f - 0.22f * static_cast<float>(k), SIDE_Z + 0.06f), cream);
    slab(m, body, paint, Vector3(-0.6f, ROOF_Y, -0.06f), Vector3(1.2f, 3.62f, 0.06f), red);
    m.add(body, paint, ellipsoid(Vector3(0.3f, 0.16f, 0.05f), 8), at(Vector3(0.3f, 3.42f, 0.07f)), cream);
    // The chimney: its top is where the smoke rises.
    m.add(body, trim, tube(0.12f, 0.12f, SMOKE_STACK.y - ROOF_Y, 8),
          at(Vector3(SMOKE_STACK.x, (SMOKE_STACK.y + ROOF_Y) * 0.5f, SMOKE_STACK.z)), steel);
    m.add(body, trim, tube(0.18f, 0.14f, 0.08f, 8), at(SMOKE_STACK + Vector3(0, -0.04f, 0)), dark);

    // The cab at the -X end, lower than the kitchen.
    const int cab = m.mesh("TruckCab");
    slab(m, cab, paint, Vector3(-3.0f, FLOOR_Y, -1.1f), Vector3(KITCHEN_X0, 2.45f, 1.1f), teal);
    slab(m, cab, paint, Vector3(-3.05f, 1.65f, -0.95f), Vector3(-2.99f, 2.3f, 0.95f), glass);
    for (float z : {-1.11f, 1.11f})
        slab(m, cab, paint, Vector3(-2.6f, 1.65f, z - 0.01f), Vector3(-1.8f, 2.3f, z + 0.01f), glass);
    slab(m, cab, trim, Vector3(-3.12f, 0.7f, -1.12f), Vector3(-2.98f, 1.0f, 1.12f), steel);
    for (float z : {-0.8f, 0.8f})
        m.add(cab, trim, ball(0.12f, 6), at(Vector3(-3.02f, 1.25f, z)), rgb(1.0f, 0.95f, 0.7f));

    // The chassis and the wheels.
    const int wheels = m.mesh("TruckWheels");
    slab(m, wheels, trim, Vector3(-2.9f, 0.5f, -1.0f), Vector3(3.1f, FLOOR_Y, 1.0f), dark);
    for (float x : {-2.2f, 2.2f}) {
        for (float z : {-1.05f, 1.05f}) {
            m.add(wheels, trim, tube(0.45f, 0.45f, 0.28f, 10), at(Vector3(x, 0.45f, z), Vector3(90, 0, 0)), dark);
            m.add(wheels, trim, tube(0.2f, 0.2f, 0.3f, 8), at(Vector3(x, 0.45f, z), Vector3(90, 0, 0)), steel);
        }
    }

    m.marker("KitchenWindow", KITCHEN_WINDOW);
    m.marker("ServingPoint", SERVING_POINT);
    m.marker("CameraAim", CAMERA_AIM);
    m.marker("SmokeStack", SMOKE_STACK);
    m.marker("TrayStart", TRAY_START);
    m.marker("LamppostBase", LAMPPOST_BASE);
    set.add("ranch/food_truck_tobinlisbets.glb", m.glb());
}

// ---- the ranch cat ----

// The tabby's 25 bones, authored facing -Z (the file faces +Z): a root on the floor, the spine from the
// hips forward to the head with its ears, four legs of three bones and a tail of five.
constexpr float CAT = 1.5f;  // stand-in scale over a house cat, so it reads beside the monsters

Vector3 cat_point(float x, float y, float z) {
    return Vector3(x, y, z) * CAT;
}

void cat_rig(ModelBuilder& m) {
    m.bone("root", -1, Vector3(0));
    m.bone("hips", m.find_bone("root"), cat_point(0, 0.42f, 0.24f));
    m.bone("spine", m.find_bone("hips"), cat_point(0, 0.43f, 0.02f));
    m.bone("chest", m.find_bone("spine"), cat_point(0, 0.45f, -0.22f));
    m.bone("neck", m.find_bone("chest"), cat_point(0, 0.5f, -0.32f));
    m.bone("head", m.find_bone("neck"), cat_point(0, 0.6f, -0.4f));
    for (const char* side : {".L", ".R"}) {
        const std::string s = side;
        const float x = s == ".L" ? -0.09f : 0.09f;
        m.bone("ear" + s, m.find_bone("head"), cat_point(x * 0.8f, 0.72f, -0.42f));
        m.bone("upper_arm" + s, m.find_bone("chest"), cat_point(x, 0.4f, -0.26f));
        m.bone("forearm" + s, m.find_bone("upper_arm" + s), cat_point(x, 0.22f, -0.27f));
        m.bone("paw" + s, m.find_bone("forearm" + s), cat_point(x, 0.04f, -0.27f));
        m.bone("thigh" + s, m.find_bone("hips"), cat_point(x, 0.4f, 0.26f));
        m.bone("shin" + s, m.find_bone("thigh" + s), cat_point(x, 0.22f, 0.3f));
        m.bone("foot" + s, m.find_bone("shin" + s), cat_point(x, 0.04f, 0.26f));
    }
    const Vector3 tail[] = {cat_point(0, 0.46f, 0.36f), cat_point(0, 0.52f, 0.49f), cat_point(0, 0.6f, 0.6f),
                            cat_point(0, 0.7f, 0.67f), cat_point(0, 0.8f, 0.7f)};
    int parent = m.find_bone("hips");
    for (int k = 0; k < 5; ++k) parent = m.bone("tail_" + std::to_string(k + 1), parent, tail[k]);
}

void cat_body(ModelBuilder& m) {
    const int mesh = m.mesh("TabbyBody");
    const int fur = m.matte("tabby_fur", 0.95f), eyes = m.matte("tabby_eyes", 0.3f);
    const Color orange = rgb(0.86f, 0.55f, 0.24f), stripe = rgb(0.52f, 0.28f, 0.1f), cream = rgb(0.97f, 0.9f, 0.76f);
    const Color pink = rgb(0.92f, 0.55f, 0.58f), green = rgb(0.55f, 0.82f, 0.3f), black = rgb(0.05f, 0.05f, 0.05f);
    auto part = [&](const std::string& bone, const Surface& s, const Transform3D& place, Color c, int mat = -1) {
        m.add(mesh, mat < 0 ? fur : mat, s, place, c, bone);
    };
    // The body: a long barrel from the haunches to the shoulders, a cream belly, stripes across the back.
    part("hips", ellipsoid(cat_point(0.14f, 0.15f, 0.17f), 8), at(cat_point(0, 0.43f, 0.2f)), orange);
    part("spine", ellipsoid(cat_point(0.13f, 0.14f, 0.2f), 8), at(cat_point(0, 0.44f, -0.02f)), orange);
    part("chest", ellipsoid(cat_point(0.14f, 0.16f, 0.15f), 8), at(cat_point(0, 0.45f, -0.22f)), orange);
    part("spine", ellipsoid(cat_point(0.09f, 0.06f, 0.2f), 6), at(cat_point(0, 0.33f, -0.04f)), cream);
    part("chest", ellipsoid(cat_point(0.08f, 0.1f, 0.06f), 6), at(cat_point(0, 0.42f, -0.34f)), cream);
    const float stripes_z[] = {0.24f, 0.12f, 0.0f, -0.12f, -0.24f};
    for (int k = 0; k < 5; ++k) {
        const std::string bone = k < 2 ? "hips" : k < 4 ? "spine" : "chest";
        const float z = stripes_z[k];
        part(bone, box(cat_point(0.2f, 0.03f, 0.035f)), at(cat_point(0, 0.585f - 0.01f * static_cast<float>(k % 2), z)), stripe);
        for (float x : {-0.12f, 0.12f})
            part(bone, box(cat_point(0.03f, 0.1f, 0.035f)), at(cat_point(x, 0.52f, z), Vector3(0, 0, x > 0 ? 30 : -30)), stripe);
    }
    // The head: round, with a cream muzzle, pink nose, green eyes with black slits, and striped ears.
    const Vector3 head = m.head_of("head");
    part("neck", ellipsoid(cat_point(0.09f, 0.1f, 0.09f), 6), at(m.head_of("neck") + cat_point(0, 0.02f, -0.02f)), orange);
    part("head", ellipsoid(cat_point(0.15f, 0.13f, 0.13f), 9), at(head + cat_point(0, 0.04f, -0.05f)), orange);
    part("head", box(cat_point(0.1f, 0.02f, 0.06f)), at(head + cat_point(0, 0.17f, -0.08f)), stripe);
    part("head", ellipsoid(cat_point(0.08f, 0.055f, 0.06f), 6), at(head + cat_point(0, -0.02f, -0.15f)), cream);
    part("head", ellipsoid(cat_point(0.025f, 0.018f, 0.02f), 4), at(head + cat_point(0, 0.02f, -0.205f)), pink, eyes);
    for (float x : {-0.065f, 0.065f}) {
        part("head", ellipsoid(cat_point(0.035f, 0.03f, 0.02f), 6), at(head + cat_point(x, 0.07f, -0.165f)), green, eyes);
        part("head", box(cat_point(0.012f, 0.045f, 0.01f)), at(head + cat_point(x, 0.07f, -0.185f)), black, eyes);
        for (float y : {-0.01f, 0.02f})  // whiskers
            part("head", box(cat_point(0.12f, 0.006f, 0.006f)),
                 at(head + cat_point(x * 1.9f, y - 0.02f, -0.16f), Vector3(0, 0, x > 0 ? -8 : 8)), cream);
    }
    for (const char* side : {".L", ".R"}) {
        const std::string s = side;
        const Vector3 ear = m.head_of("ear" + s);
        part("ear" + s, tube(0.0f, 0.055f * CAT, 0.12f * CAT, 4), at(ear + cat_point(0, 0.03f, 0), Vector3(-8, 45, 0)), orange);
        part("ear" + s, tube(0.0f, 0.032f * CAT, 0.08f * CAT, 4), at(ear + cat_point(0, 0.02f, -0.018f), Vector3(-8, 45, 0)), pink);
        // Legs: orange above, cream paws, a stripe round each upper leg.
        for (const char* limb : {"front", "back"}) {
            const bool front = std::string(limb) == "front";
            const std::string a = front ? "upper_arm" + s : "thigh" + s, b = front ? "forearm" + s : "shin" + s,
                              c = front ? "paw" + s : "foot" + s;
            const Vector3 top = m.head_of(a), mid = m.head_of(b), low = m.head_of(c);
            part(a, tube(0.05f * CAT, front ? 0.055f * CAT : 0.07f * CAT, 1, 6), between(mid, top), orange);
            part(b, tube(0.038f * CAT, 0.045f * CAT, 1, 6), between(low, mid), orange);
            part(b, tube(0.05f * CAT, 0.05f * CAT, 0.03f * CAT, 6), at((mid + low) * 0.5f), stripe);
            part(c, ellipsoid(cat_point(0.045f, 0.03f, 0.065f), 6), at(low + cat_point(0, -0.01f, -0.02f)), cream);
        }
    }
    // The tail: five tapering pieces, ringed, with a dark tip.
    for (int k = 1; k <= 5; ++k) {
        const std::string bone = "tail_" + std::to_string(k);
        const Vector3 from = m.head_of(bone);
        const Vector3 to = k < 5 ? m.head_of("tail_" + std::to_string(k + 1)) : from + cat_point(0, 0.09f, 0.01f);
        const float r = (0.045f - 0.006f * static_cast<float>(k)) * CAT;
        m.add(mesh, fur, tube(r * 0.9f, r, 1, 6), between(from, to), k == 5 ? stripe : orange, bone);
        if (k % 2 == 0) m.add(mesh, fur, tube(r * 1.08f, r * 1.08f, 0.03f * CAT, 6), at((from + to) * 0.5f), stripe, bone);
    }
}

// The tail's gentle sway, for idle and look.
Pose tail_sway(float phase, float amount) {
    Pose p;
    for (int k = 1; k <= 5; ++k) {
        const float a = amount * std::sin(phase - 0.6f * static_cast<float>(k));
        p.rot("tail_" + std::to_string(k), Vector3(0, 0, a));
    }
    return p;
}

// Lying down: the body on the floor, the legs folded under it, the tail laid round the side, head low.
Pose lying(float breath) {
    Pose p;
    p.move("hips", cat_point(0, -0.27f, 0));
    p.rot("spine", Vector3(breath, 0, 0)).rot("chest", Vector3(-breath, 0, 0));
    for (const char* side : {".L", ".R"}) {
        const std::string s = side;
        p.rot("thigh" + s, Vector3(80, 0, 0)).rot("shin" + s, Vector3(-150, 0, 0)).rot("foot" + s, Vector3(70, 0, 0));
        p.rot("upper_arm" + s, Vector3(70, 0, 0)).rot("forearm" + s, Vector3(20, 0, 0)).rot("paw" + s, Vector3(-90, 0, 0));
    }
    p.rot("tail_1", Vector3(-95, 40, 0)).rot("tail_2", Vector3(0, 35, 0)).rot("tail_3", Vector3(0, 35, 0));
    p.rot("tail_4", Vector3(0, 30, 0)).rot("tail_5", Vector3(0, 25, 0));
    return p;
}

Pose asleep(float breath) {
    Pose p = lying(breath);
    p.rot("neck", Vector3(-35, 25, 0)).rot("head", Vector3(10, 15, 8));
    p.rot("ear.L", Vector3(0, 0, -20)).rot("ear.R", Vector3(0, 0, 20));
    return p;
}

// One step of the walk: the diagonal pairs swing together, knees bend in the swing.
Pose walk_pose(float phase) {
    Pose p;
    const float a = 22 * std::sin(phase), b = 22 * std::sin(phase + engine::PI);
    auto leg = [&](const std::string& upper, const std::string& lower, float swing, float lift_phase, bool front) {
        const float bend = std::max(0.0f, std::sin(lift_phase)) * 35;
        p.rot(upper, Vector3(swing, 0, 0));
        p.rot(lower, Vector3(front ? bend : -bend, 0, 0));
    };
    leg("upper_arm.L", "forearm.L", a, phase + engine::PI / 2, true);
    leg("thigh.R", "shin.R", a, phase + engine::PI / 2, false);
    leg("upper_arm.R", "forearm.R", b, phase + 3 * engine::PI / 2, true);
    leg("thigh.L", "shin.L", b, phase + 3 * engine::PI / 2, false);
    p.move("hips", cat_point(0, 0.012f * std::cos(2 * phase), 0));
    p.rot("head", Vector3(0, 0, 3 * std::sin(phase)));
    p.rot("tail_1", Vector3(-15, 0, 0));
    for (int k = 2; k <= 5; ++k) p.rot("tail_" + std::to_string(k), Vector3(0, 0, 8 * std::sin(phase - 0.7f * static_cast<float>(k))));
    return p;
}

void cat_clips(ModelBuilder& m) {
    {  // idle: breathing, the tail swaying, an ear flick
        Clip& c = m.clip("idle", 2.4f);
        for (int k = 0; k <= 8; ++k) {
            const float t = 2.4f * static_cast<float>(k) / 8, phase = TAU * static_cast<float>(k) / 8;
            Pose p = tail_sway(phase, 10);
            p.rot("chest", Vector3(2 * std::sin(phase), 0, 0));
            p.rot("head", Vector3(0, 6 * std::sin(phase), 0));
            if (k == 5) p.rot("ear.R", Vector3(0, 0, 25));
            c.at(t, p);
        }
    }
    {  // walk: in place, one full stride of the four legs
        Clip& c = m.clip("walk", 1.0f);
        for (int k = 0; k <= 8; ++k) c.at(static_cast<float>(k) / 8, walk_pose(TAU * static_cast<float>(k) / 8));
    }
    {  // look: the head turns to one side, holds, to the other, and back
        Clip& c = m.clip("look", 2.2f);
        auto turn = [](float yaw) {
            Pose p;
            p.rot("neck", Vector3(8, yaw * 0.4f, 0)).rot("head", Vector3(5, yaw * 0.6f, 0));
            p.rot("ear.L", Vector3(0, yaw * 0.3f, 0)).rot("ear.R", Vector3(0, yaw * 0.3f, 0));
            return p.add(tail_sway(yaw * 0.05f, 6));
        };
        c.at(0, turn(0)).at(0.45f, turn(55)).at(0.9f, turn(55)).at(1.4f, turn(-55)).at(1.85f, turn(-55)).at(2.2f, turn(0));
    }
    {  // sniff: the nose goes down to the ground and bobs
        Clip& c = m.clip("sniff", 1.6f);
        auto down = [](float bob, float yaw) {
            Pose p;
            p.rot("chest", Vector3(-8, 0, 0)).rot("neck", Vector3(-40 + bob, yaw, 0)).rot("head", Vector3(-20 - bob, 0, 0));
            p.rot("upper_arm.L", Vector3(-8, 0, 0)).rot("upper_arm.R", Vector3(-8, 0, 0));
            return p;
        };
        c.at(0, Pose{}).at(0.3f, down(0, 0)).at(0.5f, down(6, 8)).at(0.7f, down(0, -6)).at(0.9f, down(6, 4));
        c.at(1.1f, down(0, 0)).at(1.6f, Pose{});
    }
    {  // settle: from standing, down onto the belly, the tail curling round
        Clip& c = m.clip("settle", 1.6f);
        Pose half = lying(0);
        half.move("hips", cat_point(0, -0.12f, 0));
        for (auto& [bone, turn] : half.turn) turn *= 0.5f;
        c.at(0, Pose{}).at(0.7f, half).at(1.3f, lying(0)).at(1.6f, asleep(0));
    }
    {  // sleep: curled, the breath rising and falling, a twitch of the tail tip
        Clip& c = m.clip("sleep", 3.0f);
        c.at(0, asleep(0)).at(1.5f, asleep(3));
        Pose twitch = asleep(1.5f);
        twitch.rot("tail_5", Vector3(0, 55, 0));
        c.at(2.2f, twitch).at(3.0f, asleep(0));
    }
    {  // wake: the head comes up, the cat stands and stretches
        Clip& c = m.clip("wake", 1.6f);
        Pose head_up = lying(0);
        head_up.rot("neck", Vector3(15, 0, 0)).rot("head", Vector3(-5, 0, 0));
        Pose stretch;
        stretch.rot("upper_arm.L", Vector3(40, 0, 0)).rot("upper_arm.R", Vector3(40, 0, 0));
        stretch.rot("chest", Vector3(-12, 0, 0)).rot("hips", Vector3(8, 0, 0)).rot("neck", Vector3(20, 0, 0));
        stretch.rot("tail_1", Vector3(-20, 0, 0));
        c.at(0, asleep(0)).at(0.4f, head_up).at(1.0f, stretch).at(1.6f, Pose{});
    }
    {  // hop: a crouch, a leap up and forward onto a seat, and the landing
        Clip& c = m.clip("hop", 1.2f);
        Pose crouch;
        crouch.move("hips", cat_point(0, -0.1f, 0));
        for (const char* side : {".L", ".R"}) {
            const std::string s = side;
            crouch.rot("thigh" + s, Vector3(35, 0, 0)).rot("shin" + s, Vector3(-60, 0, 0)).rot("foot" + s, Vector3(25, 0, 0));
            crouch.rot("upper_arm" + s, Vector3(-20, 0, 0)).rot("forearm" + s, Vector3(30, 0, 0));
        }
        Pose air;
        air.move("hips", cat_point(0, 0.45f, -0.25f)).rot("hips", Vector3(12, 0, 0));
        for (const char* side : {".L", ".R"}) {
            const std::string s = side;
            air.rot("thigh" + s, Vector3(-45, 0, 0)).rot("shin" + s, Vector3(20, 0, 0));
            air.rot("upper_arm" + s, Vector3(55, 0, 0)).rot("forearm" + s, Vector3(-10, 0, 0));
        }
        air.rot("tail_1", Vector3(-40, 0, 0));
        Pose land = crouch;
        land.move("hips", cat_point(0, -0.06f, -0.5f));
        Pose stand;
        stand.move("hips", cat_point(0, 0, -0.5f));
        c.at(0, Pose{}).at(0.3f, crouch).at(0.55f, air).at(0.85f, land).at(1.2f, stand);
    }
}

void ranch_cat(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    cat_rig(m);
    cat_body(m);
    cat_clips(m);
    set.add("ranch/ranch_cat_tabby.glb", m.glb());
}

// ---- dishes ----

void spaghetti(AssetSet& set) {
    ModelBuilder m(Facing::FILE);
    const int plate_mat = m.matte("plate_china", 0.35f), food = m.matte("spaghetti", 0.7f);
    const int plate = m.mesh("Plate");
    m.add(plate, plate_mat, tube(0.55f, 0.42f, 0.07f, 18), at(Vector3(0, 0.035f, 0)), rgb(0.97f, 0.97f, 0.95f));
    m.add(plate, plate_mat, ring(0.47f, 0.53f, 18), at(Vector3(0, 0.072f, 0), Vector3(0), Vector3(1, 0.3f, 1)),
          rgb(0.3f, 0.5f, 0.75f));
    const int pasta = m.mesh("Spaghetti");
    const Color noodle = rgb(0.96f, 0.84f, 0.5f), sauce = rgb(0.78f, 0.14f, 0.08f), meat = rgb(0.42f, 0.24f, 0.14f);
    m.add(pasta, food, ellipsoid(Vector3(0.34f, 0.13f, 0.32f), 10), at(Vector3(0, 0.12f, 0)), noodle);
    // Loose loops of noodle over the mound.
    engine::Rng rng(engine::text_hash("ranch/food_spaghetti.glb"));
    for (int k = 0; k < 9; ++k) {
        const float a = TAU * static_cast<float>(k) / 9;
        const float r = 0.1f + 0.06f * static_cast<float>(k % 3);
        const float tilt = static_cast<float>(rng.randf_range(-35, 35)), yaw = static_cast<float>(rng.randf_range(0, 180));
        m.add(pasta, food, ring(r - 0.012f, r + 0.012f, 10),
              at(Vector3(0.14f * std::cos(a), 0.17f + 0.02f * static_cast<float>(k % 2), 0.14f * std::sin(a)),
                 Vector3(tilt, yaw, tilt * 0.5f)),
              noodle);
    }
    m.add(pasta, food, ellipsoid(Vector3(0.2f, 0.06f, 0.18f), 8), at(Vector3(0.02f, 0.24f, 0)), sauce);
    for (int k = 0; k < 3; ++k) {
        const float a = TAU * static_cast<float>(k) / 3 + 0.4f;
        m.add(pasta, food, ball(0.075f, 7), at(Vector3(0.13f * std::cos(a), 0.26f, 0.13f * std::sin(a))), meat);
    }
    m.add(pasta, food, ellipsoid(Vector3(0.05f, 0.012f, 0.03f), 6), at(Vector3(0, 0.31f, 0.02f), Vector3(0, 30, 0)),
          rgb(0.25f, 0.6f, 0.25f));
    m.add(pasta, food, ellipsoid(Vector3(0.05f, 0.012f, 0.03f), 6), at(Vector3(0.04f, 0.31f, -0.03f), Vector3(0, -40, 0)),
          rgb(0.3f, 0.65f, 0.28f));
    set.add("ranch/food_spaghetti.glb", m.glb());
}

void sushi(AssetSet& set) {
    ModelBuilder m(Facing::FILE);
    const int wood = m.matte("sushi_board", 0.85f), food = m.matte("sushi", 0.6f);
    const int board = m.mesh("Board");
    const Color cedar = rgb(0.78f, 0.6f, 0.38f), rice = rgb(0.97f, 0.96f, 0.92f), nori = rgb(0.1f, 0.16f, 0.12f);
    m.add(board, wood, box(Vector3(1.2f, 0.06f, 0.55f)), at(Vector3(0, 0.11f, 0)), cedar);
    for (float x : {-0.45f, 0.45f}) m.add(board, wood, box(Vector3(0.08f, 0.08f, 0.5f)), at(Vector3(x, 0.04f, 0)), mix(cedar, rgb(0, 0, 0), 0.2f));
    const int pieces = m.mesh("Sushi");
    // Three nigiri: salmon, tuna and egg.
    const Color toppings[3] = {rgb(0.98f, 0.52f, 0.3f), rgb(0.78f, 0.15f, 0.2f), rgb(0.98f, 0.82f, 0.3f)};
    for (int k = 0; k < 3; ++k) {
        const float x = -0.4f + 0.22f * static_cast<float>(k);
        m.add(pieces, food, ellipsoid(Vector3(0.085f, 0.05f, 0.13f), 7), at(Vector3(x, 0.18f, -0.05f)), rice);
        m.add(pieces, food, box(Vector3(0.17f, 0.035f, 0.27f)), at(Vector3(x, 0.235f, -0.05f), Vector3(0, 0, 4)), toppings[k]);
        if (k == 0) {
            for (int s = 0; s < 3; ++s)
                m.add(pieces, food, box(Vector3(0.172f, 0.006f, 0.02f)),
                      at(Vector3(x, 0.254f, -0.14f + 0.09f * static_cast<float>(s)), Vector3(0, 0, 4)), rgb(1.0f, 0.85f, 0.75f));
        }
        if (k == 2) m.add(pieces, food, box(Vector3(0.18f, 0.08f, 0.05f)), at(Vector3(x, 0.22f, -0.05f)), nori);
    }
    // Three rolls: seaweed outside, rice, a coloured heart.
    for (int k = 0; k < 3; ++k) {
        const Vector3 c(0.26f + 0.15f * static_cast<float>(k % 2), 0.19f, -0.1f + 0.2f * static_cast<float>(k / 2) + 0.05f * static_cast<float>(k % 2));
        m.add(pieces, food, tube(0.065f, 0.065f, 0.12f, 10), at(c), nori);
        m.add(pieces, food, tube(0.055f, 0.055f, 0.005f, 10), at(c + Vector3(0, 0.061f, 0)), rice);
        m.add(pieces, food, tube(0.022f, 0.022f, 0.006f, 6), at(c + Vector3(0, 0.064f, 0)), k == 1 ? rgb(0.4f, 0.7f, 0.3f) : toppings[0]);
    }
    // Wasabi and pickled ginger at the end of the board.
    m.add(pieces, food, ellipsoid(Vector3(0.05f, 0.035f, 0.05f), 6), at(Vector3(0.45f, 0.16f, 0.17f)), rgb(0.55f, 0.75f, 0.25f));
    for (int k = 0; k < 3; ++k)
        m.add(pieces, food, ellipsoid(Vector3(0.06f, 0.01f, 0.04f), 6),
              at(Vector3(0.3f + 0.03f * static_cast<float>(k), 0.15f + 0.012f * static_cast<float>(k), 0.18f), Vector3(10, 40.0f * static_cast<float>(k), 0)),
              rgb(0.98f, 0.72f, 0.7f));
    set.add("ranch/food_sushi.glb", m.glb());
}

}  // namespace

void add_props(AssetSet& set) {
    food_truck(set);
    ranch_cat(set);
    spaghetti(set);
    sushi(set);
}

}  // namespace assetgen
