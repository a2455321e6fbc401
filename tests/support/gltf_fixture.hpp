// Test fixtures: writes small glTF files (.gltf with an embedded buffer, or .glb) from code, so that the
// importer, skeletons, clips and players are tested on real files with known contents.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/transform3d.hpp"

namespace fixture {

using engine::Quat;
using engine::Vector3;

// A fresh, empty folder under the build's test output ($VOSTREL_TEST_OUTPUT), named for `name`.
std::string fresh_folder(const std::string& name);

class GltfBuilder {
public:
    // A node; parent -1 makes it a scene root.
    int add_node(const std::string& name, int parent = -1, Vector3 translation = Vector3(0.0f),
                 Quat rotation = Quat(1, 0, 0, 0), Vector3 scale = Vector3(1.0f));
    int add_material(const std::string& name, const float base_color[4], const float emissive[3] = nullptr,
                     int base_color_texture = -1);
    // A texture from a PNG image embedded in the buffer.
    int add_png_texture(const std::string& name, const std::vector<uint8_t>& png);

    struct Primitive {
        std::vector<Vector3> positions;
        std::vector<Vector3> normals;
        std::vector<float> colors;                  // 4 per vertex, or empty
        std::vector<uint32_t> indices;              // counter-clockwise front faces, as glTF has them
        std::vector<uint16_t> joints;               // 4 per vertex, or empty
        std::vector<float> weights;                 // 4 per vertex
        bool joints_as_bytes = true;                // unsigned bytes, else unsigned shorts
        std::vector<std::vector<Vector3>> targets;  // blend shape position offsets
        int material = -1;
    };
    int add_mesh(const std::string& name, const std::vector<Primitive>& primitives,
                 const std::vector<std::string>& target_names = {});
    void set_mesh(int node, int mesh, int skin = -1);
    // A skin over these joint nodes; inverse binds are computed from the nodes' rest transforms.
    int add_skin(const std::string& name, const std::vector<int>& joints);

    // A clip channel: times in seconds, values 3 (translation, scale), 4 (rotation x, y, z, w) or one per
    // blend shape (weights) per key.
    int add_clip(const std::string& name);
    void add_channel(int clip, int node, const std::string& path, const std::vector<float>& times,
                     const std::vector<float>& values, const std::string& interpolation = "LINEAR");

    // The node's global rest transform.
    engine::Transform3D global_rest(int node) const;

    bool write_gltf(const std::string& path) const;
    bool write_glb(const std::string& path) const;

private:
    int add_accessor(const void* data, size_t bytes, int component_type, const char* type, size_t count,
                     int target = 0, bool with_bounds = false);
    nlohmann::json document() const;

    nlohmann::json nodes_ = nlohmann::json::array();
    nlohmann::json meshes_ = nlohmann::json::array();
    nlohmann::json materials_ = nlohmann::json::array();
    nlohmann::json textures_ = nlohmann::json::array();
    nlohmann::json images_ = nlohmann::json::array();
    nlohmann::json skins_ = nlohmann::json::array();
    nlohmann::json animations_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
    nlohmann::json views_ = nlohmann::json::array();
    std::vector<int> parents_;
    std::vector<engine::Transform3D> locals_;
    std::vector<uint8_t> buffer_;
};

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
