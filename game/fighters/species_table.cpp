/*
 * Holds the game's fixed numbers for each species and each move, and answers lookups into them by
 * id. SPECIES has one row per species and MOVES one row per move, tied together only by the
 * species id text, so an id has to be spelled the same in both. The lookups walk the tables from
 * the top and hand out pointers into them, so callers share the rows and own nothing. The record
 * functions turn a move row into a dictionary for code that reads moves by key: record builds the
 * move's own entries and calls motion_record for the nested motion. Optional values that a row
 * does not set are left out of the dictionary, so a missing key means "not given" and never zero.
 */
#include "game/fighters/species_table.hpp"

#include <string>

namespace vostrel {

namespace {

// Short names for the fit and height columns of SPECIES; the walk column stays qualified, as
// WalkKind has a NONE of its own. A NO_FIT row still has to fill the columns that follow, since
// the rows are positional: it holds 0 for the height, 0 for the yaw and 1 for the rescale, as
// champ and golem do.
constexpr FitKind NO_FIT = FitKind::NONE;
// A FIXED row takes its height and yaw from the next two columns, for example 2.85 and 0 for
// coppershade or 3.1 and 90 for door. The calibrated flag is independent of the fit: patchpaw and
// purrbot are FIXED, chefghost and golem are NO_FIT, and all four pair the flag with
// WalkKind::CALIBRATED. Change the flag and the walk kind together.
constexpr FitKind FIXED = FitKind::FIXED;
// Each row with this fit also has its "reads sidecar" column set to true, and the two must stay in
// step, because the fit depends on the sidecar being read. The reverse does not hold: door reads a
// sidecar while its fit is FIXED.
constexpr FitKind SIDECAR = FitKind::SIDECAR;
// Used by bellwraith, filament and kettlewisp, all at a yaw of 90. Filament is the one row whose
// own rescale is not 1: it has a fit height of 3.7 and a rescale of 3.5 / 3.7, about 0.946, and
// the product of the two is 3.5. Changing its fit height alone would therefore move that product
// too.
constexpr FitKind OWN = FitKind::OWN;
// The height value column is 0 in each MEASURED row; that 0 is a filler and not a height.
constexpr HeightKind MEASURED = HeightKind::MEASURED;
// The kind that comes with a real number in the height value column. In the four rows that use it
// the number repeats the fit height: 3.1 for door and lamp_spirit, 3.25 for ghost_armor, 3.5 for
// haunted_armor. The two columns are separate literals, so an edit to one does not carry over to
// the other.
constexpr HeightKind PRESET = HeightKind::PRESET;
// Only traveller uses this kind. Its height value is 0, while its fit height is 3.0.
constexpr HeightKind FITTED = HeightKind::FITTED;

}  // namespace

// clang-format off
// id, name, model, hp, guts rate, guard, damage, hit, footprint, frame anchor, AI style,
// fit, fit height, fit yaw, own rescale, calibrated, reads sidecar, walk, walk value, reach scale,
// height, height value, has player, bodiless attack.
constinit const std::array<SpeciesRow, SpeciesTable::SPECIES_COUNT> SpeciesTable::SPECIES = {{
    {"bellwraith", "Bellwraith", "assets/monsters/bellwraith.glb", 195, 8.3, 1, 1, 0, 1.05, 2.1, "zoner",
     OWN, 3.7, 90, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"cairn", "Cairn", "assets/monsters/cairn.glb", 195, 7.8, 0.94, 1, 0, 1.2, 1.65, "balanced",
     SIDECAR, 3.5, 90, 1, false, true, WalkKind::SIDECAR_SCALED, 0, 0, MEASURED, 0, true, 0.3},
    {"champ", "Champ", "assets/monsters/champ.glb", 196, 7.5, 1, 1, 0, 1, -1, "balanced",
     NO_FIT, 0, 0, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"chefghost", "Chef Ghost", "assets/monsters/chefghost.glb", 188, 8.8, 1, 1, 0, 1.7, 1.3, "balanced",
     NO_FIT, 0, 0, 1, true, false, WalkKind::CALIBRATED, 0, 0, MEASURED, 0, true, 0.3},
    {"coppershade", "Coppershade", "assets/monsters/coppershade.glb", 180, 7.4, 1, 1, 0, 0.85, 1.75,
     "balanced", FIXED, 2.85, 0, 1, false, false, WalkKind::CONSTANT, 1.45, 0, MEASURED, 0, true, 0.3},
    {"door", "Door", "assets/monsters/door.glb", 190, 8.2, 0.96, 1, 0, 0.85, 1.6, "balanced",
     FIXED, 3.1, 90, 1, false, true, WalkKind::CONSTANT_SCALED, 0.68, 1.55, PRESET, 3.1, true, 0.3},
    {"filament", "Filament", "assets/monsters/filament.glb", 190, 8.5, 1, 1, 0, 0.85, 2, "zoner",
     OWN, 3.7, 90, 3.5 / 3.7, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"ghost_armor", "Ghost Armor", "assets/monsters/ghost_armor.glb", 210, 7.8, 0.9, 1, 0, 1, 1.7, "balanced",
     SIDECAR, 3.25, 90, 1, false, true, WalkKind::SIDECAR_SCALED, 0, 0.65, PRESET, 3.25, true, 0.3},
    {"golem", "Golem", "assets/monsters/golem.glb", 235, 6.5, 0.85, 1.15, -2, 1.5, -1, "patient",
     NO_FIT, 0, 0, 1, true, false, WalkKind::CALIBRATED, 0, 0, MEASURED, 0, true, 0.3},
    {"hare", "Prince Hare", "assets/monsters/prince_hare.glb", 206, 8, 1, 1, 0, 1, -1, "balanced",
     NO_FIT, 0, 0, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"hatter", "The Hatter", "assets/monsters/hatter.glb", 206, 8, 1, 1, 0, 1, -1, "balanced",
     NO_FIT, 0, 0, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"haunt", "The Haunt", "assets/monsters/haunter.glb", 200, 8.4, 1, 1, 0, 1, -1, "balanced",
     NO_FIT, 0, 0, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"haunted_armor", "Haunted Armor", "assets/monsters/haunted_armor.glb", 220, 7.3, 0.89, 1, 0, 1, 1.7,
     "balanced", SIDECAR, 3.5, 90, 1, false, true, WalkKind::SIDECAR_SCALED, 0, 0.87, PRESET, 3.5, true, 0.3},
    {"kettlewisp", "Kettlewisp", "assets/monsters/kettlewisp.glb", 178, 8.5, 1, 1, 0, 1, -1, "balanced",
     OWN, 3.67, 90, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"lamp_spirit", "Lamp Spirit", "assets/monsters/lamp_spirit.glb", 180, 8.8, 1.04, 1, 0, 0.85, 1.7,
     "balanced", FIXED, 3.1, 90, 1, false, false, WalkKind::CONSTANT_SCALED, 1.15, 1.2, PRESET, 3.1, true,
     0.3},
    {"mossback", "Mossback", "assets/monsters/mossback.glb", 205, 7.6, 1.06, 1, 0, 1.25, 1.3, "balanced",
     SIDECAR, 2.9, 0, 1, false, true, WalkKind::SIDECAR_SCALED_POSITIVE, 0, 0, MEASURED, 0, true, 0.3},
    {"patchpaw", "Patchpaw", "assets/monsters/purrbro.glb", 175, 8.8, 1, 1, 0, 1, -1, "balanced",
     FIXED, 3.55, 90, 1, true, false, WalkKind::CALIBRATED, 0, 0, MEASURED, 0, true, 0.3},
    {"postlurk", "Postlurk", "assets/monsters/postlurk.glb", 200, 7.9, 1, 1, 0, 1.3, 1.4, "balanced",
     SIDECAR, 3.2, 0, 1, false, true, WalkKind::SIDECAR_SCALED_POSITIVE, 0, 0, MEASURED, 0, true, 0.3},
    {"purrbot", "Purrbot", "assets/monsters/purrbot.glb", 168, 9.5, 1.05, 1, 0, 1, -1, "balanced",
     FIXED, 3.6, 90, 1, true, false, WalkKind::CALIBRATED, 0, 0, MEASURED, 0, true, 0.3},
    {"sasquatch", "Sasquatch", "assets/monsters/sasquatch.glb", 230, 7, 1, 1, 0, 1, -1, "balanced",
     NO_FIT, 0, 0, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"spectre", "Topper", "assets/monsters/spectre.glb", 184, 7, 1, 1, 0, 1, -1, "balanced",
     NO_FIT, 0, 0, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, true, 0.3},
    {"spirit_puppet", "Spirit Puppet", "assets/monsters/spirit_puppet.glb", 188, 8.4, 1, 1, 0, 0.85, 1.9,
     "zoner", SIDECAR, 3.25, 90, 1, false, true, WalkKind::CONSTANT, 1.45, 0, MEASURED, 0, true, 0.35},
    {"sproingo", "Sproingo", "assets/monsters/sproingo.glb", 184, 7, 1, 1, 0, 1, -1, "balanced",
     NO_FIT, 0, 0, 1, false, false, WalkKind::NONE, 0, 0, MEASURED, 0, false, 0.3},
    {"traveller", "Traveller", "assets/monsters/traveller.glb", 195, 7.8, 0.98, 1, 0, 0.85, 1.85, "balanced",
     SIDECAR, 3.0, 90, 1, false, true, WalkKind::SIDECAR_AT_LEAST, 0.25, 0.85, FITTED, 0, true, 0.3},
    {"vesper", "Vesper", "assets/monsters/vesper.glb", 194, 8.6, 1, 1, 0, 0.85, 1.9, "zoner",
     SIDECAR, 3.45, 90, 1, false, true, WalkKind::CONSTANT, 1.45, 0, MEASURED, 0, true, 0.35},
}};

// Every species' moves in list order; a species' moves are consecutive.
const std::array<MoveRow, SpeciesTable::MOVE_COUNT> SpeciesTable::MOVES = {{
    {.species = "bellwraith", .name = "Clapper Strike", .id = "jab", .range = 1, .cost = 13.0,
     .damage = 17.0, .hit = 84},
    {.species = "bellwraith", .name = "Death Knell", .id = "hook", .range = 2, .cost = 21.0, .damage = 27.0,
     .hit = 73},
    {.species = "bellwraith", .name = "Gravehook", .id = "bolt", .range = 3, .cost = 24.0, .damage = 25.0,
     .hit = 76},
    {.species = "bellwraith", .name = "Hollow Choir", .id = "beam", .range = 4, .cost = 32.0,
     .damage = 37.0, .hit = 65},
    {.species = "cairn", .name = "Stone Knuckle", .id = "jab", .range = 1, .cost = 12.0, .damage = 16.0,
     .hit = 85, .contact_h = 1.2, .release = 0.3667},
    {.species = "cairn", .name = "Grave Sweep", .id = "hook", .range = 2, .cost = 21.0, .damage = 27.0,
     .hit = 73, .contact_h = 1.3, .release = 0.5133},
    {.species = "cairn", .name = "Soul Shard", .id = "bolt", .range = 3, .cost = 17.0, .damage = 20.0,
     .hit = 79, .release = 0.44, .travel = 0.28},
    {.species = "cairn", .name = "Last Echo", .id = "beam", .range = 4, .cost = 29.0, .damage = 33.0,
     .hit = 66, .release = 0.55, .travel = 0.32},
    {.species = "champ", .name = "One-Two", .id = "jab", .range = 1, .cost = 10.0, .damage = 13.0,
     .hit = 88, .release = 0.33},
    {.species = "champ", .name = "Haymaker", .id = "hook", .range = 1, .cost = 20.0, .damage = 26.0,
     .hit = 66, .release = 0.62},
    {.species = "champ", .name = "Shockwave", .id = "bolt", .range = 3, .cost = 14.0, .damage = 15.0,
     .hit = 80, .release = 0.42, .travel = 0.26},
    {.species = "champ", .name = "Champion Rush", .id = "beam", .range = 4, .cost = 26.0, .damage = 30.0,
     .hit = 60, .release = 0.54, .travel = 0.3},
    {.species = "chefghost", .name = "Ladle Swat", .id = "jab", .range = 1, .cost = 12.0, .damage = 17.0,
     .hit = 86, .release = 0.375},
    {.species = "chefghost", .name = "Boil Over", .id = "hook", .range = 2, .cost = 26.0, .damage = 31.0,
     .hit = 66, .release = 0.667},
    {.species = "chefghost", .name = "Pepper Puff", .id = "bolt", .range = 3, .cost = 17.0, .damage = 19.0,
     .hit = 78, .release = 0.625, .travel = 0.3},
    {.species = "chefghost", .name = "Cold Supper", .id = "beam", .range = 4, .cost = 30.0, .damage = 34.0,
     .hit = 62, .release = 0.833, .travel = 0.34},
    {.species = "coppershade", .name = "Laundry Cycle", .id = "jab", .range = 1, .cost = 12.0,
     .damage = 16.0, .hit = 84, .contact_h = 0.22, .animation = "laundry_cycle",
     .motion = {.reaction = "stagger", .authored_approach = true}},
    {.species = "coppershade", .name = "Boo, Actually", .id = "hook", .range = 2, .cost = 23.0,
     .damage = 26.0, .hit = 72, .contact_h = 0.7, .guts_damage = 10, .animation = "boo_actually",
     .motion = {.reaction = "heavy", .authored_approach = true}},
    {.species = "coppershade", .name = "Courtesy Call", .id = "bolt", .range = 3, .cost = 18.0,
     .damage = 22.0, .hit = 78, .contact_h = 0.6, .animation = "courtesy_call",
     .motion = {.reaction = "stagger", .contacts = {1.38}, .contact_count = 1}},
    {.species = "door", .name = "Smack", .id = "jab", .range = 1, .cost = 12.0, .damage = 18.0, .hit = 86,
     .contact_h = 0.69, .motion = {.reaction = "stagger"}},
    {.species = "door", .name = "Knock Knock", .id = "hook", .range = 2, .cost = 25.0, .damage = 32.0,
     .hit = 72, .contact_h = 0.62, .motion = {.reaction = "heavy"}},
    {.species = "door", .name = "Wrong Item", .id = "bolt", .range = 3, .cost = 19.0, .damage = 24.0,
     .hit = 78},
    {.species = "filament", .name = "Contact Spark", .id = "jab", .range = 1, .cost = 12.0, .damage = 16.0,
     .hit = 86},
    {.species = "filament", .name = "Live Wire", .id = "hook", .range = 2, .cost = 19.0, .damage = 23.0,
     .hit = 78},
    {.species = "filament", .name = "Arc Strike", .id = "bolt", .range = 3, .cost = 24.0, .damage = 29.0,
     .hit = 73},
    {.species = "filament", .name = "Overload", .id = "beam", .range = 4, .cost = 34.0, .damage = 40.0,
     .hit = 64},
    {.species = "ghost_armor", .name = "Rattle Punch", .id = "jab", .range = 1, .cost = 13.0,
     .damage = 19.0, .hit = 83, .contact_h = 0.58, .motion = {.reaction = "stagger"}},
    {.species = "ghost_armor", .name = "Shoulder Check", .id = "hook", .range = 2, .cost = 26.0,
     .damage = 34.0, .hit = 70, .contact_h = 0.62,
     .motion = {.reaction = "heavy", .root_motion = "shoulder_step", .advance = 1.2, .step_start = 0.18,
                .camera_windup = "power", .camera_strike = "melee"}},
    {.species = "ghost_armor", .name = "Soul Spark", .id = "bolt", .range = 3, .cost = 19.0, .damage = 23.0,
     .hit = 77},
    {.species = "ghost_armor", .name = "Hollow Howl", .id = "beam", .range = 4, .cost = 30.0,
     .damage = 35.0, .hit = 65},
    {.species = "golem", .name = "Boulder Fist", .id = "jab", .range = 1, .cost = 14.0, .damage = 20.0,
     .hit = 82, .release = 0.667},
    {.species = "golem", .name = "Ground Slam", .id = "hook", .range = 2, .cost = 26.0, .damage = 34.0,
     .hit = 64, .flatten = 1.8, .release = 1.083},
    {.species = "golem", .name = "Rock Throw", .id = "bolt", .range = 3, .cost = 18.0, .damage = 21.0,
     .hit = 72, .release = 1, .travel = 0.5},
    {.species = "golem", .name = "Landslide", .id = "beam", .range = 4, .cost = 30.0, .damage = 36.0,
     .hit = 58, .release = 1.083, .travel = 0.35},
    {.species = "hare", .name = "Jab", .id = "jab", .range = 1, .cost = 10.0, .damage = 12.0, .hit = 88,
     .release = 0.33},
    {.species = "hare", .name = "Hook", .id = "hook", .range = 1, .cost = 20.0, .damage = 26.0, .hit = 68,
     .release = 0.54},
    {.species = "hare", .name = "Ear Bolt", .id = "bolt", .range = 3, .cost = 14.0, .damage = 15.0,
     .hit = 78, .release = 0.42, .travel = 0.26},
    {.species = "hare", .name = "Crown Beam", .id = "beam", .range = 4, .cost = 28.0, .damage = 32.0,
     .hit = 62, .release = 0.54, .travel = 0.3},
    {.species = "hatter", .name = "Jab", .id = "jab", .range = 1, .cost = 10.0, .damage = 12.0, .hit = 88,
     .release = 0.33},
    {.species = "hatter", .name = "Hook", .id = "hook", .range = 1, .cost = 20.0, .damage = 26.0, .hit = 68,
     .release = 0.54},
    {.species = "hatter", .name = "Ear Bolt", .id = "bolt", .range = 3, .cost = 14.0, .damage = 15.0,
     .hit = 78, .release = 0.42, .travel = 0.26},
    {.species = "hatter", .name = "Hat Trick", .id = "beam", .range = 4, .cost = 28.0, .damage = 32.0,
     .hit = 62, .release = 0.54, .travel = 0.3},
    {.species = "haunt", .name = "Jab", .id = "jab", .range = 1, .cost = 10.0, .damage = 12.0, .hit = 88,
     .release = 0.33},
    {.species = "haunt", .name = "Mallet Swing", .id = "hook", .range = 1, .cost = 20.0, .damage = 26.0,
     .hit = 68, .release = 0.62},
    {.species = "haunt", .name = "Hat-A-Rang", .id = "hatrang", .range = 3, .cost = 16.0, .damage = 18.0,
     .hit = 76, .release = 0.75, .travel = 0.38},
    {.species = "haunt", .name = "Haunt", .id = "beam", .range = 4, .cost = 28.0, .damage = 32.0, .hit = 62,
     .release = 0.54, .travel = 0.3},
    {.species = "haunted_armor", .name = "Haft Check", .id = "jab", .range = 1, .cost = 13.0,
     .damage = 19.0, .hit = 83, .contact_h = 0.58, .motion = {.reaction = "stagger"}},
    {.species = "haunted_armor", .name = "Hammerfall", .id = "hook", .range = 2, .cost = 26.0,
     .damage = 34.0, .hit = 70, .contact_h = 0.62, .motion = {.reaction = "heavy"}},
    {.species = "haunted_armor", .name = "Ember Strike", .id = "bolt", .range = 3, .cost = 19.0,
     .damage = 23.0, .hit = 77},
    {.species = "haunted_armor", .name = "Last Toll", .id = "beam", .range = 4, .cost = 30.0,
     .damage = 35.0, .hit = 65},
    {.species = "kettlewisp", .name = "Shard Stab", .id = "shard", .range = 1, .cost = 30.0, .damage = 36.0,
     .hit = 62, .evade_at = 1.3, .evade_hold = 1.25, .evade_clearance = 1.15,
     .motion = {.contacts = {1.485, 1.705, 1.925}, .contact_count = 3}},
    {.species = "kettlewisp", .name = "Lid Slam", .id = "hook", .range = 2, .cost = 18.0, .damage = 22.0,
     .hit = 74, .release = 0.5},
    {.species = "kettlewisp", .name = "Steam Jet", .id = "bolt", .range = 3, .cost = 13.0, .damage = 15.0,
     .hit = 82, .release = 0.42, .travel = 0.26},
    {.species = "kettlewisp", .name = "Boiling Blast", .id = "beam", .range = 4, .cost = 26.0,
     .damage = 29.0, .hit = 64, .release = 0.46, .travel = 0.3},
    {.species = "lamp_spirit", .name = "Lantern Swipe", .id = "jab", .range = 1, .cost = 12.0,
     .damage = 17.0, .hit = 86, .contact_h = 0.54, .motion = {.reaction = "stagger"}},
    {.species = "lamp_spirit", .name = "Long Reach", .id = "hook", .range = 2, .cost = 23.0, .damage = 29.0,
     .hit = 74, .contact_h = 0.55, .motion = {.reaction = "heavy"}},
    {.species = "lamp_spirit", .name = "Lantern Flare", .id = "bolt", .range = 3, .cost = 18.0,
     .damage = 22.0, .hit = 79},
    {.species = "lamp_spirit", .name = "Rising Sun", .id = "beam", .range = 4, .cost = 30.0, .damage = 34.0,
     .hit = 66},
    {.species = "mossback", .name = "Snout Jab", .id = "jab", .range = 1, .cost = 12.0, .damage = 16.0,
     .hit = 86, .contact_h = 0.55, .release = 0.33},
    {.species = "mossback", .name = "Tusk Hook", .id = "hook", .range = 2, .cost = 21.0, .damage = 27.0,
     .hit = 72, .contact_h = 0.6, .release = 0.54},
    {.species = "mossback", .name = "Quill Volley", .id = "bolt", .range = 3, .cost = 16.0, .damage = 18.0,
     .hit = 78, .release = 0.46, .travel = 0.34},
    {.species = "mossback", .name = "Mud Bellow", .id = "beam", .range = 4, .cost = 28.0, .damage = 31.0,
     .hit = 66, .release = 0.54, .travel = 0.3},
    {.species = "patchpaw", .name = "Spin Kick", .id = "jab", .range = 1, .cost = 14.0, .damage = 18.0,
     .hit = 82, .contact_h = 0.62, .motion = {.reaction = "heavy"}, .release = 1.25},
    {.species = "patchpaw", .name = "High Kick", .id = "hook", .range = 2, .cost = 23.0, .damage = 28.0,
     .hit = 70, .contact_h = 0.72, .motion = {.reaction = "brace", .authored_approach = true},
     .release = 1.55},
    {.species = "patchpaw", .name = "Thread Lash", .id = "bolt", .range = 3, .cost = 15.0, .damage = 17.0,
     .hit = 79, .release = 0.38, .travel = 0.4},
    {.species = "patchpaw", .name = "Yowl", .id = "beam", .range = 4, .cost = 27.0, .damage = 30.0,
     .hit = 67, .release = 0.55, .travel = 0.3},
    {.species = "postlurk", .name = "Lid Snap", .id = "jab", .range = 1, .cost = 12.0, .damage = 16.0,
     .hit = 86, .contact_h = 0.55, .release = 0.33},
    {.species = "postlurk", .name = "Stamp", .id = "hook", .range = 2, .cost = 22.0, .damage = 28.0,
     .hit = 72, .contact_h = 0.6, .release = 0.62},
    {.species = "postlurk", .name = "Return to Sender", .id = "bolt", .range = 3, .cost = 17.0,
     .damage = 20.0, .hit = 79, .release = 0.42, .travel = 0.3},
    {.species = "postlurk", .name = "Junk Mail", .id = "beam", .range = 4, .cost = 29.0, .damage = 32.0,
     .hit = 66, .release = 0.54, .travel = 0.28},
    {.species = "purrbot", .name = "Paw Swipe", .id = "jab", .range = 1, .cost = 12.0, .damage = 16.0,
     .hit = 84, .release = 0.3},
    {.species = "purrbot", .name = "Pounce", .id = "hook", .range = 2, .cost = 21.0, .damage = 26.0,
     .hit = 71,
     .motion = {.root_motion = "pounce", .advance = 1.25, .takeoff = 0.18, .flight = 0.34,
                .retreat = "hop", .retreat_distance = 0.6, .camera_reaction = "melee"},
     .release = 0.52},
    {.species = "purrbot", .name = "Yarn Toss", .id = "bolt", .range = 3, .cost = 15.0, .damage = 17.0,
     .hit = 80, .release = 0.38, .travel = 0.42},
    {.species = "purrbot", .name = "Caterwaul", .id = "beam", .range = 4, .cost = 28.0, .damage = 31.0,
     .hit = 66, .release = 0.55, .travel = 0.3},
    {.species = "sasquatch", .name = "Backhand", .id = "jab", .range = 1, .cost = 12.0, .damage = 16.0,
     .hit = 84, .release = 0.375},
    {.species = "sasquatch", .name = "Banana Hammer", .id = "banana", .range = 2, .cost = 34.0,
     .damage = 42.0, .hit = 58, .flatten = 2.2, .release = 1.333},
    {.species = "sasquatch", .name = "Ground Pound", .id = "slam", .range = 3, .cost = 22.0, .damage = 26.0,
     .hit = 70, .release = 0.667, .travel = 0.18},
    {.species = "sasquatch", .name = "Rock Toss", .id = "bolt", .range = 4, .cost = 18.0, .damage = 20.0,
     .hit = 72, .release = 0.583, .travel = 0.4},
    {.species = "spectre", .name = "Spook Slap", .id = "jab", .range = 1, .cost = 10.0, .damage = 12.0,
     .hit = 88, .release = 0.33},
    {.species = "spectre", .name = "Wisp Fist", .id = "wispfist", .range = 2, .cost = 30.0, .damage = 34.0,
     .hit = 58, .flatten = 2.2, .motion = {.camera_category = "airborne"}, .release = 1, .travel = 0.22},
    {.species = "spectre", .name = "Wail", .id = "bolt", .range = 3, .cost = 14.0, .damage = 15.0,
     .hit = 80, .release = 0.42, .travel = 0.26},
    {.species = "spectre", .name = "Nightmare", .id = "beam", .range = 4, .cost = 26.0, .damage = 30.0,
     .hit = 60, .release = 0.54, .travel = 0.3},
    {.species = "spirit_puppet", .name = "Felt Slap", .id = "jab", .range = 1, .cost = 11.0, .damage = 15.0,
     .hit = 88, .contact_h = 0.55, .release = 0.38},
    {.species = "spirit_puppet", .name = "Hat Trick", .id = "hook", .range = 2, .cost = 21.0,
     .damage = 26.0, .hit = 76, .contact_h = 0.62, .motion = {.reaction = "heavy"}, .release = 0.56},
    {.species = "spirit_puppet", .name = "Ember Flick", .id = "bolt", .range = 3, .cost = 17.0,
     .damage = 21.0, .hit = 80, .contact_h = 0.52, .release = 0.48, .travel = 0.26},
    {.species = "spirit_puppet", .name = "Soul Unravel", .id = "beam", .range = 4, .cost = 31.0,
     .damage = 36.0, .hit = 66, .contact_h = 0.54, .release = 0.62, .travel = 0.2},
    {.species = "sproingo", .name = "Bounce", .id = "bounce", .range = 2, .cost = 14.0, .damage = 15.0,
     .hit = 82, .motion = {.camera_category = "airborne"}},
    {.species = "sproingo", .name = "Body Slam", .id = "slam", .range = 1, .cost = 20.0, .damage = 25.0,
     .hit = 66},
    {.species = "sproingo", .name = "Spring Kick", .id = "kick", .range = 2, .cost = 11.0, .damage = 11.0,
     .hit = 90},
    {.species = "sproingo", .name = "Roll Attack", .id = "roll", .range = 3, .cost = 24.0, .damage = 22.0,
     .hit = 72, .motion = {.camera_category = "melee"}},
    {.species = "traveller", .name = "Case Closed", .id = "jab", .range = 1, .cost = 12.0, .damage = 17.0,
     .hit = 85, .contact_h = 0.52, .motion = {.reaction = "stagger", .authored_approach = true},
     .release = 0.55},
    {.species = "traveller", .name = "Heavy Packing", .id = "hook", .range = 2, .cost = 25.0,
     .damage = 32.0, .hit = 71, .contact_h = 0.48,
     .motion = {.reaction = "heavy", .authored_approach = true}, .release = 1.35},
    {.species = "traveller", .name = "Lost and Found", .id = "bolt", .range = 3, .cost = 19.0,
     .damage = 23.0, .hit = 78, .contact_h = 0.45, .motion = {.reaction = "stagger"}, .release = 1.4},
    {.species = "vesper", .name = "Punch & Judy Booth", .id = "paddycake", .range = 1, .cost = 13.0,
     .damage = 18.0, .hit = 86, .contact_h = 0.56, .guts_damage = 4, .evade_at = 1.72,
     .description = "Drops a velvet Victorian puppet booth, smacks the foe with spring gloves, then "
         "accidentally topples the whole booth onto them!",
     .motion = {.reaction = "heavy", .contacts = {1.15, 1.48}, .contact_count = 2,
                .camera_category = "power"},
     .release = 1.88},
    {.species = "vesper", .name = "Cuckoo Catastrophe", .id = "slinkyboop", .range = 2, .cost = 22.0,
     .damage = 29.0, .hit = 78, .contact_h = 0.62, .guts_damage = 8, .evade_at = 1.8,
     .description = "Pretends to nap beside a giant Grandfather Clock until midnight strikes—then blasts "
         "out on a 6-meter cuckoo spring!",
     .motion = {.reaction = "launch", .camera_category = "airborne"}, .release = 1.95},
    {.species = "vesper", .name = "Hat-Portal Disaster", .id = "rummage", .range = 3, .cost = 19.0,
     .damage = 25.0, .hit = 82, .contact_h = 0.55, .guts_damage = 9, .evade_at = 1.92,
     .description = "Gets stuck inside a giant magic hat portal until a random disaster erupts: 16-ton "
         "grand piano, rabid wizard ducks, runaway bed, or giant dentures!",
     .motion = {.reaction = "heavy", .camera_category = "ranged"}, .release = 2.1},
    {.species = "vesper", .name = "UFO Cosmic Bowling", .id = "cosmicbowl", .range = 4, .cost = 31.0,
     .damage = 39.0, .hit = 70, .contact_h = 0.45, .guts_damage = 18, .evade_at = 2.16,
     .description = "Morphs his Moonstone into a 5m UFO tractor-beam fakeout, unrolls a neon 80s bowling "
         "alley, and bowls the UFO itself for a cosmic strike!",
     .motion = {.reaction = "launch", .camera_category = "ranged"}, .release = 2.35},

}};

// clang-format on

const SpeciesRow* SpeciesTable::row(std::string_view species_id) {
    // The match is exact and case-sensitive, and it is made on the id, not on the display name or
    // the model file: "spectre" finds the row shown as "Topper", and "patchpaw" the one that loads
    // purrbro.glb. The loop variable has to stay a reference, since the address returned is that
    // of the table's own element; with a copy it would dangle as soon as the loop ended. The table
    // has static storage, so the pointer stays valid for the rest of the program.
    for (const SpeciesRow& row : SPECIES)
        if (row.id == species_id) return &row;
    // Reached for an unknown id and for an empty one, as no row has an empty id. The caller has to
    // test for this before it reads a field.
    return nullptr;
}

// Gives the species' moves in table order, which is not always the order of range: sproingo's four
// come out with ranges 2, 1, 2, 3. Neither the position nor the count may be taken for the range,
// and the count varies too, with three moves for door and four for golem.
std::vector<const MoveRow*> SpeciesTable::moves(std::string_view species_id) {
    // Holds pointers to the table's rows, not copies, so the list is cheap to build and its
    // entries stay valid after the vector is gone. It stays empty for an unknown species, which
    // here is no error.
    std::vector<const MoveRow*> out;
    // Runs through the whole table instead of stopping after the species' last row, so a move
    // placed apart from its group would still be found, only later in the list.
    for (const MoveRow& move : MOVES)
        if (move.species == species_id) out.push_back(&move);
    return out;
}

// Finds one move by species and move id together. The move id alone is not enough: "jab" occurs
// under most species with different numbers, such as cost 14 for golem and 10 for champ. Display
// names do not help either, since "Hat Trick" is hatter's "beam" but spirit_puppet's "hook".
const MoveRow* SpeciesTable::move(std::string_view species_id, std::string_view move_id) {
    // The first match wins, so a second row with the same species and id would never be returned
    // here, although moves() would still list it. Keep each pair of species and id unique.
    for (const MoveRow& move : MOVES)
        if (move.species == species_id && move.id == move_id) return &move;
    // A known species can end here as well, because not every species has every common id: "haunt"
    // with "bolt" finds nothing, as its move at range 3 is called "hatrang".
    return nullptr;
}

// Turns a motion row into a dictionary that holds only what the row sets. A row that sets nothing
// gives an empty dictionary, and record relies on that to leave the motion out altogether.
engine::Dictionary SpeciesTable::motion_record(const MotionRow& motion) {
    engine::Dictionary out;
    // For text, empty stands for "not set", so an empty value cannot be passed on as a value. The
    // view is turned into a string before it is stored, so the dictionary gets text of its own and
    // not a view into the table.
    const auto text = [&out](const char* key, std::string_view value) {
        if (!value.empty()) out.set(key, std::string(value));
    };
    // For numbers the test is whether the optional holds a value, not whether the value differs
    // from zero. A row that sets 0 on purpose still gets its key, with 0 in it.
    const auto real = [&out](const char* key, const std::optional<double>& value) {
        if (value) out.set(key, *value);
    };
    text("reaction", motion.reaction);
    // The count, not the size of the array, says how many contact times are in use. Kettlewisp's
    // "shard" fills 1.485, 1.705 and 1.925 with a count of 3; vesper's "paddycake" fills 1.15 and
    // 1.48 with a count of 2, so the list gets just those two. A row that adds a time must raise
    // its count as well, or the new time is dropped, and the count must not go past the array.
    // With a count of 0 there is no key at all, not an empty list.
    if (motion.contact_count > 0) {
        engine::Array contacts;
        for (int i = 0; i < motion.contact_count; ++i)
            contacts.emplace_back(motion.contacts[static_cast<size_t>(i)]);
        out.set("contacts", contacts);
    }
    // Tests whether the flag was given and then writes its value, so an explicit false would be
    // recorded and differs from a flag left out. It does not go through the helper for numbers,
    // which would store it as a number.
    if (motion.authored_approach) out.set("authored_approach", *motion.authored_approach);
    // The name of the root motion and its numbers are written independently, and nothing here
    // checks that they belong together. Ghost_armor's "shoulder_step" comes with advance 1.2 and
    // step_start 0.18, purrbot's "pounce" with advance 1.25, takeoff 0.18 and flight 0.34.
    text("root_motion", motion.root_motion);
    real("advance", motion.advance);
    real("step_start", motion.step_start);
    real("takeoff", motion.takeoff);
    // This flight belongs to the motion and is not the projectile's flight, which the move row
    // keeps as travel. Purrbot's "hook" has a flight of 0.34 and no travel.
    real("flight", motion.flight);
    text("retreat", motion.retreat);
    real("retreat_distance", motion.retreat_distance);
    real("retreat_gap", motion.retreat_gap);
    real("entry_pace", motion.entry_pace);
    real("exit_pace", motion.exit_pace);
    // The four camera keys stand alone, and none fills in for another here. Ghost_armor's "hook"
    // gives a windup and a strike but no category; purrbot's "hook" gives only a reaction.
    text("camera_category", motion.camera_category);
    text("camera_windup", motion.camera_windup);
    text("camera_strike", motion.camera_strike);
    text("camera_reaction", motion.camera_reaction);
    return out;
}

// Builds a new dictionary for one move on each call. The row's species, release and travel are not
// copied into it, so code that needs the timing has to take it from the MoveRow. For golem's
// "bolt" the record has the cost of 18 and the damage of 21, but neither the release of 1 nor the
// travel of 0.5.
engine::Dictionary SpeciesTable::record(const MoveRow& move) {
    // These six keys are written without a test, so a reader may count on them in every record.
    // The texts are copied into strings, as the row holds them as views.
    engine::Dictionary out{{"name", std::string(move.name)},
                           {"id", std::string(move.id)},
                           {"range", move.range},
                           {"cost", move.cost},
                           {"damage", move.damage},
                           {"hit", move.hit}};
    const auto real = [&out](const char* key, const std::optional<double>& value) {
        if (value) out.set(key, *value);
    };
    // A height left out stays out of the record, so a reader can tell it from a contact at height
    // 0. Bellwraith's "jab" has no such key, while coppershade's has 0.22.
    real("contact_h", move.contact_h);
    real("guts_damage", move.guts_damage);
    real("flatten", move.flatten);
    // The three evade values are tested one by one because a row may give only some of them:
    // kettlewisp's "shard" sets all three (1.3, 1.25, 1.15), vesper's moves set only evade_at. A
    // reader must not take the first key as a sign that the other two are there.
    real("evade_at", move.evade_at);
    real("evade_hold", move.evade_hold);
    real("evade_clearance", move.evade_clearance);
    // The animation name can differ from the move id, as with coppershade's "jab", which names
    // "laundry_cycle". Without the key the record says nothing about a clip; the id is not put in
    // its place.
    if (!move.animation.empty()) out.set("animation", std::string(move.animation));
    if (!move.description.empty()) out.set("description", std::string(move.description));
    // Built first and stored only when it holds something, so a "motion" key in the record means
    // at least one motion setting. Door's "jab" gets a motion with just the reaction "stagger".
    // The test for empty has to come before the move, which gives the contents away.
    engine::Dictionary motion = motion_record(move.motion);
    if (!motion.empty()) out.set("motion", std::move(motion));
    return out;
}

}  // namespace vostrel
