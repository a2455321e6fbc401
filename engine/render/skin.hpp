// Skins: how a skinned mesh's joint indices name the bones of a skeleton, and the inverse bind transform
// of each joint. A drawn skinned surface gets one joint transform per joint, bone pose times inverse bind,
// all in the skeleton's space; the CPU and GPU paths apply them the same way.
#pragma once

#include <string>
#include <vector>

#include "engine/render/mesh.hpp"
#include "engine/render/resource.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {

class Skin : public Resource {
public:
    struct Bind {
        std::string bone;          // the skeleton's bone, by name
        Transform3D inverse_bind;  // from the mesh's space into the bone's rest frame
    };

    std::vector<Bind> binds;  // indexed by the vertices' joint indices
};

// The most joints one skinned draw can take; the GL back end holds them in one uniform array.
constexpr int MAX_SKIN_JOINTS = 128;

// Positions (and normals when asked) of a skinned surface after its joint transforms: each vertex is the
// weighted sum of its joints' transforms applied to it. Joints outside the array count as the identity;
// weights that do not add up to one are normalised, and a vertex without weight stays where it is.
void skin_surface(const Surface& surface, const Transform3D* joints, int joint_count,
                  std::vector<Vector3>& positions, std::vector<Vector3>* normals = nullptr);

// The surface's positions with its blend shapes added by weight (one weight per blend shape).
void apply_blend_shapes(const Surface& surface, const float* weights, int weight_count,
                        std::vector<Vector3>& positions, std::vector<Vector3>* normals = nullptr);

}  // namespace engine
