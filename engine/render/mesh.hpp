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

struct Surface {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;        // empty or one per position
    std::vector<Vector2> uvs;            // empty or one per position
    std::vector<Color> colors;           // empty or one per position
    std::vector<uint32_t> indices;       // empty: the positions are the primitives in order
    std::vector<glm::u16vec4> joints;    // skinning, filled by model import
    std::vector<Vector4> weights;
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

    // Rises whenever vertex data changes; renderers upload again when it moves.
    uint64_t revision() const { return revision_; }

private:
    std::vector<Surface> surfaces_;
    std::vector<AABB> surface_aabbs_;
    AABB custom_aabb_;
    bool has_custom_aabb_ = false;
    uint64_t revision_ = 1;
};

}  // namespace engine
