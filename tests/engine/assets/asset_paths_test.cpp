/*
 * Maps `assets/...` paths to files in the search folders, merges listings of those folders and
 * checks the log line for a missing asset. The search folders are process-wide state: the fixture
 * installs a fresh source and generated pair, while the developer's folder takes part through a
 * fake environment that a test sets up before it resolves a path. The files hold one byte of
 * content, because what counts here is which folder they lie in.
 */
#include "engine/assets/asset_paths.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace engine {
namespace {

// Three search folders (a developer's $VOSTREL_ASSETS, the source tree's and the generated one) under a
// fresh folder of the test; the compiled-in folders are put back after each test.
class AssetPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the call below replaces them, or there would be nothing to put back.
        saved_ = asset_folders();
        // A folder per test: CTest runs the tests of this file side by side.
        const std::string base = fixture::fresh_folder(
            std::string("asset_paths/") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        mine_ = base + "/mine", source_ = base + "/source", generated_ = base + "/generated";
        for (const std::string& f : {mine_, source_, generated_}) ASSERT_TRUE(make_dirs(f + "/monsters"));
        // mine_ is not installed here; it counts only in a test that names it in VOSTREL_ASSETS.
        set_asset_folders(AssetFolders{source_, generated_});
    }
    void TearDown() override { set_asset_folders(saved_); }

    // A failed ASSERT leaves this helper but not the test that called it, which runs on with the
    // failure recorded.
    static void put(const std::string& folder, const std::string& name) {
        ASSERT_TRUE(write_file(folder + "/" + name, "x"));
    }

    AssetFolders saved_;
    std::string mine_, source_, generated_;
};

TEST_F(AssetPaths, FirstFolderThatHasTheFileWins) {
    // Declared before env, so it is destroyed after the scope that refers to it.
    FakeEnv fake{{"VOSTREL_ASSETS", mine_}};
    ScopedEnv env(fake);
    put(mine_, "monsters/everywhere.glb");
    put(source_, "monsters/everywhere.glb");
    put(generated_, "monsters/everywhere.glb");
    put(source_, "monsters/real_art.glb");
    put(generated_, "monsters/real_art.glb");
    put(generated_, "monsters/stand_in.glb");
    struct Case { const char* path; std::string want; bool exists; };
    // The first three cases drop one folder at a time: real_art.glb lies in source and generated,
    // so source wins, and stand_in.glb is left to generated.
    const Case cases[] = {
        {"assets/monsters/everywhere.glb", mine_ + "/monsters/everywhere.glb", true},
        {"assets/monsters/real_art.glb", source_ + "/monsters/real_art.glb", true},
        {"assets/monsters/stand_in.glb", generated_ + "/monsters/stand_in.glb", true},
        // Missing everywhere: unchanged, so the caller's failure names the asset path.
        {"assets/monsters/absent.glb", "assets/monsters/absent.glb", false},
        // Not an asset path, or one that climbs out of the folders: used as it is.
        {"shaders/ranch_ground.glsl", "shaders/ranch_ground.glsl", false},
        {"assets/../monsters/stand_in.glb", "assets/../monsters/stand_in.glb", false},
        {"assets/monsters/../../generated/monsters/stand_in.glb", "assets/monsters/../../generated/monsters/stand_in.glb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(resolve_asset(c.path), c.want);
        EXPECT_EQ(asset_exists(c.path), c.exists);
    }
}

TEST_F(AssetPaths, WithoutTheVariableTheSourceFolderComesFirst) {
    FakeEnv fake;
    ScopedEnv env(fake);
    put(mine_, "monsters/cairn.glb");
    put(source_, "monsters/cairn.glb");
    put(generated_, "monsters/cairn.glb");
    EXPECT_EQ(resolve_asset("assets/monsters/cairn.glb"), source_ + "/monsters/cairn.glb");
}

TEST_F(AssetPaths, FolderListingsMergeEveryFolderOnce) {
    FakeEnv fake{{"VOSTREL_ASSETS", mine_}};
    ScopedEnv env(fake);
    put(mine_, "monsters/b.glb");
    put(source_, "monsters/b.glb");
    put(source_, "monsters/c.glb");
    put(generated_, "monsters/a.glb");
    put(generated_, "monsters/c.glb");
    // Sorted by name, not by folder: a.glb leads although it lies in the last folder. b.glb and
    // c.glb lie in two folders and are listed once.
    const std::vector<std::string> want = {"a.glb", "b.glb", "c.glb"};
    EXPECT_EQ(list_asset_dir("assets/monsters"), want);
    EXPECT_EQ(list_asset_dir("assets/monsters/"), want);
    EXPECT_TRUE(list_asset_dir("assets/nothing_here").empty());
}

TEST_F(AssetPaths, AMissingAssetIsReportedOnce) {
    std::string logged;
    set_log_sink([&](LogLevel, const std::string& line) { logged += line + "\n"; });
    report_missing_asset("assets/portraits/nobody.png");
    report_missing_asset("assets/portraits/nobody.png");
    report_missing_asset("assets/portraits/somebody.png");
    // The sink writes to the local string above, so it has to go before that string does.
    set_log_sink(nullptr);
    EXPECT_EQ(logged, "[assets] assets/portraits/nobody.png is missing\n[assets] assets/portraits/somebody.png is missing\n");
}

}  // namespace
}  // namespace engine
