// A scene on a test career, as the scene switch runs it: a tree with an input router, an interface and
// the scene shell (its Transition started on the career), run from the career's scratch folder with no
// asset folder searched (neither the source tree's assets nor the build's stand-ins), and every log line
// kept. The scene's own fixture registers the scenes it may leave for and opens its scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/gui.hpp"
#include "game/kit/transition.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace kit_fixture {

class SceneTest : public career_test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        searched_ = engine::asset_folders();
        engine::set_asset_folders({});
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
        state_ = adopted("cairn");
        transition_ = tree_.root()->add_child(std::make_unique<vostrel::Transition>());
        transition_->start(loader_, state_.get());
    }

    // Frees the scene at the end of one frame, then puts the process back as it was.
    void TearDown() override {
        tree_.change_scene(std::make_unique<engine::Node>("Empty"));
        tree_.step(1.0 / 60.0);
        engine::set_log_sink(nullptr);
        std::filesystem::current_path(previous_dir_);
        engine::set_asset_folders(searched_);
        CareerTest::TearDown();
    }

    engine::ResourceLoader loader_{0};
    std::unique_ptr<career_test::TestGameState> state_;
    engine::SceneTree tree_;
    engine::InputRouter router_{tree_};
    engine::Gui gui_{tree_};
    vostrel::Transition* transition_ = nullptr;
    std::vector<std::string> lines_;

private:
    std::filesystem::path previous_dir_;
    engine::AssetFolders searched_;
};

}  // namespace kit_fixture
