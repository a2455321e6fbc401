// check_cairn: the cairn as the game uses it: in the roster, adopted and kept through a save, its battle
// fighter with four techniques whose clips pose finitely, the raw model wearing its rim shader, attacks
// that land inside one second and settle, and the reactions. It leaves the scratch save a playable cairn.
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/format.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/fighters/monster.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tools/check_species.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// One surface with a shader material is enough. The test looks only at the kind of material, not
// at which shader it holds, and nodes without a mesh are passed over.
bool wears_shader_material(engine::Node3D& model) {
    for (engine::MeshInstance3D* node : RIG::meshes(&model)) {
        if (!node->mesh()) continue;
        for (int i = 0; i < node->mesh()->surface_count(); ++i)
            if (dynamic_cast<const engine::ShaderMaterial*>(node->active_material(i).get()) != nullptr) return true;
    }
    return false;
}

// Takes the cairn from the career save to the stage, and then through attacks and reactions in
// real time. The checks made right after a call prove that it starts the right clip; those after a
// wait prove that it also ends.
class CheckCairn : public Tool {
public:
    std::string_view name() const override { return "check_cairn"; }
    std::string_view job() const override { return "species check of the cairn"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("CAIRN CHECK: ");
        GameState& state = frame.state();
        c.check(in_roster("cairn") && Species::is_valid("cairn"), "selectable roster");
        state.adopt("cairn");
        c.check(state.species == "cairn", "adoption");
        state.save_game();
        // Clearing the species first makes the reload a real test: the name can come back only
        // through load_game, not from the value adopt left in memory.
        state.species = "";
        state.load_game();
        c.check(state.species == "cairn", "save/reload keeps Cairn");

        // The fighter builds its model as it enters the stage: no frame is awaited.
        engine::Node3D& stage = frame.stage();
        Fighter* fighter = add_fighter(stage, "cairn");
        Fighter* target = add_fighter(stage, "golem", engine::Vector3(5.0f, 0, 0));
        c.check(fighter->monster_name() == "Cairn", "battle factory");
        c.check(fighter->moves().size() == 4, "four techniques");
        engine::AnimationPlayer* anim = fighter->anim();
        // Everything below plays clips through this pointer, so without it the run ends here with
        // code 1.
        if (!c.check(anim != nullptr, "animation player")) {
            frame.end(1);
            co_return;
        }

        // A missing model or skeleton leaves this null. The clips are then still checked for
        // existence, but no bone is read.
        engine::Skeleton3D* skeleton = fighter->model() ? RIG::skeleton(fighter->model()) : nullptr;
        for (const char* clip : {"idle", "walk", "jab", "hook", "bolt", "beam", "hit", "ko", "win"}) {
            const std::shared_ptr<engine::Animation> animation = anim->animation(clip);
            if (!c.check(animation != nullptr, std::string("clip ") + clip)) continue;
            anim->play(clip);
            // One pose inside each clip is sampled, at 45 percent of its length: 0.9 s into a clip
            // of 2 s. The bones are read straight afterwards with no wait between, so playback
            // cannot move on first.
            anim->seek(animation->length() * 0.45, true);
            if (skeleton == nullptr) continue;
            for (int bone = 0; bone < skeleton->bone_count(); ++bone)
                c.check(is_finite(skeleton->bone_global_pose(bone)), engine::strf("%s bone %d finite", clip, bone));
        }

        // The model as the ranch and the town show it, straight from its file.
        const std::shared_ptr<const engine::Model> raw = frame.app().loader().load_model(Species::glb("cairn"));
        // A file that did not load leaves this null, which the next check reports as a failure
        // without touching the model.
        engine::Node3D* shown = raw ? stage.add_child(raw->instantiate()) : nullptr;
        c.check(shown != nullptr && wears_shader_material(*shown), "raw GLB used by ranch and town carries rim shader");
        // The raw model was needed for its materials only and leaves the stage before the attacks
        // start.
        if (shown != nullptr) stage.remove_child(shown);

        for (const MoveRecord& move : fighter->moves()) {
            const std::string id = move.get("id").to_string();
            // A backward speed is planted before each attack, so the reset check below proves that
            // play_attack restores 1.0 every time and not just once.
            anim->speed_scale = -0.8;
            const double impact = fighter->play_attack(move, target);
            c.check(impact > 0 && impact < 1.0, "contact time " + id);
            c.check(anim->speed_scale == 1.0, "attack speed reset " + id);
            // Read before any wait: the clip must carry the move's own id from the moment the
            // attack begins.
            c.check(anim->current_animation() == id, "correct attack " + id);
            // The limit is the same for each move: an attack still busy after 1.45 s fails,
            // whatever the length of its clip.
            co_await engine::wait(1.45);
            c.check(!fighter->is_busy(), "attack settles " + id);
        }

        fighter->play_hit();
        c.check(anim->current_animation() == "hit", "hit reaction");
        // The waits between the reactions give each one time to play, so that the next does not
        // start on top of it.
        co_await engine::wait(0.8);
        fighter->play_win();
        c.check(anim->current_animation() == "win", "victory");
        co_await engine::wait(2.2);
        fighter->set_defeated(true);
        fighter->play_death();
        co_await engine::wait(1.8);
        // The fighter must still be out of idle 1.8 s after the knock-out began, when a reaction
        // that returned to rest would show.
        c.check(anim->current_animation() != "idle", "KO stays down");

        frame.free_stage();
        // The frame after freeing the stage lets the fighters go before the save is written and
        // the run ends.
        co_await engine::next_frame();
        leave_save_ready(state);
        tool_print(engine::strf("CAIRN: %d checks, %d failures", c.checks(), c.failures()));
        frame.end(c.exit_code());
    }
};

}  // namespace

std::unique_ptr<Tool> make_check_cairn() {
    return std::make_unique<CheckCairn>();
}

}  // namespace vostrel

