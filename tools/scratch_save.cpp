/*
 * Decides from text alone whether a tool may run with the save path it was given. guard_for()
 * looks the tool up in a fixed table and returns its rule; check_scratch_save() first tests the
 * path's wording against that rule, then its place against the folders that must stay untouched.
 * Places are compared only after normal_absolute_path() has brought both sides to one form, which
 * path_inside() relies on. guard_summary() puts the same rule into words.
 */
#include "tools/scratch_save.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

namespace vostrel {

namespace {

// Holds views of string literals so that the table can be constexpr; guard_for() copies them into
// the strings of a GuardSpec.
struct GuardRow {
    std::string_view tool;
    GuardRule rule;
    std::string_view name;
    std::string_view refusal;
    std::string_view save_path_refusal;
};

constexpr std::string_view CARD = "vostrel-card-shop";
constexpr std::string_view TABBY = "vostrel-tabby";

// A new row needs the count raised with it, as surplus rows do not compile. A CONTAINS name also
// accepts longer names around it: a path with "door-guitar" satisfies check_door, while one with
// only "door" does not satisfy check_door_guitar.
constexpr std::array<GuardRow, 22> GUARDS = {{
    {"check_cairn", GuardRule::CONTAINS, "cairn", "Set VOSTREL_SAVE to an isolated Cairn test save", ""},
    {"check_door", GuardRule::CONTAINS, "door", "Use an isolated door test save", ""},
    {"check_door_scenes", GuardRule::CONTAINS, "door", "", ""},
    {"check_door_guitar", GuardRule::CONTAINS, "door-guitar", "Use an isolated door-guitar save", ""},
    {"check_ghost_armor_game", GuardRule::CONTAINS, "ghost-armor", "Use an isolated ghost-armor test save", ""},
    {"check_ghost_armor_scenes", GuardRule::CONTAINS, "ghost-armor", "", ""},
    {"check_haunted_armor_game", GuardRule::CONTAINS, "haunted-armor", "Use an isolated haunted-armor test save",
     ""},
    {"check_haunted_armor_scenes", GuardRule::CONTAINS, "haunted-armor", "", ""},
    {"check_lamp_spirit", GuardRule::CONTAINS, "lamp", "An isolated lamp test save is required", ""},
    {"check_lamp_spirit_scenes", GuardRule::CONTAINS, "lamp", "", ""},
    {"check_ranch_cat", GuardRule::CONTAINS, TABBY, "", ""},
    {"check_ranch_tabby_asset", GuardRule::CONTAINS, TABBY, "", ""},
    {"capture_ranch_tabby", GuardRule::CONTAINS, TABBY, "", ""},
    {"check_today_board", GuardRule::ENDS_WITH, "today-check.save",
     "Use a separate today-check.save; this test completes a cup.", ""},
    {"check_card_shop", GuardRule::CARD_RELATIVE, CARD, "Use a temporary vostrel-card-shop save for this check.",
     ""},
    {"check_card_alternates", GuardRule::CARD_ABSOLUTE, CARD,
     "Use an absolute temporary vostrel-card-shop save for this check.",
     "GameState is not using the isolated card-check save."},
    {"check_card_3d", GuardRule::CARD_ABSOLUTE, CARD,
     "Use an absolute isolated vostrel-card-shop save for the 3D check.",
     "3D card check is not using its isolated save."},
    // These two would take any non-empty path; a name of their own keeps the player's save out of reach.
    {"sim_mind", GuardRule::CONTAINS, "sim-mind", "", ""},
    {"test_ladder", GuardRule::CONTAINS, "ladder", "", ""},
    {"anim_audit", GuardRule::NONE, "", "", ""},
    {"bake_card_portraits", GuardRule::NONE, "", "", ""},
    {"audit_release_20260923", GuardRule::NONE, "", "", ""},
}};

std::string slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Only a leading forward slash counts, so callers convert backslashes first.
bool is_absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool ends_with(std::string_view text, std::string_view tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string normal_absolute_path(std::string path, const std::string& working_dir) {
    path = slashes(std::move(path));
    if (!is_absolute(path)) path = slashes(working_dir) + "/" + path;
    // Works on the text and needs no existing file: "cards/../x.save" in "/work" becomes
    // "/work/x.save". A trailing slash survives lexically_normal(), so the loop below strips it
    // but leaves a lone "/" as the root.
    std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

bool path_inside(const std::string& path, const std::string& folder) {
    // Without this an empty folder would give the prefix "/", and every absolute path would count
    // as inside it.
    if (folder.empty()) return false;
    if (path == folder) return true;
    // The added slash makes the match end at a folder boundary, so "/data/player2" is not inside
    // "/data/player". The root already ends in one, and "//" would match nothing.
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return path.rfind(prefix, 0) == 0;
}

GuardAnswer check_scratch_save(const GuardSpec& spec, const GuardInput& input) {
    // Comes before the save path is looked at, so these tools run even with VOSTREL_SAVE unset;
    // every other rule refuses an empty path.
    if (spec.rule == GuardRule::NONE) return GuardAnswer{true, ""};
    const GuardAnswer refused{false, spec.refusal};
    const std::string& save = input.save_env;
    if (save.empty()) return refused;
    switch (spec.rule) {
        case GuardRule::NONE:
            break;
        case GuardRule::CONTAINS:
            if (save.find(spec.name) == std::string::npos) return refused;
            break;
        case GuardRule::ENDS_WITH:
            if (!ends_with(save, spec.name)) return refused;
            break;
        // Both card rules share the name test, and only CARD_ABSOLUTE goes on to demand a leading
        // slash.
        case GuardRule::CARD_RELATIVE:
        case GuardRule::CARD_ABSOLUTE:
            if (slashes(save).find(spec.name) == std::string::npos) return refused;
            if (spec.rule == GuardRule::CARD_ABSOLUTE && !is_absolute(slashes(save))) return refused;
            break;
    }
    // The wording has passed; from here the place counts. Normalising first means that
    // "/tmp/../home/x.save" is judged as "/home/x.save".
    const std::string absolute = normal_absolute_path(save, input.working_dir);
    // The player's own saves live in the per-user folder: whatever the name says, no tool writes there.
    if (!input.user_data_dir.empty() &&
        path_inside(absolute, normal_absolute_path(input.user_data_dir, input.working_dir)))
        return refused;
    if (spec.rule == GuardRule::CARD_ABSOLUTE) {
        // Empty entries are skipped, as with the user folder above, because an empty path would
        // normalise to the working folder and refuse everything below it.
        for (const std::string& folder : input.asset_dirs)
            if (!folder.empty() && path_inside(absolute, normal_absolute_path(folder, input.working_dir)))
                return refused;
        // The path tested so far must be the one the career will really use. Both are normalised,
        // so a different spelling of the same path still matches, and a mismatch has its own
        // refusal line.
        if (normal_absolute_path(input.state_save_path, input.working_dir) != absolute)
            return GuardAnswer{false, spec.save_path_refusal};
    }
    return GuardAnswer{true, ""};
}

// Names are compared whole. A tool without a row gets the default NONE and is accepted with any
// save, so a new tool that writes the career needs a row here.
GuardSpec guard_for(std::string_view tool) {
    for (const GuardRow& row : GUARDS)
        if (row.tool == tool)
            return GuardSpec{row.rule, std::string(row.name), std::string(row.refusal),
                             std::string(row.save_path_refusal)};
    return GuardSpec{};
}

std::string guard_summary(const GuardSpec& spec) {
    const std::string name = "\"" + spec.name + "\"";
    switch (spec.rule) {
        case GuardRule::NONE:
            return "VOSTREL_SAVE not needed";
        case GuardRule::CONTAINS:
            return "VOSTREL_SAVE must contain " + name;
        case GuardRule::ENDS_WITH:
            return "VOSTREL_SAVE must end with " + name;
        case GuardRule::CARD_RELATIVE:
            return "VOSTREL_SAVE must contain " + name;
        case GuardRule::CARD_ABSOLUTE:
            // The help line gives only the wording rule; the folder and career path tests appear
            // only as refusals.
            return "VOSTREL_SAVE must be an absolute path containing " + name;
    }
    return "";
}

}  // namespace vostrel
