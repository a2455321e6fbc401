// Test fixtures: writes small glTF files (.gltf with an embedded buffer, or .glb) from code, so that the
// importer, skeletons, clips and players are tested on real files with known contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/gltf_writer.hpp"
#include "engine/render/transform3d.hpp"

namespace fixture {

using engine::Quat;
using engine::Vector3;

// A fresh, empty folder under the build's test output ($VOSTREL_TEST_OUTPUT), named for `name`.
std::string fresh_folder(const std::string& name);

// The fixtures are written with the engine's own glTF writer.
using GltfBuilder = engine::GltfWriter;

// The walker: bones Hips (at 0,1,0) > Spine > Head, and Hips > LeftFoot, Hips > RightFoot, under a node
// "Armature" that also holds the skinned mesh "Body" (material "Skin", with an albedo texture). A mesh
// "Hat" (material "Felt", blend shape "Fold") hangs from Head. Clips:
//   "idle"  2 s: Hips held at (0, 1, 0).
//   "walk"  1 s: LeftFoot slides from (0.1, 0, 0) to (0.1, 0, -1), 1 m/s; Hips drifts from (0, 1, 0) to
//                (0, 1, 0.25).
//   "turn"  1 s: Spine turns from no rotation to 90 degrees about +Y.
//   "fold"  1 s: the hat's blend shape "Fold" goes from 0 to 1.
//   "RESET" 0 s: every bone at rest.
// Body's vertices: 0..3 follow Hips alone, 4..7 Spine alone, 8..11 Head alone (the vertex order is fixed).
struct WalkerOptions {
    bool binary = false;            // .glb instead of .gltf
    bool joints_as_shorts = false;  // JOINTS_0 as unsigned shorts instead of bytes
};
constexpr float WALK_FOOT_SPEED = 1.0f;
constexpr float WALK_HIPS_DRIFT = 0.25f;
bool write_walker(const std::string& path, const WalkerOptions& options = {});

// A model for timing: a tube of `triangles` triangles skinned to a chain of `bones` bones, with `clips`
// clips that turn every bone.
bool write_caterpillar(const std::string& path, int triangles, int bones, int clips);

}  // namespace fixture
