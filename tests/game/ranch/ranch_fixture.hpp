// The ranch in a headless application: the null renderer, an asset root holding nothing (or a fixture's),
// the clock faked at 2026-04-15 12:00 and moved with every 1/60 s step, an in-memory career, the boot lines
// read through the log sink.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

// Restores the asset folders on the way out.
class AssetRoot {
public:
    explicit AssetRoot(const std::filesystem::path& folder) : saved_(engine::asset_folders()) {
        std::filesystem::create_directories(folder);
        engine::set_asset_folders(engine::AssetFolders{folder.string(), folder.string()});
    }
    ~AssetRoot() { engine::set_asset_folders(saved_); }

private:
    engine::AssetFolders saved_;
};

class RanchHarness {
public:
    explicit RanchHarness(const std::string& asset_folder = "empty_assets",
                          engine::Display display = engine::Display::HEADLESS)
        : assets_(output_root() / asset_folder), app_(settings(display)) {
        env.set("VOSTREL_NO_WARM", "1");
        env.set("VOSTREL_PROFILE", "1");
        env.set("VOSTREL_SAVE", (output_root() / "unused.save").string());
        state.year = 2026;
        state.month = 4;
        state.week = 3;
    }

    // Builds and opens the ranch; false when the application could not start.
    bool open(RanchOptions options = {}, RanchParts parts = {}) {
        if (!app_.start(display_)) return false;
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
    engine::SceneTree& tree() { return app_.tree(); }

    engine::FakeClock clock{2026, 4, 15, 12, 0, 0};
    engine::ScopedClock scoped_clock{clock};
    engine::FakeEnv env;
    engine::ScopedEnv scoped_env{env};
    LogLines log;
    GameState state;
    Transition* transition = nullptr;
    Ranch* ranch = nullptr;

private:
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

}  // namespace vostrel::ranch_fixture
