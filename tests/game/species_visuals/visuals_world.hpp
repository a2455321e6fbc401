// What the rig tests share: a tree and a loader with the species hooks, run inside a fresh folder of their
// own that holds only the asset files a test puts there (copies of the build's generated stand-ins or
// files written in code), and a capture of the log.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace visuals_test {

class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingDir() { std::filesystem::current_path(previous_); }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

// Every line logged while it lives.
struct LogCapture {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    LogCapture() {
        engine::set_log_sink([this](engine::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
    ~LogCapture() { engine::set_log_sink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines) n += line.second.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

// A fresh folder searched alone; the generated stand-ins can be copied in by their asset path.
struct AssetWorld {
    engine::AssetFolders searched = engine::asset_folders();
    std::string folder;
    ScopedWorkingDir here;
    engine::ResourceLoader loader{0};
    engine::SceneTree tree;

    // Each test process runs in its own folder: ctest runs test cases side by side.
    explicit AssetWorld(const std::string& name) : folder(fixture::fresh_folder("species_visuals_" + name)), here(folder) {
        engine::set_asset_folders({});
        vostrel::register_species_import_hooks(loader);
    }
    ~AssetWorld() {
        if (scene_ != nullptr) tree.root()->remove_child(scene_);   // free the scene while the loader lives
        engine::set_asset_folders(searched);
    }
    AssetWorld(const AssetWorld&) = delete;
    AssetWorld& operator=(const AssetWorld&) = delete;

    // Copies the build's generated file for an asset path ("assets/monsters/door.glb") into this folder.
    void copy_stand_in(const std::string& asset_path) {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(searched.generated) / fs::path(asset_path).lexically_relative("assets");
        ASSERT_TRUE(fs::exists(from)) << from << " (build the assets target)";
        fs::create_directories(fs::path(asset_path).parent_path());
        fs::copy_file(from, asset_path, fs::copy_options::overwrite_existing);
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        engine::write_file(path, text);
    }
    // A copy of the model under a scene root, in the tree.
    engine::Node3D* add_model(const std::string& path, engine::Node* parent = nullptr) {
        std::shared_ptr<const engine::Model> model = loader.load_model(path);
        if (!model) return nullptr;
        if (parent == nullptr) parent = scene();
        return parent->add_child(model->instantiate());
    }
    engine::Node3D* scene() {
        if (scene_ == nullptr) scene_ = tree.root()->add_child(std::make_unique<engine::Node3D>("Scene"));
        return scene_;
    }

private:
    engine::Node3D* scene_ = nullptr;
};

}  // namespace visuals_test
