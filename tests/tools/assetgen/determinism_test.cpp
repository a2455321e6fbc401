// The generator writes the same bytes on every run, and the build's generated folder is what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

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

TEST(AssetgenDeterminism, UnchangedFilesAreNotRewritten) {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("VOSTREL_TEST_OUTPUT") ? std::getenv("VOSTREL_TEST_OUTPUT") : "/tmp") /
        "assetgen_rewrite";
    std::filesystem::remove_all(folder);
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

}  // namespace
}  // namespace assetgen
