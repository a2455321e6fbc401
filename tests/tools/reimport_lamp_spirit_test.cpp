/*
 * Runs the lamp spirit check twice: on the generated files, where it must return 0, and on a pose
 * table with its last row dropped, where it must return 1 and name the row count. The short table
 * goes into a folder of its own that the environment points to, so the generated one stays as it
 * is.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "tests/support/gltf_fixture.hpp"
#include "tools/tools.hpp"

namespace vostrel {
namespace {

// The check on the generated lamp spirit, with `poses_text` in place of its pose table when given.
int check_lamp(const std::string& folder, const std::string* poses_text, std::vector<std::string>& log) {
    engine::FakeEnv env;
    // Without a table the folder goes unused and the environment stays empty.
    if (poses_text != nullptr) {
        std::filesystem::create_directories(folder + "/monsters");
        EXPECT_TRUE(engine::write_file(folder + "/monsters/lamp_spirit_poses.json", *poses_text));
        env.set("VOSTREL_ASSETS", folder);
    }
    engine::ScopedEnv scoped(env);
    engine::set_log_sink([&log](engine::LogLevel, const std::string& line) { log.push_back(line); });
    engine::ResourceLoader loader(0);
    // Registered before the check runs, as the check is handed this same loader.
    register_species_import_hooks(loader);
    engine::SceneTree tree;
    const int code = run_reimport_lamp_spirit(loader, tree);
    engine::set_log_sink(nullptr);
    return code;
}

TEST(ReimportLampSpirit, PassesOnTheGeneratedFilesAndFailsOnATableOneRowShort) {
    if (!engine::asset_exists(LAMP_SPIRIT_MODEL)) GTEST_SKIP() << "the stand-in lamp spirit is not generated";
    std::vector<std::string> log;
    EXPECT_EQ(check_lamp("", nullptr, log), 0);

    std::string text;
    ASSERT_TRUE(engine::read_file(engine::resolve_asset(LAMP_SPIRIT_POSES), text));
    engine::Variant table;
    ASSERT_TRUE(engine::parse_json(text, table));
    ASSERT_TRUE(table.is_dictionary());
    engine::Dictionary shortened = table.as_dictionary();
    engine::Variant* poses = shortened.find(engine::Variant("poses"));
    ASSERT_TRUE(poses != nullptr && poses->is_array());
    // The shortened list is written back through the pointer into the dictionary, so the text made
    // from it has 336 rows.
    engine::Array rows = poses->as_array();
    ASSERT_EQ(rows.size(), 337u);
    rows.pop_back();
    *poses = engine::Variant(rows);
    const std::string short_text = engine::to_json(engine::Variant(shortened));

    // Emptied so that the search below sees only lines from the second run.
    log.clear();
    EXPECT_EQ(check_lamp(fixture::fresh_folder("reimport_lamp_short"), &short_text, log), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "[lamp] pose table unusable: 336 rows, not 337"), log.end());
}

}  // namespace
}  // namespace vostrel
