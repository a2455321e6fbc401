// check_ghost_armor_game and check_haunted_armor_game: the two armours as the game uses them, one
// sequence with each armour's own values: roster, adoption kept through a save, liked food and online
// identity, the model's bones and mesh budget, every clip posing finitely, attacks that play forward and
// land inside their clips, projectiles released and cleaned up, a hit that cancels a pending projectile,
// victory and a knock-out that stays down. It leaves the scratch save a playable armour.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/battle/net.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/fighters/monster.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/kit/rig_meta.hpp"
#include "tools/check_species.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// Everything in which the two armours differ. The body of the check reads these values instead of
// branching on the species, so a new value that varies belongs here.
struct ArmorSpec {
    const char* tool;
    const char* job;
    const char* species;
    const char* food;
    int bones;
    const char* bones_text;
    const char* budget_text;
    const char* tenth_clip;
    const char* bolt_projectile;
    const char* beam_projectile;
    const char* summary;  // with %d checks and %d failures
};

const ArmorSpec GHOST = {"check_ghost_armor_game", "species check of the ghost armor", "ghost_armor", "Tablet", 26,
                         "26 bones", "plated armor mesh budget", "rattle", "GhostSpark", "GhostHowl",
                         "GHOST ARMOR: %d checks, %d failures"};
const ArmorSpec HAUNTED = {"check_haunted_armor_game", "species check of the haunted armor", "haunted_armor", "Meat",
                           20, "20 bones", "mobile mesh budget", "stretch", "ArmorEmber", "ArmorToll",
                           "HAUNTED ARMOR: %d checks, %d failures"};

const StudioSpec ARMOR_STUDIO = {engine::Color{0.12f, 0.16f, 0.19f, 1}, engine::Color{0.8f, 0.85f, 1, 1}, 0.65f,
                                 engine::Vector3(-40, -35, 0), 1.6f, false, engine::Vector3(7, 3.6f, 3.5f),
                                 engine::Vector3(0, 1.6f, 0), 5.4f, false};

// The model's mesh budget: triangles (a third of each surface's index count), surfaces and the distinct
// albedo and normal textures, with the two material checks per surface.
void check_mesh_budget(CheckCounter& c, engine::Node3D& model, const char* budget_text) {
    // The counts run over the whole model, because the limits apply to all meshes together and not
    // to each one.
    int triangles = 0;
    int surfaces = 0;
    std::set<const engine::Texture*> textures;
    for (engine::MeshInstance3D* node : RIG::meshes(&model)) {
        if (!node->mesh()) continue;
        for (int i = 0; i < node->mesh()->surface_count(); ++i) {
            ++surfaces;
            // Three indices make one triangle, so a surface with 3000 indices adds 1000. The
            // division assumes indexed triangle lists.
            triangles += static_cast<int>(node->mesh()->surface(i).index_count() / 3);
            const auto* standard = dynamic_cast<const engine::StandardMaterial*>(node->active_material(i).get());
            c.check(standard != nullptr && standard->albedo_texture != nullptr, "baked color present");
            // Without a standard material there is no normal map to ask for: the surface has
            // already failed the colour check, and it still counts in the triangle and surface
            // totals.
            if (standard == nullptr) continue;
            c.check(standard->normal_enabled && standard->normal_texture != nullptr, "baked surface detail present");
            if (standard->albedo_texture) textures.insert(standard->albedo_texture.get());
            if (standard->normal_texture) textures.insert(standard->normal_texture.get());
        }
    }
    // Both limits share one check, so a failure does not say which was passed; the line printed
    // below gives the numbers.
    c.check(triangles <= 25000 && surfaces <= 8, budget_text);
    // The set holds texture addresses, so an atlas used by several surfaces counts once. A
    // separate copy of the same picture would count again and fail the check.
    c.check(textures.size() == 2, "two shared atlases");
    tool_print(engine::strf("ARMOR ASSET triangles=%d surfaces=%d textures=%d", triangles, surfaces,
                            static_cast<int>(textures.size())));
}

// One sequence for both armours, with waits between steps because attacks, projectiles and
// reactions need game time to play out. The order matters: clips are posed by hand first, then the
// attacks run live, and the knock-out comes last because the fighter is defeated from then on.
class CheckArmor : public Tool {
public:
    explicit CheckArmor(const ArmorSpec& spec) : spec_(spec) {}
    std::string_view name() const override { return spec_.tool; }
    std::string_view job() const override { return spec_.job; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    std::string_view capture_variable() const override { return "ARMOR_CAPTURE"; }
    // Drawing is asked for only when pictures are wanted; the checks themselves read state and
    // poses.
    bool draws() const override { return !engine::env().get("ARMOR_CAPTURE").value_or("").empty(); }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("ARMOR: ");
        GameState& state = frame.state();
        const std::string id = spec_.species;
        c.check(in_roster(id), "in selectable roster");
        c.check(adopt_save_reload(state, id), "adoption persists");
        c.check(state.taste().get("likes").to_string() == spec_.food, "food preference");
        const Net* net = Net::of(frame.tree());
        // The null test comes first, so a tree without the network node gives a failed check and
        // not a crash.
        c.check(net != nullptr && net->build_local_info().get("species").to_string() == id, "network identity");

        engine::Node3D& stage = frame.stage();
        if (!frame.capture_folder().empty()) build_studio(stage, ARMOR_STUDIO);
        Fighter* fighter = add_fighter(stage, id);
        Fighter* target = add_fighter(stage, "golem", engine::Vector3(5.0f, 0, 0));
        // The target gives the attacks someone to aim at, 5 units away, but stays hidden so that
        // it does not appear in the pictures.
        target->hide();
        co_await engine::next_frame();

        engine::AnimationPlayer* anim = fighter->anim();
        engine::Node3D* model = fighter->model();
        // Without its model the rest means nothing.
        if (!c.check(anim != nullptr && model != nullptr, "animation player")) {
            frame.end(1);
            co_return;
        }
        engine::Skeleton3D* skeleton = RIG::skeleton(model);
        // A missing skeleton fails here but does not end the run; the pose loop below tests for
        // null again before it touches a bone.
        c.check(skeleton != nullptr && skeleton->bone_count() == spec_.bones, spec_.bones_text);
        c.check(fighter->moves().size() == 4, "four range techniques");
        check_mesh_budget(c, *model, spec_.budget_text);

        // Nine clips are common to both armours and the tenth comes from the spec: "rattle" for
        // the ghost and "stretch" for the haunted one.
        const std::vector<std::string> clips = {"idle", "walk", "jab", "hook", "bolt", "beam", "hit", "ko", "win",
                                                spec_.tenth_clip};
        for (const std::string& clip : clips) {
            const std::shared_ptr<engine::Animation> animation = anim->animation(clip);
            if (!c.check(animation != nullptr, "clip " + clip)) continue;
            anim->play(clip);
            // Paused, the clip moves only by the seeks below, so each pose is taken at its exact
            // fraction however long a frame lasts.
            anim->pause();
            for (double fraction : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                anim->seek(animation->length() * fraction, true);
                if (skeleton == nullptr) continue;
                // Every bone is tested at five points of the clip: 26 bones give 130 checks per
                // clip and 20 bones give 100, which is why the totals printed at the end are
                // large.
                for (int bone = 0; bone < skeleton->bone_count(); ++bone)
                    c.check(is_finite(skeleton->bone_global_pose(bone)), "finite pose " + clip);
            }
            // The last seek was to fraction 1.0, so this picture shows the end of the clip.
            co_await engine::until(frame.shot(clip + "-end"));
        }

        const RigSidecar sidecar = META::load_for(Species::glb(id));
        for (const char* clip : {"idle", "walk", "jab", "hook", "bolt", "beam"}) {
            if (!anim->has_animation(clip)) continue;
            anim->play(clip);
            anim->pause();
            // Walking has no moment of contact, so it is shown at a fixed 0.6 s; the other clips
            // are shown at the contact time looked up in the sidecar.
            anim->seek(std::string(clip) == "walk" ? 0.6 : META::contact(sidecar, clip, 0.0), true);
            co_await engine::until(frame.shot(std::string(clip) + "-pose"));
        }

        for (const MoveRecord& move : fighter->moves()) {
            const std::string move_id = move.get("id").to_string();
            // The speed is set backward on purpose. The check after play_attack can then pass only
            // if the attack itself puts it back to 1.0.
            anim->speed_scale = -0.8;
            const double impact = fighter->play_attack(move, target);
            c.check(anim->speed_scale == 1.0, "forward playback " + move_id);
            const std::shared_ptr<engine::Animation> clip = anim->animation(move_id);
            // The null test guards the length. The impact must lie strictly inside the clip: in a
            // clip of 1 s, 0.4 passes while 0 and 1.0 fail.
            c.check(clip != nullptr && impact > 0 && impact < clip->length(), "damage inside clip " + move_id);
            const bool thrown = move_id == "bolt" || move_id == "beam";
            if (thrown) {
                const std::string projectile = move_id == "bolt" ? spec_.bolt_projectile : spec_.beam_projectile;
                // The wait ends 0.04 s after the contact, when the projectile should just have
                // appeared: a contact at 0.5 s is looked at after 0.54 s. A much longer wait could
                // miss a projectile that has already gone.
                co_await engine::wait(META::contact(sidecar, move_id, 0.5) + 0.04);
                c.check(stage_child(stage, projectile) != nullptr, "projectile released " + move_id);
                co_await engine::until(frame.shot(move_id + "-release"));
                co_await engine::wait(1.5);
                c.check(stage_child(stage, projectile) == nullptr, "projectile cleaned up " + move_id);
            } else {
                // The clip is given its full length and 0.2 s more to settle; without a clip only
                // the 0.2 s remain.
                co_await engine::wait((clip ? clip->length() : 0.0) + 0.2);
            }
            c.check(!fighter->is_busy() && anim->current_animation() == "idle", "attack returns to idle " + move_id);
        }

        if (fighter->moves().size() >= 3) {
            // The third move is taken by its position and the check below looks for the bolt's
            // projectile, so the bolt must stay third in the move list for this test to mean
            // anything.
            fighter->play_attack(fighter->moves()[2], target);
            // The hit has to land before the projectile is released. Were this wait longer than
            // the bolt's contact time, there would be nothing pending left to cancel.
            co_await engine::wait(0.15);
            fighter->play_hit();
            co_await engine::wait(0.5);
            c.check(stage_child(stage, spec_.bolt_projectile) == nullptr, "hit cancels pending projectile");
            // The fighter gets 0.65 s in all from the hit until it must be free again.
            co_await engine::wait(0.15);
            c.check(!fighter->is_busy(), "hit releases busy state");
        }

        fighter->play_win();
        co_await engine::wait(2.55);
        c.check(!fighter->is_busy() && anim->current_animation() == "idle", "victory returns to idle");

        fighter->set_defeated(true);
        fighter->play_death();
        co_await engine::wait(1.95);
        // This only asks that the fighter has not gone back to idle; it does not name the clip
        // that must be held.
        c.check(anim->current_animation() != "idle", "KO stays down");
        co_await engine::until(frame.shot("ko-held"));

        // The save is put in order after the last check, so nothing that follows can disturb what
        // is left behind.
        leave_save_ready(state);
        tool_print(engine::strf(spec_.summary, c.checks(), c.failures()));
        frame.end(c.exit_code());
    }

private:
    // A reference and not a copy: the spec must outlive the tool, which holds for the two
    // file-level constants passed in below.
    const ArmorSpec& spec_;
};

}  // namespace

std::unique_ptr<Tool> make_check_ghost_armor_game() {
    return std::make_unique<CheckArmor>(GHOST);
}
std::unique_ptr<Tool> make_check_haunted_armor_game() {
    return std::make_unique<CheckArmor>(HAUNTED);
}

}  // namespace vostrel
