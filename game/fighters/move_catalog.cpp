/*
 * Turns a species' move table into plain records ready for display. Each move is copied, overlaid
 * with the school techniques of its range, and then rated from its use count; planned moves and
 * four fixed empty slots follow. Nothing is kept between calls, and the inputs are only read.
 */
#include "game/fighters/move_catalog.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "game/career/genetics.hpp"
#include "game/fighters/monster.hpp"
#include "game/fighters/species_factory.hpp"

namespace vostrel {

namespace {

// A finite number, or nothing.
const engine::Variant* finite_number(const engine::Dictionary& record, const char* key) {
    // Null for a missing key, a value that isn't a number, NaN or infinity, so one bad field falls
    // through to the next source instead of spoiling the entry.
    const engine::Variant* value = record.find(key);
    if (value == nullptr || !value->is_number() || !std::isfinite(value->to_real())) return nullptr;
    return value;
}

// The technique's number wins, then the move's, then 0. With a technique cost stored as the text
// "12" and a move cost of 10, the result is 10.
double real_of(const engine::Dictionary& technique, const engine::Dictionary& move, const char* key) {
    if (const engine::Variant* own = finite_number(technique, key)) return own->to_real();
    if (const engine::Variant* base = finite_number(move, key)) return base->to_real();
    return 0.0;
}

int64_t whole_of(const engine::Dictionary& technique, const engine::Dictionary& move, const char* key) {
    if (const engine::Variant* own = finite_number(technique, key))
        return engine::truncate_to_int(own->to_real());
    if (const engine::Variant* base = finite_number(move, key))
        return engine::truncate_to_int(base->to_real());
    return 0;
}

}  // namespace

const std::vector<std::pair<std::string_view, engine::Dictionary>>& MoveCatalog::future() {
    static const std::vector<std::pair<std::string_view, engine::Dictionary>> planned;
    return planned;
}

MoveCatalogEntry MoveCatalog::learned_entry(const engine::Dictionary& move, const engine::Dictionary& learned,
                                            const engine::Dictionary& move_uses) {
    MoveCatalogEntry entry = move;
    entry.set("status", "learned");
    const int64_t range = move.get("range").to_int();
    // Every technique of the move's range in turn; the last one wins.
    for (const auto& [key, value] : learned) {
        if (key.to_int() != range || !value.is_dictionary()) continue;
        const engine::Dictionary& technique = value.as_dictionary();
        const engine::Variant name = technique.get("name");
        entry.set("name", name.is_string() ? name : move.get("name"));
        // The fallback is the untouched move, not the entry, so techniques don't stack: with a
        // move damage of 20, a first technique of 30 and a second without damage, the entry ends
        // at 20.
        entry.set("cost", real_of(technique, move, "cost"));
        entry.set("damage", real_of(technique, move, "damage"));
        entry.set("hit", whole_of(technique, move, "hit"));
        entry.set("school", true);
    }
    const engine::Variant key = move.has("id") ? move.get("id") : move.get("name");
    const int64_t uses = move_uses.get(key).to_int();
    entry.set("uses", uses);
    entry.set("mastery", Genetics::mastery_tier(uses));
    entry.set("stars", Genetics::mastery_stars(uses));
    // Both ratings take the entry itself, so they must come after the overlay and the use figures
    // have been written into it.
    entry.set("wither", Genetics::move_withering(entry));
    entry.set("sharpness", Genetics::move_sharpness(entry));
    return entry;
}

std::vector<MoveCatalogEntry> MoveCatalog::entries(std::string_view species,
                                                   const engine::Dictionary& learned,
                                                   const engine::Dictionary& move_uses) {
    std::vector<MoveCatalogEntry> out;
    {
        // A whole fighter only for its move table: it never enters a scene, so it never loads its model.
        std::unique_ptr<Fighter> fighter = SpeciesFactory::create(species);
        // The moves live inside this temporary fighter; learned_entry copies each one before the
        // block ends and frees it.
        fighter->build_moves();
        for (const MoveRecord& move : fighter->moves())
            out.push_back(learned_entry(move, learned, move_uses));
    }
    for (const auto& [id, planned] : future()) {
        if (id != species) continue;
        MoveCatalogEntry entry = planned;
        entry.set("status", std::string(PLANNED_STATUS));
        out.push_back(std::move(entry));
    }
    // These slots are added whatever came before, so a species with four moves and nothing planned
    // gives eight entries, in that order.
    for (int64_t range = 1; range <= 4; ++range) {
        out.push_back(MoveCatalogEntry{{"name", std::string(PLANNED_NAME)},
                                       {"range", range},
                                       {"status", std::string(PLANNED_STATUS)},
                                       {"id", std::string()},
                                       {"description", std::string(PLANNED_DESCRIPTION)},
                                       {"requirement", std::string(PLANNED_REQUIREMENT)}});
    }
    return out;
}

}  // namespace vostrel
