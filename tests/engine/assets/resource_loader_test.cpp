#include "engine/assets/resource_loader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/image.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace engine {
namespace {

// Steps frames until the load is no longer in progress; a worker thread finishes it meanwhile. Returns the
// frames it took, or -1 when nothing happened within a generous wall-clock bound.
int frames_until_done(SceneTree& tree, const ResourceLoader& loader, const std::string& path) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int frames = 0;
    while (loader.status(path) == ResourceStatus::IN_PROGRESS) {
        if (std::chrono::steady_clock::now() > give_up) return -1;
        std::this_thread::yield();
        tree.step(1.0 / 60);
        ++frames;
    }
    return frames;
}

class ResourceLoaderTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        set_log_sink([this](LogLevel, const std::string& line) { logged_ += line + "\n"; });
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) c = c == '/' ? '_' : c;
        folder_ = fixture::fresh_folder("loader_" + name);
    }
    void TearDown() override { set_log_sink(nullptr); }

    std::string folder_;
    std::string logged_;
};

TEST_P(ResourceLoaderTest, ValidModelLoadsOnALaterFrameAndStaysCached) {
    const std::string path = folder_ + "/walker.glb";
    ASSERT_TRUE(fixture::write_walker(path, {true, false}));
    SceneTree tree;
    ResourceLoader loader(GetParam());
    loader.attach(tree);
    EXPECT_EQ(loader.status(path), ResourceStatus::INVALID);
    EXPECT_TRUE(loader.request(path));
    // Results are taken over only at the start of a frame: never in the frame that asked.
    EXPECT_EQ(loader.status(path), ResourceStatus::IN_PROGRESS);
    EXPECT_EQ(loader.fetch_model(path), nullptr);
    const int frames = frames_until_done(tree, loader, path);
    ASSERT_GE(frames, 1);
    ASSERT_EQ(loader.status(path), ResourceStatus::LOADED);
    auto model = loader.fetch_model(path);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->animations()->size(), 5u);
    // Asking again changes nothing: the cache holds it for the run.
    EXPECT_TRUE(loader.request(path));
    EXPECT_EQ(loader.status(path), ResourceStatus::LOADED);
    EXPECT_EQ(loader.load_model(path), model);
    EXPECT_EQ(loader.fetch_texture(path), nullptr);
}

TEST_P(ResourceLoaderTest, MissingAndCorruptFilesReportFailed) {
    SceneTree tree;
    ResourceLoader loader(GetParam());
    loader.attach(tree);
    const std::string missing = folder_ + "/absent.gltf";
    const std::string corrupt = folder_ + "/corrupt.glb";
    ASSERT_TRUE(write_file(corrupt, "glTF but not really"));
    EXPECT_FALSE(loader.exists(missing));
    EXPECT_TRUE(loader.request(missing));
    EXPECT_TRUE(loader.request(corrupt));
    EXPECT_GE(frames_until_done(tree, loader, missing), 1);
    EXPECT_GE(frames_until_done(tree, loader, corrupt), 0);
    EXPECT_EQ(loader.status(missing), ResourceStatus::FAILED);
    EXPECT_EQ(loader.error(missing), "missing");
    EXPECT_EQ(loader.status(corrupt), ResourceStatus::FAILED);
    EXPECT_EQ(loader.fetch_model(missing), nullptr);
    EXPECT_NE(logged_.find("[assets] " + missing), std::string::npos);
    // A kind of file the loader does not read is refused outright.
    EXPECT_FALSE(loader.request(folder_ + "/notes.txt"));
    EXPECT_EQ(loader.status(folder_ + "/notes.txt"), ResourceStatus::INVALID);
}

TEST_P(ResourceLoaderTest, TexturesLoadInTheBackgroundToo) {
    const std::string path = folder_ + "/swatch.png";
    Image image(3, 2, ImageFormat::RGBA8);
    image.fill(Color{1, 0, 0, 1});
    ASSERT_TRUE(image.save_png(path));
    SceneTree tree;
    ResourceLoader loader(GetParam());
    loader.attach(tree);
    ASSERT_TRUE(loader.request(path));
    EXPECT_GE(frames_until_done(tree, loader, path), 1);
    auto texture = loader.fetch_texture(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->image().pixel(2, 1), (Color{1, 0, 0, 1}));
}

// An SVG asset is read as the PNG the build rasterised beside it; without that PNG it fails as missing,
// named by the SVG, however often it is asked for.
TEST_P(ResourceLoaderTest, AnSvgLoadsAsThePngBesideIt) {
    const AssetFolders saved = asset_folders();
    set_asset_folders(AssetFolders{"", folder_});
    ASSERT_TRUE(make_dirs(folder_ + "/ranch"));
    ASSERT_TRUE(write_file(folder_ + "/ranch/page.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    // Missing assets are reported once per run, so each pass names its own.
    const std::string bare = "assets/ranch/bare" + std::to_string(GetParam()) + ".svg";
    ASSERT_TRUE(write_file(folder_ + "/ranch/bare" + std::to_string(GetParam()) + ".svg", "<svg/>"));
    Image image(4, 5, ImageFormat::RGBA8);
    image.fill(Color{0, 0, 1, 1});
    ASSERT_TRUE(image.save_png(folder_ + "/ranch/page.png"));
    SceneTree tree;
    ResourceLoader loader(GetParam());
    loader.attach(tree);
    const std::string page = "assets/ranch/page.svg";
    ASSERT_TRUE(loader.request(page));
    ASSERT_GE(frames_until_done(tree, loader, page), 1);
    std::shared_ptr<Texture> texture = loader.fetch_texture(page);
    EXPECT_EQ(loader.load_texture(bare), nullptr);
    EXPECT_EQ(loader.load_texture(bare), nullptr);
    set_asset_folders(saved);
    ASSERT_NE(texture, nullptr) << logged_;
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->image().pixel(3, 4), (Color{0, 0, 1, 1}));
    EXPECT_EQ(loader.status(bare), ResourceStatus::FAILED);
    EXPECT_EQ(loader.error(bare), "missing");
    const size_t first = logged_.find(bare);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(logged_.find(bare, first + 1), std::string::npos);
}

TEST_P(ResourceLoaderTest, AReleasedTextureLeavesTheCacheAndItsCopiesStayValid) {
    const std::string path = folder_ + "/art.png";
    Image image(2, 2, ImageFormat::RGBA8);
    image.fill(Color{0, 1, 0, 1});
    ASSERT_TRUE(image.save_png(path));
    ResourceLoader loader(GetParam());
    EXPECT_FALSE(loader.is_cached(path));
    std::shared_ptr<Texture> held = loader.load_texture(path);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(loader.is_cached(path));
    loader.release(path);
    EXPECT_FALSE(loader.is_cached(path));
    EXPECT_EQ(loader.fetch_texture(path), nullptr);
    EXPECT_EQ(held->image().pixel(1, 1), (Color{0, 1, 0, 1}));
    // Loaded again from the file, as a new copy.
    std::shared_ptr<Texture> again = loader.load_texture(path);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held);
    loader.release(folder_ + "/never.png");
}

// With worker threads, and with none (the web build's way: loads run in update on the main thread).
// The game names its models by asset path; the file may sit in any search folder (the stand-ins are in the
// build's generated folder), and the hooks of that asset path must run all the same.
TEST_P(ResourceLoaderTest, HooksRunForAModelFoundInAnotherSearchFolder) {
    const AssetFolders saved = asset_folders();
    set_asset_folders(AssetFolders{"", folder_});
    ASSERT_TRUE(make_dirs(folder_ + "/monsters"));
    ASSERT_TRUE(fixture::write_walker(folder_ + "/monsters/walker.glb", fixture::WalkerOptions{true, false}));
    const std::string path = "assets/monsters/walker.glb";
    ResourceLoader loader(GetParam());
    int loads = 0, copies = 0;
    ModelHook hook;
    hook.on_load = [&loads](ModelData&) { ++loads; };
    hook.on_instance = [&copies](Node3D&) { ++copies; };
    loader.hooks().add(path, hook);
    SceneTree tree;
    loader.attach(tree);
    ASSERT_TRUE(loader.request(path));
    ASSERT_GE(frames_until_done(tree, loader, path), 0);
    std::shared_ptr<const Model> model = loader.fetch_model(path);
    set_asset_folders(saved);
    ASSERT_NE(model, nullptr) << logged_;
    EXPECT_EQ(loads, 1);
    EXPECT_NE(model->instantiate(), nullptr);
    EXPECT_NE(model->instantiate(), nullptr);
    EXPECT_EQ(copies, 2);
}

INSTANTIATE_TEST_SUITE_P(Threads, ResourceLoaderTest, ::testing::Values(2, 0));

}  // namespace
}  // namespace engine
