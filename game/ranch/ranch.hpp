// Ranch: the root of the ranch scene and its controller. It builds the whole world when the scene starts
// (ground and meadow, windmill, barn and house for the career's levels, the dressing, lanterns), composes
// the light for the time of day, the season and this week's weather, reports boot progress and applies
// the diagnostics switches; afterwards it offers operations to the ranch menus and the directors. It only
// presents: it reads the career and never writes to it, and only a capture hook may quit the program.
//
//   ---- services, options, parts ----
//   ---- construction and the shared fields ----
//   ---- start-up ----                 ready(): the fifteen steps, laps, marks
//   ---- per frame ----                process(): first-update lap, clock check, windmill, camera drive
//   ---- buildings ----                rebuild_buildings(), the barn's record for the routes
//   ---- time of day and light ----    set_time, follow_clock, compose, lanterns, barn windows
//   ---- season and weather ----       apply_season, the rain emitter
//   ---- home obstacles ----
//   ---- diagnostics and first input ----
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/material.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/barn.hpp"
#include "game/ranch/barn_routes.hpp"
#include "game/ranch/drill_staging.hpp"
#include "game/ranch/meadow.hpp"
#include "game/ranch/ranch_camera.hpp"
#include "game/ranch/ranch_directors.hpp"
#include "game/ranch/ranch_materials.hpp"
#include "game/ranch/time_of_day.hpp"

namespace engine {
class Camera3D;
class CPUParticles3D;
class DirectionalLight3D;
class Environment;
class MeshInstance3D;
class OmniLight3D;
class ResourceLoader;
class WorldEnvironment;
}  // namespace engine

namespace vostrel {

class BarnEvening;
class GameState;
class HomeAtmosphere;
class RanchGrandVistas;
class Transition;

// ---- services, options, parts ----

// What the scene needs of the process; tests hand in their own. Any of them may be missing.
struct RanchServices {
    const GameState* state = nullptr;
    Transition* transition = nullptr;
    engine::ResourceLoader* loader = nullptr;
};

struct RanchOptions {
    bool web = false;
    bool mobile = false;
    // Where the game's shaders are read from; "" for the working folder, then the source tree.
    std::string shader_dir;

    // The running platform's (engine::has_feature).
    static RanchOptions current();
};

// The scene's parts made by other subsystems; the ranch runs without them.
struct RanchParts {
    // The "Monster" actor; register_ranch_scene fills in the ranch's own actor when none is given.
    std::function<std::unique_ptr<engine::Node3D>()> monster;
    std::function<std::unique_ptr<engine::Node>()> ui;
    // The directors of the drills, the study loft and the nap.
    RanchDirectors directors;
};

class Ranch : public engine::Node3D,
              public engine::RawInputHandler,
              public engine::UnhandledInputHandler,
              public BarnWallSource {
public:
    // ---- construction and the shared fields ----
    Ranch(RanchServices services, RanchOptions options);
    ~Ranch() override;

    engine::Node3D* barn_root() const { return barn_root_; }
    engine::Node3D* house_root() const { return house_root_; }
    bool is_scene_busy() const { return scene_busy_; }
    void set_scene_busy(bool busy) { scene_busy_ = busy; }
    const std::string& tod() const { return tod_; }
    const std::string& tod_pinned() const { return tod_pinned_; }
    const RanchOptions& options() const { return options_; }
    bool has_started() const { return started_; }
    const RanchServices& services() const { return services_; }
    const RanchMaterials& materials() const { return mats_; }
    // The directors the ranch hands its staged activities to; each may be empty.
    RanchDirectors directors;

    const std::shared_ptr<engine::StandardMaterial>& wood_mat() const { return mats_.wood; }
    const std::shared_ptr<engine::StandardMaterial>& wood_dark_mat() const { return mats_.wood_dark; }
    const std::shared_ptr<engine::StandardMaterial>& wood_light_mat() const { return mats_.wood_light; }
    const std::shared_ptr<engine::StandardMaterial>& shingle_mat() const { return mats_.shingle; }
    const std::shared_ptr<engine::StandardMaterial>& shingle_red_mat() const { return mats_.shingle_red; }
    const std::shared_ptr<engine::StandardMaterial>& stone_mat() const { return mats_.stone; }

    engine::Camera3D* camera() const;
    engine::DirectionalLight3D* sun() const;
    engine::Environment* environment() const;
    engine::Node3D* windmill_rotor() const { return rotor_; }
    int tufts() const { return meadow_.tufts; }
    const std::shared_ptr<engine::ShaderMaterial>& ground_surface() const { return meadow_.ground_surface; }
    const std::shared_ptr<engine::ShaderMaterial>& meadow_blade_mat() const { return meadow_.blade_material; }
    const std::shared_ptr<engine::ShaderMaterial>& sky_shader_mat() const { return sky_shader_mat_; }

    // ---- start-up and per frame ----
    void ready() override;
    void process(double delta) override;
    void raw_input(engine::InputEvent& event) override;
    // The zoom and orbit of the home follow, from what the menus left.
    void unhandled_input(engine::InputEvent& event) override;

    // ---- camera and views ----
    RanchCamera& cam() { return cam_; }
    const RanchCamera& cam() const { return cam_; }
    void set_camera_mode(const std::string& mode) { cam_.set_mode(mode); }
    const std::string& cam_mode() const { return cam_.mode; }
    // Makes the next set_camera_mode count as a change, whatever the mode was.
    void clear_cam_mode() { cam_.mode.clear(); }
    void release_camera() { cam_.release(); }
    void training_view(bool active) { cam_.training_view(active); }
    void feeding_view(bool active) { cam_.feeding_view(active); }
    void drive_home_camera(double dt, bool snap = false) { cam_.drive_home(dt, snap); }
    // The dish of `food` under `parent`: "FoodProp" holding "Pivot", its largest side 1.7.
    engine::Node3D* build_food_prop(const std::string& food, engine::Node3D& parent);
    // The ranch keeps no dish of its own: nothing to hide.
    void hide_food_prop() {}

    // ---- drill staging and the nap, in the order the menus call them ----
    DrillStaging& drill_staging() { return staging_; }
    const DrillStaging& drill_staging() const { return staging_; }
    // The spotlight on the monster while the training board is open; ends 0.18 s into the camera's move.
    engine::Task training_select_begin();
    // A drill hovered on the board: the spotlight shows no preview.
    void training_select_browse(const std::string& stat, bool hard = false) {
        (void)stat;
        (void)hard;
    }
    // The selection staging holds nothing to free.
    void training_select_confirm(const std::string& stat) { (void)stat; }
    void training_select_cancel() { staging_.select_cancel(); }
    void training_scene_begin(const std::string& stat) { staging_.scene_begin(stat); }
    void training_select_end() {}
    // Plays the staged drill through its director; `ok` is the career's roll.
    engine::Task training_vignette(std::string stat, bool hard, bool ok);
    void training_scene_end() { staging_.scene_end(); }
    // The live nap through the rest director; its answer is read from rest_answer() afterwards.
    engine::Task rest_live(bool resumed = false);
    // "wake", "town" or "exchange": the last nap's.
    const std::string& rest_answer() const { return rest_answer_; }
    void barn_lamp_on(bool on, double secs = 0.6, double energy = 4.2) { staging_.barn_lamp_on(on, secs, energy); }

    // ---- buildings ----
    void rebuild_buildings();
    const BarnBuild& barn_build() const { return barn_build_; }
    int rebuild_serial() const { return rebuild_serial_; }
    const engine::Transform3D& barn_front_frame() const { return barn_front_frame_; }
    // The latest barn lamp, built dark at every dressing: its glass and its light.
    engine::MeshInstance3D* barn_bulb() const { return barn_bulb_; }
    engine::OmniLight3D* barn_lamp() const { return barn_lamp_; }

    // ---- time of day and light ----
    static double clock_hour() { return TimeOfDay::clock_hour(); }
    static std::string clock_tod() { return TimeOfDay::clock_tod(); }
    void set_time(const std::string& t, double seconds = 3.0);
    void follow_clock(double seconds = 3.0);
    // The blended current values (the current period's row until a blend moves them).
    TodRow tod_values() const;
    bool is_blending() const { return static_cast<bool>(blend_); }
    double tod_clock() const { return tod_clock_; }
    const ComposedLight& light() const { return light_; }

    // ---- season and weather ----
    void apply_season();
    bool is_rainy() const { return rainy_now_; }
    engine::Color season_sun() const { return season_sun_; }
    engine::Color season_tint() const { return season_tint_; }
    engine::CPUParticles3D* rain() const { return rain_; }

    // ---- home obstacles ----
    // Read afresh at every call.
    std::vector<Wall> home_obstacles() const override;
    BarnPlaced barn_placed() const override;
    engine::Vector3 barn_model_to_world(engine::Vector3 local) const override;
    std::vector<Wall> barn_part_bounds() const override;
    int barn_serial() const override { return rebuild_serial_; }
    engine::Vector3 lamppost_base() const { return lamppost_base_; }

    // ---- diagnostics ----
    const std::string& ready_detail() const { return ready_detail_; }

private:
    void lap(const char* label);
    void mark(const std::string& label, const std::string& detail = "");
    void compose_light();
    void set_lanterns_lit(bool on);
    void set_barn_windows_lit(bool on);
    void build_lanterns();
    void build_windmill();
    void install_big_sky();
    void start_capture();
    void dress_barn();
    std::string apply_diagnostics();

    RanchServices services_;
    RanchOptions options_;
    RanchMaterials mats_;
    bool materials_built_ = false;
    bool started_ = false;

    engine::Node3D* barn_root_ = nullptr;
    engine::Node3D* house_root_ = nullptr;
    engine::Node3D* rotor_ = nullptr;
    engine::Node3D* lanterns_ = nullptr;
    engine::CPUParticles3D* rain_ = nullptr;
    RanchGrandVistas* vistas_ = nullptr;
    HomeAtmosphere* home_ = nullptr;
    engine::Weak<BarnEvening> evening_;
    engine::MeshInstance3D* barn_bulb_ = nullptr;
    engine::OmniLight3D* barn_lamp_ = nullptr;
    RanchMeadow::Built meadow_;
    BarnBuild barn_build_;
    int rebuild_serial_ = 0;
    engine::Transform3D barn_front_frame_;
    engine::Vector3 lamppost_base_{32.0f, 0.0f, 10.5f};

    bool scene_busy_ = false;
    RanchCamera cam_{*this};
    DrillStaging staging_{*this};
    std::string rest_answer_ = "wake";
    std::string tod_ = "day";
    std::string tod_pinned_;
    std::optional<TodRow> tod_cur_;
    double tod_clock_ = 0;
    engine::TweenHandle blend_;
    ComposedLight light_;
    std::shared_ptr<engine::ShaderMaterial> sky_shader_mat_;

    engine::Color sun_col_{1, 1, 1, 1};
    double sun_energy_ = 1.0;
    engine::Color season_sun_{1, 1, 1, 1};
    engine::Color season_tint_{1, 1, 1, 1};
    bool rainy_now_ = false;

    bool lap_on_ = false;
    int64_t lap_t_ = 0;
    bool first_update_ = true;
    bool deferred_reached_ = false;
    bool listening_ = true;
    std::string ready_detail_;
    engine::Task capture_;
};

}  // namespace vostrel
