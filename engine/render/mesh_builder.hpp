// Building procedural surfaces vertex by vertex, merging equal vertices, smoothing normals, and merging
// many static meshes into one mesh with a surface per material.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/mesh.hpp"

namespace engine {

// Which vertices index() takes for one: those at the same position and UV (seams of a smooth surface
// close up), or only those equal in every attribute (hard edges keep their own normals).
enum class VertexMerge { POSITION_UV, ALL_ATTRIBUTES };

class MeshBuilder {
public:
    void begin(PrimitiveType primitive = PrimitiveType::TRIANGLES);
    // Attributes for the vertices added after the call.
    void set_normal(Vector3 normal);
    void set_uv(Vector2 uv);
    void set_color(Color color);
    void add_vertex(Vector3 position);
    void add_index(uint32_t index);
    // Adds a surface's vertices (and indices) moved by transform; normals turn with it.
    void append(const Surface& surface, const Transform3D& transform = Transform3D());

    // Merges equal vertices (by `merge`) into one, and makes the surface indexed.
    void index(VertexMerge merge = VertexMerge::POSITION_UV);
    // Smooth normals: each vertex gets the normalised sum of the unit normals of every face that touches
    // its position (seams included); degenerate faces add nothing. Front faces wind clockwise.
    void generate_normals();

    size_t vertex_count() const { return surface_.positions.size(); }
    // The finished surface; the builder is empty afterwards.
    Surface commit(std::shared_ptr<Material> material = nullptr);
    std::shared_ptr<Mesh> commit_mesh(std::shared_ptr<Material> material = nullptr);

private:
    Surface surface_;
    Vector3 normal_{0, 0, 0};
    Vector2 uv_{0, 0};
    Color color_{1, 1, 1, 1};
    bool has_normal_ = false, has_uv_ = false, has_color_ = false;
};

// One source of a static merge: a mesh placed by transform, with per-surface materials that replace the
// mesh's own (an empty or null entry keeps the mesh's material).
struct MergePart {
    std::shared_ptr<const Mesh> mesh;
    Transform3D transform;
    std::vector<std::shared_ptr<Material>> materials;
    bool first_surface_only = false;
};

// Every surface of the parts, moved into one space and grouped by material (one surface per distinct
// material, in the order first met); nullptr when there is nothing to merge.
std::shared_ptr<Mesh> merge_meshes(const std::vector<MergePart>& parts);

}  // namespace engine
