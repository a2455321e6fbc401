// The lamp spirit's pose table as its rig reads it: exactly 337 rows with every key in its form, the
// folded fringe and the dropped hat of the hat walk, the fold at the end of the knock-out, the seamless
// loops, and parts and tubes within their bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/tools/assetgen/species_table.hpp"

namespace {

using nlohmann::json;

json load(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

bool is_point(const json& v) {
    return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
}

bool is_unit_rotation(const json& v) {
    if (!v.is_array() || v.size() != 4) return false;
    double len = 0;
    for (const json& c : v) {
        if (!c.is_number()) return false;
        len += c.get<double>() * c.get<double>();
    }
    return std::fabs(std::sqrt(len) - 1.0) < 1e-3;
}

double distance(const json& a, const json& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(d);
}

// Rows are numbered from 1 as the row maps count them.
const json& row(const json& poses, int number) {
    return poses[static_cast<size_t>(number - 1)];
}

TEST(LampPoses, EveryRowHasEveryKeyInItsForm) {
    const json table = load(fixture::generated_assets_dir() + "/monsters/lamp_spirit_poses.json");
    ASSERT_TRUE(table.is_object());
    const json& poses = table["poses"];
    ASSERT_TRUE(poses.is_array());
    ASSERT_EQ(poses.size(), 337u);
    std::vector<size_t> curve_points;
    for (size_t r = 0; r < poses.size(); ++r) {
        SCOPED_TRACE(r + 1);
        const json& p = poses[r];
        ASSERT_TRUE(p["lift"].is_number());
        ASSERT_TRUE(p["tuck"].is_number());
        EXPECT_GE(p["tuck"].get<double>(), 0.0);
        EXPECT_LE(p["tuck"].get<double>(), 1.0);
        EXPECT_TRUE(is_unit_rotation(p["root_q"]));
        EXPECT_TRUE(is_point(p["hat_p"]));
        EXPECT_TRUE(is_unit_rotation(p["hat_q"]));
        ASSERT_EQ(p["tips"].size(), 3u);
        for (const json& tip : p["tips"]) {
            EXPECT_TRUE(is_point(tip["p"]));
            EXPECT_TRUE(is_unit_rotation(tip["q"]));
        }
        ASSERT_EQ(p["collars"].size(), 3u);
        ASSERT_EQ(p["joints"].size(), 3u);
        for (const json& c : p["collars"]) EXPECT_TRUE(is_point(c));
        for (const json& j : p["joints"]) EXPECT_TRUE(is_point(j));
        ASSERT_EQ(p["curves"].size(), 4u);
        // A curve has the same number of points in every row; curve 3 ends at the right tip.
        for (size_t c = 0; c < 4; ++c) {
            const json& curve = p["curves"][c];
            ASSERT_TRUE(curve.is_array());
            ASSERT_GE(curve.size(), 2u);
            if (curve_points.size() < 4) curve_points.push_back(curve.size());
            EXPECT_EQ(curve.size(), curve_points[c]);
            for (const json& point : curve) EXPECT_TRUE(is_point(point));
        }
        EXPECT_LT(distance(p["curves"][3].back(), p["tips"][2]["p"]), 1e-3);
        // Parts within 8 of the pivot; each tube's box under 7 across.
        for (const json* part : {&p["hat_p"], &p["tips"][0]["p"], &p["tips"][1]["p"], &p["tips"][2]["p"]}) {
            EXPECT_LT(distance(*part, json{0, 0, 0}), 8.0);
        }
        for (const json& curve : p["curves"]) {
            double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
            for (const json& point : curve) {
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], point[i].get<double>());
                    hi[i] = std::max(hi[i], point[i].get<double>());
                }
            }
            for (int i = 0; i < 3; ++i) EXPECT_LT(hi[i] - lo[i], 7.0);
        }
    }
}

TEST(LampPoses, HatWalkAndKnockOutFoldUnderTheHat) {
    const json table = load(fixture::generated_assets_dir() + "/monsters/lamp_spirit_poses.json");
    const json& poses = table["poses"];
    ASSERT_EQ(poses.size(), 337u);
    for (int r = 248; r <= 280; ++r) {
        SCOPED_TRACE(r);
        EXPECT_GT(row(poses, r)["tuck"].get<double>(), 0.95);
        EXPECT_LT(row(poses, r)["hat_p"][1].get<double>(), 0.3);
    }
    EXPECT_GT(row(poses, 267)["tuck"].get<double>(), 0.95);
    // The loops close: the walk's first and last rows and the hat walk's are the same pose.
    EXPECT_EQ(row(poses, 16), row(poses, 91));
    EXPECT_EQ(row(poses, 248), row(poses, 280));
    // Standing rows keep the hat up on the lamp, and the hat rise ends standing.
    EXPECT_GT(row(poses, 1)["hat_p"][1].get<double>(), 1.5);
    EXPECT_GT(row(poses, 322)["hat_p"][1].get<double>(), 1.5);
    EXPECT_LT(row(poses, 322)["tuck"].get<double>(), 0.05);
    // The squash rows that hit and win reuse sit lower than the neutral walk row.
    EXPECT_LT(row(poses, 60)["lift"].get<double>(), row(poses, 91)["lift"].get<double>());
}

TEST(LampPoses, SidecarTipsAreTheRestPivots) {
    const json sidecar = load(fixture::generated_assets_dir() + "/monsters/lamp_spirit.json");
    const json table = load(fixture::generated_assets_dir() + "/monsters/lamp_spirit_poses.json");
    ASSERT_TRUE(sidecar["tips"].is_array());
    ASSERT_EQ(sidecar["tips"].size(), 3u);
    EXPECT_DOUBLE_EQ(sidecar["height"].get<double>(), 3.1);
    EXPECT_DOUBLE_EQ(sidecar["yaw"].get<double>(), 90.0);
    // Row 1 is the rest pose: its tips stand on their rest pivots.
    for (size_t i = 0; i < 3; ++i) EXPECT_LT(distance(sidecar["tips"][i], table["poses"][0]["tips"][i]["p"]), 1e-3);
}

}  // namespace
