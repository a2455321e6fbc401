// The ranch in a headless application: the null renderer, an asset root holding nothing (or a fixture's),
// the clock faked at 2026-04-15 12:00 and moved with every 1/60 s step, an in-memory career, the boot lines
// read through the log sink.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/ranch_scene.hpp"

namespace vostrel::ranch_fixture {

inline std::filesystem::path output_root() {
    const char* dir = std::getenv("VOSTREL_TEST_OUTPUT");
    return std::filesystem::path(dir != nullptr ? dir : "test_output") / "ranch";
}

class LogLines {
public:
    LogLines() {
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { engine::set_log_sink(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    int containing(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;
};

#ifndef VOSTREL_GENERATED_ASSETS_DIR
#define VOSTREL_GENERATED_ASSETS_DIR ""
#endif

// The build's generated stand-in assets.
inline std::string standin_assets() { return VOSTREL_GENERATED_ASSETS_DIR; }

// An asset folder of the test's own ("fixture_x"), emptied; its files sit under "ranch/" as "assets/ranch/".
inline std::filesystem::path fresh_assets(const std::string& name) {
    const std::filesystem::path folder = output_root() / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder / "ranch");
    return folder;
}

// The asset folders set to `folder` alone, or to `folder` then the stand-ins; restored on the way out.
class AssetRoot {
public:
    explicit AssetRoot(const std::filesystem::path& folder, bool standins = false) : saved_(engine::asset_folders()) {
        std::filesystem::create_directories(folder);
        engine::set_asset_folders(
            engine::AssetFolders{folder.string(), standins ? standin_assets() : folder.string()});
    }
    ~AssetRoot() { engine::set_asset_folders(saved_); }

private:
    engine::AssetFolders saved_;
};

class RanchHarness {
public:
    explicit RanchHarness(const std::string& asset_folder = "empty_assets",
                          engine::Display display = engine::Display::HEADLESS, bool standins = false)
        : assets_(output_root() / asset_folder, standins), app_(settings(display)) {
        state.year = 2026;
        state.month = 4;
        state.week = 3;
    }

    // Builds and opens the ranch; false when the application could not start.
    bool open(RanchOptions options = {}, RanchParts parts = {}) {
        if (!app_.start(display_)) return false;
        if (on_start) on_start(app_);
        transition = app_.tree().root()->add_child(std::make_unique<Transition>());
        transition->start(app_.loader(), &state);
        RanchServices services{&state, transition, &app_.loader()};
        transition->registry().add(SCENE_RANCH, [services, options, parts] {
            return std::unique_ptr<engine::Node>(make_ranch_scene(services, options, parts).release());
        });
        if (!transition->open_first(SCENE_RANCH)) return false;
        step();
        ranch = dynamic_cast<Ranch*>(app_.tree().current_scene());
        return ranch != nullptr;
    }

    void step(int frames = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            clock.advance_seconds(dt);
            app_.step(dt);
        }
    }
    void run_seconds(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }

    engine::Application& app() { return app_; }
    // Run once the application has started, before the scene is opened (loader hooks, for instance).
    std::function<void(engine::Application&)> on_start;
    engine::SceneTree& tree() { return app_.tree(); }

    engine::FakeClock clock{2026, 4, 15, 12, 0, 0};
    engine::ScopedClock scoped_clock{clock};
    // Set before the career is made: it picks its save path when it is born, and without VOSTREL_SAVE that
    // is the player's own save in the per-user folder.
    engine::FakeEnv env{{"VOSTREL_NO_WARM", "1"}, {"VOSTREL_PROFILE", "1"}, {"VOSTREL_SAVE", scratch_save_path()}};
    engine::ScopedEnv scoped_env{env};
    LogLines log;
    GameState state;
    Transition* transition = nullptr;
    Ranch* ranch = nullptr;

private:
    // One per test: CTest runs the tests of a binary side by side.
    static std::string scratch_save_path() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "unnamed";
        std::filesystem::path folder = output_root() / "ranch_saves";
        std::filesystem::create_directories(folder);
        std::replace(name.begin(), name.end(), '/', '_');
        return (folder / (name + ".save")).string();
    }
    engine::ApplicationSettings settings(engine::Display display) {
        display_ = display;
        engine::ApplicationSettings s;
        s.window.width = 1280;
        s.window.height = 720;
        s.window.hidden = true;
        s.loader_threads = 0;
        return s;
    }
    AssetRoot assets_;
    engine::Display display_ = engine::Display::HEADLESS;
    engine::Application app_;
};

// From the yard to the straw bed through the door gap, never through a drawn wall.
inline void expect_route_through_the_door(Ranch& ranch, const char* what) {
    using engine::Vector2;
    const std::vector<Wall> walls = BarnRoutes::walls_for(ranch);
    const Vector2 yard(1.0f, 8.0f), bed(BARN_BED.x, BARN_BED.z);
    const auto path = BarnRoutes::route(yard, bed, walls);
    ASSERT_FALSE(path.empty()) << what;
    EXPECT_EQ(path.back(), bed);
    // The walk crosses the barn's front line inside the door gap.
    Vector2 from = yard;
    bool crossed = false;
    for (const Vector2& p : path) {
        EXPECT_FALSE(BarnRoutes::blocked(from, p, walls)) << what;
        if ((from.y - BARN_FRONT_Z) * (p.y - BARN_FRONT_Z) <= 0 && from.y != p.y) {
            const float t = (BARN_FRONT_Z - from.y) / (p.y - from.y);
            const float x = from.x + (p.x - from.x) * t;
            crossed = true;
            EXPECT_LT(std::abs(x), 6.0f) << what << " crosses the front at x " << x;
        }
        from = p;
    }
    EXPECT_TRUE(crossed) << what;
}

}  // namespace vostrel::ranch_fixture
