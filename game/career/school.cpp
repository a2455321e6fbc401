#include "game/career/school.hpp"

#include <string>

#include "engine/core/format.hpp"
#include "engine/core/math.hpp"

namespace vostrel {

// ---- rules ----

const SchoolTechnique* school_technique(int64_t range) {
    for (const SchoolTechnique& technique : SCHOOL_MOVES)
        if (technique.range == range) return &technique;
    return nullptr;
}

engine::Dictionary school_technique_record(int64_t range) {
    const SchoolTechnique* technique = school_technique(range);
    if (technique == nullptr) return {};
    engine::Dictionary record{{"name", technique->name},
                              {"cost", technique->cost},
                              {"damage", technique->damage},
                              {"hit", technique->hit},
                              {"poster", technique->poster}};
    if (technique->nature_min) record.set("nature_min", *technique->nature_min);
    if (technique->nature_max) record.set("nature_max", *technique->nature_max);
    if (technique->nature_min || technique->nature_max) record.set("needs", technique->needs);
    return record;
}

std::string school_block_for(std::string_view species, double nature, int64_t range) {
    if (species == "door" && range == 4) return std::string(SCHOOL_DOOR_LINE);
    const SchoolTechnique* technique = school_technique(range);
    if (technique == nullptr) return {};
    if (technique->nature_min && nature < *technique->nature_min)
        return engine::strf(SCHOOL_SOUR_LINE, technique->needs);
    if (technique->nature_max && nature > *technique->nature_max)
        return engine::strf(SCHOOL_SWEET_LINE, technique->needs);
    return {};
}

double school_learn_chance(double smart, double fatigue_before) {
    return engine::clamp(0.5 + smart / SCHOOL_SMART_SCALE * 0.35 - fatigue_before / 400.0, 0.15, 0.9);
}

}  // namespace vostrel
