// check_door_guitar: the door's ranch guitar routine inside the real ranch. It poses the routine by hand at
// fixed moments, interrupts it with every action a director can give the actor, lets the actor's own idle
// scheduler start it, and makes sure the same actor outside the ranch gets no routine. Failed checks write
// their bare text.
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/transition.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/species_visuals/door_guitar.hpp"
#include "game/species_visuals/door_rig.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// Seconds into the routine, from its first moment to 15.2, shortly before the natural run below is
// expected to be over.
constexpr std::array<double, 7> POSE_TIMES = {0.0, 1.9, 3.3, 5.3, 10.3, 13.3, 15.2};
// These names are matched one by one in the interruption loop, where whatever matches no branch
// ends up as `celebrate`. A new name needs a branch of its own.
constexpr std::array<const char*, 6> ACTIONS = {"hold_still", "rest_idle", "frolic", "goto_mark", "drill",
                                                "celebrate"};

// Looks at all twelve numbers, three of the origin and nine of the basis. One infinite or
// not-a-number value is enough to fail.
bool finite(const engine::Transform3D& t) {
    for (int c = 0; c < 3; ++c) {
        if (!std::isfinite(t.origin[c])) return false;
        for (int r = 0; r < 3; ++r)
            if (!std::isfinite(t.basis[c][r])) return false;
    }
    return true;
}

bool visible(const engine::Node3D* node) {
    return node != nullptr && node->is_visible_in_tree();
}

// A routine without a voice counts as silent, so the check for an audible tune also demands that a
// voice exists.
bool silent(const DoorGuitar& routine) {
    return routine.voice() == nullptr || !routine.voice()->is_playing();
}

bool guitar_hidden(const DoorGuitar& routine) {
    return !visible(routine.guitar());
}

// Clears what an earlier action or performance may have left, so that `start_guitar` is not
// refused for an old reason. The cooldown is included because a finished performance blocks the
// next one, as the last part of the run confirms.
void free_again(RanchMonster& actor) {
    actor.release_mark();
    actor.brain.drilling = false;
    actor.frolic_t = 0;
    actor.guitar_cooldown = 0;
}

// The run has three parts, which differ in who moves the time. First the updates are off and
// `apply_pose` sets each moment, then every action breaks into a posed routine, and finally the
// updates return and the actor's scheduler does the starting. The order matters, since the natural
// part ends with a cooldown running.
class CheckDoorGuitar : public Tool {
public:
    std::string_view name() const override { return "check_door_guitar"; }
    std::string_view job() const override { return "the door's ranch guitar routine: poses, interruptions, natural start"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    std::string_view capture_variable() const override { return "DOOR_CAPTURE"; }
    bool draws() const override { return !engine::env().get("DOOR_CAPTURE").value_or("").empty(); }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("");
        GameState& state = frame.state();
        state.adopt("door");
        // Cleared before the scene opens, so the ranch does not start with one of these still
        // waiting.
        state.pending_feed = false;
        state.pending_mail = false;
        state.pending_stage = "";

        engine::Node* ranch = frame.open_scene("scenes/ranch");
        co_await engine::wait(1.0);
        // The scene first runs for a second and is then stopped, so that the hand-set poses are
        // not disturbed.
        if (ranch != nullptr) set_updates(*ranch, false);
        auto* actor = ranch != nullptr ? ranch->get_node<RanchMonster>("Monster") : nullptr;
        // Each lookup passes null on to the next, so the check below covers the ranch, the actor,
        // its routine and its rig.
        DoorGuitar* routine = actor != nullptr ? actor->guitar() : nullptr;
        DoorRig* rig = actor != nullptr ? DoorRig::of(actor->model) : nullptr;
        if (!c.check(routine != nullptr && rig != nullptr, "Door gets its ranch guitar routine")) {
            frame.end(1);
            co_return;
        }

        // The framing of the captures.
        actor->set_rotation(engine::Vector3(0.0f));
        auto* camera = ranch->get_node<engine::Camera3D>("Camera");
        // The camera positions are offsets from this point, so the framing follows wherever the
        // actor stands.
        const engine::Vector3 at = actor->global_position();
        if (camera != nullptr) {
            camera->look_at_from_position(at + engine::Vector3(7.0f, 3.0f, 3.0f), at + engine::Vector3(0.6f, 1.7f, 0.0f));
            camera->fov = 40.0f;
        }
        if (auto* menus = ranch->get_node<engine::CanvasLayer>("UI")) menus->hide();
        set_updates(*actor, false);

        c.check(actor->start_guitar(), "routine starts at a safe idle pause");
        // With its updates off, the routine stays at whatever time `apply_pose` gives it, however
        // many frames a picture takes.
        set_updates(*routine, false);

        for (double t : POSE_TIMES) {
            routine->apply_pose(t);
            c.check(rig->boot() == nullptr || !rig->boot()->is_visible(), "no Wrong Item boot during music");
            if (engine::Skeleton3D* skeleton = rig->skeleton()) {
                for (int bone = 0; bone < skeleton->bone_count(); ++bone)
                    c.check(finite(skeleton->bone_pose(bone)), "finite performance pose");
            }
            // Named before the await: a temporary inside a co_await is destroyed twice by gcc 12.
            const std::string label = engine::strf("guitar-%.1f", t);
            co_await engine::until(frame.shot(label));
        }

        // Goes back from 15.2, the last time in the loop, to a moment of playing. The pose must
        // follow from the time given and not from what was shown before.
        routine->apply_pose(5.3);
        c.check(visible(rig->opening()) && visible(rig->gloves()), "hands and portal while playing");
        c.check(visible(routine->guitar()), "instrument in playing pose");
        engine::MeshInstance3D* gloves = rig->gloves();
        c.check(gloves != nullptr &&
                    std::dynamic_pointer_cast<engine::ShaderMaterial>(gloves->active_material(0)) != nullptr,
                "ranch preserves portal clipping shader");
        // Every surface must use one of the rig's own clipped materials. The comparison is by
        // pointer, so an equal copy fails: it would not follow changes made to the rig's material.
        if (engine::MeshInstance3D* guitar = routine->guitar(); guitar != nullptr && guitar->mesh()) {
            for (int s = 0; s < guitar->mesh()->surface_count(); ++s) {
                const auto material = std::dynamic_pointer_cast<engine::ShaderMaterial>(guitar->active_material(s));
                bool shared = false;
                for (const auto& clipped : rig->clipped()) shared = shared || (material && clipped == material);
                c.check(shared, "guitar shares rear clipping plane");
            }
        } else {
            // Without a guitar or its mesh the loop would check nothing, so the failure is
            // recorded here.
            c.check(false, "guitar shares rear clipping plane");
        }
        if (camera != nullptr)
            camera->look_at_from_position(at + engine::Vector3(-7.0f, 3.1f, 2.0f), at + engine::Vector3(0.0f, 1.65f, 0.0f));
        co_await engine::until(frame.shot("guitar-back"));

        // No frame passes between this call and the checks, so `cancel` has to close the portal,
        // hide the guitar, stop the sound and restore idle before it returns.
        routine->cancel();
        c.check(!visible(rig->opening()) && !visible(rig->gloves()), "closed portal after routine");
        c.check(guitar_hidden(*routine) && silent(*routine), "instrument and audio stop together");
        c.check(actor->anim != nullptr && actor->anim->current_animation() == "idle", "idle restored");

        for (const char* action : ACTIONS) {
            const std::string name = action;
            free_again(*actor);
            c.check(actor->start_guitar(), "start before " + name);
            // Repeated after each start, so that the time comes from the pose set next.
            set_updates(*routine, false);
            routine->apply_pose(5.0);
            if (name == "hold_still") actor->hold_still();
            else if (name == "rest_idle") actor->rest_idle();
            else if (name == "frolic") actor->frolic(2.0);
            else if (name == "goto_mark") actor->goto_mark(actor->position() + engine::Vector3(3.0f, 0.0f, 0.0f));
            else if (name == "drill") actor->drill("jab");
            else celebration_ = actor->celebrate();
            // Checked before anything is awaited, so each action must end the routine within its
            // own call and not on a later update.
            c.check(!routine->active() && guitar_hidden(*routine) && silent(*routine), "clean interruption: " + name);
            // The celebration is a task that goes on after the call, so it gets time to play
            // before its handle is dropped below.
            if (name == "celebrate") co_await engine::wait(2.4);
        }
        celebration_ = engine::Task();

        free_again(*actor);
        // The actor's target is where it already stands, and its pause of 35 seconds outlasts the
        // 15.75 waited below, so wandering cannot interfere. The short `flourish_t` makes the
        // scheduler act almost at once.
        actor->brain.target = actor->position();
        actor->pause = 35.0;
        actor->flourish_t = 0.05;
        set_updates(*actor, true);
        set_updates(*routine, true);
        co_await engine::wait(0.15);
        c.check(routine->active(), "natural idle scheduler starts performance");
        // Read once the routine is running, as the reference for both the standing still and the
        // later walking.
        const engine::Vector3 planted = actor->position();
        co_await engine::wait(3.6);
        c.check(glm::length(actor->position() - planted) <= 0.001f, "root remains planted during music");
        // About 3.75 seconds in, when the guitar has been drawn and the tune must be sounding.
        c.check(!silent(*routine), "actual tune plays after drawing guitar");
        co_await engine::wait(12.0);
        c.check(!routine->active() && silent(*routine), "natural performance completes");
        // Called with the cooldown left in place, unlike the starts above that went through
        // `free_again`.
        c.check(!actor->start_guitar(), "cooldown prevents constant repetition");
        // Cuts the long pause short, so that walking can resume within the next wait.
        actor->pause = 0.01;
        co_await engine::wait(2.2);
        c.check(glm::length(actor->position() - planted) > 0.05f, "wandering resumes after routine");

        engine::Node3D& stage = frame.stage();
        // Built with ordinary services but placed on the tool's stage and not in the ranch, so the
        // surroundings are what must keep the routine away.
        auto* outsider = stage.add_child(std::make_unique<RanchMonster>(
            RanchMonsterServices{&state, &frame.app().loader(), Transition::of(&frame.app().tree())}));
        c.check(outsider != nullptr && outsider->guitar() == nullptr,
                "town presentation does not gain a ranch guitar routine");
        // The stage goes first, with the outsider on it, then the ranch is queued, and the frame
        // after that lets the removal happen before the run ends. The actor and its routine must
        // not be used past this point.
        frame.free_stage();
        ranch->queue_free();
        co_await engine::next_frame();

        tool_print("GUITAR CHECKS " + std::to_string(c.checks()) + " failures " + std::to_string(c.failures()));
        frame.end(c.exit_code());
    }

private:
    // Keeps the celebration's task beyond the statement that starts it, across the wait that
    // follows. Assigning an empty task lets it go before the natural start is tested.
    engine::Task celebration_;
};

}  // namespace

std::unique_ptr<Tool> make_check_door_guitar() {
    return std::make_unique<CheckDoorGuitar>();
}

}  // namespace vostrel
