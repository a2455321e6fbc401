/*
 * Turns a peer's hello, a value of unknown shape, into one with known fields and bounded numbers.
 * Checking runs in two stages: a missing field or wrong type rejects the whole hello, while a
 * value that is merely out of range or unknown is replaced and its key listed in the result's
 * clamped list. The profile is built anew from the expected keys, so extra entries do not survive.
 * A separate helper puts a profile's learned techniques under string keys, and the check uses it
 * too, so that key type alone does not count as a change.
 */
#include "game/battle/peer_info.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/math.hpp"
#include "game/career/battle_profile.hpp"
#include "game/career/genetics.hpp"
#include "game/career/school.hpp"
#include "game/career/training.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

constexpr size_t MAX_NAME_CHARACTERS = 40;
constexpr size_t MAX_MOVE_USES = 32;
constexpr size_t MAX_MOVE_KEY_BYTES = 64;
constexpr double MAX_MOVE_COUNT = 9999.0;
constexpr int64_t SCHOOL_RANGES = 4;

// Any key not named here is treated as a number, so a new key of another kind needs an entry here,
// in right_kind and in the branches of check_peer_info_detailed.
bool is_number_key(std::string_view key) {
    return key != "learned" && key != "move_uses" && key != "specials" && key != "finish";
}

bool right_kind(std::string_view key, const Variant& value) {
    if (key == "learned" || key == "move_uses") return value.is_dictionary();
    if (key == "specials") return value.is_array();
    if (key == "finish") return value.is_string();
    // NaN and infinity are refused here, before clamping and rounding, which need a finite value.
    return value.is_number() && std::isfinite(value.to_real());
}

// Control bytes out (a name goes into log lines), then at most the first 40 characters.
std::string clean_name(const std::string& name) {
    std::string out;
    size_t characters = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) continue;
        // UTF-8 continuation bytes look like 10xxxxxx and do not count, so the loop stops at the
        // first byte of character 41 and never cuts character 40 in half.
        const bool starts_character = (byte & 0xc0) != 0x80;
        if (starts_character && ++characters > MAX_NAME_CHARACTERS) break;
        out.push_back(c);
    }
    return out;
}

// Clamps first, then rounds. The whole-number bounds are themselves integers, so rounding cannot
// leave the range: a crit_bonus of 15.5 becomes 16, and 20 is clamped to 16.
Variant clamp_number(std::string_view key, const Variant& value) {
    const ProfileBounds bounds = profile_bounds(key);
    const double clamped = engine::clamp(value.to_real(), bounds.low, bounds.high);
    if (!bounds.whole) return clamped;
    const int64_t whole = engine::round_half_away(clamped);
    // hp is rounded like the other whole values but stays a real, so an hp of 3000 comes out as
    // 2350.0.
    if (key == "hp") return static_cast<double>(whole);
    return whole;
}

// Only the game's own techniques, rebuilt from the school's table by range: nothing of the wire's names,
// costs or damages is kept.
Dictionary rebuild_learned(const Dictionary& learned) {
    Dictionary out;
    for (int64_t range = 1; range <= SCHOOL_RANGES; ++range) {
        // A range may arrive under an integer or a string key; the result uses the string form, in
        // ascending order.
        if (!learned.has(range) && !learned.has(std::to_string(range))) continue;
        Dictionary record = school_technique_record(range);
        if (!record.empty()) out.set(std::to_string(range), std::move(record));
    }
    return out;
}

Dictionary rebuild_move_uses(const Dictionary& uses) {
    Dictionary out;
    for (const auto& [key, value] : uses) {
        // The limit counts kept entries, so skipped ones use up no room.
        if (out.size() >= MAX_MOVE_USES) break;
        if (!key.is_string() || key.as_string().size() > MAX_MOVE_KEY_BYTES) continue;
        if (!value.is_number() || !std::isfinite(value.to_real())) continue;
        // Clamping before rounding keeps the conversion to an integer in range: -3 gives 0 and 2.5
        // gives 3.
        out.set(key, engine::round_half_away(engine::clamp(value.to_real(), 0.0, MAX_MOVE_COUNT)));
    }
    return out;
}

// Walks the known ids rather than the input, which puts the result in unlock order and drops
// unknown ids and duplicates.
Array rebuild_specials(const Array& specials) {
    Array out;
    for (const std::string_view id : SPECIAL_UNLOCK_ORDER) {
        const bool present = std::any_of(specials.begin(), specials.end(), [id](const Variant& v) {
            return v.is_string() && v.as_string() == id;
        });
        if (present) out.emplace_back(id);
    }
    return out;
}

std::string known_finish(const std::string& finish) {
    for (const FinishRow& row : Genetics::FINISHES)
        if (row.id == finish) return finish;
    return "classic";
}

}  // namespace

Dictionary make_peer_info(int64_t version, const std::string& species, const std::string& name,
                          const Dictionary& profile) {
    return Dictionary{{"version", version}, {"species", species}, {"name", name}, {"profile", profile}};
}

ProfileBounds profile_bounds(std::string_view key) {
    if (key == "hp") return {125.0, 2350.0, true};
    if (key == "damage") return {0.28, 22.9, false};
    if (key == "guard") return {0.2, 1.15, false};
    if (key == "hit") return {-5.3, 85.6, false};
    if (key == "evade") return {-11.7, 64.7, false};
    if (key == "guts") return {5.1, 41.2, false};
    if (key == "crit_bonus") return {0.0, 16.0, true};
    if (key == "form") return {-100.0, 100.0, false};
    if (key == "fame") return {0.0, 100.0, true};
    // An unlisted key gets an empty range, so clamp_number would turn any value for it into 0.
    return {0.0, 0.0, false};
}

// Returns nullopt only for a wrong structure; otherwise the result holds the rebuilt info and the
// names of the fields that changed.
std::optional<PeerInfoCheck> check_peer_info_detailed(const Variant& value) {
    if (!value.is_dictionary()) return std::nullopt;
    const Dictionary& in = value.as_dictionary();
    const Variant* version = in.find("version");
    const Variant* species = in.find("species");
    const Variant* name = in.find("name");
    const Variant* profile = in.find("profile");
    if (version == nullptr || !version->is_int() || species == nullptr || !species->is_string() ||
        name == nullptr || !name->is_string() || profile == nullptr || !profile->is_dictionary())
        return std::nullopt;
    const Dictionary& given = profile->as_dictionary();
    // Every key is checked before anything is built, so the second loop can dereference find and
    // call the as_ accessors without testing again.
    for (const std::string_view key : PROFILE_KEYS) {
        const Variant* entry = given.find(std::string(key));
        if (entry == nullptr || !right_kind(key, *entry)) return std::nullopt;
    }

    PeerInfoCheck result;
    Dictionary out;
    for (const std::string_view key_view : PROFILE_KEYS) {
        const std::string key(key_view);
        const Variant& entry = *given.find(key);
        Variant kept;
        if (is_number_key(key)) {
            kept = clamp_number(key, entry);
            // Compared as reals, so a change from integer to real is not reported, but rounding
            // is: an hp of 125.4 becomes 125 and is listed.
            if (kept.to_real() != entry.to_real()) result.clamped.push_back(key);
        } else if (key == "learned") {
            kept = rebuild_learned(entry.as_dictionary());
            // The incoming dictionary is given string keys first; otherwise a technique under
            // integer 1 would differ from the rebuilt "1" even with equal contents.
            if (kept != wire_profile(Dictionary{{"learned", entry}}).get("learned")) result.clamped.push_back(key);
        } else if (key == "move_uses") {
            kept = rebuild_move_uses(entry.as_dictionary());
            if (kept != entry) result.clamped.push_back(key);
        } else if (key == "specials") {
            kept = rebuild_specials(entry.as_array());
            // Comparing sizes is enough to notice dropped ids or duplicates, and a mere difference
            // in order is not reported.
            if (kept.as_array().size() != entry.as_array().size()) result.clamped.push_back(key);
        } else {
            kept = known_finish(entry.as_string());
            if (kept != entry) result.clamped.push_back(key);
        }
        out.set(key, std::move(kept));
    }
    const std::string cleaned = clean_name(name->as_string());
    if (cleaned != name->as_string()) result.clamped.emplace_back("name");
    result.info = make_peer_info(version->to_int(), species->as_string(), cleaned, out);
    return result;
}

std::optional<Dictionary> check_peer_info(const Variant& value) {
    std::optional<PeerInfoCheck> checked = check_peer_info_detailed(value);
    if (!checked) return std::nullopt;
    return std::move(checked->info);
}

// Replaces only the learned entry, and a profile without a learned dictionary is returned as it
// came. Integer 1 and string "1" both map to "1", so they end up as one entry.
Dictionary wire_profile(const Dictionary& profile) {
    Dictionary out = profile;
    const Variant* learned = profile.find("learned");
    if (learned == nullptr || !learned->is_dictionary()) return out;
    Dictionary keyed;
    for (const auto& [key, technique] : learned->as_dictionary())
        keyed.set(key.is_string() ? key.as_string() : key.to_string(), technique);
    out.set("learned", std::move(keyed));
    return out;
}

}  // namespace vostrel
