/*
 * Checks the scatter of grass tufts, the blade meshes and the platform budgets by calling the
 * static functions directly, without opening a ranch. The placement tests measure position and
 * scale on the transforms that scatter returns, and the mesh test rebuilds one blade by hand and
 * compares it corner by corner. The budget test feeds each budget back into scatter, so its kept
 * share rests on the same rejection rules as the placement tests. FIRE goes into every scatter
 * call because the ground around it must stay bare.
 */
#include "game/ranch/meadow.hpp"

#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/render/mesh.hpp"
#include "game/ranch/ranch_frame.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

// The length of a basis column is the scale along that axis. Turning a tuft does not change it, so
// the helpers work whatever way the tuft faces.
float scale_x(const engine::Transform3D& t) { return glm::length(t.basis[0]); }
float scale_y(const engine::Transform3D& t) { return glm::length(t.basis[1]); }

TEST(RanchMeadow, TheScatterIsTheSameOnEveryStart) {
    const auto a = RanchMeadow::scatter(4000, 1.18f, FIRE);
    const auto b = RanchMeadow::scatter(4000, 1.18f, FIRE);
    // The sizes are asserted first because the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    // The tolerance is zero, so a scatter that drew from an unseeded source, or in another order,
    // fails here.
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(engine::is_equal_approx(a[i], b[i], 0.0f)) << i;
}

TEST(RanchMeadow, NoTuftStandsInAClearedRegion) {
    struct Region {
        const char* name;
        bool (*inside)(float x, float z);
    };
    // The shapes are written out again here instead of asking rejected(), so a wrong rule there
    // cannot hide itself. The door oval, for example, reaches 1.25 / 0.22 = 5.7 to each side in x
    // and 1.25 / 0.32 = 3.9 in z around (0, -4).
    const Region regions[] = {
        {"truck path", [](float x, float z) { return RanchMeadow::seg_dist(x, z, 0, -5, 33, 6) < 1.2f; }},
        {"training path", [](float x, float z) { return RanchMeadow::seg_dist(x, z, 0, -3, -10.5f, 8.5f) < 1.2f; }},
        {"yard path", [](float x, float z) { return RanchMeadow::seg_dist(x, z, 0, -4, 5.5f, 15.5f) < 1.2f; }},
        {"door oval", [](float x, float z) { return std::hypot(0.22f * x, 0.32f * (z + 4)) < 1.25f; }},
        {"barn", [](float x, float z) { return z > -32.4f && z < -5.6f && x > -12 && x < 19; }},
        {"house", [](float x, float z) { return std::hypot(x - 36, z - 5) < 5.5f; }},
        {"windmill", [](float x, float z) { return std::hypot(x + 38, z + 15) < 3.4f; }},
        {"fire", [](float x, float z) { return std::hypot(x - FIRE.x, z - FIRE.z) < 4.35f; }},
        {"fixture west", [](float x, float z) { return std::hypot(x + 19.5f, z + 17.5f) < 4.8f; }},
        {"fixture east", [](float x, float z) { return std::hypot(x - 25, z + 7.8f) < 3.4f; }},
    };
    const auto kept = RanchMeadow::scatter(64000, 1.14f, FIRE);
    ASSERT_GT(kept.size(), 50000u);
    ASSERT_LT(kept.size(), 64000u);
    int yard = 0;
    for (const engine::Transform3D& t : kept) {
        const float x = t.origin.x, z = t.origin.z;
        ASSERT_EQ(t.origin.y, 0.0f);
        // The box is half open and measures 132 by 80, the same area that the density estimate
        // below divides by.
        ASSERT_TRUE(x >= -68 && x < 64 && z >= -36 && z < 44);
        for (const Region& r : regions) ASSERT_FALSE(r.inside(x, z)) << r.name << " at " << x << "," << z;
        if (RanchMeadow::in_front_yard(x, z)) ++yard;
    }
    // The yard box keeps about 58 % of what lands there and passes the other tests: compare with the
    // density just outside it.
    int yard_attempts_free = 0;
    // Samples the 19 by 15 yard box at the centres of a 200 by 100 grid: i % 200 is the column and
    // i / 200 the row. Sample 0 lies at (-8.4525, -3.925). The grid gives the share of the box
    // that the other rules leave free without any random draw.
    for (int i = 0; i < 20000; ++i) {
        const float x = -8.5f + 19.0f * (static_cast<float>(i % 200) + 0.5f) / 200.0f;
        const float z = -4.0f + 15.0f * (static_cast<float>(i / 200) + 0.5f) / 100.0f;
        if (!RanchMeadow::rejected(x, z, FIRE)) ++yard_attempts_free;
    }
    const double free_share = yard_attempts_free / 20000.0;
    // Attempts times the yard's share of the area is 64000 * 285 / 10560 = 1727. Keeping 58 % of
    // those gives about 1002 tufts, before free_share lowers it. The 12 % tolerance leaves room
    // for the scatter's chance.
    const double expected = 64000.0 * (19.0 * 15.0) / (132.0 * 80.0) * free_share * 0.58;
    EXPECT_NEAR(yard, expected, expected * 0.12);
}

TEST(RanchMeadow, FarTuftsStandLargerAndTaller) {
    const auto kept = RanchMeadow::scatter(64000, 1.14f, FIRE);
    double near_size = 0, far_size = 0, near_height = 0, far_height = 0;
    int near_n = 0, far_n = 0;
    for (const engine::Transform3D& t : kept) {
        const float r = std::hypot(t.origin.x, t.origin.z);
        // Height is divided by width, so h holds the extra stretch alone and the growth in overall
        // size is not counted twice.
        const float s = scale_x(t), h = scale_y(t) / s;
        // Tufts between 22 and 58 from the origin fall in neither group, which keeps the two
        // averages apart.
        if (r <= 22) {
            near_size += s, near_height += h, ++near_n;
        } else if (r >= 58) {
            far_size += s, far_height += h, ++far_n;
        }
    }
    ASSERT_GT(near_n, 1000);
    ASSERT_GT(far_n, 1000);
    // Comparing averages as a ratio cancels a factor common to both groups, so the expected 1.38
    // does not depend on the 1.14 passed in.
    EXPECT_NEAR((far_size / far_n) / (near_size / near_n), 1.38, 0.03);
    EXPECT_NEAR((far_height / far_n) / (near_height / near_n), 1.48, 0.03);
}

TEST(RanchMeadow, TheSixBladeTuft) {
    auto mesh = RanchMeadow::tuft_mesh(6, nullptr);
    ASSERT_EQ(mesh->surface_count(), 1);
    const engine::Surface& s = mesh->surface(0);
    // The triangles' corners in drawing order, whether or not the surface is indexed.
    const size_t corner_count = s.indices.empty() ? s.positions.size() : s.indices.size();
    ASSERT_EQ(corner_count, 6u * 9u);
    // Turns a corner in drawing order into a vertex number, so the checks below hold for indexed
    // and plain surfaces alike.
    auto vertex = [&](size_t corner) { return s.indices.empty() ? corner : static_cast<size_t>(s.indices[corner]); };
    // Blade 1: a = pi/3 + 0.35; root radius 0.065, height 0.185, lean 0.1.
    const float a = 3.14159265f / 3 + 0.35f;
    // d points outward from the tuft's middle and side lies at right angles to it in the ground
    // plane, giving the blade its width.
    const Vector3 d(std::cos(a), 0, std::sin(a)), side(-d.z, 0, d.x);
    const Vector3 r = d * 0.065f;
    // The bend sits 0.56 * 0.185 = 0.1036 up but 0.042 out, less than half of the tip's lean, so
    // the blade curves.
    const Vector3 m = r + d * 0.042f + Vector3(0, 0.56f * 0.185f, 0);
    const Vector3 tip = r + d * 0.1f + Vector3(0, 0.185f, 0);
    // A blade is three triangles, nine corners, so blade 1 starts at corner 9.
    const size_t b = 9;
    struct Corner {
        size_t at;
        Vector3 p;
        engine::Vector2 uv;
    };
    const Corner corners[] = {{0, r - side * 0.022f, {0, 0}},      {1, r + side * 0.022f, {1, 0}},
                              {2, m + side * 0.012f, {1, 0.55f}},  {3, r - side * 0.022f, {0, 0}},
                              {4, m + side * 0.012f, {1, 0.55f}},  {5, m - side * 0.012f, {0, 0.55f}},
                              {6, m - side * 0.012f, {0, 0.55f}},  {7, m + side * 0.012f, {1, 0.55f}},
                              {8, tip, {0.5f, 1}}};
    for (const Corner& c : corners) {
        const size_t v = vertex(b + c.at);
        EXPECT_TRUE(engine::is_equal_approx(s.positions[v], c.p, 1e-5f)) << c.at;
        EXPECT_NEAR(s.uvs[v].x, c.uv.x, 1e-6) << c.at;
        EXPECT_NEAR(s.uvs[v].y, c.uv.y, 1e-6) << c.at;
        // Normals point straight up, not out of the blade's face.
        EXPECT_NEAR(s.normals[v].y, 1.0f, 1e-6);
    }
    EXPECT_NEAR(s.colors[vertex(b + 0)].g, 0.28f, 1e-6);
    EXPECT_NEAR(s.colors[vertex(b + 2)].g, 0.4f, 1e-6);
    EXPECT_NEAR(s.colors[vertex(b + 8)].r, 0.47f, 1e-6);  // 1 mod 3 != 0
    EXPECT_NEAR(s.colors[vertex(8)].r, 0.54f, 1e-6);      // blade 0's tip

    // The far stand-in: each blade one triangle over the same root and up to the same tip.
    auto far = RanchMeadow::far_tuft_mesh(6, nullptr);
    ASSERT_EQ(far->surface_count(), 1);
    const engine::Surface& f = far->surface(0);
    ASSERT_EQ(f.indices.empty() ? f.positions.size() : f.indices.size(), 6u * 3u);
    // Blade 1 starts at the fourth corner. The reads at fb + 1 and fb + 2 need each far blade's
    // three vertices to be stored side by side.
    const size_t fb = f.indices.empty() ? 3 : f.indices[3];
    EXPECT_TRUE(engine::is_equal_approx(f.positions[fb], r - side * 0.022f, 1e-5f));
    EXPECT_TRUE(engine::is_equal_approx(f.positions[fb + 1], r + side * 0.022f, 1e-5f));
    EXPECT_TRUE(engine::is_equal_approx(f.positions[fb + 2], tip, 1e-5f));
    EXPECT_NEAR(f.uvs[fb + 2].y, 1.0f, 1e-6);
    EXPECT_NEAR(f.colors[fb + 2].r, 0.47f, 1e-6);
}

TEST(RanchMeadow, TheThreeBudgets) {
    struct Case {
        bool web, mobile;
        int blades, attempts;
    };
    for (const Case& c : {Case{true, false, 4, 4000}, Case{false, true, 6, 14000}, Case{false, false, 6, 64000}}) {
        const MeadowBudget b = MeadowBudget::for_platform(c.web, c.mobile);
        EXPECT_EQ(b.blades, c.blades);
        EXPECT_EQ(b.attempts, c.attempts);
        const size_t kept = RanchMeadow::scatter(b.attempts, b.boost, FIRE).size();
        std::printf("[meadow] %d attempts keep %zu tufts, %zu triangles\n", b.attempts, kept,
                    kept * static_cast<size_t>(b.blades) * 3);
        // Whole-number bounds, both exclusive: 4000 attempts must keep more than 3200 and fewer
        // than 3680 tufts.
        EXPECT_GT(kept, static_cast<size_t>(b.attempts) * 80 / 100);
        EXPECT_LT(kept, static_cast<size_t>(b.attempts) * 92 / 100);
    }
}

}  // namespace
}  // namespace vostrel
