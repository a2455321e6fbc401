/*
 * Turns a move record into staging data: profile() says how the struck fighter reacts and how the
 * exchange is paced, and contact_times() says when the blows connect. Both read the move without
 * changing it. In profile(), built-in defaults come first, the move's own motion entries replace
 * them, and later steps settle guts_damage and reaction before exit_overlap is looked up. The two
 * tables are local statics, built on first use and then shared.
 */
#include "game/battle/battle_choreography.hpp"

#include <algorithm>
#include <cmath>

namespace vostrel {

const std::map<std::string, int>& Choreography::GUTS_DAMAGE() {
    static const std::map<std::string, int> table = {
        {"jab", 0},      {"hook", 4},   {"bolt", 6}, {"beam", 16}, {"shard", 3},
        {"wispfist", 8}, {"bounce", 0}, {"slam", 7}, {"kick", 2},  {"roll", 4},
    };
    return table;
}

const std::map<std::string, double>& Choreography::EXIT_AFTER_CONTACT() {
    static const std::map<std::string, double> table = {
        {"stagger", 0.16}, {"heavy", 0.24}, {"launch", 0.34}, {"brace", 0.24}};
    return table;
}

double Choreography::exit_after_contact(const std::string& reaction) {
    const auto found = EXIT_AFTER_CONTACT().find(reaction);
    return found == EXIT_AFTER_CONTACT().end() ? 0.3 : found->second;
}

MotionProfile Choreography::profile(const Fighter* fighter, const engine::Dictionary& move) {
    (void)fighter;
    const engine::Variant id_value = move.get("id");
    const std::string id = id_value.is_string() ? id_value.as_string() : std::string();
    MotionProfile out;
    out.set("reaction", (id == "hook" || id == "beam") ? "heavy" : "stagger");
    const auto guts = GUTS_DAMAGE().find(id);
    out.set("guts_damage", static_cast<int64_t>(guts == GUTS_DAMAGE().end() ? 0 : guts->second));
    out.set("entry_pace", 1.28);
    out.set("exit_pace", 1.14);
    out.set("retreat_gap", 0.18);
    const engine::Variant motion = move.get("motion");
    // These entries overwrite the defaults, so a motion that names its own reaction beats the
    // choice made from the id.
    if (motion.is_dictionary())
        for (const auto& [key, value] : motion.as_dictionary()) out.set(key, value);
    const engine::Variant own_guts = move.get("guts_damage");
    // A number on the move itself wins over table and motion: -3 or NaN gives 0, 12 gives 12.
    if (own_guts.is_number()) {
        const double value = own_guts.to_real();
        out.set("guts_damage", std::isfinite(value) ? std::max(0.0, value) : 0.0);
    }
    if (move.has("flatten") && !move.get("flatten").is_null()) out.set("reaction", "heavy");
    // Looked up last, from the final reaction: a flattened jab is heavy, so it gets 0.24 and not
    // 0.16. An exit_overlap set in motion is replaced here.
    const engine::Variant reaction = out.get("reaction");
    out.set("exit_overlap", exit_after_contact(reaction.is_string() ? reaction.as_string() : std::string()));
    return out;
}

std::vector<double> Choreography::contact_times(const engine::Dictionary& move, double impact) {
    std::vector<double> out;
    const engine::Variant motion = move.get("motion");
    if (motion.is_dictionary()) {
        const engine::Variant contacts = motion.as_dictionary().get("contacts");
        if (contacts.is_array()) {
            for (const engine::Variant& entry : contacts.as_array()) {
                if (!entry.is_number()) continue;
                const double at = entry.to_real();
                // With impact 0.5, contacts 0.3, 0.1, 0.3 and 0.4995 end up as 0.1, 0.3, 0.5,
                // since 0.4995 falls inside the 0.001 margin.
                if (!std::isfinite(at) || at <= 0.0 || !(at < impact - 0.001)) continue;
                if (std::find(out.begin(), out.end(), at) != out.end()) continue;
                out.push_back(at);
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.push_back(std::max(std::isfinite(impact) ? impact : 0.001, 0.001));
    return out;
}

}  // namespace vostrel
