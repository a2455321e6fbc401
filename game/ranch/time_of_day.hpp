// The ranch's four periods of the day (dawn, day, dusk, night), each a full row of lighting values, the
// wall-clock schedule that picks one, the blend between two rows and the composition of a row with the
// season's sun and this week's rain into the numbers the light, fog and sky take. Pure values: the ranch
// node applies them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

struct TodRow {
    engine::Vector3 rot;  // the Sun's rotation in degrees (x tilt, y heading, z 0)
    engine::Color mul;    // Sun colour factor
    double energy = 0;    // Sun energy factor, also the home atmosphere's daylight
    double amb = 0;       // ambient energy factor
    engine::Color sky_top;
    engine::Color sky_mid;
    engine::Color sky_hor;
    engine::Color cloud_lit;
    engine::Color cloud_shd;
    engine::Color sunset_glow;
    double sunset = 0;  // strength of the glow around the sun
    double night = 0;   // strength of the night sky
    double clouds = 0;  // cloud cover
    engine::Color fog;
    engine::Color vfog;
    double vdens = 0;
};

struct TodPeriod {
    const char* name;
    TodRow row;
};

// "dawn", "day", "dusk", "night", in that order.
extern const std::array<TodPeriod, 4> TOD;

constexpr double NIGHT_FROM = 18.0;
constexpr double DAWN_FROM = 6.0;
constexpr double DAY_FROM = 10.0;
constexpr double DUSK_FROM = 17.0;
constexpr double CLOCK_FADE = 45.0;
constexpr double CLOCK_CHECK = 20.0;
constexpr double AMBIENT_BASE = 0.72;

class TimeOfDay {
public:
    // The row of a period, or nothing for a name that is not one.
    static std::optional<TodRow> row(std::string_view name);
    static bool lamps_lit(std::string_view name);  // dusk, night and dawn
    // The period of an hour of the day (0 .. 24).
    static std::string period_at(double hour);
    // VOSTREL_HOUR read as a real when set (anything that is not a finite number reads as 0); else the
    // local clock's hour plus minutes / 60.
    static double clock_hour();
    static std::string clock_tod() { return period_at(clock_hour()); }
    // from + (to - from) * k on every key, colours and the rotation component by component.
    static TodRow blend(const TodRow& from, const TodRow& to, double k);
    // The 16 keys by their names ("rot", "mul", ..., "vdens").
    static engine::Dictionary to_dictionary(const TodRow& row);
};

// What a row gives once composed with the bases, the season and the weather.
struct ComposedLight {
    engine::Vector3 sun_rot;
    engine::Color sun_color;
    double sun_energy = 0;
    double ambient_energy = 0;
    engine::Color fog_color;
    double fog_density = 0;
    double fog_begin = 0;
    double fog_end = 0;
    engine::Color vfog_color;
    double vfog_density = 0;
    double daylight = 0;
    // The big sky's parameters.
    engine::Color sky_top, sky_mid, sky_horizon, ground_color, cloud_lit, cloud_shadow, sunset_glow;
    double sunset_strength = 0, night_strength = 0, cloud_cover = 0;
    // The procedural sky's colours when the big sky is not installed (no rain changes there).
    engine::Color plain_top, plain_horizon, plain_ground_horizon;
};

ComposedLight compose_light(const TodRow& row, engine::Color base_sun, double base_energy, engine::Color season_sun,
                            bool rainy);

}  // namespace vostrel
