/*
 * Mirrors the door towards the camera once after its build, then plays its clips and throws a boot
 * for "bolt" and "beam". play_attack starts the clip and the throw_boot coroutine, which waits for
 * the release moment, spawns the boot under the battle node and runs it through flight, bounce,
 * rest and shrinking. serial_ links them: attacks, hits, the win and the knock-out advance it, and
 * a throw that wakes with an old ticket ends without a boot.
 */
#include "game/fighters/monster_door.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/fighters/fighter_models.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/door_rig.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

// The boot placed so that its centre of mass sits at `centre` with orientation `basis`.
engine::Transform3D about_centre(const engine::Basis& basis, Vector3 centre) {
    // A transform maps a point p to basis * p + origin, so this origin carries BOOT_CENTRE exactly
    // onto the wanted centre.
    return engine::Transform3D(basis, centre - basis * MonsterDoor::BOOT_CENTRE);
}

// `basis` turned about its own x axis.
engine::Basis turned(const engine::Basis& basis, float radians) {
    // Multiplying on the right turns about the local axis; on the left it would turn about the
    // parent's x axis.
    return basis * engine::basis_from_quat(glm::angleAxis(radians, Vector3(1.0f, 0.0f, 0.0f)));
}

}  // namespace

MonsterDoor::MonsterDoor() : SpeciesFighter("door") {
    idle_blend_ = 0.18;
    hit_blend_ = 0.04;
    ko_blend_ = 0.08;
    win_blend_ = 0.12;
}

void MonsterDoor::build_model() {
    SpeciesFighter::build_model();
    if (model() == nullptr) return;
    // By the frame's end the battle has placed and faced both fighters and set up its camera.
    call_deferred([this] { stage_hinge(); });
}

void MonsterDoor::stage_hinge() {
    if (staged_) return;
    engine::Node3D* body = model();
    engine::Viewport* view = viewport();
    engine::Camera3D* camera = view != nullptr ? view->camera() : nullptr;
    if (body == nullptr || camera == nullptr) return;
    // Set only once the model and camera are found, so an earlier call without them can be
    // repeated. A second run past this point could mirror the model back.
    staged_ = true;
    const Vector3 x_axis = body->global_basis()[0];
    if (glm::length(x_axis) < 1e-6f) return;
    const Vector3 to_camera = camera->global_position() - global_position();
    // A negative dot product means that the x axis points away from the camera.
    if (glm::dot(glm::normalize(x_axis), to_camera) < 0.0f) {
        const Vector3 s = body->scale();
        body->set_scale(Vector3(-s.x, s.y, s.z));
    }
}

engine::Transform3D MonsterDoor::boot_start() const {
    if (DoorRig* rig = DoorRig::of(model()); rig != nullptr && rig->skeleton() != nullptr)
        return rig->boot_release_transform();
    return engine::Transform3D(global_basis(), to_global(HAND_FALLBACK));
}

double MonsterDoor::play_attack(const MoveRecord& move, engine::Node3D* target) {
    // Advanced before the player check, so even an attack without a body drops a waiting throw.
    ++serial_;
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    const std::string clip = id == "beam" ? "bolt" : id;
    // Always forward at speed 1, even right after a backward walk.
    if (restart_clip(clip, 0.06)) set_busy(true);
    const double release = META::contact(meta(), clip, RELEASE);
    if (clip != "bolt") return release;
    const double flight = META::travel(meta(), "bolt", FLIGHT);
    throw_boot(release, flight, engine::Weak<engine::Node3D>(target), serial_);
    // The blow lands when the boot arrives: with the fallback times, 1.1 + 0.28 = 1.38 seconds.
    // Close moves answer with the release time alone.
    return release + flight;
}

engine::Task MonsterDoor::throw_boot(double delay, double flight, engine::Weak<engine::Node3D> target,
                                     int64_t ticket) {
    co_await engine::wait(delay);
    engine::Node3D* aim = target.get();
    engine::Node* battle = parent();
    // Everything may have changed during the wait, so ticket, defeat, target and parent are
    // checked only now.
    if (serial_ != ticket || is_defeated() || aim == nullptr || battle == nullptr) co_return;
    engine::ResourceLoader& loader = FighterModels::loader_for(tree());
    std::shared_ptr<const engine::Model> boot_model;
    if (loader.exists(BOOT_MODEL)) boot_model = loader.load_model(BOOT_MODEL);
    if (!boot_model) {
        engine::log_error("[fighter] Door boot model {} is missing; no boot is thrown", BOOT_MODEL);
        co_return;
    }
    std::unique_ptr<engine::Node3D> made = boot_model->instantiate();
    if (!made) co_return;
    made->set_name("ThrownBoot");
    // A child of the battle, not of the door, so the boot does not follow the body once it has
    // left the hand.
    engine::Node3D* boot = battle->add_child(std::move(made));

    // Read after the wait, so it takes the hand's pose at the release and not at the start of the
    // clip.
    const engine::Transform3D start = boot_start();
    // The tween steps work out world transforms but set local ones; this inverse converts them. A
    // parent without a 3D transform needs none, hence the identity.
    const engine::Transform3D into_battle =
        dynamic_cast<engine::Node3D*>(battle) != nullptr ? static_cast<engine::Node3D*>(battle)->global_transform().affine_inverse()
                                                         : engine::Transform3D();
    const engine::Basis b0 = start.basis;
    const Vector3 c0 = start.xform(BOOT_CENTRE);
    const float sigma = aim->global_position().x - global_position().x >= 0.0f ? 1.0f : -1.0f;
    // Aims 0.25 short of the target at 45% of its height: with the door at x = 0 and a target 2
    // high at x = 3, that is (2.75, 0.9, 0).
    const Vector3 c1 = aim->global_position() +
                       Vector3(-0.25f * sigma, static_cast<float>(0.45 * target_visual_height(aim)), 0.0f);
    Vector3 landing = c1 + Vector3(0.7f * sigma, 0.0f, 0.45f);
    // The mirrored model has a negative x scale, so without fabs the boot would come to lie below
    // the ground.
    landing.y = 0.3f * std::fabs(model() != nullptr ? model()->scale().x : 1.0f);
    boot->set_global_transform(start);

    engine::TweenHandle path = boot->create_tween();
    path->method(
        [boot, into_battle, b0, c0, c1](double u) {
            const auto f = static_cast<float>(u);
            // Ends a quarter turn back. The sine below is 0 at both ends and adds its full 0.18
            // lift halfway, so the path still meets c0 and c1 exactly.
            const engine::Basis b = turned(b0, -engine::PI / 2.0f * f);
            const Vector3 centre = c0 + (c1 - c0) * f + Vector3(0.0f, 0.18f * std::sin(engine::PI * f), 0.0f);
            boot->set_transform(into_battle * about_centre(b, centre));
        },
        0.0, 1.0, flight);
    path->method(
        [boot, into_battle, b0, c1, landing](double u) {
            const auto f = static_cast<float>(u);
            // Carries on from the quarter turn where the flight ended and adds one full turn, so
            // there is no jump between the two steps.
            const engine::Basis b = turned(turned(b0, -engine::PI / 2.0f), -2.0f * engine::PI * f);
            const Vector3 centre = c1 + (landing - c1) * f + Vector3(0.0f, 0.35f * std::sin(engine::PI * f), 0.0f);
            boot->set_transform(into_battle * about_centre(b, centre));
        },
        0.0, 1.0, BOUNCE);
    path->interval(STILL);
    // It lies as the bounce left it (a full turn on from a quarter) and shrinks about its origin.
    const engine::Basis resting = into_battle.basis * turned(b0, -engine::PI / 2.0f);
    // Sets only the basis, so the origin stays where the bounce left it.
    path->method([boot, resting](double k) { boot->set_basis(resting * static_cast<float>(k)); }, 1.0, 0.0,
                 SHRINK);
    path->callback([boot] { boot->queue_free(); });
}

// Callers check that the clip exists first: busy is set whatever restart_clip answers, and a
// clip's end is what clears it.
void MonsterDoor::play_reaction(std::string_view clip, double blend) {
    set_busy(true);
    restart_clip(clip, blend);
}

void MonsterDoor::on_clip_finished(const std::string& clip) {
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, idle_blend_);
}

void MonsterDoor::play_hit() {
    // Comes before the early return, so a hit cancels the throw even when no hit clip is played.
    ++serial_;
    flash();
    if (is_defeated() || !has_clip(ClipNames::HIT)) return;
    play_reaction(ClipNames::HIT, hit_blend_);
}

void MonsterDoor::play_death() {
    ++serial_;
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    play_reaction(ClipNames::KO, ko_blend_);
}

void MonsterDoor::play_win() {
    ++serial_;
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    play_reaction(ClipNames::WIN, win_blend_);
}

}  // namespace vostrel
