/*
 * Checks the guard that decides whether a tool may run with the save it was given. The tool's name
 * is turned into a rule, the rule is applied to a set of paths, and the answer is a yes or no with
 * a line that may be empty. The inputs are fixed strings put together by one helper, so the cases
 * do not depend on the machine's own folders or settings. The tables cover the name rules first,
 * then a career that chose another save, the player's data folder and the path functions
 * underneath.
 */
#include "tools/scratch_save.hpp"

#include <gtest/gtest.h>

namespace {

using vostrel::check_scratch_save;
using vostrel::guard_for;
using vostrel::GuardInput;

// Leaving out the second argument means the game state uses the same save as the environment, the
// usual case. An empty state path therefore cannot be asked for through this helper.
GuardInput input(std::string save, std::string state_save = "") {
    GuardInput in;
    in.save_env = std::move(save);
    // Reads the stored save_env, not the parameter, which has been moved from by now; the two
    // assignments must keep this order.
    in.state_save_path = state_save.empty() ? in.save_env : std::move(state_save);
    // The data folder test below spells this path out again, so the two must change together.
    in.user_data_dir = "/home/player/.local/share/vostrel";
    in.asset_dirs = {"/src/assets", "/build/generated/assets"};
    in.working_dir = "/work/run";
    return in;
}

// The flag and the line have to be compared together, because an empty line goes with an accepted
// save and with a silent refusal alike.
struct Row {
    const char* tool;
    const char* save;
    bool accepted;
    const char* line;  // the refusal line written ("" when accepted or silent)
};

TEST(ScratchSaveGuard, EveryToolAcceptsItsOwnSaveAndRefusesOthers) {
    // Near misses matter as much as the matches: "today-check.save.bak" contains the wanted name
    // but does not end with it, and "door.save" is not enough where door-guitar is asked for. Two
    // tools with the same rule can differ in what they say: the ghost-armor game check explains
    // its refusal, the scenes check stays silent. The card save under "/src/assets" has a good
    // name and is absolute, but lies in one of the asset folders given by the helper. A
    // drive-letter path is refused just as a relative one is.
    const Row rows[] = {
        {"check_cairn", "/tmp/cairn.save", true, ""},
        {"check_cairn", "", false, "Set VOSTREL_SAVE to an isolated Cairn test save"},
        {"check_cairn", "/tmp/door.save", false, "Set VOSTREL_SAVE to an isolated Cairn test save"},
        // One door-guitar save serves the three door tools.
        {"check_door", "/tmp/door-guitar.save", true, ""},
        {"check_door_scenes", "/tmp/door-guitar.save", true, ""},
        {"check_door_guitar", "/tmp/door-guitar.save", true, ""},
        {"check_door_guitar", "/tmp/door.save", false, "Use an isolated door-guitar save"},
        {"check_door", "", false, "Use an isolated door test save"},
        {"check_door_scenes", "", false, ""},
        {"check_ghost_armor_game", "/tmp/ghost-armor.save", true, ""},
        {"check_ghost_armor_game", "/tmp/haunted-armor.save", false, "Use an isolated ghost-armor test save"},
        {"check_ghost_armor_scenes", "/tmp/haunted-armor.save", false, ""},
        {"check_haunted_armor_game", "/tmp/ghost-armor.save", false, "Use an isolated haunted-armor test save"},
        {"check_haunted_armor_scenes", "/tmp/ghost-armor.save", false, ""},
        {"check_haunted_armor_scenes", "/tmp/haunted-armor.save", true, ""},
        // A folder's name counts as much as the file's.
        {"check_lamp_spirit", "/tmp/lamp-runs/x.save", true, ""},
        {"check_lamp_spirit_scenes", "/tmp/lamp-runs/x.save", true, ""},
        {"check_lamp_spirit", "/tmp/x.save", false, "An isolated lamp test save is required"},
        {"check_ranch_cat", "/tmp/vostrel-tabby.save", true, ""},
        {"check_ranch_tabby_asset", "/tmp/tabby.save", false, ""},
        {"capture_ranch_tabby", "", false, ""},
        {"check_today_board", "/tmp/today-check.save", true, ""},
        {"check_today_board", "/tmp/today-check.save.bak", false,
         "Use a separate today-check.save; this test completes a cup."},
        // The card shop check takes a relative path (its save lands in the working folder); the other two
        // card checks refuse one.
        {"check_card_shop", "vostrel-card-shop.save", true, ""},
        {"check_card_shop", "/tmp/card.save", false, "Use a temporary vostrel-card-shop save for this check."},
        {"check_card_alternates", "vostrel-card-shop.save", false,
         "Use an absolute temporary vostrel-card-shop save for this check."},
        {"check_card_alternates", "/tmp/vostrel-card-shop.save", true, ""},
        {"check_card_alternates", "C:\\tmp\\vostrel-card-shop.save", false,
         "Use an absolute temporary vostrel-card-shop save for this check."},
        {"check_card_alternates", "/src/assets/vostrel-card-shop.save", false,
         "Use an absolute temporary vostrel-card-shop save for this check."},
        {"check_card_3d", "card/vostrel-card-shop.save", false,
         "Use an absolute isolated vostrel-card-shop save for the 3D check."},
        {"check_card_3d", "/tmp/vostrel-card-shop.save", true, ""},
        {"sim_mind", "/tmp/sim-mind.save", true, ""},
        {"sim_mind", "/tmp/any.save", false, ""},
        {"sim_mind", "", false, ""},
        {"test_ladder", "/tmp/ladder.save", true, ""},
        {"test_ladder", "/tmp/sim-mind.save", false, ""},
        // Tools that save nothing have no guard.
        {"probe_model", "", true, ""},
        {"bake_card_portraits", "", true, ""},
    };
    for (const Row& row : rows) {
        // With no second argument the state path equals the row's save, so a mismatch between the
        // two cannot be the cause of a refusal here.
        const auto answer = check_scratch_save(guard_for(row.tool), input(row.save));
        EXPECT_EQ(answer.accepted, row.accepted) << row.tool << " " << row.save;
        EXPECT_EQ(answer.line, row.line) << row.tool << " " << row.save;
    }
}

TEST(ScratchSaveGuard, CardChecksRefuseWhenTheCareerChoseAnotherSave) {
    // The save in the environment is one that the table above accepts for this tool, so the
    // refusal can only come from the state's path. It also has a line of its own, different from
    // the one for a bad name.
    const auto alternates = check_scratch_save(
        guard_for("check_card_alternates"), input("/tmp/vostrel-card-shop.save", "/home/player/ranch.save"));
    EXPECT_FALSE(alternates.accepted);
    EXPECT_EQ(alternates.line, "GameState is not using the isolated card-check save.");
    // The state path comes down to "/tmp/other.save", which is a different file in the same
    // folder.
    const auto three_d = check_scratch_save(guard_for("check_card_3d"),
                                            input("/tmp/vostrel-card-shop.save", "/tmp/x/../other.save"));
    EXPECT_EQ(three_d.line, "3D card check is not using its isolated save.");
    // The same file written differently is the same save.
    EXPECT_TRUE(check_scratch_save(guard_for("check_card_3d"),
                                   input("/tmp/vostrel-card-shop.save", "/tmp/./x/../vostrel-card-shop.save"))
                    .accepted);
}

TEST(ScratchSaveGuard, NoGuardedToolWritesIntoThePlayersDataFolder) {
    // Each name passes its tool's own rule; the folder alone refuses it, with the tool's line or silently.
    const std::pair<const char*, const char*> named[] = {
        {"check_cairn", "cairn.save"},
        {"check_door", "door.save"},
        {"check_door_scenes", "door.save"},
        {"check_door_guitar", "door-guitar.save"},
        {"check_ghost_armor_game", "ghost-armor.save"},
        {"check_ghost_armor_scenes", "ghost-armor.save"},
        {"check_haunted_armor_game", "haunted-armor.save"},
        {"check_haunted_armor_scenes", "haunted-armor.save"},
        {"check_lamp_spirit", "lamp.save"},
        {"check_lamp_spirit_scenes", "lamp.save"},
        {"check_ranch_cat", "vostrel-tabby.save"},
        {"check_ranch_tabby_asset", "vostrel-tabby.save"},
        {"capture_ranch_tabby", "vostrel-tabby.save"},
        {"check_today_board", "today-check.save"},
        {"check_card_shop", "vostrel-card-shop.save"},
        {"check_card_alternates", "vostrel-card-shop.save"},
        {"check_card_3d", "vostrel-card-shop.save"},
        {"sim_mind", "sim-mind.save"},
        {"test_ladder", "ladder.save"},
    };
    for (const auto& [tool, file] : named) {
        // Kept for the whole loop, since its refusal text is also the expected answer.
        const vostrel::GuardSpec spec = guard_for(tool);
        // The second spelling leads to the same folder once "x/.." cancels out and the doubled
        // slash is merged, so comparing the raw text would let it through.
        for (const std::string& path : {"/home/player/.local/share/vostrel/" + std::string(file),
                                       "/home/player/.local/share/x/../vostrel//" + std::string(file)}) {
            const auto answer = check_scratch_save(spec, input(path));
            EXPECT_FALSE(answer.accepted) << tool << " " << path;
            // Holds for the silent tools as well, whose refusal text is empty.
            EXPECT_EQ(answer.line, spec.refusal) << tool;
        }
        // A relative path is made absolute first: from inside the folder it is refused too.
        GuardInput inside = input(std::string(file));
        // Replaces the helper's "/work/run", so that "lamp.save" becomes
        // "/home/player/.local/share/vostrel/lamp.save". The two card checks that insist on an
        // absolute path would refuse the bare name in any folder.
        inside.working_dir = "/home/player/.local/share/vostrel";
        EXPECT_FALSE(check_scratch_save(spec, inside).accepted) << tool;
        // A sibling folder that only begins with the same letters is not the player's folder.
        EXPECT_TRUE(check_scratch_save(spec, input("/home/player/.local/share/vostrel-tests/" + std::string(file)))
                        .accepted)
            << tool;
    }
}

TEST(ScratchSaveGuard, NormalAbsolutePaths) {
    // The working folder is put in front, "." is dropped and ".." takes "b" away with it.
    EXPECT_EQ(vostrel::normal_absolute_path("a/./b/../c.save", "/w"), "/w/a/c.save");
    // An absolute path ignores the working folder and loses its doubled and trailing slashes.
    EXPECT_EQ(vostrel::normal_absolute_path("/x//y/", "/w"), "/x/y");
    // Backslashes count as separators, so a leading one makes the path absolute as well.
    EXPECT_EQ(vostrel::normal_absolute_path("\\x\\y", "/w"), "/x/y");
    EXPECT_TRUE(vostrel::path_inside("/a/b/c", "/a/b"));
    // A folder counts as inside itself.
    EXPECT_TRUE(vostrel::path_inside("/a/b", "/a/b"));
    // The match has to end at a separator: "/a/bc" begins with "/a/b", but the next character is
    // "c".
    EXPECT_FALSE(vostrel::path_inside("/a/bc", "/a/b"));
}

}  // namespace
