/*
 * Holds the lighting rows of the four periods and turns a time of day into the values a scene is
 * lit with. An hour from clock_hour goes through period_at to a period name, and row looks that
 * name up in TOD. Where one period passes into another, blend mixes their two rows into a row of
 * the same kind, so compose_light takes a mixed row exactly as it takes a table row. Only
 * clock_hour reads outside state, the environment and the clock; the rest depends on its arguments
 * and constants alone.
 */
#include "game/ranch/time_of_day.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Vector3;

constexpr Color rgb(float r, float g, float b) { return Color{r, g, b, 1}; }

// k is not clamped: 0 gives a, 1 gives b, and values outside that range run past the two colours.
Color mix(Color a, Color b, double k) {
    auto f = [k](float x, float y) { return static_cast<float>(x + (y - x) * k); };
    return Color{f(a.r, b.r), f(a.g, b.g), f(a.b, b.b), f(a.a, b.a)};
}

// Alpha is not multiplied; the first colour's is kept, so the order of the arguments matters.
Color times(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a}; }

// Alpha stays as it was, so a darkened colour does not turn transparent.
Color scaled(Color a, double s) {
    return Color{static_cast<float>(a.r * s), static_cast<float>(a.g * s), static_cast<float>(a.b * s), a.a};
}

double lerp(double a, double b, double k) { return a + (b - a) * k; }

}  // namespace

// The rows are filled by position in TodRow's field order. Swapping two neighbouring fields of the
// same type there would still compile and silently swap their values here.
const std::array<TodPeriod, 4> TOD = {{
    {"dawn",
     {Vector3(-11, -64, 0), rgb(1.0f, 0.82f, 0.68f), 0.56, 0.94, rgb(0.14f, 0.24f, 0.44f), rgb(0.46f, 0.46f, 0.62f),
      rgb(0.9f, 0.66f, 0.56f), rgb(1.0f, 0.85f, 0.72f), rgb(0.46f, 0.4f, 0.5f), rgb(1.0f, 0.54f, 0.36f), 0.55, 0.04,
      0.58, rgb(0.56f, 0.48f, 0.48f), rgb(0.96f, 0.84f, 0.76f), 0.0036}},
    {"day",
     {Vector3(-28, -54, 0), rgb(1.0f, 0.97f, 0.9f), 1.06, 0.96, rgb(0.05f, 0.24f, 0.68f), rgb(0.18f, 0.52f, 0.88f),
      rgb(0.76f, 0.87f, 0.93f), rgb(1.0f, 0.99f, 0.96f), rgb(0.42f, 0.56f, 0.74f), rgb(1.0f, 0.84f, 0.56f), 0.0, 0.0,
      0.64, rgb(0.58f, 0.74f, 0.88f), rgb(0.96f, 0.94f, 0.88f), 0.0014}},
    {"dusk",
     {Vector3(-12, -74, 0), rgb(1.0f, 0.66f, 0.38f), 0.54, 0.92, rgb(0.08f, 0.09f, 0.24f), rgb(0.68f, 0.2f, 0.16f),
      rgb(1.0f, 0.48f, 0.16f), rgb(1.0f, 0.74f, 0.28f), rgb(0.3f, 0.1f, 0.16f), rgb(1.0f, 0.32f, 0.08f), 1.0, 0.04,
      0.74, rgb(0.54f, 0.28f, 0.22f), rgb(0.98f, 0.6f, 0.34f), 0.0024}},
    {"night",
     {Vector3(-38, 142, 0), rgb(0.55f, 0.72f, 0.94f), 0.24, 0.76, rgb(0.012f, 0.028f, 0.068f),
      rgb(0.032f, 0.062f, 0.125f), rgb(0.08f, 0.14f, 0.23f), rgb(0.22f, 0.3f, 0.44f), rgb(0.05f, 0.08f, 0.14f),
      rgb(0.24f, 0.34f, 0.54f), 0.0, 1.0, 0.38, rgb(0.07f, 0.12f, 0.19f), rgb(0.42f, 0.54f, 0.72f), 0.0042}},
}};

std::optional<TodRow> TimeOfDay::row(std::string_view name) {
    for (const TodPeriod& p : TOD) {
        if (name == p.name) return p.row;
    }
    return std::nullopt;
}

// "day" and a name that is no period both give false.
bool TimeOfDay::lamps_lit(std::string_view name) { return name == "dusk" || name == "night" || name == "dawn"; }

std::string TimeOfDay::period_at(double hour) {
    // Night is tested first because it wraps past midnight: 23 passes the first half and 3 the
    // second. After it each test needs only its upper bound, and a boundary belongs to the later
    // period, so 10.0 is already day.
    if (hour >= NIGHT_FROM || hour < DAWN_FROM) return "night";
    if (hour < DAY_FROM) return "dawn";
    if (hour < DUSK_FROM) return "day";
    return "dusk";
}

double TimeOfDay::clock_hour() {
    if (std::optional<std::string> text = engine::env().get("VOSTREL_HOUR")) {
        const char* start = text->c_str();
        char* end = nullptr;
        double value = std::strtod(start, &end);
        // strtod leaves end at start when it reads no number, so "noon" gives hour 0, which is
        // night. "nan" does parse and needs the second test: it would fail every comparison in
        // period_at and come out as dusk.
        if (end == start || !std::isfinite(value)) return 0.0;
        return value;
    }
    engine::TimeOfDay now = engine::clock().local_time();
    return now.hour + now.minute / 60.0;
}

TodRow TimeOfDay::blend(const TodRow& from, const TodRow& to, double k) {
    TodRow out;
    // Angles are mixed as plain numbers with no wrapping: from dusk's heading of -74 to night's
    // 142, k = 0.5 gives 34. A field added to TodRow needs its own line here, or the blend leaves
    // it at its default.
    out.rot = from.rot + (to.rot - from.rot) * static_cast<float>(k);
    out.mul = mix(from.mul, to.mul, k);
    out.energy = lerp(from.energy, to.energy, k);
    out.amb = lerp(from.amb, to.amb, k);
    out.sky_top = mix(from.sky_top, to.sky_top, k);
    out.sky_mid = mix(from.sky_mid, to.sky_mid, k);
    out.sky_hor = mix(from.sky_hor, to.sky_hor, k);
    out.cloud_lit = mix(from.cloud_lit, to.cloud_lit, k);
    out.cloud_shd = mix(from.cloud_shd, to.cloud_shd, k);
    out.sunset_glow = mix(from.sunset_glow, to.sunset_glow, k);
    out.sunset = lerp(from.sunset, to.sunset, k);
    out.night = lerp(from.night, to.night, k);
    out.clouds = lerp(from.clouds, to.clouds, k);
    out.fog = mix(from.fog, to.fog, k);
    out.vfog = mix(from.vfog, to.vfog, k);
    out.vdens = lerp(from.vdens, to.vdens, k);
    return out;
}

engine::Dictionary TimeOfDay::to_dictionary(const TodRow& r) {
    engine::Dictionary d;
    d.set("rot", r.rot);
    d.set("mul", r.mul);
    d.set("energy", r.energy);
    d.set("amb", r.amb);
    d.set("sky_top", r.sky_top);
    d.set("sky_mid", r.sky_mid);
    d.set("sky_hor", r.sky_hor);
    d.set("cloud_lit", r.cloud_lit);
    d.set("cloud_shd", r.cloud_shd);
    d.set("sunset_glow", r.sunset_glow);
    d.set("sunset", r.sunset);
    d.set("night", r.night);
    d.set("clouds", r.clouds);
    d.set("fog", r.fog);
    d.set("vfog", r.vfog);
    d.set("vdens", r.vdens);
    return d;
}

ComposedLight compose_light(const TodRow& row, Color base_sun, double base_energy, Color season_sun, bool rainy) {
    ComposedLight c;
    // White and 1.0 are the neutral factors, so dry weather runs through the same products
    // unchanged.
    const Color rain_mul = rainy ? rgb(0.62f, 0.65f, 0.72f) : rgb(1, 1, 1);
    const double rain_energy = rainy ? 0.47 : 1.0;
    c.sun_rot = row.rot;
    c.sun_color = times(times(times(base_sun, season_sun), rain_mul), row.mul);
    c.sun_color.a = base_sun.a;
    // With a base energy of 1.0, a rainy day gives 0.47 * 1.06, about 0.5. The ambient energy and
    // daylight below take no rain factor.
    c.sun_energy = base_energy * rain_energy * row.energy;
    c.ambient_energy = AMBIENT_BASE * row.amb;
    c.fog_color = row.fog;
    c.fog_density = rainy ? 0.46 : 0.3;
    c.fog_begin = rainy ? 58.0 : 98.0;
    c.fog_end = rainy ? 310.0 : 540.0;
    c.vfog_color = rainy ? mix(row.vfog, rgb(0.68f, 0.74f, 0.8f), 0.5) : row.vfog;
    c.vfog_density = row.vdens * (rainy ? 1.55 : 1.0);
    c.daylight = row.energy;
    // Rain pulls the upper two bands 55% of the way to grey; the horizon keeps the row's colour.
    c.sky_top = rainy ? mix(row.sky_top, rgb(0.32f, 0.38f, 0.44f), 0.55) : row.sky_top;
    c.sky_mid = rainy ? mix(row.sky_mid, rgb(0.44f, 0.48f, 0.52f), 0.55) : row.sky_mid;
    c.sky_horizon = row.sky_hor;
    c.ground_color = scaled(row.sky_hor, 0.55);
    c.cloud_lit = row.cloud_lit;
    c.cloud_shadow = row.cloud_shd;
    c.sunset_glow = row.sunset_glow;
    c.sunset_strength = row.sunset * (rainy ? 0.45 : 1.0);
    c.night_strength = row.night;
    // Rain replaces the row's cover instead of scaling it; 0.86 lies above the cloudiest row, dusk
    // with 0.74.
    c.cloud_cover = rainy ? 0.86 : row.clouds;
    c.plain_top = row.sky_top;
    c.plain_horizon = row.sky_hor;
    c.plain_ground_horizon = scaled(row.sky_hor, 0.72);
    return c;
}

}  // namespace vostrel
