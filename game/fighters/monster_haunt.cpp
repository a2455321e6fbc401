/*
 * Dresses the model part by part, keeps it hovering, and sends out its projectiles, among them its
 * own hat. The hat throw is a coroutine: it hides the worn hat, flies a copy held by the battle
 * node, and shows the worn one again at the end. Because each wait lets the battle move on, nodes
 * are held by weak references or a guard and tested again afterwards. The last stretch runs on
 * tweens alone, after the coroutine has finished.
 */
#include "game/fighters/monster_haunt.hpp"

#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/cloth_wave.hpp"
#include "game/fighters/prop_guard.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

bool has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

}  // namespace

MonsterHaunt::MonsterHaunt() : SpeciesFighter("haunt") {
    idle_blend_ = 0.35;
    hit_blend_ = 0.08;
    win_blend_ = 0.4;
    ko_blend_ = 0.1;
    release_fallback_ = 0.3;
}

void MonsterHaunt::build_model() {
    apply_row_numbers();
    // The path is read here, so a change to model_path counts only if it comes before the build.
    engine::Node3D* body = load_model_at(model_path);
    if (body == nullptr) return;
    ClothWave cloth;
    cloth.normal_strength = 0.45f;
    cloth.rough = 0.9f;
    cloth.wave_amp = 0.045f;
    cloth.wave_top = 2.0f;
    own_materials(
        body, false,
        [](engine::StandardMaterial& material, const std::string& name) {
            // The tests run in order and match part of a name, so "hat_metal" counts as metal, not
            // as hat.
            if (has(name, "metal")) {
                material.metallic = 0.85f;
                material.roughness = 0.3f;
                material.metallic_specular = 0.6f;
            } else if (has(name, "pupil")) {
                material.roughness = 0.4f;
                material.metallic_specular = 0.15f;
            } else if (has(name, "eyewhite") || has(name, "nose")) {
                material.roughness = 0.35f;
                material.metallic_specular = 0.25f;
            } else if (has(name, "mouth")) {
                material.roughness = 0.5f;
                material.metallic_specular = 0.15f;
            } else if (has(name, "hat") || has(name, "band")) {
                material.roughness = 0.72f;
                material.metallic_specular = 0.1f;
            }
        },
        [cloth](const engine::StandardMaterial& source, const std::string& name) -> std::shared_ptr<engine::Material> {
            // These are the same words as in the branches above. A word added only there would
            // have its tuned material replaced by cloth, since null keeps the material and
            // anything else takes its place.
            for (const char* kept : {"metal", "pupil", "eyewhite", "nose", "mouth", "hat", "band"})
                if (has(name, kept)) return nullptr;
            return cloth_wave_material(source, cloth);
        });
    body->walk([this](engine::Node& node) {
        // Keeps the first mesh whose name starts with "Fedora"; a node of that name that is not a
        // mesh is passed over and the walk goes on.
        if (fedora_.get() == nullptr && node.name().rfind("Fedora", 0) == 0)
            if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&node)) fedora_ = engine::Weak<engine::Node3D>(mesh);
    });
    add_sway({"hat", "head", "arm_L", "fore_L", "hand_L", "arm_R", "fore_R", "hand_R"});
    if (find_player() == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    idle_speed_ = engine::rng().randf_range(0.86, 1.06);
    idle_from_random_point(idle_speed_);
}

void MonsterHaunt::animate_idle(double delta) { hover(delta, model()); }

double MonsterHaunt::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    if (id != "hatrang") return SpeciesFighter::play_attack(move, target);
    if (restart_clip(id, attack_blend())) set_busy(true);
    if (fedora_.get() == nullptr) {
        // Without a hat to throw it sends its beam at the hat's release.
        release_after(HAT_RELEASE, "beam", engine::Weak<engine::Node3D>(target), table_travel("beam").value_or(0.3),
                      0);
    } else {
        hat_sequence(engine::Weak<engine::Node3D>(target));
    }
    // The hat reaches the foe at 0.75 + 0.38 = 1.13 seconds, and that is the time given to the
    // caller.
    return HAT_RELEASE + HAT_OUT;
}

// Blends along both legs, then between the two results. From (0,0,0) to (4,0,0) with side
// (0,0,1.3), the control point is (2,0.45,1.3) and f = 0.5 gives (2,0.225,0.65), half of the bulge
// and lift. At 0 and 1 it returns a and b exactly.
Vector3 MonsterHaunt::bezier(Vector3 a, Vector3 b, Vector3 side, double f) {
    const Vector3 q = (a + b) * 0.5f + side + Vector3(0.0f, 0.45f, 0.0f);
    const auto t = static_cast<float>(f);
    const Vector3 p0 = a + (q - a) * t;
    const Vector3 p1 = q + (b - q) * t;
    return p0 + (p1 - p0) * t;
}

// Counted from the start of the attack, the hat leaves the head at 0.33, is in the hand at 0.60,
// is released at 0.75, reaches the foe at 1.13 and is home at 1.55. The target is weak because it
// may be freed during a wait.
engine::Task MonsterHaunt::hat_sequence(engine::Weak<engine::Node3D> target) {
    co_await engine::wait(0.33);
    engine::Node* battle = parent();
    auto* worn = dynamic_cast<engine::MeshInstance3D*>(fedora_.get());
    // Nothing has been hidden or created yet, so leaving here needs no undoing.
    if (is_defeated() || target.get() == nullptr || battle == nullptr || worn == nullptr) co_return;
    worn->hide();
    auto made = std::make_unique<engine::Node3D>("HauntHat");
    auto copy = std::make_unique<engine::MeshInstance3D>("Fedora");
    copy->set_mesh(worn->mesh());
    if (worn->mesh())
        for (int s = 0; s < worn->mesh()->surface_count(); ++s)
            copy->set_surface_override_material(s, worn->active_material(s));
    // Lowered by the height of HAT_WORN, so that with the holder at HAT_WORN the mesh sits where
    // the worn one does, and turning the holder spins the hat about itself instead of about the
    // feet.
    copy->set_position(Vector3(0.0f, -2.62f, 0.0f));
    made->add_child(std::move(copy));
    engine::Node3D* hat = battle->add_child(std::move(made));
    PropGuard guard(hat);
    engine::Weak<engine::Node3D> fedora = fedora_;
    // However the sequence ends, the worn hat comes back.
    struct ShowAgain {
        engine::Weak<engine::Node3D> fedora;
        bool armed = true;
        ~ShowAgain() {
            if (engine::Node3D* f = fedora.get(); f != nullptr && armed) f->show();
        }
    } show_again{fedora};
    // HAT_WORN is in the haunt's frame, but the copy is a child of the battle node, so the point
    // goes through world space into the parent's frame.
    hat->set_position(in_parent(to_global(HAT_WORN)));
    hat->set_rotation(Vector3(0.0f, rotation().y, 0.0f));
    engine::TweenHandle grab = hat->create_tween();
    grab->to([hat](Vector3 p) { hat->set_position(p); }, hat->position(), in_parent(to_global(HAT_HOLD)), 0.27);
    grab->parallel().to([hat](Vector3 r) { hat->set_rotation(r); }, hat->rotation(),
                        Vector3(engine::PI, rotation().y, 0.0f), 0.27);

    co_await engine::wait(HAT_RELEASE - 0.33);
    // The raw pointer may have gone stale during the wait, so it is fetched again from the guard.
    hat = guard.get();
    if (hat == nullptr) co_return;
    if (is_defeated() || target.get() == nullptr) co_return;  // the guards put the hat home

    const Vector3 start = hat->position();
    const Vector3 dest = in_parent(target.get()->global_position() + Vector3(0.0f, 1.5f, 0.0f));
    Vector3 side = global_basis()[2];
    // Normalising first makes the curve bulge by 1.3 whatever the haunt's scale; an axis too short
    // to normalise falls back to world z.
    side = glm::length(side) > 1e-5f ? glm::normalize(side) * 1.3f : Vector3(0.0f, 0.0f, 1.3f);
    // Start and destination are in the parent's frame, so the sideways direction is turned into it
    // as well. The basis alone is used, because a direction must not be shifted.
    if (const auto* holder = dynamic_cast<const engine::Node3D*>(parent()))
        side = glm::inverse(holder->global_basis()) * side;
    engine::Weak<MonsterHaunt> self(this);
    Vector3 home = in_parent(to_global(HAT_WORN));

    engine::TweenHandle spin = hat->create_tween();
    const Vector3 turned = hat->rotation();
    // Six full turns in 0.8 seconds, the same length as the way out and back together (0.38 +
    // 0.42).
    spin->to([hat](Vector3 r) { hat->set_rotation(r); }, turned, turned + Vector3(0.0f, 12.0f * engine::PI, 0.0f),
             0.8);
    engine::TweenHandle flight = hat->create_tween();
    flight->method([hat, start, dest, side](double f) { hat->set_position(bezier(start, dest, side, f)); }, 0.0, 1.0,
                   HAT_OUT);
    flight->method(
        [hat, dest, side, self, home](double f) mutable {
            // Home is wherever the haunt is now.
            if (MonsterHaunt* haunt = self.get()) home = haunt->in_parent(haunt->to_global(HAT_WORN));
            hat->set_position(bezier(dest, home, -side, f));
        },
        0.0, 1.0, HAT_BACK);
    flight->callback([hat, fedora] {
        if (engine::Node3D* f = fedora.get()) f->show();
        hat->queue_free();
    });
    // From here the hat flies on by itself, whatever the haunt does.
    guard.hand_on();
    // Disarmed, or leaving this scope would show the worn hat while the copy is still in the air;
    // the callback above shows it on arrival.
    show_again.armed = false;
}

void MonsterHaunt::launch(const std::string& id, engine::Node3D& target, double flight) {
    const Vector3 aim = target.global_position() + Vector3(0.0f, 1.2f, 0.0f);
    // An id other than "bolt" or "beam" launches nothing.
    if (id == "bolt")
        shoot("HauntBolt", MB::sphere(0.16f, 10, 14), MB::glow(engine::Color{0.72f, 0.86f, 1.0f, 1.0f}, 1.9),
              Vector3(0.68f, 1.96f, 0.0f), aim, flight);
    else if (id == "beam")
        shoot("HauntBeam", MB::capsule(0.13f, 0.86f), MB::glow(engine::Color{0.62f, 0.78f, 1.0f, 1.0f}, 2.4),
              Vector3(0.0f, 3.18f, 0.0f), aim, flight);
}

void MonsterHaunt::play_hit() {
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterHaunt::play_win() { loop_win(win_blend_); }

void MonsterHaunt::play_death() {
    // A throw may have hidden the hat, so it is put back before the knock-out clip starts.
    if (engine::Node3D* hat = fedora_.get()) hat->show();
    clip_death(ko_blend_);
}

}  // namespace vostrel
