// The scratch-save guard: a tool that changes and saves the career runs only when VOSTREL_SAVE names a save
// of its own, so that it never overwrites the player's career. One pure decision per tool, made before the
// career has read or written anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vostrel {

enum class GuardRule {
    NONE,           // saves nothing of the career: no guard
    CONTAINS,       // the path contains `name`
    ENDS_WITH,      // the path ends with `name`
    CARD_RELATIVE,  // not empty, contains `name`, not inside the per-user data folder (relative paths allowed)
    CARD_ABSOLUTE,  // as CARD_RELATIVE, and absolute, outside every asset folder, and the career's own path
};

struct GuardSpec {
    GuardRule rule = GuardRule::NONE;
    std::string name;               // the text the path must contain or end with
    std::string refusal;            // the refusal line; "" refuses silently
    std::string save_path_refusal;  // CARD_ABSOLUTE: the line when the career chose another save path
};

// What the decision looks at; the caller reads the environment and the file system.
struct GuardInput {
    std::string save_env;                // VOSTREL_SAVE ("" when unset)
    std::string state_save_path;         // the save path the career chose at construction
    std::string user_data_dir;           // the per-user data folder, where the player's saves live
    std::vector<std::string> asset_dirs;  // the asset resolver's folders
    std::string working_dir;             // for making a relative path absolute
};

struct GuardAnswer {
    bool accepted = false;
    std::string line;  // the refusal line when refused ("" for a silent refusal)
};

GuardAnswer check_scratch_save(const GuardSpec& spec, const GuardInput& input);

// The guard of a tool by its bare name ("check_cairn"); a spec with GuardRule::NONE for any other name.
GuardSpec guard_for(std::string_view tool);
// One line for the help: what VOSTREL_SAVE must be ("contains \"cairn\"", "not needed").
std::string guard_summary(const GuardSpec& spec);

// `path` made absolute against `working_dir` and normalised (no ".", "..", doubled or trailing slashes),
// backslashes first turned into slashes.
std::string normal_absolute_path(std::string path, const std::string& working_dir);
// Whether `path` is `folder` or lies inside it; both are taken as normal absolute paths.
bool path_inside(const std::string& path, const std::string& folder);

}  // namespace vostrel
