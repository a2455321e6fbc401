// ---- effects ----
#include <algorithm>
#include <cmath>

#include "engine/core/color.hpp"
#include "engine/core/easing.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/hud_port.hpp"
#include "game/fighters/impact_kick_receiver.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

namespace {

// Lets callers work in double and narrows to float in one place.
engine::Vector3 v3(double x, double y, double z) {
    return engine::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// A one-shot burst that frees itself when its last particle dies.
engine::CPUParticles3D* add_burst(engine::Node3D& parent, engine::Vector3 at, int amount, double lifetime,
                                  std::shared_ptr<engine::Mesh> mesh) {
    // Sets up what all bursts share. The parent owns the node; the returned pointer is for the
    // caller to set direction, speed and scale.
    auto burst = std::make_unique<engine::CPUParticles3D>("HitBurst");
    burst->amount = amount;
    burst->lifetime = static_cast<float>(lifetime);
    burst->one_shot = true;
    burst->explosiveness = 1.0f;
    burst->mesh = std::move(mesh);
    burst->cast_shadow = false;
    burst->set_position(at);
    engine::CPUParticles3D* made = parent.add_child(std::move(burst));
    // Connected before emission starts, so the end of the burst cannot be missed and the node is
    // always released.
    made->finished.connect(made, [made] { made->queue_free(); });
    made->set_emitting(true);
    return made;
}

// A mesh that runs its scale tweens and then frees itself.
engine::MeshInstance3D* add_flash_mesh(engine::Node3D& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                                       std::shared_ptr<engine::Material> material, engine::Vector3 at) {
    // Starts no tween itself. Each caller must end its tween with queue_free(), or the mesh would
    // stay in the scene.
    auto node = std::make_unique<engine::MeshInstance3D>(name);
    node->set_mesh(std::move(mesh));
    node->material_override = std::move(material);
    node->cast_shadow = false;
    node->set_position(at);
    return parent.add_child(std::move(node));
}

}  // namespace

// Leaves the text empty for the caller and returns null without a fighter. The label is a child of
// the battle, so it stays where the fighter stood and does not follow it.
engine::Label3D* Battle::make_popup(Fighter* on, engine::Color color, double size) {
    if (on == nullptr) return nullptr;
    auto label = std::make_unique<engine::Label3D>("Popup");
    // Font and outline grow together and are rounded down: size 1.32 gives 126 and 29.
    label->font_size = static_cast<int>(std::floor(96.0 * size));
    label->pixel_size = 0.0048f;
    label->modulate = color;
    label->outline_size = static_cast<int>(std::floor(22.0 * size));
    label->outline_modulate = engine::Color{0.05f, 0.04f, 0.03f, 0.9f};
    label->billboard = engine::BillboardMode::ENABLED;
    // Drawn without a depth test, so a fighter standing in front does not hide the text.
    label->no_depth_test = true;
    const engine::Vector3 at = on->position();
    label->set_position(v3(at.x, at.y + on->visual_height() + 0.55, at.z));
    return add_child(std::move(label));
}

// Rise and fade run side by side: the rise takes 0.55 seconds, and the fade starts at 0.3 and ends
// at 0.6.
void Battle::popup(Fighter* on, const std::string& text, engine::Color color, double size) {
    engine::Label3D* label = make_popup(on, color, size);
    if (label == nullptr) return;
    label->text = text;
    // The start height is kept so the tween can write y alone and leave x and z untouched.
    const double y0 = label->position().y;
    engine::TweenHandle tw = label->create_tween();
    engine::Label3D* self = label;
    tw->set_parallel(true);
    tw->method<double>([self](double y) {
        engine::Vector3 p = self->position();
        p.y = static_cast<float>(y);
        self->set_position(p);
    }, y0, y0 + 0.6, 0.55).ease(engine::Trans::QUAD, engine::Ease::OUT);
    tw->method<double>([self](double a) { self->modulate.a = static_cast<float>(a); }, color.a, 0.0, 0.3).delay(0.3);
    // Back to sequential, so the label is freed after both tweens and not alongside them.
    tw->set_parallel(false);
    tw->callback([self] { self->queue_free(); });
}

// Looks up both the fighter and the HUD after the delay, since either may be gone by then; in that
// case no number appears.
engine::Task Battle::delayed_number(engine::Weak<Fighter> defender, double damage, bool crit, int guts_lost) {
    co_await engine::wait(NUMBER_DELAY);
    Fighter* f = defender.get();
    BattleHudPort* h = hud();
    if (f == nullptr || h == nullptr) co_return;
    // Rounded with a floor of 1, so a landed hit for 0.3 reads as 1.
    const int amount = static_cast<int>(std::max<int64_t>(1, engine::round_half_away(damage)));
    h->add_damage_readout(*f, amount, guts_lost, crit);
}

// Builds the hit effect in layers: a particle burst for any kind, changes and extras for slash,
// slam, bolt and beam, dust if the damage calls for it, and an expanding ring. An unlisted kind
// keeps the plain burst. Each layer frees itself, so nothing has to be tracked afterwards.
void Battle::spark(engine::Vector3 at, double toward, double damage, bool crit, const std::string& kind) {
    const double power = spark_power(damage, crit);
    engine::Color color = crit ? engine::Color{1.0f, 0.5f, 0.25f, 1.0f} : engine::Color{1.0f, 0.88f, 0.45f, 1.0f};
    // Beam and bolt replace the general colour, but a crit stays orange in each case.
    if (kind == "beam") color = crit ? engine::Color{1.0f, 0.7f, 0.4f, 1.0f} : engine::Color{0.75f, 0.88f, 1.0f, 1.0f};
    if (kind == "bolt") color = crit ? engine::Color{1.0f, 0.6f, 0.3f, 1.0f} : engine::Color{1.0f, 0.95f, 0.7f, 1.0f};
    // The second size is twice the first, which keeps the particle round at any power.
    auto sphere = engine::make_sphere(static_cast<float>(0.075 * power), static_cast<float>(0.15 * power), 6, 8);
    sphere->set_surface_material(0, MB::glow(color, 2.4));
    double lifetime = 0.3;
    if (kind == "bolt") lifetime = 0.24;
    if (kind == "beam") lifetime = 0.45;
    engine::CPUParticles3D* burst = add_burst(*this, at, spark_count(damage, crit, kind), lifetime, sphere);
    // General values for all kinds; the branches below overwrite or scale them, so they have to
    // come after this block.
    burst->direction = v3(toward, 0.45, 0.0);
    burst->spread = 52.0f;
    burst->gravity = v3(0.0, -4.0, 0.0);
    burst->initial_velocity_min = static_cast<float>(2.4 * power);
    burst->initial_velocity_max = static_cast<float>(4.4 * power);
    burst->scale_amount_min = 0.45f;
    burst->scale_amount_max = 1.0f;
    if (kind == "slash") {
        burst->direction = v3(0.7 * toward, 0.7, 0.0);
        burst->spread = 22.0f;
        // Scales the value already set: at power 1 the top speed goes from 4.4 to 5.72.
        burst->initial_velocity_max *= 1.3f;
        streak(at, color, power);
    } else if (kind == "slam") {
        burst->direction = v3(0.5 * toward, 1.0, 0.0);
        burst->spread = 70.0f;
        burst->gravity = v3(0.0, -7.0, 0.0);
        // Placed just above the floor under the hit, whatever the height of the contact.
        shockwave(v3(at.x, 0.05, at.z), color, power);
        // This kick belongs to the slam itself and comes on top of the one apply_outcome() may
        // give for a crit or heavy blow.
        if (engine::SceneTree* t = tree())
            for (engine::Node* node : t->nodes_in_group(BATTLE_CAM_GROUP))
                if (auto* receiver = dynamic_cast<ImpactKickReceiver*>(node)) receiver->impact_kick(0.35);
    } else if (kind == "bolt") {
        burst->spread = 95.0f;
        // Lowering only the minimum, 2.4 to 1.68 at power 1, widens the range of speeds, so the
        // wide burst looks ragged.
        burst->initial_velocity_min *= 0.7f;
    } else if (kind == "beam") {
        burst->direction = v3(0.2 * toward, 1.0, 0.0);
        burst->spread = 30.0f;
        burst->gravity = v3(0.0, -1.5, 0.0);
        column(at, color, power);
    }
    // Dust starts near the floor and has a fixed size and count; power does not scale it.
    if (raises_dust(damage)) {
        auto ball = engine::make_sphere(0.12f, 0.24f, 6, 8);
        auto dust_material = std::make_shared<engine::StandardMaterial>();
        dust_material->albedo_color = engine::Color{0.8f, 0.74f, 0.6f, 1.0f};
        dust_material->roughness = 0.9f;
        ball->set_surface_material(0, dust_material);
        engine::CPUParticles3D* dust = add_burst(*this, v3(at.x, 0.15, at.z), 7, 0.5, ball);
        dust->set_name("Dust");
        dust->direction = v3(toward, 0.25, 0.0);
        dust->spread = 38.0f;
        dust->gravity = v3(0.0, -2.0, 0.0);
        dust->initial_velocity_min = 1.4f;
        dust->initial_velocity_max = 2.6f;
        dust->scale_amount_min = 0.8f;
        dust->scale_amount_max = 1.6f;
    }
    engine::MeshInstance3D* ring =
        add_flash_mesh(*this, "ImpactRing", engine::make_torus(0.36f, 0.44f, 24, 8), MB::glow(lightened(color, 0.3f), 1.8), at);
    // Turned a quarter about x so the ring stands upright; shockwave() leaves the same kind of
    // mesh flat on the ground.
    ring->set_rotation(v3(static_cast<double>(engine::PI) / 2.0, 0.0, 0.0));
    ring->set_scale(engine::Vector3(0.35f));
    engine::TweenHandle tw = ring->create_tween();
    engine::MeshInstance3D* self = ring;
    // Grows from 0.35 to 1.5 times power in 0.2 seconds, then the callback removes it.
    tw->method<double>([self](double s) { self->set_scale(engine::Vector3(static_cast<float>(s))); }, 0.35, 1.5 * power, 0.2)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    tw->callback([self] { self->queue_free(); });
}

// A thin quad turned to the camera and tilted 38 degrees to a random side. Without a tree or a
// camera node it keeps its default facing and still plays.
void Battle::streak(engine::Vector3 at, engine::Color color, double power) {
    engine::MeshInstance3D* quad = add_flash_mesh(*this, "Streak", engine::make_quad(engine::Vector2(0.22f, static_cast<float>(2.4 * power))),
                                                  MB::glow(lightened(color, 0.2f), 2.6), at);
    const float roll = static_cast<float>((engine::rng().randf() < 0.5 ? 38.0 : -38.0) * static_cast<double>(engine::PI) / 180.0);
    if (engine::SceneTree* t = tree()) {
        for (engine::Node* node : t->nodes_in_group(BATTLE_CAM_GROUP))
            if (auto* cam = dynamic_cast<engine::Node3D*>(node)) {
                const engine::Vector3 eye = cam->global_position();
                // The target is the camera position mirrored through the hit: a hit at z 0 and an
                // eye at z 5 give z -5. The distance check avoids a look direction of zero length.
                if (glm::length(eye - at) > 0.001f) quad->look_at(at + (at - eye));
                // The first 3D node in the group decides the facing; any others are ignored.
                break;
            }
    }
    // The tilt must follow look_at(), which sets the whole orientation and would wipe out an
    // earlier roll.
    quad->rotate_object_local(engine::Vector3(0.0f, 0.0f, 1.0f), roll);
    quad->set_scale(engine::Vector3(1.0f, 0.2f, 1.0f));
    engine::MeshInstance3D* self = quad;
    engine::TweenHandle tw = quad->create_tween();
    // Two steps in sequence: the quad shoots out to full length in 0.07 seconds, then narrows to a
    // sliver in 0.14 before it is freed.
    tw->method<engine::Vector3>([self](engine::Vector3 s) { self->set_scale(s); }, engine::Vector3(1.0f, 0.2f, 1.0f),
                                engine::Vector3(0.6f, 1.0f, 1.0f), 0.07)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    tw->method<engine::Vector3>([self](engine::Vector3 s) { self->set_scale(s); }, engine::Vector3(0.6f, 1.0f, 1.0f),
                                engine::Vector3(0.05f, 1.15f, 1.0f), 0.14)
        .ease(engine::Trans::QUAD, engine::Ease::IN);
    tw->callback([self] { self->queue_free(); });
}

void Battle::shockwave(engine::Vector3 at, engine::Color color, double power) {
    const engine::Color sand{0.85f, 0.75f, 0.55f, 1.0f};
    // The average of hit colour and sand, so the wave picks up the floor's tone.
    const engine::Color mixed{(color.r + sand.r) / 2, (color.g + sand.g) / 2, (color.b + sand.b) / 2, 1.0f};
    // The second ring is fainter, later and wider. At power 1 the first reaches 2.4 after 0.28
    // seconds; the second waits 0.06, then reaches 3.2 after another 0.36.
    for (int i = 0; i < 2; ++i) {
        engine::MeshInstance3D* ring = add_flash_mesh(*this, "Shockwave", engine::make_torus(0.55f, 0.7f, 24, 6),
                                                      MB::glow(mixed, 1.6 - 0.6 * i), at);
        ring->set_scale(engine::Vector3(0.3f));
        engine::MeshInstance3D* self = ring;
        engine::TweenHandle tw = ring->create_tween();
        tw->interval(0.06 * i);
        // Only x and z grow, so the ring spreads over the floor without getting thicker.
        tw->method<double>([self](double s) { self->set_scale(engine::Vector3(static_cast<float>(s), 1.0f, static_cast<float>(s))); },
                           0.3, (2.4 + 0.8 * i) * power, 0.28 + 0.08 * i)
            .ease(engine::Trans::QUAD, engine::Ease::OUT);
        tw->callback([self] { self->queue_free(); });
    }
}

// Stands at a fixed height of 0.2 under the hit, ignoring the contact's own y.
void Battle::column(engine::Vector3 at, engine::Color color, double power) {
    engine::MeshInstance3D* pillar = add_flash_mesh(*this, "LightColumn", engine::make_cylinder(0.18f, 0.32f, 3.2f, 10),
                                                    MB::glow(color, 2.0), v3(at.x, 0.2, at.z));
    const engine::Vector3 start(static_cast<float>(0.6 * power), 0.05f, static_cast<float>(0.6 * power));
    const engine::Vector3 tall(static_cast<float>(0.9 * power), 1.0f, static_cast<float>(0.9 * power));
    pillar->set_scale(start);
    engine::MeshInstance3D* self = pillar;
    engine::TweenHandle tw = pillar->create_tween();
    // Shoots up from a flat disc in 0.1 seconds, then thins out over 0.26. Power sets the width of
    // the first step only; the end width of 0.15 is the same for every hit.
    tw->method<engine::Vector3>([self](engine::Vector3 s) { self->set_scale(s); }, start, tall, 0.1)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    tw->method<engine::Vector3>([self](engine::Vector3 s) { self->set_scale(s); }, tall, engine::Vector3(0.15f, 1.2f, 0.15f), 0.26)
        .ease(engine::Trans::QUAD, engine::Ease::IN);
    tw->callback([self] { self->queue_free(); });
}

}  // namespace vostrel
