// The study loft's construction: a round stone tower with three stair flights up to a loft with a desk,
// an open book, a chair, a bookcase, a rug, a lamp and a footstool, built hidden under the drill props
// node; and the undo step that puts the windmill, the monster and the camera back.
#include <algorithm>
#include <cmath>
#include <string>

#include "addons/vostrel_ranch/windmill_home.hpp"
#include "engine/core/color.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch_menus/study_book.hpp"
#include "game/ranch_menus/study_director.hpp"
#include "game/ranch_menus/study_reading_pose.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;
using Mat = std::shared_ptr<engine::Material>;

namespace {

constexpr float PI = engine::PI;
constexpr float RAD = 180.0f / engine::PI;
// Panels in the ring, 11.25 degrees apart. As 32 divides by four, a panel is centred on each of
// the directions 0, 90, 180 and 270 degrees, which keeps the door and window openings symmetrical.
constexpr int SEGMENTS = 32;

Color hex(const char* code) { return engine::hex_color(code); }

// Brings an angle into -PI..PI by whole turns, so that two directions can be compared by their
// difference. The panel at 270 degrees tested against the window at -90 gives 360, which becomes 0
// and so matches; without this it would be left as solid wall.
float wrap(float a) {
    while (a > PI) a -= 2.0f * PI;
    while (a < -PI) a += 2.0f * PI;
    return a;
}

// A flat disc: a short cylinder.
std::shared_ptr<engine::Mesh> disc(float radius, float thick, int segments) {
    return MB::cylinder(radius, radius, thick, segments);
}

void box(engine::Node3D* parent, const char* name, Vector3 size, const Mat& m, Vector3 at,
         Vector3 rot_deg = Vector3(0)) {
    MB::add(parent, name, MB::box(size), m, at, rot_deg);
}

// A timber from a to b, its length along its own z.
void beam(engine::Node3D* parent, Vector3 a, Vector3 b, float width, const Mat& m) {
    const Vector3 d = b - a;
    const float len = glm::length(d);
    // Coincident ends give no direction, and dividing by the length below would yield NaN, so
    // nothing is added.
    if (len < 1e-5f) return;
    engine::MeshInstance3D* part = MB::add(parent, "OakTimber", MB::box(Vector3(width, width, len)), m, (a + b) * 0.5f);
    const Vector3 dir = d / len;
    // The up vector must not run parallel to the timber. Posts go straight up, so near the
    // vertical -z stands in for y.
    const Vector3 up = std::fabs(dir.y) >= 0.99f ? Vector3(0, 0, -1) : Vector3(0, 1, 0);
    part->set_basis(engine::basis_looking_at(dir, up));
}

// Restores the loft when the node it hangs under leaves the tree (the drill props node freed, the scene
// changed).
class StudyRestoreHook : public engine::Node {
public:
    // Keeps its own copy of the rig, but the snapshot behind `state` is shared with the rig that
    // build returns. Its active flag therefore lets whichever of the hook and an explicit restore
    // comes first do the work.
    explicit StudyRestoreHook(StudyRig rig) : engine::Node("StudyRestoreHook"), rig_(std::move(rig)) {}

protected:
    void exit_tree() override {
        StudySnapshot* s = rig_.state.get();
        StudyDirector::restore(s != nullptr ? s->live_ranch() : nullptr, rig_);
    }

private:
    StudyRig rig_;
};

// What the builders below share. The nodes are plain pointers, owned by the tree they hang in, and
// m must be filled before a builder runs.
struct Loft {
    engine::Node3D* stage;
    engine::Node3D* masonry;
    engine::Node3D* furniture;
    Mat wood, dark, stone;
    StudyMeasures m;
    float T = StudyRig::TOP_FLOOR;
};

void build_walls(Loft& L) {
    const float r = L.m.r;
    const float T = L.T;
    const float U = L.m.ceiling;
    // One 32nd of the circumference plus a little overlap, since flat panels set edge to edge
    // round a curve would show gaps. At r = 6.2 that is 1.217 + 0.035 = 1.252.
    const float piece = r * 2.0f * PI / SEGMENTS + 0.035f;
    // Sets one panel at angle a, from height lo to hi. The yaw turns the box's thin z axis along
    // the radius: at a = 0 it is -90 degrees, which points z back at the tower's axis.
    auto part = [&](engine::Node3D* parent, const char* name, float a, float radius, float lo, float hi,
                    float thick, const Mat& mat) {
        box(parent, name, Vector3(piece, hi - lo, thick), mat,
            Vector3(radius * std::cos(a), (lo + hi) / 2.0f, radius * std::sin(a)), Vector3(0, -a * RAD - 90.0f, 0));
    };
    for (int k = 0; k < SEGMENTS; ++k) {
        const float a = 2.0f * PI * static_cast<float>(k) / SEGMENTS;
        // Panels are about 0.196 rad apart, so a tolerance of 0.25 takes the centre panel and one
        // neighbour on each side. The entrance is three panels wide on +z, where masonry starts at
        // 3.95 instead of 0.1.
        const bool entrance = std::fabs(wrap(a - PI / 2.0f)) < 0.25f;
        const bool window = std::fabs(wrap(a)) < 0.27f || std::fabs(wrap(a + PI / 2.0f)) < 0.27f;
        part(L.masonry, "LowerTowerMasonry", a, r, entrance ? 3.95f : 0.1f, T, 0.28f, L.stone);
        for (float y : {4.75f, 8.78f, 12.25f})
            part(L.masonry, "TowerWallOakBand", a, r - 0.17f, y - 0.09f, y + 0.09f, 0.12f, L.wood);
        // A window panel leaves the wall open from T + 1.15 to T + 4.15. The frame below is
        // centred at T + 2.65 with crosspieces 1.5 above and below, so its edges fall on those two
        // heights.
        if (window) {
            part(L.masonry, "StoneWindowSillWall", a, r, T, T + 1.15f, 0.28f, L.stone);
            part(L.masonry, "StoneWindowLintel", a, r, T + 4.15f, U, 0.28f, L.stone);
        } else {
            part(L.masonry, "TowerStoneWall", a, r, T, U, 0.28f, L.stone);
        }
    }
    for (float x : {-1.65f, 1.65f})
        box(L.masonry, "EntranceOakJamb", Vector3(0.18f, 3.85f, 0.3f), L.wood, Vector3(x, 2.0f, r - 0.19f));
    box(L.masonry, "EntranceOakLintel", Vector3(3.46f, 0.21f, 0.31f), L.wood, Vector3(0, 3.93f, r - 0.19f));

    auto glass = std::make_shared<engine::StandardMaterial>();
    glass->albedo_color = Color{0.67f, 0.81f, 0.78f, 0.11f};
    glass->roughness = 0.22f;
    glass->transparency = engine::Transparency::ALPHA;
    glass->cull_mode = engine::CullMode::DISABLED;
    for (float a : {0.0f, -PI / 2.0f}) {
        engine::Node3D* frame = MB::pivot(L.masonry, "StudyWindow",
                                          Vector3(std::cos(a) * (r - 0.13f), T + 2.65f, std::sin(a) * (r - 0.13f)),
                                          Vector3(0, -a * RAD - 90.0f, 0));
        for (float x : {-1.62f, 1.62f}) box(frame, "WindowJamb", Vector3(0.13f, 3.05f, 0.18f), L.wood, Vector3(x, 0, 0));
        for (float y : {-1.5f, 1.5f})
            box(frame, "WindowCrosspiece", Vector3(3.36f, 0.13f, 0.21f), L.wood, Vector3(0, y, 0));
        box(frame, "WindowMullion", Vector3(0.065f, 2.93f, 0.12f), L.wood, Vector3(0));
        box(frame, "WindowSash", Vector3(3.22f, 0.065f, 0.12f), L.wood, Vector3(0, 0.15f, 0));
        engine::MeshInstance3D* pane =
            MB::add(frame, "ClearWindowGlass", MB::box(Vector3(3.22f, 2.92f, 0.015f)), glass, Vector3(0));
        pane->cast_shadow = false;
    }
}

void build_ceiling(Loft& L) {
    const float r = L.m.r;
    const float U = L.m.ceiling;
    MB::add(L.furniture, "LoftTimberCeiling", disc(r, 0.16f, 32), L.wood, Vector3(0, U + 0.08f, 0));
    for (float a : {0.0f, PI / 4.0f, PI / 2.0f, 3.0f * PI / 4.0f}) {
        const Vector3 o(std::cos(a) * (r - 0.25f), U - 0.16f, std::sin(a) * (r - 0.25f));
        beam(L.furniture, Vector3(-o.x, o.y, -o.z), o, 0.22f, L.dark);
    }
    MB::add(L.furniture, "CeilingCentralBoss", disc(0.29f, 0.12f, 16), L.dark, Vector3(0, U - 0.27f, 0));
}

// H is the walking surface: boards are 0.14 thick and centred 0.07 below it, with the joists under
// them. With loft set, the boards leave the stairwell open and a railing is added.
void floor_at(Loft& L, float H, bool loft) {
    const float r = L.m.r;
    const int n = static_cast<int>(std::ceil(r / 0.43f));
    for (int i = -n; i <= n; ++i) {
        const float x = 0.43f * static_cast<float>(i);
        if (std::fabs(x) + 0.22f >= r) continue;
        // Half the chord at the board's outer edge, not its middle, so the corners stay inside the
        // round wall. For x = 4.3 and r = 6.2 it is sqrt(38.44 - 20.43), about 4.24. The check
        // above also keeps the root's argument positive.
        const float e = std::sqrt(r * r - (std::fabs(x) + 0.22f) * (std::fabs(x) + 0.22f));
        auto board = [&](const char* name, float z0, float z1) {
            // Drops slivers and also spans that come out reversed. In the smallest tower, r = 5.7,
            // the board at x = 4.3 has e of about 3.47, so its piece from -e to -3.9 has negative
            // length.
            if (z1 - z0 <= 0.05f) return;
            box(L.furniture, name, Vector3(0.41f, 0.14f, z1 - z0), L.wood, Vector3(x, H - 0.07f, (z0 + z1) / 2.0f));
        };
        if (loft && x > 1.65f && x < 4.55f) {
            // The stairwell stays open.
            board("LoftFloorboard", -e, -3.9f);
            board("LoftFloorboard", 2.6f, e);
        } else {
            board("OakFloorboard", -e, e);
        }
    }
    for (float z : {-2.0f, 1.5f}) {
        const float len = loft ? r + 1.5f : 1.65f * r;
        const float cx = loft ? (1.5f - r) / 2.0f : 0.0f;
        box(L.furniture, "FloorJoist", Vector3(len, 0.23f, 0.18f), L.dark, Vector3(cx, H - 0.23f, z));
    }
    if (!loft) return;
    for (float z : {-3.85f, -2.2f, -0.5f, 1.2f}) beam(L.furniture, Vector3(1.6f, H, z), Vector3(1.6f, H + 1.02f, z), 0.095f, L.dark);
    // The railing guards the stairwell's inner edge but ends at z = 1.3, while the opening runs to
    // 2.6; the gap beside the top landing is the way from the stairs onto the loft.
    beam(L.furniture, Vector3(1.6f, H + 1.02f, -3.9f), Vector3(1.6f, H + 1.02f, 1.3f), 0.12f, L.wood);
    beam(L.furniture, Vector3(1.6f, H + 0.5f, -3.9f), Vector3(1.6f, H + 0.5f, 1.3f), 0.065f, L.dark);
}

// Three straight flights climb round the tower between four corners, on the -x, -z and then +x
// sides. Each route holds the tread tops of its flight in climbing order; the corner where a
// flight begins is not in it, and its last point is the next corner at the upper level.
std::array<std::vector<Vector3>, 3> build_stairs(Loft& L) {
    const std::array<Vector3, 4> F{Vector3(-3.1f, 0, 2.6f), Vector3(-3.1f, 0, -2.6f), Vector3(3.1f, 0, -2.6f),
                                   Vector3(3.1f, 0, 2.6f)};
    const std::array<int, 3> treads{14, 12, 10};
    const std::array<Vector3, 3> outward{Vector3(-1, 0, 0), Vector3(0, 0, -1), Vector3(1, 0, 0)};
    // Horizontal lengths of the flights. They repeat the distances between the corners in F and
    // must be changed together with them, or the treads stop meeting.
    const std::array<float, 3> run{5.2f, 6.2f, 5.2f};
    const auto& LV = StudyDirector::LEVELS;
    std::array<std::vector<Vector3>, 3> routes;
    for (int f = 0; f < 3; ++f) {
        const Vector3 a = F[static_cast<size_t>(f)];
        const Vector3 b = F[static_cast<size_t>(f) + 1];
        const int n = treads[static_cast<size_t>(f)];
        const float lo = LV[static_cast<size_t>(f)];
        const float hi = LV[static_cast<size_t>(f) + 1];
        const float rise = (hi - lo) / static_cast<float>(n);
        const float depth = run[static_cast<size_t>(f)] / static_cast<float>(n) + 0.06f;
        const Vector3 out = outward[static_cast<size_t>(f)];
        for (int k = 1; k <= n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            Vector3 p = a + (b - a) * t;
            // The corners lie at y = 0, so the height is set apart from the slide between them. p
            // is the tread's top, and the box is therefore dropped by half its thickness.
            p.y = lo + static_cast<float>(k) * rise;
            routes[static_cast<size_t>(f)].push_back(p);
            box(L.furniture, "SolidStairTread", Vector3(2.5f, 0.16f, depth), L.wood, p - Vector3(0, 0.08f, 0),
                Vector3(0, f == 1 ? 90.0f : 0.0f, 0));
            // A post on every third tread, beginning with the first: 1, 4, 7, 10 and 13 on the
            // longest flight. Their tops lie on the handrail's line, as both stand 1.15 above the
            // same slope.
            if (k % 3 == 1) beam(L.furniture, p + out * 1.21f, p + out * 1.21f + Vector3(0, 1.15f, 0), 0.075f, L.dark);
        }
        beam(L.furniture, a + out * 1.21f + Vector3(0, lo + 1.15f, 0), b + out * 1.21f + Vector3(0, hi + 1.15f, 0),
             0.095f, L.wood);
        for (float side : {-0.92f, 0.92f})
            beam(L.furniture, a + out * side + Vector3(0, lo - 0.22f, 0), b + out * side + Vector3(0, hi - 0.22f, 0),
                 0.16f, L.dark);
        MB::add(L.furniture, "StairLanding", disc(1.38f, 0.18f, 24), L.wood, Vector3(b.x, hi - 0.09f, b.z));
        if (f < 2) {
            beam(L.furniture, Vector3(b.x, 0.1f, b.z), Vector3(b.x, hi - 0.2f, b.z), 0.2f, L.dark);
        } else {
            const Vector3 wall = glm::normalize(b) * (L.m.r - 0.25f);
            beam(L.furniture, Vector3(wall.x, L.T - 1.0f, wall.z), Vector3(b.x, L.T - 0.2f, b.z), 0.18f, L.dark);
        }
    }
    return routes;
}

void build_lanterns(Loft& L) {
    auto brass = MB::mat(hex("88704b"), 0.5, 0.5);
    // The hints give a direction and a height; the distance from the axis is replaced by r - 0.39,
    // so the lanterns stay by the wall whatever the tower's radius.
    for (const Vector3 hint : {Vector3(-4.3f, 2.25f, 1.7f), Vector3(-1.25f, 6.4f, -4.75f), Vector3(4.45f, 10.1f, -0.7f)}) {
        const Vector3 o = glm::normalize(Vector3(hint.x, 0, hint.z));
        Vector3 A = o * (L.m.r - 0.39f);
        A.y = hint.y;
        const float yaw = -std::atan2(o.z, o.x) * RAD - 90.0f;
        box(L.furniture, "LanternWallPlate", Vector3(0.34f, 0.62f, 0.09f), L.dark, A + o * 0.15f, Vector3(0, yaw, 0));
        MB::add(L.furniture, "StairLanternBase", MB::cylinder(0.16f, 0.18f, 0.09f, 12), brass, A - Vector3(0, 0.25f, 0));
        MB::add(L.furniture, "LanternWarmGlass", MB::cylinder(0.135f, 0.135f, 0.41f, 12), MB::glow(hex("ffd6a0"), 0.75), A);
        MB::add(L.furniture, "StairLanternCap", MB::cylinder(0.1f, 0.2f, 0.11f, 12), brass, A + Vector3(0, 0.26f, 0));
        for (float x : {-0.13f, 0.13f})
            beam(L.furniture, A + Vector3(x, -0.22f, 0), A + Vector3(x, 0.22f, 0), 0.025f, brass);
        auto light = std::make_unique<engine::OmniLight3D>("LandingLanternLight");
        light->light_color = hex("ffd09a");
        light->light_energy = 1.25f;
        light->omni_range = 7.0f;
        light->shadow_enabled = false;
        light->set_position(A - o * 0.2f + Vector3(0, 0.03f, 0));
        L.stage->add_child(std::move(light));
    }
}

void build_furniture(Loft& L) {
    const float T = L.T;
    const float dh = L.m.desk_height;
    const Vector3 D(0, T, -0.85f);
    engine::Node3D* f = L.furniture;
    // Desk.
    box(f, "RoundedOakDesktop", Vector3(3.55f, 0.16f, 1.65f), L.wood, D + Vector3(0, dh, 0));
    box(f, "DeskApron", Vector3(3.2f, 0.26f, 1.3f), L.dark, D + Vector3(0, dh - 0.21f, 0));
    for (float x : {-1.4f, 1.4f})
        for (float z : {-0.56f, 0.56f})
            MB::add(f, "DeskLeg", MB::cylinder(0.085f, 0.12f, dh - 0.19f, 12), L.wood,
                    D + Vector3(x, (dh - 0.19f) / 2.0f, z));
    box(f, "DeskFootRail", Vector3(2.9f, 0.1f, 0.11f), L.dark, D + Vector3(0, 0.23f, -0.55f));
    auto knob = MB::mat(hex("88704b"), 0.4, 0.6);
    for (float x : {-1.0f, 1.0f}) {
        box(f, "DeskDrawer", Vector3(0.7f, 0.22f, 0.08f), L.wood, D + Vector3(x, dh - 0.21f, 0.7f));
        MB::add(f, "DrawerBronzeKnob", MB::sphere(0.045f, 6, 10), knob, D + Vector3(x, dh - 0.21f, 0.76f));
    }
    // The stack of books on the desk.
    const float w = 0.42f;
    const char* covers[3] = {"5e7876", "8a584a", "a18b5c"};
    for (int i = 0; i < 3; ++i) {
        engine::Node3D* book = MB::pivot(f, "StackedBoundBook", D + Vector3(0.9f, dh + 0.09f + 0.09f * static_cast<float>(i), -0.33f),
                                         Vector3(0, i % 2 == 0 ? -8.0f : 7.0f, 0));
        auto cover = MB::mat(hex(covers[i]), 0.97);
        for (float y : {0.005f, 0.083f}) box(book, "Cover", Vector3(w + 0.04f, 0.018f, 1.22f * w), cover, Vector3(0, y, 0));
        box(book, "Pages", Vector3(w, 0.062f, 1.16f * w), MB::mat(hex("cfc29e"), 0.99), Vector3(0, 0.044f, 0));
    }
    // Chair.
    const float s = L.m.chair_scale;
    engine::Node3D* chair = MB::pivot(f, "StudyChair", Vector3(-3.35f, T, -0.7f), Vector3(0, -12, 0));
    chair->set_scale(Vector3(s));
    for (float x : {-0.52f, 0.52f})
        for (float z : {-0.45f, 0.45f}) beam(chair, Vector3(1.1f * x, 0, 1.1f * z), Vector3(x, 0.75f, z), 0.105f, L.wood);
    box(chair, "ChairSeat", Vector3(1.24f, 0.12f, 1.12f), L.dark, Vector3(0, 0.74f, 0));
    MB::add(chair, "WornCushion", MB::sphere(1.0f, 8, 16), MB::mat(hex("7c8064"), 0.99), Vector3(0, 0.86f, 0.01f),
            Vector3(0), Vector3(0.55f, 0.14f, 0.48f));
    for (float x : {-0.53f, 0.53f}) beam(chair, Vector3(x, 0.77f, 0.45f), Vector3(x, 2.12f, 0.52f), 0.105f, L.wood);
    box(chair, "ChairBack", Vector3(1.1f, 0.9f, 0.1f), L.wood, Vector3(0, 1.6f, 0.48f), Vector3(5, 0, 0));
    MB::add(chair, "ChairTopRail", MB::capsule(0.085f, 1.32f, 12, 4), L.dark, Vector3(0, 2.12f, 0.52f), Vector3(0, 0, 90));
    // Bookcase.
    const Vector3 Q(1.65f, T, -4.45f);
    for (float x : {-0.82f, 0.82f}) box(f, "BookcaseSide", Vector3(0.13f, 3.45f, 0.6f), L.dark, Q + Vector3(x, 1.73f, 0));
    for (float y : {0.12f, 1.15f, 2.15f, 3.45f}) box(f, "BookcaseShelf", Vector3(1.77f, 0.12f, 0.69f), L.wood, Q + Vector3(0, y, 0));
    const char* spines[3] = {"65736a", "92705a", "a2936f"};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 6; ++i) {
            // Colour and height go by j, and adding the row shifts the pattern by one from shelf
            // to shelf. The heights are 0.58, 0.70 and 0.82; half of b is added to the position so
            // that the foot stays at the shelf.
            const int j = (i + row) % 3;
            const float b = 0.58f + 0.12f * static_cast<float>(j);
            box(f, "UprightBoundBook", Vector3(0.15f, b, 0.42f), MB::mat(hex(spines[j]), 0.98),
                Q + Vector3(-0.65f + 0.25f * static_cast<float>(i), 0.2f + 1.02f * static_cast<float>(row) + b / 2.0f, 0),
                Vector3(0, 0, i == 4 ? -5.0f : 0.0f));
        }
    }
    // Rug.
    MB::add(f, "WovenStudyRug", disc(2.1f, 0.025f, 32), MB::mat(hex("526b65"), 0.99), Vector3(-0.2f, T + 0.012f, 0.7f),
            Vector3(0), Vector3(1, 1, 0.72f));
    // Lamp.
    const Vector3 Lp = D + Vector3(1.3f, dh, 0.05f);
    auto bronze = MB::mat(hex("806448"), 0.48, 0.45);
    MB::add(f, "LampBase", MB::cylinder(0.23f, 0.28f, 0.065f, 24), bronze, Lp + Vector3(0, 0.04f, 0));
    MB::add(f, "LampStem", MB::cylinder(0.048f, 0.062f, 0.63f, 16), bronze, Lp + Vector3(0, 0.38f, 0));
    auto linen = MB::mat(hex("d7b683"), 0.94);
    linen->emission_enabled = true;
    linen->emission = hex("ffc885");
    linen->emission_energy_multiplier = 0.36f;
    linen->cull_mode = engine::CullMode::DISABLED;
    // The profile goes up the outside, from radius 0.39 to 0.21, and comes back down 0.015 further
    // in to its first point, which gives the shade a closed, thin wall.
    MB::add(f, "LinenLampShade",
            MB::lathe({{0.39f, 0.62f}, {0.21f, 1.13f}, {0.195f, 1.125f}, {0.375f, 0.62f}, {0.39f, 0.62f}}, 24), linen, Lp);
    MB::add(f, "LampFinial", MB::sphere(0.045f, 6, 10), bronze, Lp + Vector3(0, 1.17f, 0));
    auto lamp = std::make_unique<engine::OmniLight3D>("WarmStudyLamp");
    lamp->light_color = hex("ffd392");
    lamp->light_energy = 2.1f;
    lamp->omni_range = 8.0f;
    lamp->omni_attenuation = 1.4f;
    // The light sits at 0.81, within the shade's span of 0.62 to 1.13; with shadows on, the shade
    // round it would block much of its light.
    lamp->shadow_enabled = false;
    lamp->set_position(Lp + Vector3(0, 0.81f, 0));
    L.stage->add_child(std::move(lamp));
    // Footstool.
    box(f, "ReadingFootstool", Vector3(0.85f, 0.22f, 0.65f), MB::mat(hex("988362"), 0.97), Vector3(-3.45f, T + 0.27f, 0.9f));
    for (float x : {-0.3f, 0.3f})
        for (float z : {-0.23f, 0.23f})
            MB::add(f, "StoolLeg", MB::cylinder(0.065f, 0.07f, 0.32f, 8), L.dark, Vector3(-3.45f + x, T + 0.16f, 0.9f + z));
}

// The ranch's stone, lighter, on both sides, projected in world space; a new one of that colour without it.
Mat loft_stone(const std::shared_ptr<engine::StandardMaterial>& ranch_stone) {
    // Works on a copy, since the changes below would otherwise recolour the ranch's own stone
    // wherever it is used.
    auto m = ranch_stone ? std::make_shared<engine::StandardMaterial>(*ranch_stone) : MB::mat(hex("b6b0a0"));
    m->albedo_color = hex("b6b0a0");
    m->cull_mode = engine::CullMode::DISABLED;
    m->uv1_triplanar = true;
    // Mapping from world position lets the pattern run on across neighbouring panels; with mapping
    // of its own, each box would start it afresh.
    m->uv1_world_triplanar = true;
    m->uv1_scale = Vector3(0.45f, 0.75f, 0.45f);
    return m;
}

}  // namespace

StudyMeasures StudyMeasures::of(std::optional<float> height) {
    StudyMeasures m{};
    // An unknown height counts as 4.0 and the result is held to 1.2..5.0. For 4.0: radius 6.2,
    // ceiling 5.7 above the loft floor, desk 2.0, chair 1.15 (from 1.25) and book 1.75 (from
    // 1.84).
    m.h = std::clamp(height.value_or(4.0f), 1.2f, 5.0f);  // the ranch actor's usual height
    // The lower bound leaves room for the stairs, whose places are fixed: corner landings lie 4.05
    // from the axis and reach 1.38 further, to 5.43.
    m.r = std::max(5.7f, 1.55f * m.h);
    m.ceiling = StudyRig::TOP_FLOOR + std::max(5.4f, m.h + 1.7f);
    m.desk_height = std::clamp(0.5f * m.h, 0.9f, 2.1f);
    m.chair_scale = std::clamp(m.h / 3.2f, 0.72f, 1.15f);
    m.book_width = std::clamp(0.46f * m.h, 1.2f, 1.75f);
    return m;
}

// How far out on z the reader stands, used as the seat's z. The desk's front edge is at about z =
// -0.03, so this is nearly the distance to the desk. Names must match exactly; others get 0.72.
float StudyDirector::stand_off(const std::string& species) {
    if (species == "mossback") return 1.65f;
    if (species == "cairn") return 1.05f;
    if (species == "bellwraith") return 1.0f;
    if (species == "haunted_armor") return 0.95f;
    if (species == "door") return 0.9f;
    return 0.72f;
}

// Takes the snapshot before adding anything, then fills a hidden stage and returns the handles to
// it. The windmill, the creature and the camera are read but not moved, so the visible scene does
// not change yet. With merge false the parts stay separate meshes.
StudyRig StudyDirector::build(RanchWorld& ranch, engine::Node3D& parent, RanchActor& creature,
                              const std::string& species, bool merge) {
    // 1. The snapshot.
    auto snap = std::make_shared<StudySnapshot>();
    snap->ranch = &ranch;
    snap->ranch_root = ranch.root();
    engine::Node3D* windmill = ranch.windmill();
    snap->tower = windmill;
    snap->tower_visible = windmill == nullptr || windmill->is_visible();
    snap->monster = creature.node();
    snap->actor = &creature;
    if (engine::Node3D* n = creature.node()) {
        snap->return_position = n->position();
        snap->return_rotation = n->rotation();
    }
    if (engine::Node3D* body = creature.model()) {
        snap->body = body;
        snap->model_transform = body->transform();
    }
    if (engine::Camera3D* cam = ranch.camera()) {
        snap->camera = cam;
        snap->camera_transform = cam->transform();
        snap->camera_fov = cam->fov;
    }
    snap->brain = creature.brain_snapshot();

    // 2. The hidden stage.
    Loft L{};
    // The loft stands where the windmill does, and positions in the builders are relative to this
    // pivot. It is hidden before it gets children, so no half-built tower is seen.
    L.stage = MB::pivot(&parent, "TowerStudyInterior", RanchWorld::WINDMILL_POS);
    L.stage->hide();
    L.masonry = MB::pivot(L.stage, "TowerMasonry", Vector3(0));
    L.furniture = MB::pivot(L.stage, "StudyTimbersAndFurniture", Vector3(0));
    // 3. Materials and measures.
    L.wood = ranch.wood_mat() ? Mat(ranch.wood_mat()) : Mat(MB::mat(hex("8a6a48")));
    L.dark = ranch.wood_dark_mat() ? Mat(ranch.wood_dark_mat()) : Mat(MB::mat(hex("5a4030")));
    L.stone = loft_stone(ranch.stone_mat());
    L.m = StudyMeasures::of(creature.height());
    // 4.-6. Walls, ceiling, floors, stairs, lanterns, furniture.
    build_walls(L);
    build_ceiling(L);
    floor_at(L, StudyDirector::LEVELS[0], false);
    floor_at(L, L.T, true);
    StudyRig rig;
    rig.routes = build_stairs(L);
    build_lanterns(L);
    build_furniture(L);
    // 7. One draw per material for each node; the parts stay under the stage.
    if (merge) {
        // Has to come after the last builder that adds to these nodes. The lights, and the book
        // added next, hang from the stage itself and stay out of the merge.
        WindmillHome::batch_static_meshes(L.masonry);
        WindmillHome::batch_static_meshes(L.furniture);
    }
    // 8. The book, 9. the window's fill light.
    auto book = std::make_unique<StudyBook>();
    book->set_position(Vector3(0, L.T, -0.85f) + Vector3(-0.28f, L.m.desk_height + 0.09f, 0.12f));
    book->set_rotation_degrees(Vector3(0, -7, 0));
    StudyBook* b = L.stage->add_child(std::move(book));
    b->build(L.m.book_width);
    auto fill = std::make_unique<engine::OmniLight3D>("SoftWindowFill");
    fill->light_color = hex("b8d0d1");
    fill->light_energy = 0.85f;
    fill->omni_range = 11.0f;
    fill->shadow_enabled = false;
    fill->set_position(Vector3(L.m.r - 1.2f, L.T + 2.7f, 0.3f));
    L.stage->add_child(std::move(fill));
    // 10. The rig, and the undo step tied to the parent's leaving the tree.
    rig.root = &parent;
    rig.stage = L.stage;
    rig.book = b;
    rig.height = L.m.h;
    rig.desk_height = L.m.desk_height;
    rig.seat = Vector3(-0.35f, L.T, stand_off(species));
    rig.top_floor = L.T;
    rig.radius = L.m.r;
    rig.state = snap;
    // Added once the rig is filled, because the hook copies it.
    parent.add_child(std::make_unique<StudyRestoreHook>(rig));
    return rig;
}

void StudyDirector::restore(RanchWorld* ranch, StudyRig& data) {
    StudySnapshot* s = data.state.get();
    if (s == nullptr || !s->active) return;
    // Cleared before anything is undone, so that a second call, from the hook or from a caller,
    // returns at the check above and cannot put back old positions over newer ones.
    s->active = false;
    if (StudyReadingPose* pose = data.reading_pose.get()) {
        pose->active = false;
        pose->queue_free();
    }
    if (engine::Node3D* tower = s->tower.get()) tower->set_visible(s->tower_visible);
    if (engine::Node3D* n = s->monster.get()) {
        n->set_position(s->return_position);
        n->set_rotation(s->return_rotation);
        if (engine::Node3D* body = s->body.get(); body != nullptr && s->model_transform) body->set_transform(*s->model_transform);
        RanchActor* actor = s->live_actor();
        actor->drill_end();
        // After drill_end, so that the snapshot's brain wins over what ending the drill set.
        actor->restore_brain(s->brain);
    }
    if (engine::Camera3D* cam = s->camera.get()) {
        cam->fov = s->camera_fov;
        cam->set_transform(s->camera_transform);
    }
    // The caller's ranch comes first, then the one in the snapshot; the busy flag is cleared only
    // while the ranch's root node still exists.
    RanchWorld* world = ranch != nullptr ? ranch : s->live_ranch();
    if (world != nullptr && s->ranch_root.get() != nullptr) world->set_scene_busy(false);
}

}  // namespace vostrel
