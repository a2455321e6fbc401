// The lamp spirit's rig on the generated lamp model, loaded through the species hooks, with pose tables
// written in code: a table whose rows encode their index (row r lifts the pivot by r / 1000), and broken
// ones.
#include "game/species_visuals/lamp_rig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tests/game/species_visuals/visuals_world.hpp"
#include "tests/support/scripted_rng.hpp"

namespace {

using engine::Vector3;
using vostrel::LampRig;
using namespace visuals_test;

constexpr int CURVE_POINTS = 5;

// Row r (1-based): lift r / 1000, tuck r / 337, the hat and tips shifted by r / 1000 in x.
nlohmann::json encoded_row(int r) {
    // One number drives the whole row, and linearly, so a blend of two neighbouring rows reads
    // back as a fractional row: halfway between rows 24 and 25 the lift is 0.0245. The tests
    // compare that lift with what row_for returns; a non-linear encoding would break them.
    const double k = r / 1000.0;
    nlohmann::json row;
    row["lift"] = k;
    row["tuck"] = r / 337.0;
    row["root_q"] = {0, 0, 0, 1};
    row["hat_p"] = {k, 1.99, 0};
    row["hat_q"] = {0, 0, 0, 1};
    const double tips[3][3] = {{0, 1.82, 0.62}, {0.62, 1.46, 0.2}, {-0.6, 1.16, 0.22}};
    for (const auto& tip : tips) row["tips"].push_back({{"p", {tip[0] + k, tip[1], tip[2]}}, {"q", {0, 0, 0, 1}}});
    for (int c = 0; c < 4; ++c) {
        nlohmann::json curve = nlohmann::json::array();
        for (int i = 0; i < CURVE_POINTS; ++i) curve.push_back({0.1 * c, 0.3 * i + 0.2, k});
        row["curves"].push_back(curve);
    }
    for (int i = 0; i < 3; ++i) {
        row["collars"].push_back({0.1 * i, 1.5, k});
        row["joints"].push_back({0.1 * i, 1.6, k});
    }
    return row;
}

// spoil edits the finished table just before it is turned into text, and its places are
// zero-based: t["poses"][40] is row 41. The default, an empty std::function, tests false and
// leaves the table as it is.
std::string encoded_table(int rows = LampRig::ROWS, const std::function<void(nlohmann::json&)>& spoil = {}) {
    nlohmann::json table;
    for (int r = 1; r <= rows; ++r) table["poses"].push_back(encoded_row(r));
    if (spoil) spoil(table);
    return table.dump();
}

const char* const SIDECAR = R"({"height": 3.1, "tips": [[0, 1.82, 0.62], [0.62, 1.46, 0.2], [-0.6, 1.16, 0.22]]})";

// A scene with the lamp's model and its two data files. The constructor writes the files and
// load() adds the model, so the files are in place when the species hook looks for them. An empty
// table or a null sidecar means that the file is not written. model and rig stay null until
// load(), and player(), show() and lift() need the rig.
struct Lamp : AssetWorld {
    engine::Node3D* model = nullptr;
    LampRig* rig = nullptr;

    explicit Lamp(const std::string& name, const std::string& table = encoded_table(), const char* sidecar = SIDECAR)
        : AssetWorld(name) {
        copy_stand_in(vostrel::LAMP_SPIRIT_MODEL);
        if (!table.empty()) write(vostrel::LAMP_SPIRIT_POSES, table);
        if (sidecar != nullptr) write(vostrel::LAMP_SPIRIT_SIDECAR, sidecar);
    }
    void load() {
        model = add_model(vostrel::LAMP_SPIRIT_MODEL);
        ASSERT_NE(model, nullptr);
        rig = LampRig::of(model);
        ASSERT_NE(rig, nullptr);
    }
    engine::AnimationPlayer& player() const { return *rig->player(); }
    // The clip paused at t, shown at once.
    void show(const char* clip, double t) {
        // The clip has to be assigned before the seek, because the seek moves the assigned clip's
        // clock. Pausing keeps the time fixed for later refreshes. The rig has a fade of its own
        // between clips, which zero seconds would not advance; the true in refresh_pose skips it
        // and shows the new row in full.
        player().play(clip, 0.0);
        player().pause();
        player().seek(t, true);
        rig->refresh_pose(0.0, true);
    }
    double lift() const { return rig->pose()->lift; }
};

// The lift a row-encoded table shows for a fractional row (1-based, before clamping).
double lift_of_row(double row) { return engine::clamp(row, 1.0, 337.0) / 1000.0; }

TEST(LampRig, TheHookGivesEveryCopyARigWithItsTableAndClips) {
    Lamp lamp("lamp_hook");
    lamp.load();
    ASSERT_NE(lamp.rig->pose_data, nullptr);
    EXPECT_EQ(lamp.rig->pose_data->as_dictionary().get("poses").as_array().size(), 337u);
    EXPECT_EQ(lamp.rig->rest_tips.size(), 3u);
    EXPECT_TRUE(lamp.rig->has_table());

    // The rig's player is the model's first one, with the 13 clock clips.
    ASSERT_EQ(vostrel::RIG::player(lamp.model), lamp.rig->player());
    for (const vostrel::LampClip& clip : LampRig::CLIPS) {
        SCOPED_TRACE(clip.name);
        auto a = lamp.player().animation(clip.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->length(), clip.length);
        EXPECT_EQ(a->loop_mode(), clip.loops ? engine::LoopMode::LINEAR : engine::LoopMode::NONE);
        // One track with two keys is enough, since a clip serves as a clock: the rig turns the
        // clip's name and time into a table row through row_for.
        ASSERT_EQ(a->track_count(), 1);
        EXPECT_EQ(a->key_count(0), 2);
    }
    EXPECT_EQ(lamp.player().assigned_animation(), "idle");

    // The thirteen parts hang under the pivot where they were; the glow and glass rules; the fringe shapes.
    EXPECT_EQ(lamp.rig->parts().size(), 13u);
    for (const auto& [name, part] : lamp.rig->parts()) EXPECT_EQ(part->parent(), lamp.rig->pivot()) << name;
    EXPECT_EQ(lamp.rig->pivot()->name(), "LampPose");
    EXPECT_EQ(lamp.rig->glows().size(), 3u);
    for (const auto& glow : lamp.rig->glows()) {
        EXPECT_EQ(glow->shading_mode, engine::ShadingMode::UNSHADED);
        EXPECT_TRUE(glow->vertex_color_use_as_albedo);
    }
    bool glass = false;
    for (const auto& [name, part] : lamp.rig->parts()) {
        for (int s = 0; s < part->mesh()->surface_count(); ++s) {
            auto m = std::dynamic_pointer_cast<engine::StandardMaterial>(part->surface_override_material(s));
            ASSERT_NE(m, nullptr) << name;
            EXPECT_EQ(part->extra_cull_margin, 3.5f);
            if (m->transparency == engine::Transparency::ALPHA) {
                glass = true;
                EXPECT_NEAR(m->albedo_color.a, 0.14f, 1e-6);
                EXPECT_EQ(m->cull_mode, engine::CullMode::DISABLED);
            }
        }
    }
    EXPECT_TRUE(glass);
    EXPECT_GE(lamp.rig->tuck_index(), 0);
    EXPECT_GE(lamp.rig->sway_index(), 0);
    ASSERT_NE(lamp.rig->light(), nullptr);
    EXPECT_EQ(lamp.rig->light()->name(), "WarmLamplight");
    EXPECT_FALSE(lamp.rig->light()->shadow_enabled);

    // A second copy shares the converted table and has its own parts.
    engine::Node3D* other = lamp.add_model(vostrel::LAMP_SPIRIT_MODEL);
    ASSERT_NE(LampRig::of(other), nullptr);
    EXPECT_EQ(LampRig::of(other)->pose_data, lamp.rig->pose_data);
    EXPECT_NE(LampRig::of(other)->pivot(), lamp.rig->pivot());
}

TEST(LampRig, RowMapsFollowTheirClips) {
    struct Case {
        const char* clip;
        double t, row;
    };
    // The pace may change within a clip: walk goes through 25 rows in its first 0.49 s and 50 in
    // the next 0.76 s. Three entries cover the edges. An unknown name takes the idle's map (2.4
    // gives row 16 for both), a time below zero holds the first row (ko at -1.0 gives 233), and a
    // time past the end holds the last one (walk at 9.0 gives 91, as at 1.25).
    const Case cases[] = {
        {"idle", 0.0, 1},      {"idle", 2.4, 16},      {"walk", 0.0, 16},      {"walk", 0.49, 41},
        {"walk", 1.25, 91},    {"hat_walk", 0.7, 264}, {"hat_rise", 0.9, 302}, {"hat_rise", 5.0, 322},
        {"jab", 0.5, 185},     {"hook", 0.78, 185},    {"bolt", 1.3, 153},     {"beam", 1.35, 226},
        {"hit", 0.12, 60},     {"hit", 0.7, 91},       {"ko", 1.5, 267},       {"win", 2.85, 77},
        {"win", 1.74, 41},     {"peek", 3.8, 322},     {"stretch", 1.8, 226},  {"something", 2.4, 16},
        {"ko", -1.0, 233},     {"walk", 9.0, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.t));
        EXPECT_NEAR(LampRig::row_for(c.clip, c.t), c.row, 1e-9);
    }
}

TEST(LampRig, ASnappedRefreshShowsTheRowBlendOfThePausedClip) {
    Lamp lamp("lamp_snap");
    lamp.load();
    struct Case {
        const char* clip;
        double t;
    };
    for (const Case& c : {Case{"walk", 0.49}, Case{"walk", 0.2}, Case{"hit", 0.3}, Case{"peek", 2.5},
                          Case{"hat_rise", 1.8}}) {
        SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.t));
        lamp.show(c.clip, c.t);
        // row_for yields a fraction where t falls between two rows, and the linear encoding makes
        // the blended lift that fraction / 1000. The pivot's height must agree with it, which
        // shows that the pose reaches the scene and is not just computed.
        EXPECT_NEAR(lamp.lift(), lift_of_row(LampRig::row_for(c.clip, c.t)), 1e-6);
        EXPECT_NEAR(lamp.rig->pivot()->position().y, lamp.lift(), 1e-6);
    }
    // The last row blends with itself.
    lamp.show("peek", 3.8);
    EXPECT_NEAR(lamp.lift(), 0.322, 1e-6);
}

TEST(LampRig, AClipChangeBlendsOverAnEasedSixthOfASecond) {
    Lamp lamp("lamp_fade");
    lamp.load();
    lamp.show("walk", 0.49);
    const double from = lamp.lift();
    // Done by hand instead of through show(), whose snapped refresh would end the fade at once.
    // The player stays paused at 0.3, so the target row is fixed and just the fade moves.
    lamp.player().play("hit", 0.0);
    lamp.player().pause();
    lamp.player().seek(0.3, true);
    const double to = lift_of_row(LampRig::row_for("hit", 0.3));
    for (int k = 1; k <= 5; ++k) {
        lamp.rig->refresh_pose(0.04);
        // The fade lasts 0.16 s, taken here in steps of 0.04. Step 1 gives b = 0.25, which
        // smoothstep eases to 0.15625; step 2 gives 0.5; step 4 reaches 1. Step 5 goes past the
        // end, where the min holds the expected lift on the target.
        const double b = std::min(1.0, 0.04 * k / 0.16);
        EXPECT_NEAR(lamp.lift(), from + (to - from) * engine::smoothstep(0.0, 1.0, b), 1e-6) << k;
    }
    EXPECT_NEAR(lamp.lift(), to, 1e-6);
}

TEST(LampRig, AfterTheKnockOutTheLampHoldsItsLastRowDimmed) {
    Lamp lamp("lamp_ko");
    lamp.load();
    lamp.player().play("ko", 0.0);
    for (int i = 0; i < 120; ++i) lamp.tree.step(1.0 / 60);
    EXPECT_FALSE(lamp.player().is_playing());
    // Row 267 is the last one of ko. The rig has to keep showing it although the player has
    // stopped, so the pose can't depend on a clip being in play.
    EXPECT_NEAR(lamp.lift(), 0.267, 1e-6);
    for (const auto& glow : lamp.rig->glows()) EXPECT_NEAR(glow->emission_energy_multiplier, 0.12f, 1e-6);
    EXPECT_NEAR(lamp.rig->light()->light_energy, 0.08f, 1e-6);
    // Back to the idle: full glow, and the light dims only with the tuck.
    lamp.show("idle", 0.0);
    for (const auto& glow : lamp.rig->glows()) EXPECT_NEAR(glow->emission_energy_multiplier, 1.6f, 1e-6);
    // Row 1 has a tuck of 1 / 337, so the light is 0.65 - 0.45 / 337, about 0.6487. A full tuck of
    // 1 would bring it down to 0.2.
    EXPECT_NEAR(lamp.rig->light()->light_energy, engine::lerp(0.65, 0.2, 1.0 / 337), 1e-6);
}

TEST(LampRig, TubesAreSweptAlongTheirCurves) {
    Lamp lamp("lamp_tubes");
    lamp.load();
    lamp.show("walk", 0.3);
    ASSERT_EQ(lamp.rig->tubes().size(), 4u);
    for (engine::MeshInstance3D* tube : lamp.rig->tubes()) {
        SCOPED_TRACE(tube->name());
        ASSERT_EQ(tube->mesh()->surface_count(), 1);
        // A ring of 8 vertices stands at each curve point, 40 in total. Between two rings there
        // are 8 sides of 2 triangles, which makes 48 indices a segment and 192 for the 4 segments.
        // The ring closes on its own first vertex, without a doubled seam.
        EXPECT_EQ(tube->mesh()->surface(0).vertex_count(), 8u * CURVE_POINTS);
        EXPECT_EQ(tube->mesh()->surface(0).index_count(), 48u * (CURVE_POINTS - 1));
        EXPECT_EQ(tube->extra_cull_margin, 3.5f);
    }
    // Every triangle faces outward: clockwise as seen from outside, where its normals point.
    for (engine::MeshInstance3D* tube : lamp.rig->tubes()) {
        const engine::Surface& s = tube->mesh()->surface(0);
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const Vector3 a = s.positions[s.indices[i]], b = s.positions[s.indices[i + 1]], c = s.positions[s.indices[i + 2]];
            const Vector3 n = s.normals[s.indices[i]] + s.normals[s.indices[i + 1]] + s.normals[s.indices[i + 2]];
            // The cross product takes c before b, so it points outward for a triangle that is
            // clockwise from outside. The summed normals are not normalised, since the sign alone
            // matters.
            EXPECT_GT(glm::dot(glm::cross(c - a, b - a), n), 0.0f) << tube->name() << " " << i;
        }
    }
    // Tube 0 has radius 0.02 around its curve, the others 0.0115.
    const engine::Surface& thick = lamp.rig->tubes()[0]->mesh()->surface(0);
    const engine::Surface& thin = lamp.rig->tubes()[1]->mesh()->surface(0);
    const double k = lift_of_row(LampRig::row_for("walk", 0.3));
    // Vertex 0 belongs to the ring around curve point 0, whose place follows from encoded_row: (0,
    // 0.2, k) for tube 0 and (0.1, 0.2, k) for tube 1. Its distance from there is the tube's
    // radius.
    EXPECT_NEAR(glm::length(thick.positions[0] - Vector3(0, 0.2f, static_cast<float>(k))), 0.02, 1e-5);
    EXPECT_NEAR(glm::length(thin.positions[0] - Vector3(0.1f, 0.2f, static_cast<float>(k))), 0.0115, 1e-5);
}

TEST(LampRig, TipsAndTheRightLampsReach) {
    Lamp lamp("lamp_tips");
    lamp.load();
    lamp.show("walk", 0.49);
    const engine::Transform3D pivot = lamp.rig->pivot()->global_transform();
    const double k = lamp.lift();
    // An index outside 0 to 2 still gives a lamp: 5 yields tip 2 and -3 yields tip 0. The position
    // lies 0.16 below the tip in the pivot's space, so at row 41 the expected local point for tip
    // 2 is (-0.559, 1.0, 0.22).
    EXPECT_TRUE(engine::is_equal_approx(lamp.rig->lamp_world_position(5),
                                        pivot.xform(Vector3(static_cast<float>(-0.6 + k), 1.16f - 0.16f, 0.22f))));
    EXPECT_TRUE(engine::is_equal_approx(lamp.rig->lamp_world_position(-3),
                                        pivot.xform(Vector3(static_cast<float>(k), 1.82f - 0.16f, 0.62f))));
    // The hook reaches the right lamp forward at mid-clip and stretches its tube evenly.
    lamp.show("hook", 0.9);
    const vostrel::LampPose& pose = *lamp.rig->pose();
    EXPECT_NEAR(pose.tips[2].p.z, 0.22 + 0.28, 1e-5);
    EXPECT_NEAR(pose.tips[1].p.z, 0.2, 1e-5);
    // Tip i belongs to curve i + 1, so curve 3 stretches with tip 2. The share grows along the
    // curve, 0, 0.07, 0.14, 0.21 and 0.28, which leaves the first point in place and moves the
    // last one as far as the tip.
    for (int i = 0; i < CURVE_POINTS; ++i)
        EXPECT_NEAR(pose.curves[3][i].z, lamp.lift() + 0.28 * i / (CURVE_POINTS - 1), 1e-5);
}

TEST(LampRig, RanchWalksMayWearTheHat) {
    Lamp lamp("lamp_ranch");
    lamp.load();
    // Two draws for the two calls with true: 0.2 gives the hat walk and 0.3 the plain one, so the
    // limit lies between them. draws is declared before scoped and so outlives the scope that uses
    // it.
    engine::ScriptedRng draws{0.2, 0.3};
    engine::ScopedRng scoped(draws);
    EXPECT_EQ(lamp.rig->ranch_walk_clip(true), "hat_walk");
    EXPECT_EQ(lamp.rig->ranch_walk_clip(true), "walk");
    EXPECT_EQ(lamp.rig->ranch_walk_clip(false), "walk");
    lamp.player().play("hat_walk");
    EXPECT_EQ(lamp.rig->ranch_stop_clip(), "hat_rise");
    lamp.player().play("walk");
    EXPECT_EQ(lamp.rig->ranch_stop_clip(), "idle");
}

TEST(LampRig, ABrokenTableGivesOneErrorAndARigThatPosesNothing) {
    struct Case {
        const char* what;
        std::string table;
        const char* sidecar;
    };
    auto spoil = [](std::function<void(nlohmann::json&)> f) { return encoded_table(LampRig::ROWS, std::move(f)); };
    // One bad entry in a single row rejects the table as a whole. A curve must keep its number of
    // points from row to row, and the sidecar counts too: with two rest tips, or without the file,
    // even a valid table is refused.
    const Case cases[] = {
        {"336 rows", encoded_table(336), SIDECAR},
        {"a zero rotation", spoil([](nlohmann::json& t) { t["poses"][40]["root_q"] = {0, 0, 0, 0}; }), SIDECAR},
        {"a missing key", spoil([](nlohmann::json& t) { t["poses"][7].erase("tuck"); }), SIDECAR},
        {"a list too short", spoil([](nlohmann::json& t) { t["poses"][9]["collars"].erase(0); }), SIDECAR},
        {"a curve of one point", spoil([](nlohmann::json& t) { t["poses"][0]["curves"][2] = {{0, 0, 0}}; }), SIDECAR},
        {"a curve that changes length",
         spoil([](nlohmann::json& t) { t["poses"][200]["curves"][1].push_back({0, 0, 0}); }), SIDECAR},
        {"no table file", "", SIDECAR},
        {"a table that does not parse", "{\"poses\": [", SIDECAR},
        {"two rest tips", encoded_table(), R"({"tips": [[0, 1, 0], [1, 1, 0]]})"},
        {"no sidecar", encoded_table(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built before the lamp, so that it is already listening when the load reports the table.
        LogCapture log;
        Lamp lamp("lamp_broken", c.table, c.sidecar);
        lamp.load();
        EXPECT_EQ(log.count("[lamp] pose table unusable"), 1);
        EXPECT_FALSE(lamp.rig->has_table());
        lamp.player().play("walk");
        for (int i = 0; i < 5; ++i) lamp.tree.step(1.0 / 60);
        lamp.rig->refresh_pose(0.0, true);
        EXPECT_FALSE(lamp.rig->pose().has_value());
        // The player and its clips stay; the lamp's position falls back to one unit above the root.
        EXPECT_EQ(lamp.player().animation_list().size(), 13u);
        EXPECT_TRUE(engine::is_equal_approx(lamp.rig->lamp_world_position(0),
                                            lamp.model->global_position() + Vector3(0, 1, 0)));
    }
}

TEST(LampRig, EqualNeighbouringCurvePointsKeepTheTubeFinite) {
    // The doubled points go into all the rows, because a refresh blends two of them: if just one
    // row had equal points, the blend would pull them apart again.
    auto table = encoded_table(LampRig::ROWS, [](nlohmann::json& t) {
        for (auto& row : t["poses"]) {
            row["curves"][1][1] = row["curves"][1][0];   // a zero tangent at the first point
            row["curves"][1][4] = row["curves"][1][3];   // and at the last
        }
    });
    Lamp lamp("lamp_zero_tangent", table);
    lamp.load();
    lamp.show("idle", 1.0);
    const engine::Surface& s = lamp.rig->tubes()[1]->mesh()->surface(0);
    for (size_t i = 0; i < s.vertex_count(); ++i) {
        // Normalising a zero tangent gives NaN, which would spread into the ring's normals. The
        // length check also rules out a zero normal, which is finite but has no direction.
        EXPECT_TRUE(std::isfinite(s.normals[i].x) && std::isfinite(s.normals[i].y) && std::isfinite(s.normals[i].z));
        EXPECT_NEAR(glm::length(s.normals[i]), 1.0, 1e-5);
    }
}

}  // namespace
