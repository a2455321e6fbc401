// Shared by the engine's own shaders: the per-frame block, colour space conversions, fog and the final
// tone mapping. The renderer puts the version and precision lines above this file, and the frame's
// switches as defines: FRAME_FOG (0 off, 1 exponential, 2 depth), FRAME_TONEMAP (the tone mapper),
// FRAME_ADJUST (colour adjustments on), FRAME_SHADOW (the sun's shadow cascades: 0, 1, 2 or 4),
// FRAME_SHADOW_TAPS and FRAME_DIR_LIGHTS; FRAME_FOG_CURVE and FRAME_FOG_SCATTER are on only when the depth
// fog's curve is not linear and when the sun scatters into the fog, so that a pixel pays for neither
// power otherwise (a software rasteriser computes what a branch would skip).

layout(std140) uniform FrameData {
    mat4 u_view;
    mat4 u_projection;
    mat4 u_view_projection;
    mat4 u_inv_view_rotation_projection;  // clip space back to world directions (the sky)
    // The sun's view, and from there each cascade's place in the shadow atlas: xyz scaled, then offset
    // (the cascades' projections are orthographic). The scale's w is the sample's offset along the normal.
    mat4 u_shadow_view;
    vec4 u_cascade_scale[4];
    vec4 u_cascade_offset[4];
    vec4 u_cascade_ends;                  // view depth where each cascade ends
    vec4 u_camera_position;               // xyz; w = time in seconds
    vec4 u_ambient_color;                 // linear rgb * energy; w = share from the sky
    vec4 u_ambient_sky_up;                // the sky's light from above and below (linear, energy)
    vec4 u_ambient_sky_down;
    vec4 u_fog_color;                     // linear rgb; w = 1 when fog is on
    vec4 u_fog_params;                    // mode (0 exponential, 1 depth), density, begin, end
    vec4 u_fog_params2;                   // depth curve, sky affect, sun scatter, -
    vec4 u_tonemap;                       // mode, exposure, white, adjustments on
    vec4 u_adjust;                        // brightness, contrast, saturation, -
    vec4 u_shadow_params;                 // on, texel size, depth bias, blur
    vec4 u_light_counts;                  // directional count, point and spot count, shadow taps, -
    vec4 u_dir_direction[4];              // where the light travels; w = specular
    vec4 u_dir_color[4];                  // linear rgb * energy; w = 1 for the shadowed light
};

const float PI = 3.14159265358979;

vec3 srgb_to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

vec3 linear_to_srgb(vec3 c) {
    c = max(c, vec3(0.0));
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// How much fog covers a point at this distance from the eye (0 none, 1 all).
float fog_amount(float dist) {
    if (FRAME_FOG == 0) return 0.0;
    if (FRAME_FOG == 1) return 1.0 - exp(-u_fog_params.y * dist);
    float span = max(u_fog_params.w - u_fog_params.z, 0.0001);
    float ramp = clamp((dist - u_fog_params.z) / span, 0.0, 1.0);
#if FRAME_FOG_CURVE != 0
    ramp = pow(ramp, u_fog_params2.x);
#endif
    return clamp(ramp * u_fog_params.y, 0.0, 1.0);
}

vec3 fog_color_towards(vec3 view_dir) {
    vec3 color = u_fog_color.rgb;
#if FRAME_FOG_SCATTER != 0
    if (FRAME_DIR_LIGHTS > 0) {
        float sun = max(dot(view_dir, -u_dir_direction[0].xyz), 0.0);
        sun *= sun;
        sun *= sun;
        sun *= sun;                      // the eighth power
        color += u_dir_color[0].rgb * sun * u_fog_params2.z;
    }
#endif
    return color;
}

// AgX: inset into its working space, log encoding over 16.5 stops, a sigmoid fit, outset. The result is
// already encoded for display.
vec3 tonemap_agx_display(vec3 c) {
    const mat3 inset = mat3(0.856627153315983, 0.137318972929847, 0.11189821299995,
                            0.0951212405381588, 0.761241990602591, 0.0767994186031903,
                            0.0482516061458583, 0.101439036467562, 0.811302368396859);
    const mat3 outset = mat3(1.1271005818144368, -0.1413297634984383, -0.14132976349843826,
                             -0.11060664309660323, 1.157823702216272, -0.11060664309660294,
                             -0.016493938717834573, -0.016493938717834257, 1.2519364065950405);
    c = inset * max(c, vec3(1e-10));
    c = clamp((log2(c) + 12.47393) / 16.5, 0.0, 1.0);
    vec3 x2 = c * c;
    vec3 x4 = x2 * x2;
    c = 15.5 * x4 * x2 - 40.14 * x4 * c + 31.96 * x4 - 6.868 * x2 * c + 0.4298 * x2 + 0.1191 * c - 0.00232;
    return clamp(outset * c, 0.0, 1.0);
}

vec3 tonemap_filmic(vec3 x) {
    const float A = 0.22, B = 0.3, C = 0.1, D = 0.2, E = 0.01, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

// Exposure, the tone mapper, the display encoding and the colour adjustments.
vec3 finish_color(vec3 c) {
    c *= u_tonemap.y;
    const int mode = FRAME_TONEMAP;
    float white = max(u_tonemap.z, 0.001);
    if (mode == 4) {
        c = tonemap_agx_display(c);
    } else {
        if (mode == 1) {
            c = c * (1.0 + c / (white * white)) / (1.0 + c);
        } else if (mode == 2) {
            c = tonemap_filmic(c) / tonemap_filmic(vec3(white));
        } else if (mode == 3) {
            c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
        }
        c = linear_to_srgb(clamp(c, 0.0, 1.0));
    }
    if (FRAME_ADJUST != 0) {
        c *= u_adjust.x;
        c = mix(vec3(0.5), c, u_adjust.y);
        float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = mix(vec3(luma), c, u_adjust.z);
    }
    return clamp(c, 0.0, 1.0);
}
