/*
 * Checks the small helpers behind the model probes on inputs that can be worked out by hand:
 * finding a bone by name, sorting heights into bands, placing a part within its model, keeping a
 * peak, and telling root bones and yaw. No model file is loaded; the only scene is three bare
 * nodes.
 */
#include "tools/model_probes.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene3d/node3d.hpp"

namespace {

using vostrel::find_bone_by_needles;

TEST(StrikeAuditNeedles, AnExactMatchAfterThePrefixesBeatsAnEarlierSubstring) {
    // Case and the "MIXAMORIG:" prefix are set aside, so the last name equals "leftfoot" and wins
    // over index 0, which only contains it.
    const std::vector<std::string> feet = {"leftfoot_end", "foot.l.001", "MIXAMORIG:LeftFoot"};
    EXPECT_EQ(find_bone_by_needles(feet, {"leftfoot", "left_foot", "foot.l"}), 2);
    // Only contained: found in the second look, in bone order.
    EXPECT_EQ(find_bone_by_needles({"Spine", "foot.l.001", "leftfoot_end"}, {"leftfoot", "foot.l"}), 1);
    EXPECT_EQ(find_bone_by_needles({"mixamorig_Hips"}, {"hips"}), 0);
    EXPECT_EQ(find_bone_by_needles({"Spine", "Head"}, {"hips", "pelvis", "root"}), -1);
    EXPECT_EQ(find_bone_by_needles({}, {"hips"}), -1);
}

TEST(ProbeAabbBands, HalfMetreBandsKeepTheWidestRadius) {
    // Bands round down, not towards zero: -0.01 belongs to band -1, and -0.5 is still in it.
    EXPECT_EQ(vostrel::height_band(0.5f), 1);
    EXPECT_EQ(vostrel::height_band(0.49f), 0);
    EXPECT_EQ(vostrel::height_band(0.0f), 0);
    EXPECT_EQ(vostrel::height_band(-0.01f), -1);
    EXPECT_EQ(vostrel::height_band(-0.5f), -1);
    EXPECT_EQ(vostrel::height_band(-0.51f), -2);

    vostrel::HeightBands bands;
    // The radius is measured in x and z only: 3 and 4 give 5, whatever the height.
    bands.add({3, 0.2f, 4});    // radius 5 in band 0
    bands.add({1, 0.3f, 0});    // narrower: band 0 keeps 5
    bands.add({0, 0.5f, 2});    // band 1
    bands.add({0, -0.2f, 1});   // below the ground
    ASSERT_EQ(bands.bands().size(), 3u);
    EXPECT_FLOAT_EQ(bands.bands().at(0), 5.0f);
    EXPECT_FLOAT_EQ(bands.bands().at(1), 2.0f);
    EXPECT_FLOAT_EQ(bands.bands().at(-1), 1.0f);
}

// The mesh's transform in the model runs up to, not including, the model's root.
TEST(ProbeAabbBands, TransformInModelLeavesOutTheRoot) {
    engine::Node3D root("Model");
    root.set_position({100, 0, 0});
    auto* armature = root.add_child(std::make_unique<engine::Node3D>("Armature"));
    armature->set_scale({2, 2, 2});
    auto* mesh = armature->add_child(std::make_unique<engine::Node3D>("Mesh"));
    mesh->set_position({0, 1, 0});
    // The point's 0.5 plus the mesh's 1 is 1.5, doubled by the armature to 3; the root's 100 along
    // x must not show.
    const engine::Vector3 p = vostrel::transform_in_model(*mesh, root).xform({0, 0.5f, 0});
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_EQ(vostrel::transform_in_model(root, root).origin, engine::Vector3(0));
}

TEST(StrikeAuditPeak, TheFirstOfEqualMaximaIsKept) {
    vostrel::PeakKeeper peak;
    EXPECT_EQ(peak.value(), 0);
    // A later value has to be greater to replace the peak, so the 0.8 at 0.2 leaves the time at
    // 0.1.
    for (const auto& [value, time] : std::vector<std::pair<double, double>>{{0.2, 0}, {0.8, 0.1}, {0.8, 0.2}, {0.5, 0.3}})
        peak.offer(value, time);
    EXPECT_DOUBLE_EQ(peak.value(), 0.8);
    EXPECT_DOUBLE_EQ(peak.time(), 0.1);
}

TEST(AnimAuditRootBones, NamesAndEndings) {
    for (const char* name : {"Hips", "ROOT", "pelvis", "Armature", "hip", "mixamorig:Hips", "mixamorig_hips",
                             "DEF-hips", "spine_root"})
        EXPECT_TRUE(vostrel::is_root_bone_name(name)) << name;
    // A root word at the start of a longer name is not enough.
    for (const char* name : {"Spine", "hips_ctrl", "rooted", "LeftFoot"}) EXPECT_FALSE(vostrel::is_root_bone_name(name)) << name;
}

TEST(AnimAuditYaw, TheYawOfTheEulerDecomposition) {
    // Turns about the other two axes are mixed in, so the yaw has to be separated from them.
    const engine::Quat turn = engine::quat_from_euler(engine::Vector3(0.3f, 40 * engine::DEG_TO_RAD, 0.2f));
    EXPECT_NEAR(vostrel::yaw_degrees(turn), 40.0, 1e-3);
}

}  // namespace
