// What the battle tests share: recording stand-ins of the battle's HUD, camera and venue (every call with
// its arguments and the game time), an in-memory career whose saves are counted, a fake environment and
// process-wide generator, and a world that builds the battle scene and steps it at 1/128 s.
#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/career/game_state.hpp"
#include "game/fighters/fighter_models.hpp"

namespace battle_test {

// A power of two, so that game time adds up exactly.
constexpr double STEP = 1.0 / 128.0;

struct Call {
    std::string name;
    std::string args;
    double time = 0.0;  // game time of the tree when it came
};

// Keeps every call; `clock` answers the game time to stamp them with.
struct CallLog {
    std::vector<Call> calls;
    std::function<double()> clock;
    void add(std::string name, std::string args = {}) {
        calls.push_back(Call{std::move(name), std::move(args), clock ? clock() : 0.0});
    }
    int count(const std::string& name) const;
    const Call* first(const std::string& name) const;
    const Call* last(const std::string& name) const;
    // The args of each call of that name, in order.
    std::vector<std::string> args_of(const std::string& name) const;
};

class RecordingHud : public vostrel::NullBattleHud {
public:
    explicit RecordingHud(CallLog& log) : log_(log) {}
    void setup(vostrel::BattleLink& battle, vostrel::Fighter* local, vostrel::Fighter* remote,
               const vostrel::GameState* career) override;
    void announcer_call(const std::string& text, double hold = 3.2, bool force = false) override;
    void announce(const std::string& text, engine::Color color, double hold) override;
    void announce_ko() override { log_.add("announce_ko"); }
    void countdown_tick(int seconds) override;
    void set_hud_visible(bool visible) override { log_.add("set_hud_visible", visible ? "true" : "false"); }
    void show_event_banner(const std::string& venue, const std::string& title, const std::string& subtitle,
                           double hold) override;
    void hide_event_banner() override { log_.add("hide_event_banner"); }
    void show_vs(vostrel::Fighter* p, vostrel::Fighter* e, const std::string& title = "",
                 const std::string& subtitle = "") override;
    void hide_vs() override { log_.add("hide_vs"); }
    void celebrate() override { log_.add("celebrate"); }
    engine::Task show_life_compare(std::string p_name, double p_pct, std::string e_name, double e_pct) override;
    engine::Task show_result_plate(std::string title, std::vector<std::string> lines, double hold) override;
    void show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done) override;
    void show_cup_result(int wins, int losses, int place, const std::string& cup_name) override;
    void deny_flash() override { log_.add("deny_flash"); }
    // Logged as "show_damage_readout".
    void add_damage_readout(vostrel::Fighter& target, int amount, int guts_lost, bool crit) override;

private:
    CallLog& log_;
};

class RecordingCamera : public vostrel::NullBattleCamera {
public:
    explicit RecordingCamera(CallLog& log) : log_(log) {}
    void setup(vostrel::BattleLink& battle, bool mirrored) override;
    void commit(vostrel::Fighter* attacker, const engine::Dictionary& move, double impact) override;
    void commit_push(vostrel::Fighter* attacker) override;
    void win_shot(vostrel::Fighter* winner, bool podium_mode = false) override;
    void set_borrowed(bool borrowed) override;
    void impact_kick(double strength) override;
    std::vector<double> kicks;

private:
    CallLog& log_;
};

class RecordingVenue : public vostrel::NullBattleVenue {
public:
    RecordingVenue(CallLog& log, std::optional<vostrel::CeremonyFraming> framing) : log_(log), framing_(framing) {}
    bool configure_battle(engine::Node& battle_scene) override;
    std::optional<vostrel::CeremonyFraming> ceremony_framing() const override;
    std::optional<double> spawn_victory_podium(engine::Vector3 at, engine::Color belt_color) override;

private:
    CallLog& log_;
    std::optional<vostrel::CeremonyFraming> framing_;
};

// A career kept in memory: every save is counted and nothing reaches the disk.
class MemoryCareer : public vostrel::GameState {
public:
    int saves = 0;

protected:
    bool write_config(const engine::ConfigFile& file, const std::string& path) override {
        (void)file, (void)path;
        ++saves;
        return true;
    }
};

// No asset folder is searched while it lives, so fighters are bodiless whatever the build has generated.
struct ScopedNoModels {
    engine::AssetFolders searched = engine::asset_folders();
    ScopedNoModels() { engine::set_asset_folders({}); }
    ~ScopedNoModels() { engine::set_asset_folders(searched); }
    ScopedNoModels(const ScopedNoModels&) = delete;
    ScopedNoModels& operator=(const ScopedNoModels&) = delete;
};

// One battle scene in a tree with a null-rendered main view and bodiless fighters. Set env and options,
// then start().
struct BattleWorld {
    ScopedNoModels no_models;
    engine::FakeEnv env{{"VOSTREL_FOOLERY", "0"},
                        {"HOME", (std::filesystem::temp_directory_path() / "vostrel_battle_tests").string()}};
    engine::ScopedEnv scoped_env{env};
    engine::ScopedRng process_rng{12345};
    engine::ResourceLoader loader{0};
    vostrel::FighterModels models{loader};
    std::unique_ptr<engine::Renderer> renderer = engine::make_null_renderer();
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    MemoryCareer career;
    CallLog log;
    vostrel::BattleOptions options;
    bool with_framing = false;
    bool referee = false;
    vostrel::Battle* battle = nullptr;
    RecordingHud* hud = nullptr;
    RecordingCamera* camera = nullptr;

    BattleWorld();
    ~BattleWorld();

    // Builds the scene with the recording stand-ins and adds it under the root; `before` runs on the
    // battle before it enters the tree (configure a referee, say).
    vostrel::Battle* start(const std::function<void(vostrel::Battle&)>& before = {});
    // Whole steps of STEP covering the seconds.
    void step(double seconds);
    // Steps until done() or the seconds run out; answers whether done() came.
    bool step_until(const std::function<bool()>& done, double max_seconds);
    double now() const { return tree.game_time(); }
    // A career with a monster of the species, standing on the given date's card board.
    void adopt(const std::string& species);
};

// Every line logged while it lives.
struct LogLines {
    std::vector<std::string> lines;
    LogLines();
    ~LogLines();
    bool has(const std::string& part) const;
    int count(const std::string& part) const;
};

}  // namespace battle_test
