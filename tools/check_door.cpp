// check_door: the door as the game uses it: in the roster, adopted and kept through a save, kept from a
// fourth-range school technique it cannot use, its 24-bone model with three techniques, every clip posing
// finitely, the closed door hiding its void and hands, the portal open with its gloves and one-surface
// tubes mid-attack, the boot held during the rummage and thrown at release, an interrupted throw that
// throws nothing, and a knock-out that stays a single closed door. It leaves the scratch save a playable
// door.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/career/game_state.hpp"
#include "game/fighters/monster.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/door_rig.hpp"
#include "tools/check_species.hpp"
#include "tools/model_view.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

const StudioSpec DOOR_STUDIO = {engine::Color{0.16f, 0.21f, 0.25f, 1}, engine::Color{0.78f, 0.86f, 1, 1}, 0.6f,
                                engine::Vector3(-40, -25, 0), 1.5f, false, engine::Vector3(6, 3.5f, 6),
                                engine::Vector3(0.8f, 1.5f, 0), 6, false};
// The point the back views look at, with the two camera positions used for them. Both stand on the
// negative x side, away from the target at x = 4.
const engine::Vector3 BACK_TARGET(0, 1.5f, 0);
const engine::Vector3 CLOSED_BACK(-6, 3.2f, 5);
const engine::Vector3 ATTACK_BACK(-6, 3.5f, 5);

// A missing node counts as not shown, and so does one under a hidden parent. `!shown` therefore
// accepts an absent part, while `shown` demands that it exists.
bool shown(const engine::Node3D* node) {
    return node != nullptr && node->is_visible_in_tree();
}

// `body` goes from still to moving: clips are first paused and posed by hand, then the attacks run
// in real time against a hidden golem, then one is interrupted. The knock-out comes last because
// the fighter is marked defeated and is not revived for further checks.
class CheckDoor : public Tool {
public:
    std::string_view name() const override { return "check_door"; }
    std::string_view job() const override { return "species check of the door"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    std::string_view capture_variable() const override { return "DOOR_CAPTURE"; }
    bool draws() const override { return !engine::env().get("DOOR_CAPTURE").value_or("").empty(); }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("DOOR: ");
        GameState& state = frame.state();
        c.check(in_roster("door"), "Door in adoption roster");
        c.check(adopt_save_reload(state, "door"), "adoption save/reload");
        // A non-empty answer means that the school refuses the sale. The door was adopted just
        // above, so the question is asked about it.
        c.check(!state.school_block(4).empty(), "school cannot sell an unusable fourth-range move");

        engine::Node3D& stage = frame.stage();
        // Null when no pictures are wanted. `back_view` accepts that, so the calls below need no
        // test of their own.
        engine::Node3D* camera = frame.capture_folder().empty() ? nullptr : build_studio(stage, DOOR_STUDIO);
        Fighter* fighter = add_fighter(stage, "door");
        Fighter* target = add_fighter(stage, "golem", engine::Vector3(4.0f, 0, 0));
        // The golem is there to be aimed at; hiding it keeps it out of the pictures.
        target->hide();
        // The fighters get one frame before their model and animation player are read.
        co_await engine::next_frame();

        engine::AnimationPlayer* anim = fighter->anim();
        engine::Node3D* model = fighter->model();
        // A missing model gives a null rig, so the check below covers both.
        DoorRig* rig = model != nullptr ? DoorRig::of(model) : nullptr;
        // Without its model and rig the rest means nothing.
        if (!c.check(anim != nullptr && rig != nullptr, "animation player and door rig")) {
            frame.end(1);
            co_return;
        }
        engine::Skeleton3D* skeleton = RIG::skeleton(model);
        // Without a skeleton the count is 0, which fails the check for 24 bones while the rest of
        // the run goes on.
        const int bones = skeleton != nullptr ? skeleton->bone_count() : 0;
        tool_print("DOOR MODEL scale=" + engine::Variant(model->scale()).to_string() + " bones=" +
                   std::to_string(bones) + " clips=" + join_clip_names(*anim));
        c.check(bones == 24, "24 bones, no embedded preview props");
        c.check(fighter->moves().size() == 3, "three requested techniques");

        for (const char* name : {"idle", "walk", "jab", "hook", "bolt", "hit", "ko", "win"}) {
            const std::string clip = name;
            const std::shared_ptr<engine::Animation> animation = anim->animation(clip);
            // A missing clip is counted as a failure and skipped, so the other clips are still
            // examined.
            if (!c.check(animation != nullptr, "animation " + clip)) continue;
            anim->play(clip);
            anim->seek(0, true);
            // Paused so that the clip's time changes through the seeks alone.
            anim->pause();
            // Shares of the clip's length, both ends included: a clip of 2 seconds is posed at 0,
            // 0.5, 1, 1.5 and 2.
            for (double fraction : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                anim->seek(animation->length() * fraction, true);
                // The rig is refreshed after each seek, so that it works from the new pose before
                // the bones are read.
                rig->refresh_pose();
                if (skeleton == nullptr) continue;
                for (int bone = 0; bone < skeleton->bone_count(); ++bone)
                    c.check(is_finite(skeleton->bone_global_pose(bone)), "finite " + clip);
            }
            c.check(animation->length() > 0.4, "animation duration " + clip);
        }

        // The closed door, front and back.
        pose(*anim, *rig, "idle", 0);
        c.check(!shown(rig->opening()) && !shown(rig->gloves()), "closed door hides void and hands");
        co_await engine::until(frame.shot("closed-front"));
        co_await engine::until(back_view(frame, camera, CLOSED_BACK, "closed-back"));

        // The portal open mid-attack, with its hands, tubes and the held boot.
        const struct {
            const char* clip;
            // Seconds, written as a frame number over 30: 33 / 30 is 1.1 seconds into the jab, and
            // 63 / 30 is 2.1 into the hook.
            double at;
        } open_poses[] = {{"jab", 33.0 / 30.0}, {"hook", 63.0 / 30.0}, {"bolt", 67.0 / 30.0}};
        for (const auto& open : open_poses) {
            const std::string clip = open.clip;
            // A missing clip has already failed in the loop above, so it is passed over here
            // without a second failure.
            if (!anim->has_animation(clip)) continue;
            pose(*anim, *rig, clip, open.at);
            c.check(shown(rig->opening()) && shown(rig->gloves()), "open portal during " + clip);
            // One surface means the tube is a single piece of mesh. The first tube is the one
            // examined.
            engine::MeshInstance3D* tube = rig->tubes()[0];
            c.check(tube != nullptr && tube->mesh() && tube->mesh()->surface_count() == 1,
                    "continuous tube generated " + clip);
            if (clip == "bolt") c.check(shown(rig->boot()), "boot held during rummage");
            // Printed for reading, not checked. Without a skeleton or the bone the position shows
            // as zero.
            const int wrist = skeleton != nullptr ? skeleton->find_bone("hand.R") : -1;
            const engine::Vector3 at = wrist >= 0 ? skeleton->bone_global_pose(wrist).origin : engine::Vector3(0);
            tool_print("POSE " + clip + " wrist=" + engine::Variant(at).to_string());
            co_await engine::until(frame.shot(clip));
            co_await engine::until(back_view(frame, camera, ATTACK_BACK, clip + "-back"));
        }

        for (const MoveRecord& move : fighter->moves()) {
            const std::string move_id = move.get("id").to_string();
            // Leaves a backward speed behind on purpose. `play_attack` has to put it back to 1.0,
            // or the attack would run in reverse and its timing would mean nothing.
            anim->speed_scale = -0.8;
            // The returned value is the moment of damage in seconds, which must lie strictly
            // between the start and the end of the clip named after the move.
            const double impact = fighter->play_attack(move, target);
            c.check(anim->speed_scale == 1.0, "forward attack playback");
            const std::shared_ptr<engine::Animation> clip = anim->animation(move_id);
            c.check(clip != nullptr && impact > 0 && impact < clip->length(), "damage inside clip " + move_id);
            if (move_id == "bolt") {
                // Long enough to be past the release, so the thrown boot must be in the stage and
                // the held one gone. Another 2.6 seconds later, 6.06 after the start, the thrown
                // one must have been removed.
                co_await engine::wait(3.46);
                c.check(stage_child(stage, "ThrownBoot") != nullptr, "boot released into battle");
                c.check(!shown(rig->boot()), "held boot removed at release");
                co_await engine::wait(2.6);
                c.check(stage_child(stage, "ThrownBoot") == nullptr, "projectile cleaned up");
            } else {
                // The clip's own length plus a small margin, so that the return to idle has
                // happened before it is checked.
                co_await engine::wait((clip ? clip->length() : 0.0) + 0.12);
            }
            c.check(!fighter->is_busy() && anim->current_animation() == "idle", "returns to idle " + move_id);
        }

        // The earlier check on three moves does not stop the run, so the index needs its own
        // guard.
        if (fighter->moves().size() >= 3) {
            fighter->play_attack(fighter->moves()[2], target);
            co_await engine::wait(0.2);
            fighter->play_hit();
            // The look comes 0.2 + 3.3 = 3.5 seconds after the attack began, just later than the
            // 3.46 at which an undisturbed throw has its boot in the air. A shorter wait could
            // pass before a wrongly kept release had its chance.
            co_await engine::wait(3.3);
            c.check(stage_child(stage, "ThrownBoot") == nullptr, "interrupted throw cannot release a boot");
        }

        fighter->set_defeated(true);
        fighter->play_death();
        // Leaves time for a mistaken return to idle to show itself.
        co_await engine::wait(2.3);
        c.check(anim->current_animation() != "idle", "KO stays down");
        rig->refresh_pose();
        c.check(!shown(rig->opening()), "KO is a single closed door");
        co_await engine::until(frame.shot("ko"));

        // Done after the last check, since the run has by then left its own traces in the career.
        leave_save_ready(state);
        tool_print(engine::strf("DOOR: %d checks, %d failures", c.checks(), c.failures()));
        frame.end(c.exit_code());
    }

private:
    // Plays the clip, pauses it at `at` with an immediate pose and refreshes the rig.
    static void pose(engine::AnimationPlayer& anim, DoorRig& rig, const std::string& clip, double at) {
        // `play` comes first because it chooses the clip that `seek` moves in. The pause then
        // keeps the clip from running on, and the rig is refreshed last, once the pose it reads is
        // in place.
        anim.play(clip);
        anim.pause();
        anim.seek(at, true);
        rig.refresh_pose();
    }

    // The back view's picture, then the camera back where it was; nothing without a studio.
    engine::Task back_view(ToolRun& frame, engine::Node3D* camera, engine::Vector3 from, std::string label) {
        if (camera == nullptr) co_return;
        // Remembered so that the next front picture is framed as before.
        const engine::Transform3D front = camera->transform();
        camera->look_at_from_position(from, BACK_TARGET);
        // `label` is taken by value and so lives in the coroutine itself; callers pass temporary
        // strings that could be gone before the picture is done.
        co_await engine::until(frame.shot(label));
        camera->set_transform(front);
    }
};

}  // namespace

std::unique_ptr<Tool> make_check_door() {
    return std::make_unique<CheckDoor>();
}

}  // namespace vostrel
