#pragma kind sky
// The ranch's big sky: a three-stop gradient from the horizon through the middle to the top, the ground
// colour below, soft clouds lit from the sun's side, a glow towards the sun at dawn and dusk and stars at
// night. Colours arrive in linear light.
uniform vec4 sky_top;
uniform vec4 sky_mid;
uniform vec4 sky_horizon;
uniform vec4 ground_color;
uniform vec4 cloud_lit;
uniform vec4 cloud_shadow;
uniform vec4 sunset_glow;
uniform float sunset_strength;
uniform float night_strength;
uniform float cloud_cover;

float sky_hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float sky_noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = sky_hash(i), b = sky_hash(i + vec2(1.0, 0.0));
    float c = sky_hash(i + vec2(0.0, 1.0)), d = sky_hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

vec3 sky(vec3 dir) {
    float y = dir.y;
    if (y < 0.0) {
        return mix(sky_horizon.rgb, ground_color.rgb, clamp(-y * 4.0, 0.0, 1.0));
    }
    vec3 hor = sky_horizon.rgb;
    vec3 mid = sky_mid.rgb;
    vec3 top = sky_top.rgb;
    float h = pow(clamp(y, 0.0, 1.0), 0.6);
    vec3 color = h < 0.35 ? mix(hor, mid, h / 0.35) : mix(mid, top, (h - 0.35) / 0.65);
    // The glow towards the sun, strongest near the horizon.
    vec3 to_sun = FRAME_DIR_LIGHTS > 0 ? -u_dir_direction[0].xyz : vec3(0.0, 1.0, 0.0);
    float facing = max(dot(dir, normalize(to_sun)), 0.0);
    float glow = pow(facing, 6.0) * (1.0 - h * 0.7);
    color += sunset_glow.rgb * glow * sunset_strength * 0.8;
    // Clouds on a plane above the ranch, drifting slowly.
    vec2 plane = dir.xz / max(y + 0.08, 0.02) * 1.6 + vec2(u_camera_position.w * 0.004, 0.0);
    float n = sky_noise(plane) * 0.55 + sky_noise(plane * 2.3) * 0.3 + sky_noise(plane * 5.1) * 0.15;
    float cover = smoothstep(1.0 - cloud_cover * 0.8, 1.05 - cloud_cover * 0.45, n) * smoothstep(0.0, 0.12, y);
    vec3 cloud = mix(cloud_shadow.rgb, cloud_lit.rgb, 0.35 + 0.65 * facing);
    color = mix(color, cloud, cover * 0.85);
    // Stars where no cloud hides them.
    vec2 cell = floor(dir.xz / max(y, 0.05) * 60.0);
    float star = step(0.997, sky_hash(cell)) * smoothstep(0.05, 0.3, y);
    color += vec3(star) * night_strength * (1.0 - cover);
    return color;
}
