/*
 * Assembles the ranch scene and runs its clock, light, season and weather. Start-up happens in
 * ready, whose order matters: the lighting preset comes before the saved sun values, the materials
 * before the buildings, and the season last because it composes the first light. From then on
 * process watches the clock and set_time fades from one period to the next. Fades and season
 * changes both end in compose_light, which writes the sun, fog and sky from the shared fields,
 * while set_lanterns_lit switches the lamps. The loader, game state and transition services may be
 * null and are tested before use.
 */
#include "game/ranch/ranch.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/render/environment.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "addons/vostrel_ranch/barn_evening.hpp"
#include "addons/vostrel_ranch/home_atmosphere.hpp"
#include "addons/vostrel_ranch/ranch_cat.hpp"
#include "addons/vostrel_ranch/ranch_grand_vistas.hpp"
#include "addons/vostrel_ranch/windmill_home.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/devenv.hpp"
#include "game/kit/look.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/scene_audit.hpp"
#include "game/kit/transition.hpp"
#include "game/ranch/barn_dressing.hpp"
#include "game/ranch/food_props.hpp"
#include "game/ranch/house.hpp"
#include "game/ranch/ranch_capture.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch/season.hpp"
#include "game/ranch/windmill.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

namespace {

constexpr const char* BIG_SKY_SHADER = "shaders/ranch_big_sky.glsl";
constexpr const char* LAMPPOST_MODEL = "assets/ranch/ranch_lamppost_hero.glb";
constexpr float TRUCK_YAW = -118.0f;

std::string v1(Vector3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f", v.x, v.y, v.z);
    return text;
}

// Changes ASCII capitals and no other byte, so the result does not depend on the locale and
// letters outside ASCII stay as they are. The mesh name tests below rely on it.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

}  // namespace

RanchOptions RanchOptions::current() {
    RanchOptions o;
    o.web = engine::has_feature("web");
    o.mobile = engine::has_feature("android") || engine::has_feature("ios");
    return o;
}

// ---- construction and the shared fields ----

Ranch::Ranch(RanchServices services, RanchOptions options)
    : engine::Node3D("Ranch"), services_(services), options_(std::move(options)) {
    // The first value of the barn front frame: what a level-1/2 model of the usual size would give.
    barn_front_frame_ = engine::Transform3D(engine::Basis(Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 2)),
                                            Vector3(5, 0, BARN_FRONT_Z - 14.12f));
}

Ranch::~Ranch() = default;

// Searches the direct children on each call and returns the first camera, or null when there is
// none, so callers test the result. Nothing is cached, and a camera swapped at run time is found.
engine::Camera3D* Ranch::camera() const {
    for (engine::Node* c : children()) {
        if (auto* cam = dynamic_cast<engine::Camera3D*>(c)) return cam;
    }
    return nullptr;
}

engine::DirectionalLight3D* Ranch::sun() const { return get_node<engine::DirectionalLight3D>("Sun"); }

engine::Environment* Ranch::environment() const {
    for (engine::Node* c : children()) {
        if (auto* we = dynamic_cast<engine::WorldEnvironment*>(c)) return we->environment.get();
    }
    return nullptr;
}

// ---- start-up ----

void Ranch::mark(const std::string& label, const std::string& detail) {
    if (services_.transition != nullptr) services_.transition->boot_mark(label, detail);
}

// Logs the time since the previous lap and then moves the start forward, so the laps add up to the
// whole: calls at 1000 and 1250 ms print 250 for the second. With profiling off it returns before
// reading the clock.
void Ranch::lap(const char* label) {
    if (!lap_on_) return;
    const int64_t now = engine::clock().msec_since_start();
    char text[96];
    std::snprintf(text, sizeof text, "[ranch] %-14s %5d ms", label, static_cast<int>(now - lap_t_));
    engine::log_info("{}", text);
    lap_t_ = now;
}

void Ranch::ready() {
    // 1. The first mark.
    mark("ranch_enter");
    // 2. The period: pinned by VOSTREL_TOD when it names a row, else the clock's.
    if (std::optional<std::string> pin = engine::env().get("VOSTREL_TOD"); pin && TimeOfDay::row(*pin)) {
        // A pin holds for the whole run: process skips its clock check while one is set, and
        // follow_clock returns to it. A name without a row is ignored and the clock decides.
        tod_pinned_ = *pin;
    }
    tod_ = tod_pinned_.empty() ? clock_tod() : tod_pinned_;
    // 3. Laps, from the scene swap when there was one.
    const std::optional<std::string> profile = engine::env().get("VOSTREL_PROFILE");
    lap_on_ = profile && !profile->empty();
    lap_t_ = engine::clock().msec_since_start();
    if (lap_on_ && services_.transition != nullptr && services_.transition->swap_ms() > 0) {
        // Moving the start back to the scene swap makes the first lap cover the work done before
        // this method was entered.
        lap_t_ = services_.transition->swap_ms();
        lap("children+inst");
    }
    // 4. The lighting preset, then the developer override; the far plane.
    engine::Environment* env = environment();
    engine::DirectionalLight3D* sun_light = sun();
    if (env != nullptr && sun_light != nullptr) {
        LookPlatform platform = LookPlatform::current(this);
        // The options have the last word on the web setting, so the lighting preset follows the
        // same choice as the meadow, the sky and the shadows.
        platform.web = options_.web;
        Look::tune_ranch(env, sun_light, platform);
    }
    // Runs after the preset, which would otherwise overwrite the developer's values.
    if (env != nullptr) DevEnv::apply(env);
    if (engine::Camera3D* cam = camera()) cam->far = CAMERA_FAR;
    // 5. The big sky and the start-up zoom and orbit.
    install_big_sky();
    cam_.read_start_overrides();
    // 6. Light bases and the shared materials.
    if (sun_light != nullptr) {
        // Saved after the preset and the override have set the light, and before compose_light
        // first writes to it. compose_light starts from these values each time, so repeated calls
        // do not pile one tint on another.
        sun_col_ = sun_light->light_color;
        sun_energy_ = sun_light->light_energy;
    }
    mats_ = RanchMaterials::build();
    // Opens apply_season, which does nothing before this point.
    materials_built_ = true;
    lap("textures");
    // 7. Ground and meadow.
    meadow_ = RanchMeadow::build(this, services_.loader, MeadowBudget::for_platform(options_.web, options_.mobile),
                                 options_.web, FIRE, options_.shader_dir);
    lap("ground");
    // 8. Windmill.
    build_windmill();
    lap("windmill");
    // 9. Barn and house.
    barn_root_ = add_child(std::make_unique<engine::Node3D>("Barn"));
    house_root_ = add_child(std::make_unique<engine::Node3D>("House"));
    rebuild_buildings();
    lap("buildings");
    mark("ranch_buildings");
    // 10. Dressing: the vistas, the home atmosphere, the lanterns, the vistas' lamps.
    vistas_ = add_child(std::make_unique<RanchGrandVistas>());
    home_ = add_child(std::make_unique<HomeAtmosphere>());
    // Comes after the buildings and the vistas, because it ends in set_lanterns_lit, which also
    // switches the barn's lamps and windows and the vistas.
    build_lanterns();
    vistas_->set_lit(TimeOfDay::lamps_lit(tod_));
    {
        // The cat, last of the dressing: the tabby when its model is there.
        std::shared_ptr<const engine::Model> tabby;
        if (services_.loader != nullptr && services_.loader->exists(RanchCat::MODEL))
            tabby = services_.loader->load_model(RanchCat::MODEL);
        // The cat is added with or without the model; a null tabby tells it that none was loaded.
        add_child(std::make_unique<RanchCat>(tabby));
    }
    lap("paths+fence");
    // From here on set_time switches the lamps itself. Before this the build steps set them from
    // tod_.
    started_ = true;
    // 11. The home view at once, unless a developer camera is asked for; the monster lingers on arrival.
    if (!engine::env().get("VOSTREL_CAM")) {
        cam_.drive_home(0.0, true);
        if (auto* monster = dynamic_cast<RanchMonster*>(find_child("Monster", engine::NameMatch::EXACT, false))) {
            monster->linger(2.4);
        }
    }
    // 12. The season, which composes the first light.
    apply_season();
    lap("season+cam");
    if (lap_on_) {
        // Runs once the start-up frame's deferred queue is reached. process holds back its "first
        // update" lap until the flag is set, so the two laps are printed in this order.
        call_deferred([this] {
            lap("deferred queue reached");
            deferred_reached_ = true;
        });
    }
    // 13. The capture hooks.
    start_capture();
    // 14. Diagnostics, then the ready mark.
    ready_detail_ = apply_diagnostics();
    // The diagnostics run this late because they hide nodes by name and report the camera's place:
    // the nodes must exist and the home view must be set. The text is kept as well as sent with
    // the mark.
    mark("ranch_ready", ready_detail_);
    // 15. The first drawn frame.
    if (engine::Viewport* view = viewport()) {
        // Owned by this node: gone with it, and heard once.
        view->frame_drawn.connect(
            this,
            [this] {
                mark("ranch_frame");
                // The scene audit is taken just when diagnostics are on and the boot is still
                // open. A key press before the first drawn frame ends the boot through raw_input,
                // and the note is then left out.
                Transition* t = services_.transition;
                if (t != nullptr && t->diag().on && !t->is_boot_over()) t->boot_note(SceneAudit::summary(*this));
            },
            engine::ConnectMode::ONE_SHOT);
    }
}

// With neither a clip nor a still asked for, capture_ is left as it is and the scene runs
// normally. A still without a camera position keeps the scene's own camera.
void Ranch::start_capture() {
    const RanchCaptureSettings s = RanchCapture::parse(engine::env());
    if (s.kind == RanchCaptureSettings::Kind::CLIP) {
        capture_ = RanchCapture::clip(*this, s);
    } else if (s.kind == RanchCaptureSettings::Kind::STILL) {
        if (s.cam_position) {
            // A fixed camera: the scene is busy, so nothing drives it and the clock stands still.
            if (engine::Camera3D* cam = camera()) {
                cam->set_position(*s.cam_position);
                cam->set_rotation_degrees(Vector3(static_cast<float>(s.cam_pitch), 0, 0));
            }
            scene_busy_ = true;
        }
        capture_ = RanchCapture::still(*this, s);
    }
}

// ---- per frame ----

void Ranch::process(double delta) {
    // The update of the start-up frame itself may run before its deferred queue: the last lap waits for it.
    if (first_update_ && (!lap_on_ || deferred_reached_)) {
        first_update_ = false;
        lap("first update");
    }
    // The clock check: only while the scene is free and no period is pinned.
    if (!scene_busy_ && tod_pinned_.empty()) {
        // Time adds up just while the scene is free and unpinned, so a busy spell pauses the
        // count. Reading the clock at intervals is enough, since a period lasts far longer than a
        // frame.
        tod_clock_ += delta;
        if (tod_clock_ >= CLOCK_CHECK) {
            tod_clock_ = 0;
            const std::string now = clock_tod();
            if (now != tod_) set_time(now, CLOCK_FADE);
        }
    }
    RanchWindmill::turn(rotor_, delta);
    cam_.drive(delta);
}

void Ranch::unhandled_input(engine::InputEvent& event) {
    if (cam_.input(event)) event.set_handled();
}

engine::Node3D* Ranch::build_food_prop(const std::string& food, engine::Node3D& parent) {
    return FoodProps::build(food, &parent, FoodProps::Context{services_.loader, options_.shader_dir, options_.web});
}

// Waits for the first press of a key, mouse button or touch; releases and mouse movement leave it
// listening. The flag drops before the boot ends, so later presses do nothing here, and the mark
// is made first so that it still falls within the boot.
void Ranch::raw_input(engine::InputEvent& event) {
    if (!listening_) return;
    const bool press = event.pressed && (event.type == engine::InputEventType::KEY ||
                                         event.type == engine::InputEventType::MOUSE_BUTTON ||
                                         event.type == engine::InputEventType::TOUCH);
    if (!press) return;
    listening_ = false;
    mark("first_input");
    if (services_.transition != nullptr) services_.transition->boot_end();
}

// ---- windmill ----

void Ranch::build_windmill() {
    std::shared_ptr<const engine::Model> model;
    engine::ResourceLoader* loader = services_.loader;
    if (loader != nullptr && loader->exists(RanchWindmill::MODEL)) model = loader->load_model(RanchWindmill::MODEL);
    // A missing file, a failed load and a model that gives no node all end in the built-in
    // windmill, which brings its own rotor.
    std::unique_ptr<engine::Node3D> node = model ? model->instantiate() : nullptr;
    if (!node) {
        rotor_ = RanchWindmill::build_builtin(this, mats_).rotor;
        return;
    }
    node->set_name("Windmill");
    node->set_position(WINDMILL_POS);
    engine::Node3D* windmill = add_child(std::move(node));
    WindmillHome::install(windmill, mats_.wood, mats_.wood_dark, mats_.stone);
    // Null when the model has no node of that name or it is of another type; the bearings are then
    // left out.
    rotor_ = dynamic_cast<engine::Node3D*>(windmill->find_child("WindmillRotor"));
    RanchWindmill::weather(windmill, rotor_, loader, options_.shader_dir, options_.web);
    if (options_.web) {
        // Covers the meshes present at this point. The bearings are added afterwards and keep
        // their own shadow setting.
        for (engine::MeshInstance3D* mesh : mesh_nodes(windmill)) mesh->cast_shadow = false;
    }
    if (rotor_ != nullptr) RanchWindmill::add_bearings(windmill, rotor_, mats_);
}

// ---- buildings ----

void Ranch::rebuild_buildings() {
    // Makes an early call harmless: before ready has made the two roots there is nothing to
    // rebuild, and ready calls this itself.
    if (barn_root_ == nullptr || house_root_ == nullptr) return;
    // Removed and dropped at once, so the new barn is the root's first child in this same frame.
    while (barn_root_->child_count() > 0) barn_root_->remove_child(barn_root_->child(0));
    while (house_root_->child_count() > 0) house_root_->remove_child(house_root_->child(0));
    // Without a game state the barn and the house are drawn at level 1. The barn's level goes
    // through drawn_level, the house's is clamped to 1 to 3, so 0 gives 1 and 7 gives 3.
    const int64_t career_level = services_.state != nullptr ? services_.state->barn_level : 1;
    const int level = RanchBarn::drawn_level(career_level);
    barn_build_ = RanchBarn::build(barn_root_, services_.loader, level, mats_, barn_front_frame_);
    ++rebuild_serial_;
    // Follows the barn's build because it dresses the new barn under the same root. It also renews
    // barn_bulb_, barn_lamp_ and evening_, which must not be used between the removal above and
    // this call.
    dress_barn();
    const int64_t house_level = services_.state != nullptr ? services_.state->house_level : 1;
    RanchHouse::build(house_root_, services_.loader, static_cast<int>(std::clamp<int64_t>(house_level, 1, 3)), mats_,
                      options_.web, lamppost_base_);
    // The house root survives a rebuild, so its cached box would keep the old cabin's size.
    cam_.clear_occluders();

}

void Ranch::dress_barn() {
    BarnDressing::Context context{services_.loader, options_.shader_dir, options_.web};
    const BarnDressing::Dressed d = BarnDressing::dress(barn_root_, mats_, barn_front_frame_, context);
    barn_bulb_ = d.bulb;
    barn_lamp_ = d.lamp;
    // A weak reference: the barn's nodes go at a rebuild, and evening_ does not keep this one
    // alive. Its users call get() and test for null.
    evening_ = engine::Weak<BarnEvening>(d.evening);
    // The lamps for the current period.
    const bool lit = TimeOfDay::lamps_lit(tod_);
    d.evening->set_lit(lit);
    // A rebuild brings new panes and lamps that know nothing of the period, so a barn rebuilt at
    // night would stay dark without these two calls.
    set_barn_windows_lit(lit);
}

// ---- time of day and light ----

TodRow Ranch::tod_values() const {
    // During a fade this is the mix on screen, not the row of the period being approached. Until
    // the first composition the row of tod_ stands in, so tod_ must name a real row; the pin and
    // set_time both check that before storing a name.
    if (tod_cur_) return *tod_cur_;
    return *TimeOfDay::row(tod_);
}

// Starts a fade to the named period. The clock count restarts even when the call is then dropped,
// which happens for an unknown name and for the period already set.
void Ranch::set_time(const std::string& t, double seconds) {
    tod_clock_ = 0;
    std::optional<TodRow> target = TimeOfDay::row(t);
    if (!target || t == tod_) return;
    if (!tod_cur_) tod_cur_ = TimeOfDay::row(tod_);
    // The name changes at once while tod_cur_ slides after it, so tod_ tells the target and not
    // what is on screen. The lamps go by the target too and switch at the start of the fade.
    tod_ = t;
    // The start is a copy of the present mix. A fade broken off at 40 percent therefore goes on
    // from that point to the new period instead of jumping back to a full row.
    const TodRow from = *tod_cur_;
    const TodRow to = *target;
    // The old fade has to stop first, or two tweens would write tod_cur_ in turn and the light
    // would flicker between them.
    blend_.kill();
    blend_ = create_tween();
    // from and to are captured by value because the steps run after set_time has returned. A
    // duration of zero or less becomes 0.01 seconds, so even an instant change passes through the
    // tween and ends at k = 1.
    blend_->to(
        [this, from, to](double k) {
            tod_cur_ = TimeOfDay::blend(from, to, k);
            compose_light();
        },
        0.0, 1.0, std::max(seconds, 0.01));
    // Before start-up the lanterns are left to it.
    if (started_) set_lanterns_lit(TimeOfDay::lamps_lit(t));
}

void Ranch::follow_clock(double seconds) { set_time(tod_pinned_.empty() ? clock_tod() : tod_pinned_, seconds); }

void Ranch::compose_light() {
    if (!tod_cur_) tod_cur_ = TimeOfDay::row(tod_);
    // The namespace is needed: inside this method the bare name means the method itself, not the
    // free function that does the mixing. Everything below copies its result to the scene.
    light_ = vostrel::compose_light(*tod_cur_, sun_col_, sun_energy_, season_sun_, rainy_now_);
    if (engine::DirectionalLight3D* s = sun()) {
        s->set_rotation_degrees(light_.sun_rot);
        s->light_color = light_.sun_color;
        s->light_energy = static_cast<float>(light_.sun_energy);
    }
    if (engine::Environment* env = environment()) {
        env->ambient_light_energy = static_cast<float>(light_.ambient_energy);
        env->fog_enabled = true;
        env->fog_mode = engine::FogMode::DEPTH;
        env->fog_light_color = light_.fog_color;
        env->fog_density = static_cast<float>(light_.fog_density);
        env->fog_depth_begin = static_cast<float>(light_.fog_begin);
        env->fog_depth_end = static_cast<float>(light_.fog_end);
        // Volumetric fog is adjusted where it is already on and is not switched on here, so the
        // choice stays with the environment's own settings.
        if (env->volumetric_fog_enabled) {
            env->volumetric_fog_albedo = light_.vfog_color;
            env->volumetric_fog_density = static_cast<float>(light_.vfog_density);
        }
        if (home_ != nullptr) home_->set_daylight(light_.daylight);
        // Two kinds of sky are served: the shader sky from install_big_sky, or else the procedural
        // one with its three plain colours. A sky of another type keeps its look.
        if (sky_shader_mat_) {
            sky_shader_mat_->set_param("sky_top", light_.sky_top);
            sky_shader_mat_->set_param("sky_mid", light_.sky_mid);
            sky_shader_mat_->set_param("sky_horizon", light_.sky_horizon);
            sky_shader_mat_->set_param("ground_color", light_.ground_color);
            sky_shader_mat_->set_param("cloud_lit", light_.cloud_lit);
            sky_shader_mat_->set_param("cloud_shadow", light_.cloud_shadow);
            sky_shader_mat_->set_param("sunset_glow", light_.sunset_glow);
            sky_shader_mat_->set_param("sunset_strength", static_cast<float>(light_.sunset_strength));
            sky_shader_mat_->set_param("night_strength", static_cast<float>(light_.night_strength));
            sky_shader_mat_->set_param("cloud_cover", static_cast<float>(light_.cloud_cover));
        } else if (auto* sky = dynamic_cast<engine::ProceduralSkyMaterial*>(env->sky.get())) {
            sky->sky_top_color = light_.plain_top;
            sky->sky_horizon_color = light_.plain_horizon;
            sky->ground_horizon_color = light_.plain_ground_horizon;
        }
    }
    // The vistas get the period row itself, not the composed light, so season and rain are not in
    // what they receive. The cast gives null before the vistas are built and the call is skipped.
    if (auto* listener = dynamic_cast<AtmosphereListener*>(vistas_)) {
        listener->update_atmosphere(TimeOfDay::to_dictionary(*tod_cur_), tod_cur_->sunset, tod_cur_->night);
    }
}

// On the web, without an environment or a sky, or when the shader does not load, the scene's own
// sky stays and compose_light takes its other branch. The new material has no colours from here;
// the first composition in ready supplies them.
void Ranch::install_big_sky() {
    engine::Environment* env = environment();
    if (options_.web || env == nullptr || !env->sky) return;
    std::shared_ptr<engine::Shader> shader = load_ranch_shader(options_.shader_dir, BIG_SKY_SHADER);
    if (!shader) return;
    sky_shader_mat_ = std::make_shared<engine::ShaderMaterial>(shader);
    // The environment and sky_shader_mat_ share one material, so the parameters compose_light sets
    // later show in the sky without assigning it again.
    env->sky = sky_shader_mat_;
}

void Ranch::build_lanterns() {
    // The lanterns are built once; a further call would add a second lamppost with a second light.
    if (lanterns_ != nullptr) return;
    lanterns_ = add_child(std::make_unique<engine::Node3D>("Lanterns"));
    auto* post = lanterns_->add_child(std::make_unique<engine::Node3D>("TruckLamppost"));
    post->set_position(lamppost_base_);
    post->set_rotation_degrees(Vector3(0, TRUCK_YAW, 0));
    engine::ResourceLoader* loader = services_.loader;
    std::shared_ptr<const engine::Model> model;
    if (loader != nullptr && loader->exists(LAMPPOST_MODEL)) model = loader->load_model(LAMPPOST_MODEL);
    // Just the post's meshes depend on the model. Without it the glow below is still added, so the
    // place is lit at night either way.
    if (std::unique_ptr<engine::Node3D> lamp = model ? model->instantiate() : nullptr) {
        engine::Node3D* placed = post->add_child(std::move(lamp));
        for (engine::MeshInstance3D* mesh : mesh_nodes(placed)) {
            const std::string name = lower(mesh->name());
            // Glass is tested before the bulb, so a mesh whose name holds both words becomes a
            // pane and is not switched with the lamps.
            if (name.find("glass") != std::string::npos) {
                auto glass = std::make_shared<engine::StandardMaterial>();
                glass->albedo_color = Color{0.94f, 0.96f, 0.95f, 0.18f};
                glass->transparency = engine::Transparency::ALPHA;
                glass->roughness = 0.04f;
                glass->metallic_specular = 1.0f;
                glass->clearcoat_enabled = true;
                glass->clearcoat = 1.0f;
                glass->clearcoat_roughness = 0.02f;
                glass->cull_mode = engine::CullMode::DISABLED;
                mesh->material_override = glass;
                mesh->cast_shadow = false;
            } else if (name.find("bulb") != std::string::npos) {
                // set_lanterns_lit looks for exactly this name, so without the renaming a mesh
                // called, say, "Bulb_01" would keep its own material day and night.
                mesh->set_name("bulb");
                mesh->cast_shadow = false;
            }
        }
    }
    auto* glow = post->add_child(std::make_unique<engine::OmniLight3D>("LamppostGlow"));
    // The place is relative to the post, so the offset of 0.68 turns with the post's yaw and the
    // light stays on the same side of it.
    glow->set_position(Vector3(0.68f, 4.25f, 0));
    glow->light_color = Color{1.0f, 0.74f, 0.36f, 1};
    glow->light_energy = 5.8f;
    glow->omni_range = 17.5f;
    glow->omni_attenuation = 1.35f;
    glow->light_volumetric_fog_energy = 2.2f;
    glow->shadow_enabled = !options_.web;
    glow->shadow_blur = 1.4f;
    set_lanterns_lit(TimeOfDay::lamps_lit(tod_));
}

// May run before some of the parts exist, so each one has its own test. The lanterns come last
// because their missing root ends the method, and the barn and the vistas must be switched before
// that.
void Ranch::set_lanterns_lit(bool on) {
    if (BarnEvening* evening = evening_.get()) evening->set_lit(on);
    if (barn_root_ != nullptr) set_barn_windows_lit(on);
    if (vistas_ != nullptr) vistas_->set_lit(on);
    if (lanterns_ == nullptr) return;
    lanterns_->walk([on](engine::Node& node) {
        if (auto* light = dynamic_cast<engine::Light3D*>(&node)) light->set_visible(on);
        auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&node);
        if (mesh == nullptr || mesh->name() != "bulb") return;
        // Each switch gives the bulb a new material instead of changing the old one, so nothing
        // from the lit state, such as its emission, is left over in the unlit one.
        auto m = std::make_shared<engine::StandardMaterial>();
        if (on) {
            m->albedo_color = Color{1.0f, 0.88f, 0.56f, 1};
            m->roughness = 0.15f;
            m->emission_enabled = true;
            m->emission = Color{1.0f, 0.66f, 0.24f, 1};
            m->emission_energy_multiplier = 5.2f;
        } else {
            m->albedo_color = Color{0.76f, 0.74f, 0.68f, 0.55f};
            m->transparency = engine::Transparency::ALPHA;
            m->roughness = 0.12f;
            m->metallic_specular = 0.9f;
        }
        mesh->material_override = m;
    });
}

void Ranch::set_barn_windows_lit(bool on) {
    if (barn_root_ == nullptr) return;
    for (engine::MeshInstance3D* mesh : mesh_nodes(barn_root_)) {
        // The name is compared in lower case and anywhere in the text, so "WindowGlass_L" counts
        // as a pane. Other meshes of the barn are left alone.
        if (lower(mesh->name()).find("windowglass") == std::string::npos) continue;
        auto m = std::make_shared<engine::StandardMaterial>();
        if (on) {
            m->albedo_color = Color{1.0f, 0.84f, 0.48f, 1};
            m->roughness = 0.14f;
            m->emission_enabled = true;
            m->emission = Color{1.0f, 0.68f, 0.24f, 1};
            m->emission_energy_multiplier = 2.6f;
        } else {
            m->albedo_color = Color{0.11f, 0.16f, 0.21f, 1};
            m->roughness = 0.06f;
            m->metallic = 0.12f;
            m->metallic_specular = 0.95f;
            m->clearcoat_enabled = true;
            m->clearcoat = 0.85f;
            m->clearcoat_roughness = 0.05f;
        }
        mesh->material_override = m;
    }
}

// ---- season and weather ----

void Ranch::apply_season() {
    // The menus refresh during their own start, before this node's.
    if (!materials_built_) return;
    // Without a game state the month is 4 and the year and the week are 1, so the scene can still
    // be shown on its own.
    const int64_t career_month = services_.state != nullptr ? services_.state->month : 4;
    const int64_t month = RanchSeason::month(career_month);
    const SeasonLook look = RanchSeason::look(RanchSeason::index(month));
    season_tint_ = look.season_tint;
    const engine::Vector4 tint = RanchMeadow::tint_param(look.season_tint);
    // These two are null where a fallback or the web's plain material is in use, and those
    // surfaces keep their colours through the seasons.
    if (meadow_.ground_surface) meadow_.ground_surface->set_param("season_tint", tint);
    if (meadow_.blade_material) meadow_.blade_material->set_param("season_tint", tint);
    season_sun_ = look.sun;
    // The weather: the week's verdict on the career's own date, never in the shown month's winter.
    const int64_t year = services_.state != nullptr ? services_.state->year : 1;
    const int64_t week = services_.state != nullptr ? services_.state->week : 1;
    rainy_now_ = RanchSeason::raining(month, year, career_month, week);
    // Has to come after season_sun_ and rainy_now_ are set, since it reads both; earlier it would
    // light the scene for the previous month.
    compose_light();
    // The rain is made the first time it is needed and then kept, so a save without rain does not
    // pay for it and later weeks just switch the same node.
    if (rainy_now_ && rain_ == nullptr) {
        auto* rain = add_child(std::make_unique<engine::CPUParticles3D>("Rain"));
        rain->set_position(Vector3(0, 17, 2));
        rain->amount = options_.web ? 360 : 900;
        rain->lifetime = 1.1f;
        // One whole lifetime is run in advance, so the shower is already falling when it appears.
        // A drop leaving at 16 from a height of 17 with a pull of 34 passes height 0 after about
        // 0.63 seconds, well within its 1.1.
        rain->preprocess = 1.1f;
        rain->emission_shape = engine::EmissionShape::BOX;
        rain->emission_box_extents = Vector3(45, 0.5f, 28);
        rain->direction = Vector3(0, -1, 0);
        rain->spread = 0;
        rain->initial_velocity_min = 16;
        rain->initial_velocity_max = 20;
        rain->gravity = Vector3(0, -34, 0);
        rain->mesh = MB::box(Vector3(0.03f, 0.55f, 0.03f));
        auto drop = std::make_shared<engine::StandardMaterial>();
        drop->shading_mode = engine::ShadingMode::UNSHADED;
        drop->transparency = engine::Transparency::ALPHA;
        drop->albedo_color = Color{0.75f, 0.8f, 0.88f, 0.4f};
        rain->material_override = drop;
        rain->cast_shadow = false;
        rain_ = rain;
    }
    if (rain_ != nullptr) {
        rain_->set_emitting(rainy_now_);
        // Stopping the emission alone would let the drops in the air fall to the end; hiding the
        // node removes them at once.
        rain_->set_visible(rainy_now_);
    }
}

// ---- home obstacles ----

std::vector<Wall> Ranch::home_obstacles() const {
    std::vector<Wall> out = HomeAtmosphere::obstacles();
    // A Wall holds its low corner and its size in x and z. Taking half of 1.3 off both coordinates
    // centres the square on the lamppost.
    out.push_back(Wall{engine::Vector2(lamppost_base_.x - 0.65f, lamppost_base_.z - 0.65f), engine::Vector2(1.3f, 1.3f)});
    out.push_back(Wall{engine::Vector2(-24.2f, -21.5f), engine::Vector2(9.6f, 7.2f)});
    // Spans x 21.8 to 28.2 and z -10.4 to -5.2, so its centre is (25, -7.8), the same point around
    // which RanchMeadow::rejected keeps the grass away. Moving that fixture means changing both
    // places.
    out.push_back(Wall{engine::Vector2(21.8f, -10.4f), engine::Vector2(6.4f, 5.2f)});
    if (const BarnEvening* evening = evening_.get()) {
        for (const Wall& w : evening->obstacles()) out.push_back(w);
    }
    return out;
}

BarnPlaced Ranch::barn_placed() const {
    // An empty root counts as no barn, whatever barn_build_ still holds.
    if (barn_root_ == nullptr || barn_root_->child_count() == 0) return BarnPlaced::NONE;
    return barn_build_.placed;
}

engine::Vector3 Ranch::barn_model_to_world(Vector3 local) const {
    // Takes the root's first child as the model, which is why rebuild_buildings removes the old
    // children before building. When that child is not a 3D node the point comes back unchanged.
    auto* model = barn_root_ != nullptr ? dynamic_cast<engine::Node3D*>(barn_root_->child(0)) : nullptr;
    return model != nullptr ? model->to_global(local) : local;
}

std::vector<Wall> Ranch::barn_part_bounds() const {
    std::vector<Wall> out;
    if (barn_root_ == nullptr) return out;
    // The high model is measured by its inner lining, the other barns by their outer walls and
    // piers, so the part names differ between the two.
    const bool lining = barn_build_.placed == BarnPlaced::MODEL_HIGH;
    for (engine::Node* c : barn_root_->children()) {
        auto* mesh = dynamic_cast<engine::MeshInstance3D*>(c);
        if (mesh == nullptr || !mesh->mesh()) continue;
        const std::string& n = c->name();
        // rfind with position 0 looks at the start of the name and nowhere else, so "old_wall_l"
        // does not match. Case matters here, unlike in the window test.
        auto starts = [&n](const char* prefix) { return n.rfind(prefix, 0) == 0; };
        const bool wall = lining ? (starts("inner_side") || starts("inner_back"))
                                 : (starts("wall_l") || starts("wall_r") || starts("wall_b") || starts("pier"));
        if (!wall) continue;
        // The box is aligned to the world's axes, so a wall standing at an angle gives a rectangle
        // wider than itself.
        const engine::AABB box = mesh->global_aabb();
        out.push_back(Wall{engine::Vector2(box.position.x, box.position.z), engine::Vector2(box.size.x, box.size.z)});
    }
    return out;
}

// ---- diagnostics ----

std::string Ranch::apply_diagnostics() {
    if (services_.transition == nullptr) return "";
    const DiagSwitches& d = services_.transition->diag();
    if (!d.on) return "";
    if (d.noshadow) {
        // Turns off the shadows of the sun and the barn lamp; the lamppost's light keeps its own
        // setting.
        if (engine::DirectionalLight3D* s = sun()) s->shadow_enabled = false;
        if (barn_lamp_ != nullptr) barn_lamp_->shadow_enabled = false;
    }
    std::vector<std::string> hid, missing;
    for (const std::string& name : d.hide) {
        // A switch may match several nodes, as "trees" does with the names that start with
        // "Cedars_". One that matches nothing, unknown words included, is listed as missing
        // instead of being passed over.
        std::vector<engine::Node3D*> found;
        auto node3d = [&](const char* path) {
            if (auto* n = get_node<engine::Node3D>(path)) found.push_back(n);
        };
        if (name == "truck") node3d("House/Truck");
        else if (name == "house") node3d("House");
        else if (name == "barn") node3d("Barn");
        else if (name == "windmill") node3d("Windmill");
        else if (name == "monster") node3d("Monster");
        else if (name == "grass") node3d("MeadowGrass");
        else if (name == "trees") {
            for (engine::Node* c : children()) {
                auto* n = dynamic_cast<engine::Node3D*>(c);
                if (n != nullptr && c->name().rfind("Cedars_", 0) == 0) found.push_back(n);
            }
        }
        for (engine::Node3D* n : found) n->hide();
        (found.empty() ? missing : hid).push_back(name);
    }
    std::vector<std::string> parts;
    if (!d.text.empty()) parts.push_back(d.text);
    if (engine::Camera3D* cam = camera()) {
        char text[96];
        std::snprintf(text, sizeof text, "cam %s fov %.0f", v1(cam->global_position()).c_str(), cam->fov);
        parts.push_back(text);
    }
    if (auto* monster = get_node<engine::Node3D>("Monster")) parts.push_back("monster " + v1(monster->global_position()));
    if (!hid.empty()) parts.push_back("hid " + joined(hid, ","));
    if (!missing.empty()) parts.push_back("NOT FOUND " + joined(missing, ","));
    // A run that hides the grass and finds no truck gives, for example, "cam 0.0,2.0,9.0 fov 50 |
    // hid grass | NOT FOUND truck", preceded by the switches' own text when there is some.
    return joined(parts, " | ");
}

}  // namespace vostrel
