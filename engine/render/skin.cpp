/*
 * Deforms a surface's vertices on the CPU, either by joint transforms or by weighted blend shapes.
 * Both functions first copy the surface's arrays into the caller's vectors and then change the
 * entries concerned, so a surface without usable skin or shape data comes out as it is stored.
 * Each starts from the surface itself, so calling one after the other on the same vectors discards
 * the first result.
 */
#include "engine/render/skin.hpp"

#include <glm/geometric.hpp>

namespace engine {

void skin_surface(const Surface& surface, const Transform3D* joints, int joint_count,
                  std::vector<Vector3>& positions, std::vector<Vector3>* normals) {
    const size_t n = surface.positions.size();
    positions.assign(surface.positions.begin(), surface.positions.end());
    const bool with_normals = normals != nullptr && surface.normals.size() == n;
    if (normals != nullptr) normals->assign(surface.normals.begin(), surface.normals.end());
    // Joints and weights must run parallel to the positions; otherwise the copies made above are
    // the result.
    if (surface.joints.size() != n || surface.weights.size() != n) return;
    for (size_t v = 0; v < n; ++v) {
        const glm::u16vec4 j = surface.joints[v];
        const Vector4 w = surface.weights[v];
        const float total = w.x + w.y + w.z + w.w;
        // Written as a negation so that a NaN total is skipped as well.
        if (!(total > 0.0f)) continue;
        Basis basis(0.0f);
        Vector3 origin(0.0f);
        for (int k = 0; k < 4; ++k) {
            // Weights 0.5 and 0.25 total 0.75 and count as 2/3 and 1/3.
            const float weight = w[k] / total;
            if (weight == 0.0f) continue;
            const int joint = j[k];
            if (joint < joint_count) {
                basis += joints[joint].basis * weight;
                origin += joints[joint].origin * weight;
            } else {
                // The identity has no origin to add. Leaving its share out would shrink the basis
                // and pull the vertex towards the origin.
                basis += Basis(1.0f) * weight;
            }
        }
        positions[v] = basis * surface.positions[v] + origin;
        if (with_normals) {
            const Vector3 turned = basis * surface.normals[v];
            const float length = glm::length(turned);
            (*normals)[v] = length > 0.0f ? turned / length : surface.normals[v];
        }
    }
}

void apply_blend_shapes(const Surface& surface, const float* weights, int weight_count,
                        std::vector<Vector3>& positions, std::vector<Vector3>* normals) {
    const size_t n = surface.positions.size();
    positions.assign(surface.positions.begin(), surface.positions.end());
    const bool with_normals = normals != nullptr && surface.normals.size() == n;
    if (normals != nullptr) normals->assign(surface.normals.begin(), surface.normals.end());
    // Surplus weights are ignored, and shapes without a weight add nothing.
    const int shapes = std::min(weight_count, static_cast<int>(surface.blend_shapes.size()));
    for (int s = 0; s < shapes; ++s) {
        const float weight = weights[s];
        if (weight == 0.0f) continue;
        const BlendShapeOffsets& shape = surface.blend_shapes[static_cast<size_t>(s)];
        if (shape.positions.size() == n) {
            for (size_t v = 0; v < n; ++v) positions[v] += shape.positions[v] * weight;
        }
        if (with_normals && shape.normals.size() == n) {
            for (size_t v = 0; v < n; ++v) (*normals)[v] += shape.normals[v] * weight;
        }
    }
    if (with_normals && shapes > 0) {
        // The offsets change a normal's length; one that cancels out to zero is left alone, as it
        // has no direction to restore.
        for (Vector3& normal : *normals) {
            const float length = glm::length(normal);
            if (length > 0.0f) normal /= length;
        }
    }
}

}  // namespace engine
