/*
 * Gives the environment's settings names, so they can be read and written as Variants. A single
 * table ties each name to a member pointer or, for enumerations, to a pair of conversion
 * functions. property(), set_property() and property_names() all work from that table, so a new
 * field becomes reachable by name once it has a row there. Lookup is a linear search by exact
 * name.
 */
#include "engine/render/environment.hpp"

#include <variant>

namespace engine {

namespace {

// One named setting: a pointer to the member and, for enumerations, the number of values.
struct Field {
    const char* name;
    // The int alternative is a filler for enumeration rows, which have no member pointer of one
    // common type. Code reading a row therefore tests get_enum or set_enum before looking in here.
    std::variant<bool Environment::*, float Environment::*, Color Environment::*, int> member;
    int enum_count = 0;
    // Enumerations are reached through these two functions.
    int (*get_enum)(const Environment&) = nullptr;
    void (*set_enum)(Environment&, int) = nullptr;
};

#define ENV_BOOL(name) Field{#name, &Environment::name}
#define ENV_FLOAT(name) Field{#name, &Environment::name}
#define ENV_COLOR(name) Field{#name, &Environment::name}
// The lambdas capture nothing, which lets them convert to the plain function pointers in Field.
// The count has to equal the number of enumerators, and those have to run from 0 without gaps,
// since set_property() accepts 0 to count - 1.
#define ENV_ENUM(name, type, count)                                                         \
    Field{#name, 0, count, [](const Environment& e) { return static_cast<int>(e.name); }, \
          [](Environment& e, int v) { e.name = static_cast<type>(v); }}

// Built once on first use and never changed, so the pointers find_field() hands out stay valid.
// Row order is also the order of property_names(). The sky material has no row, as a row can hold
// only a bool, float, Color or enumeration.
const std::vector<Field>& fields() {
    static const std::vector<Field> all = {
        ENV_ENUM(background_mode, BackgroundMode, 3),
        ENV_COLOR(background_color),
        ENV_FLOAT(background_energy_multiplier),
        ENV_FLOAT(sky_rotation_degrees),
        ENV_ENUM(ambient_light_source, AmbientSource, 4),
        ENV_COLOR(ambient_light_color),
        ENV_FLOAT(ambient_light_sky_contribution),
        ENV_FLOAT(ambient_light_energy),
        ENV_ENUM(tonemap_mode, ToneMapper, 5),
        ENV_FLOAT(tonemap_exposure),
        ENV_FLOAT(tonemap_white),
        ENV_BOOL(adjustment_enabled),
        ENV_FLOAT(adjustment_brightness),
        ENV_FLOAT(adjustment_contrast),
        ENV_FLOAT(adjustment_saturation),
        ENV_BOOL(fog_enabled),
        ENV_ENUM(fog_mode, FogMode, 2),
        ENV_COLOR(fog_light_color),
        ENV_FLOAT(fog_light_energy),
        ENV_FLOAT(fog_sun_scatter),
        ENV_FLOAT(fog_density),
        ENV_FLOAT(fog_aerial_perspective),
        ENV_FLOAT(fog_sky_affect),
        ENV_FLOAT(fog_height),
        ENV_FLOAT(fog_height_density),
        ENV_FLOAT(fog_depth_curve),
        ENV_FLOAT(fog_depth_begin),
        ENV_FLOAT(fog_depth_end),
        ENV_BOOL(ssao_enabled),
        ENV_FLOAT(ssao_radius),
        ENV_FLOAT(ssao_intensity),
        ENV_FLOAT(ssao_power),
        ENV_FLOAT(ssao_detail),
        ENV_FLOAT(ssao_horizon),
        ENV_FLOAT(ssao_sharpness),
        ENV_FLOAT(ssao_light_affect),
        ENV_FLOAT(ssao_ao_channel_affect),
        ENV_BOOL(ssil_enabled),
        ENV_FLOAT(ssil_radius),
        ENV_FLOAT(ssil_intensity),
        ENV_FLOAT(ssil_sharpness),
        ENV_FLOAT(ssil_normal_rejection),
        ENV_BOOL(ssr_enabled),
        ENV_BOOL(glow_enabled),
        ENV_BOOL(glow_normalized),
        ENV_FLOAT(glow_intensity),
        ENV_FLOAT(glow_strength),
        ENV_FLOAT(glow_mix),
        ENV_FLOAT(glow_bloom),
        ENV_ENUM(glow_blend_mode, GlowBlendMode, 5),
        ENV_FLOAT(glow_hdr_threshold),
        ENV_FLOAT(glow_hdr_scale),
        ENV_FLOAT(glow_hdr_luminance_cap),
        ENV_BOOL(volumetric_fog_enabled),
        ENV_FLOAT(volumetric_fog_density),
        ENV_COLOR(volumetric_fog_albedo),
        ENV_COLOR(volumetric_fog_emission),
        ENV_FLOAT(volumetric_fog_emission_energy),
        ENV_FLOAT(volumetric_fog_gi_inject),
        ENV_FLOAT(volumetric_fog_anisotropy),
        ENV_FLOAT(volumetric_fog_length),
        ENV_FLOAT(volumetric_fog_detail_spread),
        ENV_FLOAT(volumetric_fog_ambient_inject),
        ENV_FLOAT(volumetric_fog_sky_affect),
    };
    return all;
}

#undef ENV_BOOL
#undef ENV_FLOAT
#undef ENV_COLOR
#undef ENV_ENUM

// Returns nullptr for an unknown name, which the callers turn into an empty optional or false.
const Field* find_field(const std::string& name) {
    for (const Field& f : fields()) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

}  // namespace

// The type of the Variant follows the row: enumerations come out as their integer value, so a
// tonemap_mode of ACES reads as 3.
std::optional<Variant> Environment::property(const std::string& name) const {
    const Field* f = find_field(name);
    if (f == nullptr) return std::nullopt;
    if (f->get_enum != nullptr) return Variant(static_cast<int64_t>(f->get_enum(*this)));
    if (auto m = std::get_if<bool Environment::*>(&f->member)) return Variant(this->**m);
    // Widening keeps the float's own rounding: glow_mix, set to 0.05f, reads back as about
    // 0.0500000007, so compare with a tolerance or as float.
    if (auto m = std::get_if<float Environment::*>(&f->member)) return Variant(static_cast<double>(this->**m));
    if (auto m = std::get_if<Color Environment::*>(&f->member)) return Variant(this->**m);
    return std::nullopt;
}

// The result tells whether the name exists, not whether the value was taken.
bool Environment::set_property(const std::string& name, const Variant& value) {
    const Field* f = find_field(name);
    if (f == nullptr) return false;
    if (f->set_enum != nullptr) {
        // Checked as 64-bit before narrowing, so a huge number cannot wrap into the valid range.
        // For tonemap_mode, with 5 values, 4 sets AGX, while 5 or -1 changes nothing and still
        // returns true.
        const int64_t v = value.to_int();
        // An enumeration out of range keeps its value rather than holding a value no code expects.
        if (v < 0 || v >= f->enum_count) return true;
        f->set_enum(*this, static_cast<int>(v));
    } else if (auto m = std::get_if<bool Environment::*>(&f->member)) {
        this->**m = value.to_bool();
    } else if (auto m = std::get_if<float Environment::*>(&f->member)) {
        // Reals are narrowed to float, so a value read back can differ slightly from the one
        // passed in.
        this->**m = static_cast<float>(value.to_real());
    } else if (auto m = std::get_if<Color Environment::*>(&f->member)) {
        this->**m = value.to_color();
    }
    return true;
}

const std::vector<std::string>& Environment::property_names() {
    // The names are copied from the table on the first call; later calls return the same vector,
    // so the reference stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Field& f : fields()) out.push_back(f.name);
        return out;
    }();
    return names;
}

}  // namespace engine
