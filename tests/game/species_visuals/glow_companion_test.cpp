// The glow companions of the vesper, the filament and the spirit puppet on small models built in code:
// a skeleton with the anchor bone, meshes with the names the companions look for, and a player whose clips
// carry no tracks (only their names and lengths matter here).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/material.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/species_visuals/filament_visual.hpp"
#include "game/species_visuals/spirit_puppet_visual.hpp"
#include "game/species_visuals/vesper_visual.hpp"

namespace {

using engine::Vector3;
using vostrel::FilamentVisual;
using vostrel::SpiritPuppetVisual;
using vostrel::VesperVisual;

// One frame of the simulated tree at 120 per second; thirty of them make a quarter of a second.
constexpr double STEP = 1.0 / 120.0;

// Filled by position in the tests, so the order of the fields matters.
struct ModelSpec {
    std::string bone;                 // the anchor bone, empty for none
    std::vector<std::string> meshes;  // mesh node names
    std::vector<std::string> clips;
    std::string surface_material;  // the resource name of every mesh's own material
};

// A model root under the scene: a skeleton with a root bone and the anchor 1.5 up, a mesh node per name and
// an animation player with one-second clips.
struct ModelWorld {
    // Owns every node built below. The raw pointers after it are borrowed and stay good as long as
    // this world lives.
    engine::SceneTree tree;
    engine::Node3D* host = nullptr;
    engine::Node3D* model = nullptr;
    engine::Skeleton3D* skeleton = nullptr;
    // Stays null when the spec names no clips, and play() uses it unchecked, so a world without
    // clips has to be advanced through tree.step() instead.
    engine::AnimationPlayer* player = nullptr;

    // Takes over the parent: it must come from new, must not be deleted by the caller, and becomes
    // the host in place of a plain node.
    explicit ModelWorld(const ModelSpec& spec, engine::Node3D* parent = nullptr) {
        host = parent != nullptr ? tree.root()->add_child(std::unique_ptr<engine::Node3D>(parent))
                                 : tree.root()->add_child(std::make_unique<engine::Node3D>("Host"));
        model = host->add_child(std::make_unique<engine::Node3D>("Model"));
        // Off the origin, so a global position that ignored the model's own place would fail. The
        // anchor ends up at (2, 1.5, 1).
        model->set_position(Vector3(2, 0, 1));
        skeleton = model->add_child(std::make_unique<engine::Skeleton3D>("Skeleton"));
        skeleton->add_bone("root");
        if (!spec.bone.empty()) {
            const int anchor = skeleton->add_bone(spec.bone);
            // The root was added first, so it has index 0.
            skeleton->set_bone_parent(anchor, 0);
            skeleton->set_bone_rest(anchor, engine::Transform3D(engine::Basis(1.0f), Vector3(0, 1.5f, 0)));
            skeleton->reset_bone_poses();
        }
        for (const std::string& name : spec.meshes) {
            auto* mesh = skeleton->add_child(std::make_unique<engine::MeshInstance3D>(name));
            mesh->set_mesh(engine::make_box(Vector3(0.2f)));
            // A new material for each mesh, so a change to one can't show on another. Vertex
            // colours start switched on so that a test can see a companion switch them off.
            auto own = std::make_shared<engine::StandardMaterial>();
            own->resource_name = spec.surface_material;
            own->vertex_color_use_as_albedo = true;
            mesh->mesh()->set_surface_material(0, own);
        }
        if (!spec.clips.empty()) {
            player = model->add_child(std::make_unique<engine::AnimationPlayer>("AnimationPlayer"));
            auto library = std::make_shared<engine::AnimationLibrary>();
            for (const std::string& name : spec.clips) {
                auto clip = std::make_shared<engine::Animation>();
                // The beam needs more than a second because the filament is checked as late as 3.3
                // s into it.
                clip->set_length(name == "beam" ? 4.0 : 1.0);
                library->add_animation(name, clip);
            }
            player->add_animation_library("", library);
        }
    }
    // Adds the companion last, when the skeleton, meshes and player are already in place. Tests
    // read its materials straight afterwards without a step, so it has to find them while being
    // added.
    template <typename T>
    T* dress() {
        return model->add_child(std::make_unique<T>());
    }
    // Starts the clip, jumps to the time, then runs one frame so that the companion can react to
    // the new position. Brightness checks made before that step would see the previous state.
    void play(const std::string& clip, double at) {
        player->play(clip);
        player->seek(at, true);
        tree.step(STEP);
    }
};

// ---- the filament ----

TEST(FilamentVisual, TheBeamBlazesToItsPeakAndBurnsOut) {
    ModelWorld w(
        {"head", {"Filament_Edison_Glass", "internal glass", "edison_w"}, {"beam", "death", "jab"}, ""});
    auto* glow = w.dress<FilamentVisual>();
    ASSERT_NE(glow->filament_mat(), nullptr);
    ASSERT_NE(glow->glass_mat(), nullptr);
    EXPECT_EQ(glow->anim(), w.player);
    EXPECT_GE(glow->anchor_bone(), 0);

    w.play("beam", 3.15);
    // The three energies below hang on this value: 24 is 12 × 2 for the filament, 8.4 is 12 × 0.7
    // for the glass and 3.6 is 12 × 0.3 for the light.
    EXPECT_DOUBLE_EQ(glow->brightness(), 12.0);
    EXPECT_FLOAT_EQ(glow->filament_mat()->emission_energy_multiplier, 24.0f);
    EXPECT_FLOAT_EQ(glow->glass_mat()->emission_energy_multiplier, 8.4f);
    EXPECT_FLOAT_EQ(glow->glass_mat()->albedo_color.a, 0.93f);
    EXPECT_FLOAT_EQ(glow->light()->light_energy, 3.6f);
    // The light sits 0.48 along the head bone, which stands 1.5 above the model.
    EXPECT_LT(glm::length(glow->light()->global_position() - Vector3(2, 1.98f, 1)), 1e-5f);

    // Just 0.15 s after the peak, with 0.7 s of the clip left, the blaze is already over. The
    // glass emission is exactly zero here rather than 0.3 × 0.7, so it doesn't simply scale with
    // brightness.
    w.play("beam", 3.3);
    EXPECT_DOUBLE_EQ(glow->brightness(), 0.3);
    EXPECT_FLOAT_EQ(glow->glass_mat()->albedo_color.a, 0.18f);
    EXPECT_FLOAT_EQ(glow->glass_mat()->emission_energy_multiplier, 0.0f);

    w.play("death", 0.2);
    EXPECT_FLOAT_EQ(glow->filament_mat()->emission_energy_multiplier, 0.08f);
    w.play("jab", 0.8);
    EXPECT_DOUBLE_EQ(glow->brightness(), 3.0);
    // Seeks backwards in the same clip, from 0.8 to 0.5. The brightness must follow the clip
    // position and not keep the 3.0 reached before.
    w.play("jab", 0.5);
    EXPECT_DOUBLE_EQ(glow->brightness(), 1.0);
}

// ---- the vesper ----

TEST(VesperVisual, KnockedOutTheOrbDimsAndTheMotesVanish) {
    // Three meshes for three treatments: the orb supplies the glowing material, the cornea stops
    // casting a shadow and the body gets an overriding material and a wider cull margin.
    ModelWorld w({"Moonstone_Orb", {"MoonstoneOrb", "Cornea_L", "vesper_game_body"}, {"idle", "ko"}, "body"});
    auto* glow = w.dress<VesperVisual>();
    ASSERT_NE(glow->orb_mat(), nullptr);
    ASSERT_NE(glow->motes(), nullptr);
    EXPECT_EQ(glow->motes()->name(), "StarlightMotes");
    EXPECT_EQ(glow->motes()->multimesh->instance_count(), 8);
    EXPECT_TRUE(glow->motes()->multimesh->use_colors);
    EXPECT_FLOAT_EQ(glow->light()->light_volumetric_fog_energy, 1.6f);
    // The cast is unchecked; it holds because ModelWorld makes each named mesh a MeshInstance3D.
    auto* body = static_cast<engine::MeshInstance3D*>(w.model->find_child("vesper_game_body"));
    // Reads the override slot, not the mesh's own material. An empty slot gives null and the
    // assertion below ends the test before it is used.
    auto body_mat = std::dynamic_pointer_cast<engine::StandardMaterial>(body->surface_override_material(0));
    ASSERT_NE(body_mat, nullptr);
    EXPECT_FALSE(body_mat->vertex_color_use_as_albedo);
    EXPECT_EQ(body->extra_cull_margin, 6.0f);
    auto* cornea = static_cast<engine::MeshInstance3D*>(w.model->find_child("Cornea_L"));
    EXPECT_FALSE(cornea->cast_shadow);

    w.play("idle", 0.3);
    EXPECT_TRUE(glow->motes()->is_visible());
    // The motes circle the orb bone.
    const Vector3 orb = glow->orb_world();
    // The model's (2, 0, 1) plus the anchor's 1.5 of height.
    EXPECT_LT(glm::length(orb - Vector3(2, 1.5f, 1)), 1e-5f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 at = glow->motes()->multimesh->instance_transform(i).origin;
        EXPECT_LT(glm::length(at - orb), 0.75f) << i;
    }

    w.play("ko", 0.5);
    EXPECT_DOUBLE_EQ(glow->brightness(), 0.14);
    // Both energies scale from the dimmed 0.14: 0.14 × 2.1 is 0.294 for the orb and 0.14 × 0.62 is
    // 0.0868 for the light.
    EXPECT_FLOAT_EQ(glow->orb_mat()->emission_energy_multiplier, 0.294f);
    EXPECT_FLOAT_EQ(glow->light()->light_energy, 0.0868f);
    EXPECT_FALSE(glow->motes()->is_visible());
    // Held at the end of the clip, the vesper stays dim.
    w.play("ko", 1.0);
    // A further quarter second after the clip's one-second end, enough to show a glow that
    // recovers once the clip stops advancing.
    for (int i = 0; i < 30; ++i) w.tree.step(STEP);
    EXPECT_DOUBLE_EQ(glow->brightness(), 0.14);
}

// The loop modes must be set before the companion is added, since its rule is applied on adding
// and no frame is run. "win" goes in as looping and has to come out as NONE, while "idle" and
// "walk" keep looping and "jab", never touched here, doesn't loop.
TEST(VesperVisual, ItsLoopRuleOverridesTheFightersAndTheWinPlaysOnce) {
    ModelWorld w({"Moonstone_Orb", {}, {"idle", "walk", "win", "jab"}, ""});
    for (const char* clip : {"idle", "walk", "win"})
        w.player->animation(clip)->set_loop_mode(engine::LoopMode::LINEAR);
    w.dress<VesperVisual>();
    EXPECT_EQ(w.player->animation("idle")->loop_mode(), engine::LoopMode::LINEAR);
    EXPECT_EQ(w.player->animation("walk")->loop_mode(), engine::LoopMode::LINEAR);
    EXPECT_EQ(w.player->animation("win")->loop_mode(), engine::LoopMode::NONE);
    EXPECT_EQ(w.player->animation("jab")->loop_mode(), engine::LoopMode::NONE);
}

// Each block builds a skeleton with just its root bone, and each companion falls back to its own
// height over the model: 0.95, 3 and 1.1. One plain step is enough to place the light.
TEST(GlowCompanions, WithoutTheAnchorBoneTheLightStaysAboveTheModel) {
    {
        ModelWorld w({"", {}, {"idle"}, ""});
        auto* glow = w.dress<VesperVisual>();
        w.tree.step(STEP);
        EXPECT_LT(glm::length(glow->light()->global_position() - Vector3(2, 0.95f, 1)), 1e-5f);
        EXPECT_EQ(glow->orb_mat(), nullptr);
    }
    {
        ModelWorld w({"", {}, {}, ""});
        auto* glow = w.dress<FilamentVisual>();
        w.tree.step(STEP);
        EXPECT_LT(glm::length(glow->light()->global_position() - Vector3(2, 3, 1)), 1e-5f);
        EXPECT_EQ(glow->anim(), nullptr);
    }
    {
        // There is a mesh here, but neither its name nor its material is one the puppet takes for
        // its flame, so the flame material stays null and the embers still gather round the
        // fallback point.
        ModelWorld w({"", {"Body"}, {}, "skin"});
        auto* glow = w.dress<SpiritPuppetVisual>();
        w.tree.step(STEP);
        EXPECT_LT(glm::length(glow->light()->global_position() - Vector3(2, 1.1f, 1)), 1e-5f);
        EXPECT_EQ(glow->flame_mat(), nullptr);
        for (int i = 0; i < SpiritPuppetVisual::EMBER_COUNT; ++i) {
            EXPECT_LT(glm::length(glow->ember(i)->global_position() - Vector3(2, 1.1f, 1)), 0.7f) << i;
        }
    }
}

// Plays "ko" before "beam" on the same companion, so the last checks also prove that hidden embers
// come back.
TEST(SpiritPuppetVisual, TheFlameMaterialFollowsTheClipAndTheEmbersHideInKo) {
    ModelWorld w({"flame_core", {"Wick"}, {"beam", "ko"}, "Flame_Core_Mat"});
    auto* glow = w.dress<SpiritPuppetVisual>();
    ASSERT_NE(glow->flame_mat(), nullptr);
    EXPECT_TRUE(glow->flame_mat()->emission_enabled);
    w.play("ko", 0.2);
    EXPECT_DOUBLE_EQ(glow->brightness(), 0.18);
    // The product, 0.684, is formed in double and then narrowed to match the float field.
    EXPECT_FLOAT_EQ(glow->flame_mat()->emission_energy_multiplier, static_cast<float>(0.18 * 3.8));
    for (int i = 0; i < SpiritPuppetVisual::EMBER_COUNT; ++i) EXPECT_FALSE(glow->ember(i)->is_visible());
    w.play("beam", 0.2);
    EXPECT_GE(glow->brightness(), 2.2);
    EXPECT_TRUE(glow->ember(0)->is_visible());
    // At the bone's height of 1.5, not the fallback's 1.1, so the light really follows the anchor.
    EXPECT_LT(glm::length(glow->light()->global_position() - Vector3(2, 1.5f, 1)), 1e-5f);
}

// ---- the vesper's antic keys ----

struct Ranch : engine::Node3D, vostrel::RanchAnticHost {
    std::vector<std::string> antics;
    Ranch() : engine::Node3D("RanchMonster") {}
    // Records the request and leaves the player alone, which lets the test tell an antic handed to
    // the host from one played directly.
    void play_ranch_antic(const std::string& clip) override { antics.push_back(clip); }
};

TEST(VesperVisual, NumberKeysPlayTheAnticsTheirWay) {
    // "grumpy_huff" is left out on purpose, so key 5 has no clip to play.
    const ModelSpec spec{"Moonstone_Orb", {}, {"idle", "curious_orb", "wave_wink"}, ""};
    {
        // The world takes ownership; this pointer is kept for reading the recorded antics and is
        // valid while w lives.
        auto* ranch = new Ranch();
        ModelWorld w(spec, ranch);
        w.dress<VesperVisual>();
        w.play("idle", 0.0);
        engine::InputRouter router(w.tree);
        router.dispatch(engine::InputEvent::key_event(engine::Key::NUM_2, true));
        router.dispatch(engine::InputEvent::key_event(engine::Key::NUM_5, true));  // no "grumpy_huff"
        ASSERT_EQ(ranch->antics.size(), 1u);
        EXPECT_EQ(ranch->antics[0], "curious_orb");
        // The host received the antic, so the player must still be on "idle".
        EXPECT_EQ(w.player->assigned_animation(), "idle");
    }
    // Every case starts on "idle", so an expected "idle" means that the key was ignored.
    struct Case {
        const char* name;
        engine::InputEvent event;
        bool keys_on;
        std::string plays;
    };
    const Case cases[] = {
        {"key 2", engine::InputEvent::key_event(engine::Key::NUM_2, true), true, "curious_orb"},
        {"key 1", engine::InputEvent::key_event(engine::Key::NUM_1, true), true, "wave_wink"},
        {"key 5 without its clip", engine::InputEvent::key_event(engine::Key::NUM_5, true), true, "idle"},
        {"keys off", engine::InputEvent::key_event(engine::Key::NUM_2, true), false, "idle"},
        {"an echo", engine::InputEvent::key_event(engine::Key::NUM_2, true, true), true, "idle"},
        {"the keypad's 2", engine::InputEvent::key_event(engine::Key::KP_2, true), true, "idle"},
        {"a release", engine::InputEvent::key_event(engine::Key::NUM_2, false), true, "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps an antic started by one from passing for the result of
        // the next. Its host is a plain node with no antic interface, so here the clip goes to the
        // player itself.
        ModelWorld w(spec);
        auto* glow = w.dress<VesperVisual>();
        glow->set_antic_keys(c.keys_on);
        w.play("idle", 0.0);
        engine::InputRouter router(w.tree);
        router.dispatch(c.event);
        EXPECT_EQ(w.player->assigned_animation(), c.plays);
    }
}

}  // namespace
