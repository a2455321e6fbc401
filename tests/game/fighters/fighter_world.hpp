// What the fighter tests share: a tree whose main view draws every frame through the null renderer, an
// offline arena to fight under, a camera in "battle_cam" that records its kicks, a loader of the tests' own,
// a log capture, and a fighter with a box body of any height and clips of any length.
#pragma once

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/fighters/battle_host.hpp"
#include "game/fighters/fighter_models.hpp"
#include "game/fighters/impact_kick_receiver.hpp"
#include "game/fighters/monster.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace fighter_test {

using engine::Vector3;

// A power of two, so that game time adds up exactly.
constexpr double STEP = 1.0 / 128.0;

class Arena : public engine::Node3D, public vostrel::BattleHost {
public:
    Arena() : engine::Node3D("Arena") {}
    bool pvp() const override { return online; }
    bool online = false;
};

class KickCamera : public engine::Node3D, public vostrel::ImpactKickReceiver {
public:
    KickCamera() : engine::Node3D("BattleCamera") { add_to_group(vostrel::BATTLE_CAM_GROUP); }
    void impact_kick(double strength) override { kicks.push_back(strength); }
    std::vector<double> kicks;
};

struct World {
    engine::ResourceLoader loader{0};
    vostrel::FighterModels models{loader};
    std::unique_ptr<engine::Renderer> renderer = engine::make_null_renderer();
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    Arena* arena = nullptr;
    KickCamera* camera = nullptr;

    World() {
        tree.set_service(&models);
        view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(renderer.get());
        arena = tree.root()->add_child(std::make_unique<Arena>());
        camera = arena->add_child(std::make_unique<KickCamera>());
    }

    template <typename T>
    T* add(std::unique_ptr<T> fighter, const std::string& name, Vector3 at = Vector3(0.0f)) {
        fighter->set_name(name);
        fighter->set_position(at);
        return arena->add_child(std::move(fighter));
    }
    // Whole steps of STEP covering the seconds.
    void step(double seconds) {
        const int steps = static_cast<int>(std::lround(seconds / STEP));
        for (int i = 0; i < steps; ++i) tree.step(STEP);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.step(STEP);
    }
    int count_named(const std::string& prefix) const {
        int n = 0;
        for (engine::Node* child : arena->children())
            if (child->name().rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

// Runs a test inside a folder (paths like "assets/monsters/..." resolve there) and goes back after.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingDir() { std::filesystem::current_path(previous_); }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

// A world run inside a fresh folder of its own, so that only the models a test writes there are assets.
// The models are the ones the test writes into its own folder: neither the source tree's assets nor the
// build's generated stand-ins are searched while it lives.
struct ModelWorld : World {
    std::string folder;
    ScopedWorkingDir here;
    engine::AssetFolders searched = engine::asset_folders();
    explicit ModelWorld(const std::string& name) : folder(fixture::fresh_folder(name)), here(folder) {
        engine::set_asset_folders({});
    }
    ~ModelWorld() { engine::set_asset_folders(searched); }
    ModelWorld(const ModelWorld&) = delete;
    ModelWorld& operator=(const ModelWorld&) = delete;
};

// Every line logged while it lives.
struct LogCapture {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    LogCapture() {
        engine::set_log_sink(
            [this](engine::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
    ~LogCapture() { engine::set_log_sink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> at(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& [l, text] : lines)
            if (l == level) out.push_back(text);
        return out;
    }
};

// A fighter with a box body `height` high (none when `with_model` is false) and, when `clips` is not
// empty, an animation player whose clips have those lengths ("idle", "walk" and "stride" loop).
class BoxFighter : public vostrel::Fighter {
public:
    double height = 2.0;
    bool with_model = true;
    std::vector<std::pair<std::string, double>> clips;
    double hit_pose = 0.0;  // what battle_hit_pose answers
    int hit_plays = 0;

    void build_model() override {
        if (!with_model) return;
        auto body = std::make_unique<engine::Node3D>("Model");
        auto mesh = std::make_unique<engine::MeshInstance3D>("Body");
        engine::Surface box = engine::box_surface(Vector3(1.0f, static_cast<float>(height), 1.0f));
        for (Vector3& p : box.positions) p.y += static_cast<float>(height) / 2.0f;
        mesh->set_mesh(engine::make_mesh(std::move(box)));
        mesh->set_surface_override_material(0, std::make_shared<engine::StandardMaterial>());
        body->add_child(std::move(mesh));
        if (!clips.empty()) {
            auto library = std::make_shared<engine::AnimationLibrary>();
            for (const auto& [name, length] : clips) {
                auto clip = std::make_shared<engine::Animation>();
                clip->set_length(length);
                if (name == "idle" || name == "walk" || name == "stride")
                    clip->set_loop_mode(engine::LoopMode::LINEAR);
                library->add_animation(name, clip);
            }
            auto player = std::make_unique<engine::AnimationPlayer>();
            player->add_animation_library("", library);
            set_anim(body->add_child(std::move(player)));
        }
        set_model(add_child(std::move(body)));
        if (anim() != nullptr && anim()->has_animation("idle")) anim()->play("idle");
    }
    double battle_hit_pose(const std::string& reaction) override {
        (void)reaction;
        return battle_footwork() ? hit_pose : 0.0;
    }
    void play_hit() override {
        ++hit_plays;
        if (anim() != nullptr && anim()->has_animation("hit") && !is_defeated()) anim()->play("hit");
        Fighter::play_hit();
    }
};

inline std::unique_ptr<BoxFighter> box_fighter(double height = 2.0, bool with_model = true,
                                               std::vector<std::pair<std::string, double>> clips = {}) {
    auto fighter = std::make_unique<BoxFighter>();
    fighter->height = height;
    fighter->with_model = with_model;
    fighter->clips = std::move(clips);
    return fighter;
}

}  // namespace fighter_test
