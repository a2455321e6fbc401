/*
 * Holds the fixed catalogue of monster species and answers lookups by species id or by model path.
 * The id lookups share one linear search, and unknown ids get a fallback name or model instead of
 * an error. The fit of a model is found by its path and turned into a dictionary that carries only
 * the optional values the species sets. Nothing here changes at run time, so the returned texts
 * and records are built from constant data.
 */
#include "game/career/species.hpp"

#include <algorithm>

namespace vostrel {

namespace {

// Marks a model shown as authored: has_fit stays false, and fit_for_glb then answers an empty
// record instead of a yaw and height of zero.
constexpr SpeciesFit no_fit() {
    return SpeciesFit{};
}

// Sets has_fit along with the two required values. The trailing arguments are positional, so an
// entry with a walk speed but no stop clip must pass std::nullopt between them, as vesper does.
constexpr SpeciesFit fit(double yaw, double height, std::optional<bool> authored_idle = std::nullopt,
                         std::optional<std::string_view> stop_clip = std::nullopt,
                         std::optional<double> walk_speed = std::nullopt) {
    return SpeciesFit{true, yaw, height, authored_idle, stop_clip, walk_speed};
}

// The pointer refers into the static catalogue, so it stays valid for the whole run and callers
// must not free it.
const SpeciesEntry* find_entry(std::string_view id) {
    for (const SpeciesEntry& entry : Species::CATALOG)
        if (entry.id == id) return &entry;
    return nullptr;
}

}  // namespace

// Initialised at compile time, so static initialisers elsewhere can read it in any order. Ids and
// model file names need not match: hare uses prince_hare.glb and patchpaw uses purrbro.glb, so a
// path cannot be built from an id.
constinit const std::array<SpeciesEntry, Species::CATALOG_SIZE> Species::CATALOG = {{
    {"vesper", "monster_vesper", "Vesper", "assets/monsters/vesper.glb",
     fit(90.0, 3.45, true, std::nullopt, 1.45)},
    {"spirit_puppet", "monster_spirit_puppet", "Spirit Puppet", "assets/monsters/spirit_puppet.glb",
     fit(90.0, 3.45, true, std::nullopt, 1.35)},
    {"traveller", "monster_traveller", "Traveller", "assets/monsters/traveller.glb",
     fit(90.0, 3.0, true, "settle", 0.25)},
    {"coppershade", "monster_coppershade", "Coppershade", "assets/monsters/coppershade.glb",
     fit(0.0, 2.85, true, "settle")},
    {"postlurk", "monster_postlurk", "Postlurk", "assets/monsters/postlurk.glb", fit(0.0, 3.2)},
    {"ghost_armor", "monster_ghost_armor", "Ghost Armor", "assets/monsters/ghost_armor.glb", fit(90.0, 3.25)},
    {"lamp_spirit", "monster_lamp_spirit", "Lamp Spirit", "assets/monsters/lamp_spirit.glb", fit(90.0, 3.1)},
    {"haunted_armor", "monster_haunted_armor", "Haunted Armor", "assets/monsters/haunted_armor.glb",
     fit(90.0, 3.5)},
    {"door", "monster_door", "Door", "assets/monsters/door.glb", fit(90.0, 3.1)},
    {"cairn", "monster_cairn", "Cairn", "assets/monsters/cairn.glb", fit(90.0, 3.5)},
    {"filament", "monster_filament", "Filament", "assets/monsters/filament.glb", fit(90.0, 3.5)},
    {"bellwraith", "monster_bellwraith", "Bellwraith", "assets/monsters/bellwraith.glb", fit(90.0, 3.7)},
    {"haunt", "monster_haunt", "The Haunt", "assets/monsters/haunter.glb", no_fit()},
    {"kettlewisp", "monster_kettlewisp", "Kettlewisp", "assets/monsters/kettlewisp.glb", fit(90.0, 3.67)},
    {"hare", "monster_hare", "Prince Hare", "assets/monsters/prince_hare.glb", no_fit()},
    {"sproingo", "monster_sproingo", "Sproingo", "assets/monsters/sproingo.glb", no_fit()},
    {"champ", "monster_champ", "Champ", "assets/monsters/champ.glb", no_fit()},
    {"hatter", "monster_hatter", "The Hatter", "assets/monsters/hatter.glb", no_fit()},
    {"spectre", "monster_spectre", "Topper", "assets/monsters/spectre.glb", no_fit()},
    {"sasquatch", "monster_sasquatch", "Sasquatch", "assets/monsters/sasquatch.glb", no_fit()},
    {"chefghost", "monster_chefghost", "Chef Ghost", "assets/monsters/chefghost.glb", no_fit()},
    {"golem", "monster_golem", "Golem", "assets/monsters/golem.glb", no_fit()},
    {"purrbot", "monster_purrbot", "Purrbot", "assets/monsters/purrbot.glb", fit(90.0, 1.8)},
    {"patchpaw", "monster_patchpaw", "Patchpaw", "assets/monsters/purrbro.glb", fit(90.0, 1.78)},
    {"mossback", "monster_mossback", "Mossback", "assets/monsters/mossback.glb", fit(0.0, 3.0)},
}};

bool Species::is_valid(std::string_view id) {
    return find_entry(id) != nullptr;
}

std::string Species::display_name(std::string_view id) {
    const SpeciesEntry* entry = find_entry(id);
    return std::string(entry != nullptr ? entry->name : "Monster");
}

std::string Species::glb(std::string_view id) {
    const SpeciesEntry* entry = find_entry(id);
    // The fallback is dereferenced without another check, so the haunt entry must stay in the
    // catalogue under this id.
    if (entry == nullptr) entry = find_entry("haunt");
    return std::string(entry->glb);
}

engine::Dictionary Species::fit_for_glb(std::string_view path) {
    const auto match = std::find_if(CATALOG.begin(), CATALOG.end(),
                                    [path](const SpeciesEntry& entry) { return entry.glb == path; });
    engine::Dictionary out;
    // The end test must come first, because match cannot be dereferenced when no path is equal.
    if (match == CATALOG.end() || !match->fit.has_fit) return out;
    const SpeciesFit& f = match->fit;
    out.set("yaw", f.yaw);
    out.set("height", f.height);
    // Values that are not set leave their key out altogether. The traveller yields all five keys,
    // with stop_clip settle and walk_speed 0.25; coppershade lacks walk_speed, and postlurk has
    // just yaw and height.
    if (f.authored_idle) out.set("authored_idle", *f.authored_idle);
    if (f.stop_clip) out.set("stop_clip", std::string(*f.stop_clip));
    if (f.walk_speed) out.set("walk_speed", *f.walk_speed);
    return out;
}

}  // namespace vostrel
