// The generator writes the same bytes on every run, and the build's generated folder is what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/crypto.hpp"
#include "tests/tools/assetgen/species_table.hpp"
#include "tools/assetgen/asset_set.hpp"

namespace assetgen {
namespace {

std::string sha256_of(const std::vector<uint8_t>& bytes) {
    return engine::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST(AssetgenDeterminism, TwoRunsGiveByteIdenticalFiles) {
    const AssetSet first = generate_all();
    const AssetSet second = generate_all();
    ASSERT_EQ(first.files().size(), second.files().size());
    for (size_t i = 0; i < first.files().size(); ++i) {
        SCOPED_TRACE(first.files()[i].path);
        EXPECT_EQ(first.files()[i].path, second.files()[i].path);
        EXPECT_EQ(sha256_of(first.files()[i].bytes), sha256_of(second.files()[i].bytes));
    }
    // And the build ran the same generator: its folder holds these bytes.
    for (const GeneratedFile& f : first.files()) {
        SCOPED_TRACE(f.path);
        std::ifstream in(fixture::generated_assets_dir() + "/" + f.path, std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::vector<uint8_t> on_disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(sha256_of(on_disk), sha256_of(f.bytes));
    }
}

std::filesystem::path scratch(const std::string& name) {
    const char* output = std::getenv("VOSTREL_TEST_OUTPUT");
    const std::filesystem::path folder = std::filesystem::path(output != nullptr ? output : "/tmp") / name;
    std::filesystem::remove_all(folder);
    return folder;
}

TEST(AssetgenDeterminism, UnchangedFilesAreNotRewritten) {
    const std::filesystem::path folder = scratch("assetgen_rewrite");
    const AssetSet set = generate_all();
    int written = 0;
    std::string error;
    ASSERT_TRUE(write_assets(set, folder.string(), written, error)) << error;
    EXPECT_EQ(written, static_cast<int>(set.files().size()));
    ASSERT_TRUE(write_assets(set, folder.string(), written, error)) << error;
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "manifest.json"));
    std::filesystem::remove_all(folder);
}

// A recipe group runs again when its hash changes or one of its files is gone or altered; the others are
// skipped. A file a group no longer makes is removed, and a manifest naming a path outside the folder
// removes nothing there.
TEST(AssetgenDeterminism, UpdateRunsOnlyTheGroupsThatChanged) {
    const std::filesystem::path folder = scratch("assetgen_update");
    std::map<std::string, std::string> hashes;
    for (const std::string& name : recipe_names()) hashes[name] = "v1-" + name;
    const auto hash_of = [&](const std::string& name) { return hashes[name]; };
    UpdateReport report;
    std::string error;
    ASSERT_TRUE(update_folder(folder.string(), report, error, hash_of)) << error;
    EXPECT_EQ(report.ran, recipe_names());
    EXPECT_EQ(report.files, static_cast<int>(generate_all().files().size()));
    EXPECT_EQ(report.written, report.files);

    ASSERT_TRUE(update_folder(folder.string(), report, error, hash_of)) << error;
    EXPECT_TRUE(report.ran.empty());
    EXPECT_EQ(report.written, 0);

    hashes["sounds"] = "v2-sounds";
    std::filesystem::remove(folder / "portraits/pim.png");
    { std::ofstream(folder / "town/town_square.glb", std::ios::binary) << "damaged"; }
    ASSERT_TRUE(update_folder(folder.string(), report, error, hash_of)) << error;
    EXPECT_EQ(report.ran, (std::vector<std::string>{"town", "portraits", "sounds"}));
    EXPECT_EQ(report.written, 2);  // the sounds' bytes did not change
    EXPECT_TRUE(std::filesystem::exists(folder / "portraits/pim.png"));

    // A stale file of a group that runs again goes; one outside the folder stays.
    const std::filesystem::path outside = scratch("assetgen_outside");
    std::filesystem::create_directories(outside);
    { std::ofstream(outside / "keep.txt") << "mine"; }
    { std::ofstream(folder / "portraits/old_friend.png") << "stale"; }
    nlohmann::json manifest;
    std::ifstream(folder / "manifest.json") >> manifest;
    manifest["files"]["portraits/old_friend.png"] = {{"recipe", "portraits"}, {"sha256", "x"}, {"bytes", 5}};
    manifest["files"]["../assetgen_outside/keep.txt"] = {{"recipe", "portraits"}, {"sha256", "x"}, {"bytes", 4}};
    std::ofstream(folder / "manifest.json") << manifest.dump();
    ASSERT_TRUE(update_folder(folder.string(), report, error, hash_of)) << error;
    EXPECT_EQ(report.ran, (std::vector<std::string>{"portraits"}));
    EXPECT_EQ(report.removed, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "portraits/old_friend.png"));
    EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(outside);
}

}  // namespace
}  // namespace assetgen
