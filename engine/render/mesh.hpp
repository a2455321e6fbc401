// Meshes: one or more surfaces of vertex arrays, each with its own material. Front faces wind clockwise
// as the viewer sees them; every primitive and builder of the engine follows that rule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/render/aabb.hpp"
#include "engine/render/resource.hpp"

namespace engine {

class Material;

enum class PrimitiveType { TRIANGLES, LINES };

// One blend shape (morph target) of a surface: offsets added to the vertices, scaled by the shape's weight.
struct BlendShapeOffsets {
    std::vector<Vector3> positions;      // one per position
    std::vector<Vector3> normals;        // empty or one per position
};

struct Surface {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;        // empty or one per position
    std::vector<Vector2> uvs;            // empty or one per position
    std::vector<Color> colors;           // empty or one per position
    std::vector<uint32_t> indices;       // empty: the positions are the primitives in order
    std::vector<glm::u16vec4> joints;    // skinning, filled by model import
    std::vector<Vector4> weights;
    std::vector<BlendShapeOffsets> blend_shapes;  // empty or one per blend shape of the mesh
    std::shared_ptr<Material> material;
    std::string name;

    size_t vertex_count() const { return positions.size(); }
    size_t index_count() const { return indices.size(); }
    // Arrays that match in length and indices inside the vertex range.
    bool is_valid() const;
};

class Mesh : public Resource {
public:
    int surface_count() const { return static_cast<int>(surfaces_.size()); }
    const Surface& surface(int index) const { return surfaces_[index]; }
    // Appends a surface and returns its index; an invalid surface is refused (-1, with a warning).
    int add_surface(Surface surface);
    // Replaces a surface's arrays and keeps its material when the new one has none.
    bool set_surface(int index, Surface surface);
    void clear_surfaces();
    std::shared_ptr<Material> surface_material(int index) const;
    void set_surface_material(int index, std::shared_ptr<Material> material);

    // The union of the surfaces' bounds, or the custom box when one is set (skinned or displaced meshes).
    AABB aabb() const;
    void set_custom_aabb(const AABB& box);
    AABB surface_aabb(int index) const { return surface_aabbs_[index]; }

    // Blend shapes by name, in the order of every surface's blend_shapes.
    const std::vector<std::string>& blend_shape_names() const { return blend_shape_names_; }
    void set_blend_shape_names(std::vector<std::string> names) { blend_shape_names_ = std::move(names); }
    int blend_shape_count() const { return static_cast<int>(blend_shape_names_.size()); }
    // -1 when the mesh has no blend shape of that name.
    int find_blend_shape(const std::string& name) const;

    // Rises whenever vertex data changes; renderers upload again when it moves.
    uint64_t revision() const { return revision_; }

private:
    std::vector<Surface> surfaces_;
    std::vector<AABB> surface_aabbs_;
    std::vector<std::string> blend_shape_names_;
    AABB custom_aabb_;
    bool has_custom_aabb_ = false;
    uint64_t revision_ = 1;
};

}  // namespace engine
