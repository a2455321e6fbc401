/*
 * Builds the table of what is expected of the generated monster files and hands out one shared,
 * read-only copy. make_specs() fills the records in order, taking bone names from walker() or
 * floater() where a species fits one of those shapes and spelling them out where it does not; clip
 * windows come mostly from contract(). species_specs() runs it on the first call and keeps the
 * result. The shared name lists are namespace-scope vectors, so that first call must come after
 * this file's static initialisation, not from another file's static initialiser.
 */
#include "tests/tools/assetgen/species_table.hpp"

#include <cstdlib>

namespace fixture {

namespace {

// The twelve names that walker() and floater() both start from; a change here reaches every
// species built through either helper.
const std::vector<std::string> UPPER = {"hips", "spine", "chest", "neck", "head", "hat", "arm_L", "fore_L",
                                        "hand_L", "arm_R", "fore_R", "hand_R"};
// The feet are spelt with a dot and the other leg bones with an underscore. These are names to be
// looked up, so the mixed spelling has to stay.
const std::vector<std::string> LEGS = {"thigh_L", "shin_L", "thigh_R", "shin_R", "foot.L", "foot.R"};
const std::vector<std::string> TAIL = {"tail_1", "tail_2", "tail_3"};

// Starts from a copy of UPPER, so the shared list stays untouched, and gives 12 + 6 = 18 names
// before the extras. walker({"hammer"}) therefore gives 19, with "hammer" last. Duplicates are not
// filtered out.
std::vector<std::string> walker(std::vector<std::string> extra = {}) {
    std::vector<std::string> out = UPPER;
    out.insert(out.end(), LEGS.begin(), LEGS.end());
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// Same scheme with the tail in place of the legs: 12 + 3 = 15 names, and 19 for the species that
// adds "scarf" and three wisps.
std::vector<std::string> floater(std::vector<std::string> extra = {}) {
    std::vector<std::string> out = UPPER;
    out.insert(out.end(), TAIL.begin(), TAIL.end());
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// The contract clips with their windows; an override replaces a clip's window (the Parts' own timings
// run longer than the window for some species), extra clips are added.
std::vector<ClipSpec> contract(std::vector<ClipSpec> overrides = {}, std::vector<ClipSpec> extra = {}) {
    // Shortest and longest length in seconds for the nine common clips. Changing a number here
    // moves the window of every species that does not override that clip.
    std::vector<ClipSpec> out = {{"idle", 1.5f, 4.5f}, {"walk", 0.7f, 1.5f}, {"jab", 0.6f, 0.95f},
                                 {"hook", 0.85f, 1.3f}, {"bolt", 0.8f, 1.35f}, {"beam", 0.9f, 1.45f},
                                 {"hit", 0.3f, 0.75f},  {"ko", 1.0f, 1.9f},    {"win", 1.2f, 2.8f}};
    // Matching is by exact name and the whole record is replaced in place, so an override must
    // give both limits: {"hit", 0.3f, 0.6f} keeps the minimum and lowers the maximum from 0.75. An
    // override whose name is not among the nine is dropped without a word; a new clip belongs in
    // extra.
    for (const ClipSpec& o : overrides) {
        for (ClipSpec& c : out) {
            if (c.name == o.name) c = o;
        }
    }
    // Extras are appended unchecked, so repeating a contract name here would list that clip twice
    // with two windows.
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// The records are positional aggregates: id, file, yaw, height, rigged, pinned bones, bones,
// clips, nodes, materials, surface limit, sidecar. Nodes and materials are both string lists, so
// swapping them still compiles; an empty {} has to hold the place of whichever is not used.
std::vector<SpeciesSpec> make_specs() {
    std::vector<SpeciesSpec> s;
    auto add = [&s](SpeciesSpec spec) { s.push_back(std::move(spec)); };
    // Equal to ClipSpec's default maximum: in practice only the lower limit then counts.
    const float ANY = 1e9f;
    add({"bellwraith", "bellwraith", 90, 3.7f, true, 0, floater(),
         contract({{"jab", 2.5f, ANY}, {"hook", 2.6f, ANY}, {"bolt", 2.5f, ANY}, {"beam", 4.0f, ANY}}), {}, {}, 4,
         true});
    add({"cairn", "cairn", 90, 3.5f, true, 0, walker(),
         contract({{"jab", 0.6f, 1.45f}, {"hook", 0.85f, 1.45f}, {"bolt", 0.8f, 1.45f}, {"beam", 0.9f, 1.45f}}), {},
         {"Cairn_Blue_Rim_Game"}, 4, true});
    add({"champ", "champ", 0, 2.6f, true, 0, walker(), contract(), {}, {"gold"}, 4, false});
    add({"chefghost", "chefghost", 0, 2.8f, true, 0, walker(), contract({}, {{"stride", 0.3f, 2.0f}}), {}, {}, 4,
         false});
    add({"coppershade", "coppershade", 0, 2.85f, true, 0, floater({"root"}),
         contract({}, {{"laundry_cycle", 1.6f, ANY}, {"boo_actually", 2.0f, ANY}, {"courtesy_call", 2.2f, ANY},
                       {"settle", 0.5f, ANY}}),
         {}, {}, 4, false});
    add({"golem", "golem", 0, 2.8f, true, 0, walker(), contract({{"jab", 0.6f, 1.2f}, {"hook", 0.85f, 1.85f}, {"bolt", 0.8f, 1.75f}, {"beam", 0.9f, 1.85f}},
                  {{"stride", 0.3f, 2.0f}}),
         {}, {}, 4, false});
    // The id and the file name differ here, as they do for "haunt" and "patchpaw", so one cannot
    // be derived from the other.
    add({"hare", "prince_hare", 0, 3.4f, true, 0, walker(), contract(), {}, {"gold", "glove", "dark|glint"}, 4,
         false});
    add({"hatter", "hatter", 0, 3.4f, true, 0, walker(), contract(), {}, {}, 4, false});
    add({"haunt", "haunter", 0, 3.0f, true, 0, floater(), contract({}, {{"hatrang", 1.2f, ANY}}), {"Fedora"},
         {"metal", "pupil", "eyewhite", "nose", "mouth", "hat|band"}, 8, false});
    // The pinned count is separate from the list of names: walker({"hammer"}) names 19 bones while
    // the count asks for 20. The list holds bones that must be found, not the whole skeleton.
    add({"haunted_armor", "haunted_armor", 90, 3.5f, true, 20, walker({"hammer"}),
         contract({{"hit", 0.3f, 0.6f}, {"win", 1.2f, 2.4f}}, {{"stretch", 0.5f, ANY}}), {}, {}, 8, true});
    add({"kettlewisp", "kettlewisp", 90, 3.67f, true, 0, floater(),
         contract({}, {{"shard", 2.3f, ANY}, {"steam", 0.5f, ANY}}), {"shard", "shard_glaze", "rim_break"}, {}, 4,
         true});
    // Not rigged, so bones and clips stay empty and the node and material names carry the
    // expectations. Its surface limit of 19 is the highest in the table.
    add({"lamp_spirit", "lamp_spirit", 90, 3.1f, false, 0, {}, {},
         {"LampHat", "LampFringe", "LampTies", "LampTip_heart", "LampTip_left", "LampTip_right", "LampCollar_0",
          "LampCollar_1", "LampCollar_2", "LampJoint_heart", "LampJoint_left", "LampJoint_right", "LampStem"},
         {"Glass", "Glow"}, 19, true});
    add({"mossback", "mossback", 0, 3.0f, true, 0, walker(), contract(), {}, {"dark|glint", "tusk", "hoof|nose"},
         4, true});
    add({"postlurk", "postlurk", 0, 3.2f, true, 0, walker(), contract(), {}, {"emit", "matte"}, 4, true});
    add({"sasquatch", "sasquatch", 0, 3.3f, true, 0, walker(),
         contract({}, {{"banana", 1.4f, ANY}, {"slam", 0.7f, ANY}}), {}, {}, 4, false});
    add({"spectre", "spectre", 0, 3.2f, true, 0, floater({"scarf", "wisp_1", "wisp_2", "wisp_3"}),
         contract({}, {{"wispfist", 1.1f, ANY}}), {}, {}, 4, false});
    add({"spirit_puppet", "spirit_puppet", 90, 3.45f, true, 0, walker({"flame_core"}), contract(), {}, {"flame"}, 4,
         true});
    // Has its own skeleton names, so neither helper fits, yet it still takes the nine contract
    // clips. It lists 16 names against a pinned count of 24.
    add({"door", "door", 90, 3.1f, true, 24,
         {"root", "frame", "door", "knob", "upper_arm.L", "forearm.L", "hand.L", "upper_arm.R", "forearm.R",
          "hand.R", "finger1.L", "finger1_tip.L", "finger3.R", "finger3_tip.R", "foot.L", "foot.R"},
         contract({{"jab", 1.2f, ANY}, {"hook", 2.2f, ANY}, {"bolt", 3.5f, ANY}, {"beam", 3.5f, ANY}}),
         {"DoorFrame", "DoorLeaf", "DoorGloves", "DoorVoid"}, {}, 4, true});
    add({"ghost_armor", "ghost_armor", 90, 3.25f, true, 26,
         {"hips", "spine", "chest", "neck", "head", "upper_arm.L", "forearm.L", "hand.L", "upper_arm.R",
          "forearm.R", "hand.R", "thigh_L", "shin_L", "foot.L", "toe.L", "thigh_R", "shin_R", "foot.R", "toe.R",
          "finger1.L", "finger2.L", "finger1.R", "finger2.R", "crest"},
         contract({{"hit", 0.3f, 0.6f}, {"win", 1.2f, 2.4f}}, {{"rattle", 0.5f, ANY}}), {}, {}, 8, true});
    // The clip list is written out instead of calling contract(), which would also demand the
    // seven clips from "jab" to "win".
    add({"purrbot", "purrbot", 90, 1.8f, true, 0,
         {"Hips", "Spine", "Head", "LeftHand", "RightHand", "LeftFoot", "RightFoot", "thigh_L", "shin_L",
          "thigh_R", "shin_R"},
         {{"idle", 1.5f, 4.5f}, {"walk", 0.7f, 1.5f}}, {}, {}, 4, true});
    // Apart from "idle" the clips go by names of their own, so contract() does not fit.
    // "Large_step_then_high_kick" has equal limits, which leaves 2.0 seconds as the one length
    // inside its window.
    add({"patchpaw", "purrbro", 90, 1.78f, true, 0,
         {"Hips", "Spine", "Head", "LeftHand", "RightHand", "LeftFoot", "RightFoot", "thigh_L", "shin_L"},
         {{"idle", 1.5f, 4.5f},
          {"Walking", 0.7f, 1.5f},
          {"Running", 0.3f, 1.5f},
          {"Lunge_Spin_Kick", 1.3f, ANY},
          {"Large_step_then_high_kick", 2.0f, 2.0f},
          {"Confused_Scratch", 1.0f, ANY}},
         {}, {}, 4, true});
    add({"sproingo", "sproingo", 0, 2.0f, false, 0, {}, {}, {"Body", "Spring"}, {"steel", "gold"}, 4, false});
    add({"vesper", "vesper", 90, 3.45f, true, 0, walker({"Moonstone_Orb"}),
         contract({}, {{"wave_wink", 0.5f, ANY}, {"curious_orb", 0.5f, ANY}, {"sleepy_yawn", 0.5f, ANY},
                       {"silly_spin", 0.5f, ANY}, {"grumpy_huff", 0.5f, ANY}, {"laugh_giggle", 0.5f, ANY}}),
         {"vesper_game_body", "vesper_eye_L", "vesper_eye_R", "cornea", "MoonstoneOrb", "twine", "caruncle",
          "bell"},
         {}, 8, true});
    // "death" is added beside the contract's "ko" with the same 1.0 to 1.9 window, so both clips
    // are expected.
    add({"filament", "filament", 90, 3.5f, true, 0, walker(),
         contract({{"jab", 1.3f, ANY}, {"hook", 1.3f, ANY}, {"bolt", 1.3f, ANY}, {"beam", 3.9f, ANY}},
                  {{"death", 1.0f, 1.9f}}),
         {"EdisonGlass", "InternalGlass", "EdisonW"}, {}, 4, true});
    add({"traveller", "traveller", 90, 3.0f, true, 0,
         {"root", "case", "mallet_shaft", "mallet_head", "gaze_L", "gaze_R", "thigh_L", "shin_L", "foot.L"},
         contract({{"hook", 1.4f, ANY}, {"bolt", 1.45f, ANY}}, {{"settle", 0.5f, ANY}}), {}, {}, 4, true});
    return s;
}

}  // namespace

// The static is built once, on the first call, and lives until the program ends, so references to
// the table or its records stay valid between calls.
const std::vector<SpeciesSpec>& species_specs() {
    static const std::vector<SpeciesSpec> specs = make_specs();
    return specs;
}

// The path comes from a macro set by the build. Callers add the "/" themselves before a relative
// path.
std::string generated_assets_dir() {
    return VOSTREL_GENERATED_ASSETS_DIR;
}

}  // namespace fixture
