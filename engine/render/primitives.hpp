// Primitive meshes with the tessellation asked for. Each `*_surface` function gives the arrays (to append
// to a procedural mesh); each `make_*` gives a one-surface mesh. All are centred on the origin, +Y up.
#pragma once

#include <memory>

#include "engine/render/mesh.hpp"

namespace engine {

// 24 vertices, 36 indices: four corners and a normal per face.
Surface box_surface(Vector3 size);
// A full ellipsoid from +height/2 to -height/2: rings latitude bands (at least 2) and radial segments
// around (at least 3); (rings + 1) * (radial + 1) vertices, the seam column repeated for its UVs.
Surface sphere_surface(float radius, float height, int rings, int radial_segments);
// Two hemispheres of `rings` bands each joined by a straight band; total height at least 2 * radius.
// 2 * (rings + 1) * (radial + 1) vertices.
Surface capsule_surface(float radius, float height, int radial_segments, int rings);
// Separate top and bottom radii (0 gives a cone and no cap there), `rings` bands along the height.
// (rings + 1) * (radial + 1) side vertices plus radial + 2 per cap.
Surface cylinder_surface(float top_radius, float bottom_radius, float height, int radial_segments, int rings = 1,
                         bool cap_top = true, bool cap_bottom = true);
// Lies flat with its axis vertical, between the inner and outer radius: `rings` slices around the axis,
// `ring_segments` edges around each slice; (rings + 1) * (ring_segments + 1) vertices.
Surface torus_surface(float inner_radius, float outer_radius, int rings, int ring_segments);
// Horizontal, facing +Y, size.x along X and size.y along Z; (subdivide_w + 2) * (subdivide_d + 2) vertices.
Surface plane_surface(Vector2 size, int subdivide_w = 0, int subdivide_d = 0);
// Upright, facing +Z: size.x wide, size.y high; 4 vertices.
Surface quad_surface(Vector2 size);
// A triangular prism along Z; the apex sits at left_to_right of the width (0 left, 1 right); 18 vertices.
Surface prism_surface(Vector3 size, float left_to_right = 0.5f);

std::shared_ptr<Mesh> make_mesh(Surface surface);
std::shared_ptr<Mesh> make_box(Vector3 size);
std::shared_ptr<Mesh> make_sphere(float radius, float height, int rings = 32, int radial_segments = 64);
std::shared_ptr<Mesh> make_capsule(float radius, float height, int radial_segments = 64, int rings = 8);
std::shared_ptr<Mesh> make_cylinder(float top_radius, float bottom_radius, float height, int radial_segments = 64,
                                    int rings = 1);
std::shared_ptr<Mesh> make_torus(float inner_radius, float outer_radius, int rings = 64, int ring_segments = 32);
std::shared_ptr<Mesh> make_plane(Vector2 size, int subdivide_w = 0, int subdivide_d = 0);
std::shared_ptr<Mesh> make_quad(Vector2 size);
std::shared_ptr<Mesh> make_prism(Vector3 size, float left_to_right = 0.5f);

}  // namespace engine
