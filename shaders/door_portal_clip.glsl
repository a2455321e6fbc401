#pragma kind surface
// The door's portal clip: a lit surface in a flat colour that is cut away behind the door's plane, so an arm
// pulled back inside the door, or the guitar before it is drawn out, never shows through the back of the
// door. world_to_portal carries a world point into the frame of the door, whose arms reach out toward +Z;
// the plane sits just behind the black opening. flash brightens the surface toward white (the hit flash).
uniform vec4 color;
uniform float roughness_value;
uniform float metallic_value;
uniform mat4 world_to_portal;
uniform float flash;

const float PORTAL_PLANE_Z = -0.05;

void fragment(inout SurfaceData s) {
    // The surface code is compiled into the vertex stage too, where discard is not allowed.
#ifndef VERTEX_STAGE
    vec4 portal = world_to_portal * vec4(s.world_position, 1.0);
    if (portal.z < PORTAL_PLANE_Z) discard;
#endif
    float f = clamp(flash, 0.0, 1.0);
    s.albedo = mix(color.rgb, vec3(1.0), f);
    s.emission += vec3(0.6 * f);
    s.roughness = roughness_value;
    s.metallic = metallic_value;
}
