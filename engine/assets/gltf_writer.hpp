// glTF 2.0 writer: builds a document from code (nodes, PBR materials with embedded PNG textures, meshes with
// colours, UVs, joints, weights and named blend shapes, skins with inverse binds computed from the rest
// pose, clips) and writes it as .glb or as .gltf with an embedded buffer. The same calls always give the
// same bytes, so generated assets can be compared by hash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/transform3d.hpp"

namespace engine {

enum class GltfAlphaMode { OPAQUE, MASK, BLEND };

struct GltfMaterial {
    std::string name;
    float base_color[4] = {1, 1, 1, 1};
    float metallic = 0.25f;
    float roughness = 0.75f;
    float emissive[3] = {0, 0, 0};
    float emissive_strength = 1.0f;  // above 1 writes KHR_materials_emissive_strength
    bool unlit = false;              // KHR_materials_unlit
    bool double_sided = false;
    GltfAlphaMode alpha_mode = GltfAlphaMode::OPAQUE;
    float alpha_cutoff = 0.5f;
    int base_color_texture = -1;
    int normal_texture = -1;
    float normal_scale = 1.0f;
    int metallic_roughness_texture = -1;
};

class GltfWriter {
public:
    GltfWriter();
    ~GltfWriter();
    GltfWriter(const GltfWriter&) = delete;
    GltfWriter& operator=(const GltfWriter&) = delete;

    // A node; parent -1 makes it a scene root.
    int add_node(const std::string& name, int parent = -1, Vector3 translation = Vector3(0.0f),
                 Quat rotation = Quat(1, 0, 0, 0), Vector3 scale = Vector3(1.0f));
    int add_material(const GltfMaterial& material);
    int add_material(const std::string& name, const float base_color[4], const float emissive[3] = nullptr,
                     int base_color_texture = -1);
    // A texture from a PNG image embedded in the buffer.
    int add_png_texture(const std::string& name, const std::vector<uint8_t>& png);

    struct Primitive {
        std::vector<Vector3> positions;
        std::vector<Vector3> normals;
        std::vector<float> uvs;                     // 2 per vertex, or empty
        std::vector<float> colors;                  // 4 per vertex, or empty
        std::vector<uint32_t> indices;              // counter-clockwise front faces, as glTF has them
        std::vector<uint16_t> joints;               // 4 per vertex, or empty
        std::vector<float> weights;                 // 4 per vertex
        bool joints_as_bytes = true;                // unsigned bytes, else unsigned shorts
        // Colours and weights as normalised unsigned bytes, indices as unsigned shorts when they fit.
        bool compact = false;
        std::vector<std::vector<Vector3>> targets;  // blend shape position offsets
        int material = -1;
    };
    int add_mesh(const std::string& name, const std::vector<Primitive>& primitives,
                 const std::vector<std::string>& target_names = {});
    void set_mesh(int node, int mesh, int skin = -1);
    // A skin over these joint nodes; inverse binds are computed from the nodes' rest transforms.
    int add_skin(const std::string& name, const std::vector<int>& joints);

    // A clip channel: times in seconds, values 3 (translation, scale), 4 (rotation x, y, z, w) or one per
    // blend shape (weights) per key. Channels of one clip with equal times share one time accessor.
    // compact writes rotations as normalised shorts.
    int add_clip(const std::string& name);
    void add_channel(int clip, int node, const std::string& path, const std::vector<float>& times,
                     const std::vector<float>& values, const std::string& interpolation = "LINEAR",
                     bool compact = false);

    // The node's global rest transform.
    Transform3D global_rest(int node) const;
    int node_count() const { return static_cast<int>(parents_.size()); }

    std::vector<uint8_t> glb() const;
    std::string gltf_text() const;
    bool write_gltf(const std::string& path) const;
    bool write_glb(const std::string& path) const;

private:
    struct Document;  // the JSON being built and the binary buffer

    int add_accessor(const void* data, size_t bytes, int component_type, const char* type, size_t count,
                     int target = 0, bool with_bounds = false, bool normalized = false);

    std::unique_ptr<Document> doc_;
    std::vector<int> parents_;
    std::vector<Transform3D> locals_;
};

}  // namespace engine
