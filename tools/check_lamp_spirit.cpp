// check_lamp_spirit: the lamp spirit as the game uses it: in the roster, adopted and kept through a save,
// its rig of thirteen rigid and morphing parts driven by the embedded pose table, four techniques of ranges
// 1 to 4, three glowing lamps, every clip posing finitely and within bounds, the hat form folded near the
// ground, attacks that reset a backwards walk and release and clean up their flares, a hit that cancels a
// pending flare, victory, and a knock-out that stays tucked. It leaves the scratch save a playable lamp
// spirit.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/aabb.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/career/game_state.hpp"
#include "game/fighters/monster.hpp"
#include "game/species_visuals/lamp_rig.hpp"
#include "tools/check_species.hpp"
#include "tools/model_view.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

const StudioSpec LAMP_STUDIO = {engine::Color{0.17f, 0.2f, 0.23f, 1}, engine::Color{0.9f, 0.92f, 1, 1}, 0.65f,
                                engine::Vector3(-40, -25, 0), 1.4f, true, engine::Vector3(6, 3.4f, 6),
                                engine::Vector3(0.5f, 1.8f, 0), 6, true};

// Answers 0 when the pose data is absent or of another type, so a rig without its table fails the
// row count check instead of being read wrongly.
size_t pose_rows(const LampRig& rig) {
    if (!rig.pose_data || !rig.pose_data->is_dictionary()) return 0;
    const engine::Variant poses = rig.pose_data->as_dictionary().get("poses");
    return poses.is_array() ? poses.as_array().size() : 0;
}

// A rig with no pose yet reads as 0, which fails the checks that want more than 0.95.
float tuck(const LampRig& rig) {
    return rig.pose() ? rig.pose()->tuck : 0.0f;
}

// The body is a coroutine, and each wait lets the running clips and flares move on before the next
// check. Clips are first sampled while paused, then the attacks run live. The knock-out comes last
// because the fighter is never set back from defeated.
class CheckLampSpirit : public Tool {
public:
    std::string_view name() const override { return "check_lamp_spirit"; }
    std::string_view job() const override { return "species check of the lamp spirit"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    std::string_view capture_variable() const override { return "LAMP_CAPTURE"; }
    bool draws() const override { return !engine::env().get("LAMP_CAPTURE").value_or("").empty(); }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("LAMP: ");
        GameState& state = frame.state();
        c.check(in_roster("lamp_spirit"), "adoption roster");
        c.check(adopt_save_reload(state, "lamp_spirit"), "adoption save/reload");

        engine::Node3D& stage = frame.stage();
        if (!frame.capture_folder().empty()) build_studio(stage, LAMP_STUDIO);
        Fighter* fighter = add_fighter(stage, "lamp_spirit");
        // The attacks need an opponent to aim at; hidden, it stays out of the captures while still
        // giving them a position 4 units along x.
        Fighter* target = add_fighter(stage, "lamp_spirit", engine::Vector3(4.0f, 0, 0));
        target->hide();
        co_await engine::next_frame();

        engine::AnimationPlayer* anim = fighter->anim();
        LampRig* rig = fighter->model() != nullptr ? LampRig::of(fighter->model()) : nullptr;
        // Without the rig that the import hook attaches, the rest means nothing.
        if (!c.check(anim != nullptr && rig != nullptr, "import hook and animation player")) {
            // Ends with a failing code at once: the rig and player are dereferenced from here on.
            // The summary line and the final save are skipped on this path.
            frame.end(1);
            co_return;
        }
        std::string parts;
        for (const auto& [part_name, part] : rig->parts()) parts += (parts.empty() ? "" : ", ") + part_name;
        tool_print("LAMP model scale=" + engine::Variant(fighter->model()->scale()).to_string() +
                   " clips=" + join_clip_names(*anim) + " parts=" + parts);
        c.check(rig->parts().size() == 13, "all thirteen rigid/morph groups imported");
        // A negative index means the morph was not found.
        c.check(rig->tuck_index() >= 0 && rig->sway_index() >= 0, "cloth fold and sway morphs");
        c.check(pose_rows(*rig) == 337, "motion embedded in packed scene");
        c.check(fighter->moves().size() == 4, "four fighting ranges");
        // The moves must also be in order of range: index 0 has range 1, index 3 has range 4. The
        // cancelled attack further down picks its move by index.
        for (size_t i = 0; i < fighter->moves().size(); ++i) {
            const int64_t range = fighter->moves()[i].get("range").to_int();
            c.check(range == static_cast<int64_t>(i) + 1, "range " + std::to_string(range));
        }
        c.check(rig->glows().size() == 3, "three glowing lamps");

        for (const LampClip& entry : LampRig::CLIPS) {
            const std::string clip = entry.name;
            const std::shared_ptr<engine::Animation> animation = anim->animation(clip);
            // A missing clip counts as one failure and is passed over, since its length is needed
            // below.
            if (!c.check(animation != nullptr, "clip " + clip)) continue;
            anim->play(clip);
            anim->pause();
            // Fractions of the clip's length, stopping just short of the end: a 2 second clip is
            // sampled at 0, 0.5, 1, 1.5 and 1.98 seconds.
            for (double fraction : {0.0, 0.25, 0.5, 0.75, 0.99}) {
                anim->seek(animation->length() * fraction, true);
                // The seek only moves the clip's time; the rig is refreshed after it so that the
                // check sees the pose of this sample and not of the one before.
                rig->refresh_pose(0, true);
                check_pose(c, *rig, clip);
            }
        }

        // These times are seconds into the clip, not fractions as in the loop above.
        const struct {
            const char* clip;
            double at;
        } poses[] = {{"idle", 0.0},  {"walk", 0.49}, {"hat_walk", 0.5}, {"jab", 0.5},
                     {"hook", 0.78}, {"bolt", 0.65}, {"beam", 1.0}};
        for (const auto& shown : poses) {
            const std::string clip = shown.clip;
            if (!anim->has_animation(clip)) continue;
            anim->play(clip);
            anim->pause();
            anim->seek(shown.at, true);
            rig->refresh_pose(0, true);
            if (clip == "hat_walk") {
                c.check(tuck(*rig) > 0.95f, "hat form folds the streamers");
                c.check(rig->pose() && rig->pose()->hat_p.y < 0.3f, "hat settles near ground");
                c.check(rig->ranch_stop_clip() == "hat_rise", "hat rises on stop");
            }
            co_await engine::until(frame.shot(clip));
        }

        for (const MoveRecord& move : fighter->moves()) {
            const std::string move_id = move.get("id").to_string();
            // Stands in for a fighter walking backwards. It is set again before each attack, so
            // every move has to restore the speed itself.
            anim->speed_scale = -0.8;
            const double impact = fighter->play_attack(move, target);
            c.check(anim->speed_scale == 1.0, "attack resets backwards walking");
            const std::shared_ptr<engine::Animation> clip = anim->animation(move_id);
            // A move without a clip of its own id gets length 0, so no impact can pass the check
            // below.
            const double length = clip ? clip->length() : 0.0;
            c.check(impact > 0 && impact < length, "impact inside clip " + move_id);
            if (move_id == "bolt" || move_id == "beam") {
                // Both waits are measured from the impact. With an impact at 0.9 in a clip of 1.5
                // seconds, the flare must exist at 0.8 and be gone at 0.8 + 0.9 = 1.7, which is
                // 0.2 after the clip's end.
                co_await engine::wait(impact - 0.1);
                c.check(stage_child(stage, "LampFlare") != nullptr, "flare released " + move_id);
                co_await engine::wait(length - impact + 0.3);
                c.check(stage_child(stage, "LampFlare") == nullptr, "flare cleaned " + move_id);
            } else {
                co_await engine::wait(length + 0.15);
            }
            c.check(!fighter->is_busy() && anim->current_animation() == "idle", "return to idle " + move_id);
        }

        // Guards the index, as a short move list has only been counted as a failure above and does
        // not stop the run.
        if (fighter->moves().size() >= 3) {
            fighter->play_attack(fighter->moves()[2], target);
            co_await engine::wait(0.1);
            fighter->play_hit();
            // The hit lands 0.1 seconds into the attack and the stage is searched 0.65 later, so a
            // flare still on the stage 0.75 seconds after the start is a failure.
            co_await engine::wait(0.65);
            c.check(stage_child(stage, "LampFlare") == nullptr, "hit cancels pending flare");
            co_await engine::wait(0.2);
        }

        fighter->play_win();
        co_await engine::wait(3.35);
        c.check(!fighter->is_busy() && anim->current_animation() == "idle", "victory settles");

        fighter->set_defeated(true);
        fighter->play_death();
        co_await engine::wait(1.7);
        c.check(anim->assigned_animation() == "ko", "KO stays tucked");
        // The pose is read without a refresh here, so it is the one the running rig reached by
        // itself.
        c.check(tuck(*rig) > 0.95f, "KO folds fully");
        co_await engine::until(frame.shot("ko"));

        // Has to stay after the last check: the lamp spirit's scene check opens the career written
        // here, with the species adopted at the start.
        leave_save_ready(state);
        tool_print(engine::strf("LAMP: %d checks, %d failures", c.checks(), c.failures()));
        frame.end(c.exit_code());
    }

private:
    // The pivot and every part finite and near the pivot; every support tube one surface of a bounded box.
    static void check_pose(CheckCounter& c, LampRig& rig, const std::string& clip) {
        engine::Node3D* pivot = rig.pivot();
        const bool pivot_finite = pivot != nullptr && is_finite(pivot->global_transform());
        c.check(pivot_finite, "finite pivot " + clip);
        // Without a pivot the distances are taken from the origin, so the parts are still checked
        // after the pivot's own failure.
        const engine::Vector3 centre = pivot != nullptr ? pivot->global_position() : engine::Vector3(0);
        for (const auto& [part_name, part] : rig.parts()) {
            (void)part_name;
            const bool finite = part != nullptr && is_finite(part->global_transform());
            c.check(finite, "finite mesh " + clip);
            // Testing finite first keeps a null part from being dereferenced; such a part fails
            // both checks.
            c.check(finite && glm::length(part->global_position() - centre) < 8.0f, "bounded mesh " + clip);
        }
        for (engine::MeshInstance3D* tube : rig.tubes()) {
            const bool one = tube != nullptr && tube->mesh() && tube->mesh()->surface_count() == 1;
            c.check(one, "support surface " + clip);
            // The box's diagonal bounds all three sides at once: a 3 by 4 by 2 box gives about 5.4
            // and passes, 4 by 4 by 5 gives about 7.5 and fails. The 0 for a bad tube cannot pass,
            // as the check also asks for one.
            const float diagonal = one ? glm::length(tube->mesh()->aabb().size) : 0.0f;
            c.check(one && std::isfinite(diagonal) && diagonal < 7.0f, "bounded supports " + clip);
        }
    }
};

}  // namespace

std::unique_ptr<Tool> make_check_lamp_spirit() {
    return std::make_unique<CheckLampSpirit>();
}

}  // namespace vostrel
