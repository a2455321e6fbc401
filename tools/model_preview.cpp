/*
 * Shows one model on a lit stage, with the model, its turn, the clip and the moment in the clip
 * taken from environment variables. The settings are read once, when the scene is made, and ready
 * then builds the stage, the model, the clip and the camera in that order. Failing to load the
 * model ends the setup, while a missing player or clip is only logged and the model is still
 * shown. The screenshot helper comes last, when everything it should picture is in place.
 */
#include "tools/model_preview.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/screen_shot.hpp"
#include "tools/model_view.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Vector3;

// A set variable's number; 0 when its text is not one.
double number_or_zero(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text has to be a finite number: "45" gives 45, while "45deg", "inf" and an empty
    // text give 0.
    if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(value)) return 0.0;
    return value;
}

}  // namespace

ModelPreviewSettings ModelPreviewSettings::from_env() {
    ModelPreviewSettings s;
    const engine::Env& env = engine::env();
    if (auto v = env.get("VOSTREL_MODEL"); v && !v->empty()) s.model = *v;
    // Unlike the model and clip names, a number that is set but empty is not skipped: it becomes
    // 0. For the clip time that matters, because 0 freezes the clip at its start while an unset
    // variable lets it play.
    if (auto v = env.get("VOSTREL_MODEL_YAW")) s.yaw_degrees = number_or_zero(*v);
    if (auto v = env.get("VOSTREL_ANIM"); v && !v->empty()) s.anim = *v;
    if (auto v = env.get("VOSTREL_ANIM_TIME")) s.anim_time = number_or_zero(*v);
    return s;
}

ModelPreview::ModelPreview(engine::ResourceLoader& loader, ModelPreviewSettings settings)
    : engine::Node3D("ModelPreview"), loader_(loader), settings_(std::move(settings)) {}

void ModelPreview::ready() {
    build_stage();
    if (!add_model()) {
        engine::log_error("could not load model: {}", settings_.model);
        // A capture run would otherwise wait for a picture that is never taken.
        if (!engine::env().get("VOSTREL_SHOT").value_or("").empty())
            if (engine::SceneTree* t = tree()) t->quit(1);
        return;
    }
    start_clip();
    place_camera();
    if (std::unique_ptr<ScreenShot> shot = ScreenShot::from_env("[preview]")) add_child(std::move(shot));
}

void ModelPreview::build_stage() {
    auto world = std::make_unique<engine::WorldEnvironment>();
    engine::Environment& env = *world->environment;
    auto sky = std::make_shared<engine::ProceduralSkyMaterial>();
    sky->sky_top_color = Color{0.11f, 0.28f, 0.72f, 1};
    sky->sky_horizon_color = Color{0.42f, 0.56f, 0.74f, 1};
    env.background_mode = engine::BackgroundMode::SKY;
    env.sky = sky;
    env.ambient_light_source = engine::AmbientSource::SKY;
    env.ambient_light_sky_contribution = 0.85f;
    env.ambient_light_energy = 0.5f;
    env.tonemap_mode = engine::ToneMapper::ACES;
    env.tonemap_exposure = 0.72f;
    env.tonemap_white = 5.0f;
    env.ssao_enabled = true;
    env.ssao_intensity = 3.0f;
    add_child(std::move(world));

    auto ground = std::make_unique<engine::MeshInstance3D>("Ground");
    // The disc is lowered by half its 0.3 thickness, which brings the top of a centred mesh to y =
    // 0.
    ground->set_mesh(engine::make_cylinder(6.0f, 6.0f, 0.3f, 48));
    ground->set_position(Vector3(0.0f, -0.15f, 0.0f));
    ground->set_surface_override_material(0, MB::textured(Color{0.66f, 0.54f, 0.35f, 1}, 14.0, 11, 0.03, 1.0, 0.35, 0.8));
    add_child(std::move(ground));

    auto sun = std::make_unique<engine::DirectionalLight3D>("Sun");
    sun->set_rotation_degrees(Vector3(-48.0f, -34.0f, 0.0f));
    sun->light_energy = 1.35f;
    sun->light_color = Color{1.0f, 0.93f, 0.8f, 1};
    sun->shadow_enabled = true;
    sun->light_angular_distance = 0.9f;
    add_child(std::move(sun));
}

bool ModelPreview::add_model() {
    const std::shared_ptr<const engine::Model> model = loader_.load_model(settings_.model);
    // A failed load and a failed instantiation both end as a null instance, so the caller has one
    // case to handle.
    std::unique_ptr<engine::Node3D> instance = model ? model->instantiate() : nullptr;
    if (!instance) return false;
    instance->set_rotation_degrees(Vector3(0.0f, static_cast<float>(settings_.yaw_degrees), 0.0f));
    use_vertex_colours(*instance);
    // The tree takes ownership; only a weak handle stays here, and start_clip reads it, so this
    // must run first.
    model_ = engine::weak(add_child(std::move(instance)));
    return true;
}

void ModelPreview::start_clip() {
    engine::Node3D* model = model_.get();
    engine::AnimationPlayer* player = model != nullptr ? first_animation_player(*model) : nullptr;
    player_ = engine::weak(player);
    if (player == nullptr) {
        engine::log_error("{} has no animation player", settings_.model);
        return;
    }
    engine::log_info("ANIMATIONS: {}", join_clip_names(*player));
    // The available names have been logged just before, so a mistyped clip can be corrected from
    // the log.
    if (!player->has_animation(settings_.anim)) {
        engine::log_error("no such animation: {}", settings_.anim);
        return;
    }
    player->play(settings_.anim);
    if (settings_.anim_time) {
        // The length belongs to the current clip, so play has to come first. In a clip of 2 s, a
        // time of 5 becomes 2 and -1 becomes 0.
        const double at = std::clamp(*settings_.anim_time, 0.0, player->current_animation_length());
        player->seek(at, true);
        // Holds the chosen pose; without the pause the clip would run on from there.
        player->pause();
    }
}

void ModelPreview::place_camera() {
    auto camera = std::make_unique<engine::Camera3D>("Camera");
    camera->set_position(Vector3(0.45f, 2.05f, 6.6f));
    camera->set_rotation_degrees(Vector3(-3.0f, 0.0f, 0.0f));
    camera->fov = 46.0f;
    camera->make_current();
    add_child(std::move(camera));
}

std::unique_ptr<ModelPreview> make_model_preview(engine::ResourceLoader& loader) {
    return std::make_unique<ModelPreview>(loader, ModelPreviewSettings::from_env());
}

}  // namespace vostrel
