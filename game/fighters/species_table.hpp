// The species table: for each of the 25 species its fighter numbers, model and how the model is fitted,
// and its moves with their optional keys, staging hints and default release and flight times. One
// constant table in catalogue order; the species fighters read their row, the move catalogue their moves.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

// How a species fits its model.
enum class FitKind {
    NONE,     // the imported scale and facing
    FIXED,    // RIG::fit to fit_height at fit_yaw
    SIDECAR,  // RIG::fit to the sidecar's height and yaw, else fit_height and fit_yaw
    OWN,      // the species' own bounding-box fit to fit_height at fit_yaw (then x own_rescale)
};

// Where its walk speed comes from (scale is the fitted model's x scale).
enum class WalkKind {
    NONE,                     // no natural walk speed
    SIDECAR_SCALED,           // the sidecar's x scale, negative (none) when it gives none
    SIDECAR_SCALED_POSITIVE,  // the sidecar's x scale, only when it gives one above 0
    SIDECAR_AT_LEAST,         // max(sidecar, walk_value) x |scale|
    CONSTANT,                 // walk_value, not scaled
    CONSTANT_SCALED,          // walk_value x scale
    CALIBRATED,               // measured from the clips by RIG::calibrate
};

enum class HeightKind {
    MEASURED,  // the union of the mesh bounds
    PRESET,    // height_value
    FITTED,    // the height the model was fitted to
};

struct SpeciesRow {
    std::string_view id;
    std::string_view name;
    std::string_view model;
    double hp;
    double guts_rate;
    double guard;
    double damage;
    double hit;
    double footprint;
    double frame_anchor;
    std::string_view ai_style;
    FitKind fit;
    double fit_height;
    double fit_yaw;
    double own_rescale;  // OWN fits: the fitted scale and lift times this (the filament's 3.5 / 3.7)
    bool calibrated;
    bool reads_sidecar;
    WalkKind walk;
    double walk_value;
    double reach_scale;  // reach = this x the model's x scale; 0: no reach of its own
    HeightKind height;
    double height_value;
    bool has_player;         // the sproingo has no animation player
    double bodiless_attack;  // what play_attack answers without a body
};

// The staging hints of a move (MoveMotion); an empty optional or text is a key the species does not set.
struct MotionRow {
    std::string_view reaction{};
    std::array<double, 3> contacts{};
    int contact_count = 0;
    std::optional<bool> authored_approach{};
    std::string_view root_motion{};
    std::optional<double> advance{};
    std::optional<double> step_start{};
    std::optional<double> takeoff{};
    std::optional<double> flight{};
    std::string_view retreat{};
    std::optional<double> retreat_distance{};
    std::optional<double> retreat_gap{};
    std::optional<double> entry_pace{};
    std::optional<double> exit_pace{};
    std::string_view camera_category{};
    std::string_view camera_windup{};
    std::string_view camera_strike{};
    std::string_view camera_reaction{};
};

struct MoveRow {
    std::string_view species{};
    std::string_view name{};
    std::string_view id{};
    int range{};
    double cost{};
    double damage{};
    int hit{};
    std::optional<double> contact_h{};
    std::optional<double> guts_damage{};
    std::optional<double> flatten{};
    std::optional<double> evade_at{};
    std::optional<double> evade_hold{};
    std::optional<double> evade_clearance{};
    std::string_view animation{};
    std::string_view description{};
    MotionRow motion{};
    // The species' default seconds to the impact or release (RELEASE; CONTACT for the spirit puppet and
    // the traveller; IMPACT_TIME for the vesper) and the projectile's flight (TRAVEL).
    std::optional<double> release{};
    std::optional<double> travel{};
};

class SpeciesTable {
public:
    SpeciesTable() = delete;

    static constexpr size_t SPECIES_COUNT = 25;
    static constexpr size_t MOVE_COUNT = 97;
    static const std::array<SpeciesRow, SPECIES_COUNT> SPECIES;
    static const std::array<MoveRow, MOVE_COUNT> MOVES;

    // nullptr for an id outside the table.
    static const SpeciesRow* row(std::string_view species_id);
    // The species' moves in list order; empty for an id outside the table.
    static std::vector<const MoveRow*> moves(std::string_view species_id);
    // The move of that id (the first) of the species; nullptr when it has none.
    static const MoveRow* move(std::string_view species_id, std::string_view move_id);
    // The MoveRecord of a row: name, id, range, cost, damage, hit, then the optional keys it sets, in the
    // MoveRecord order, "motion" a MoveMotion record when it has one.
    static engine::Dictionary record(const MoveRow& move);
    static engine::Dictionary motion_record(const MotionRow& motion);
};

}  // namespace vostrel
