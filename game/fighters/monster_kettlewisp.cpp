/*
 * Runs a kettle fighter whose special attack breaks off a shard and stabs the foe with it. The
 * attack is a coroutine that hides the model's shard, moves a copy in the battle node's space, and
 * returns through finish_return, which restores the shard and the idle clip. While the stabs run,
 * stabbing_ keeps ordinary clip ends from reaching the base class. The prop can disappear during
 * any wait, so it is read again from its guard after each one.
 */
#include "game/fighters/monster_kettlewisp.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/prop_guard.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

engine::Node3D* first_named_prefix(engine::Node* root, const std::string& prefix) {
    engine::Node3D* found = nullptr;
    if (root == nullptr) return nullptr;
    root->walk([&](engine::Node& node) {
        // The walk cannot stop early, so later matches are ignored once one is kept. A matching
        // node that is not a Node3D casts to null and leaves the search open.
        if (found == nullptr && node.name().rfind(prefix, 0) == 0) found = dynamic_cast<engine::Node3D*>(&node);
    });
    return found;
}

}  // namespace

MonsterKettlewisp::MonsterKettlewisp() : SpeciesFighter("kettlewisp") {
    idle_blend_ = 0.35;
    hit_blend_ = 0.08;
    win_blend_ = 0.4;
    ko_blend_ = 0.1;
    release_fallback_ = 0.35;
}

void MonsterKettlewisp::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    rim_chip_ = engine::Weak<engine::Node3D>(first_named_prefix(body, "rim_break"));
    if (find_player() == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    idle_speed_ = engine::rng().randf_range(0.94, 1.04);
    idle_from_random_point(idle_speed_);
}

std::vector<engine::Node3D*> MonsterKettlewisp::shard_parts() const {
    std::vector<engine::Node3D*> parts;
    if (model() == nullptr) return parts;
    // The order matters: the first part found is the one whose transform shard_anchor returns and
    // clone_shard builds around. Names must match exactly, and only meshes are taken.
    for (const char* name : {"shard", "shard_glaze"}) {
        engine::Node3D* found = nullptr;
        model()->walk([&](engine::Node& node) {
            if (found == nullptr && node.name() == name) found = dynamic_cast<engine::MeshInstance3D*>(&node);
        });
        if (found != nullptr) parts.push_back(found);
    }
    return parts;
}

void MonsterKettlewisp::show_model_shard(bool on) {
    for (engine::Node3D* part : shard_parts()) part->set_visible(on);
}

engine::Transform3D MonsterKettlewisp::shard_anchor() const {
    const std::vector<engine::Node3D*> parts = shard_parts();
    // The shard itself comes first, then the rim chip, then a fixed point 2.6 above the fighter's
    // origin, so there is a transform to return even for a model with neither.
    if (!parts.empty()) return parts.front()->global_transform();
    if (engine::Node3D* chip = rim_chip_.get()) return chip->global_transform();
    return engine::Transform3D(engine::Basis(1.0f), to_global(Vector3(0.0f, 2.6f, 0.0f)));
}

std::unique_ptr<engine::Node3D> MonsterKettlewisp::clone_shard() const {
    const std::vector<engine::Node3D*> parts = shard_parts();
    if (parts.empty()) return build_shard();
    auto prop = std::make_unique<engine::Node3D>("ShardProp");
    // Every copy is placed relative to the first part, which itself lands at the identity. Setting
    // the prop to the first part's global transform therefore puts all the copies exactly over
    // their sources.
    const engine::Transform3D into_first = parts.front()->global_transform().affine_inverse();
    for (engine::Node3D* part : parts) {
        // The cast holds because shard_parts collects nothing but MeshInstance3D nodes.
        auto* source = static_cast<engine::MeshInstance3D*>(part);
        auto copy = std::make_unique<engine::MeshInstance3D>(source->name());
        copy->set_mesh(source->mesh());
        if (source->mesh())
            for (int s = 0; s < source->mesh()->surface_count(); ++s)
                copy->set_surface_override_material(s, source->active_material(s));
        copy->set_transform(into_first * source->global_transform());
        prop->add_child(std::move(copy));
    }
    return prop;
}

std::unique_ptr<engine::Node3D> MonsterKettlewisp::build_shard() {
    auto prop = std::make_unique<engine::Node3D>("Shard");
    const auto ceramic = MB::mat(engine::Color{0.97f, 0.94f, 0.87f, 1.0f}, 0.34);
    const auto glaze = MB::mat(engine::Color{0.56f, 0.68f, 0.76f, 1.0f}, 0.34);
    struct Piece {
        const char* name;
        float top, bottom, height;
        Vector3 at;
        std::shared_ptr<engine::StandardMaterial> material;
    };
    const Piece pieces[] = {{"point", 0.0f, 0.13f, 0.78f, Vector3(0.0f), ceramic},
                            {"base", 0.13f, 0.16f, 0.1f, Vector3(0.0f, 0.0f, 0.42f), ceramic},
                            {"glaze", 0.1f, 0.125f, 0.07f, Vector3(0.0f, 0.0f, 0.24f), glaze}};
    for (const Piece& piece : pieces) {
        auto mesh = std::make_unique<engine::MeshInstance3D>(piece.name);
        mesh->set_mesh(MB::cylinder(piece.top, piece.bottom, piece.height, 4));
        mesh->set_surface_override_material(0, piece.material);
        mesh->set_position(piece.at);
        // This quarter turn sends +y to -z, so the end of radius 0 becomes a point facing -z, with
        // the base and glaze towards +z behind it.
        mesh->set_rotation(Vector3(-engine::PI / 2.0f, 0.0f, 0.0f));
        prop->add_child(std::move(mesh));
    }
    return prop;
}

double MonsterKettlewisp::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    if (id == "shard") {
        set_busy(true);
        shard_stab(engine::Weak<engine::Node3D>(target));
        // The time is returned at once, while the stabbing goes on in its own task.
        return SHARD_IMPACT;
    }
    return SpeciesFighter::play_attack(move, target);
}

engine::Task MonsterKettlewisp::shard_stab(engine::Weak<engine::Node3D> target) {
    stabbing_ = true;
    // The stabs aim where the foe stands now, even if it walks away meanwhile.
    const Vector3 origin =
        target.get() != nullptr ? target.get()->global_position() : to_global(Vector3(3.0f, 0.0f, 0.0f));
    if (restart_clip("shard", attack_blend())) co_await engine::wait(BREAK_OFF);

    engine::Node* battle = parent();
    // Without a parent there is nowhere to put the prop, so the attack ends here and the fighter
    // is released from being busy.
    if (battle == nullptr) {
        stabbing_ = false;
        finish_return(nullptr);
        co_return;
    }
    const engine::Transform3D anchor = shard_anchor();
    engine::Node3D* made = battle->add_child(clone_shard());
    // Set after the prop has joined the battle node, because a global transform depends on the
    // parent.
    made->set_global_transform(anchor);
    PropGuard guard(made);
    show_model_shard(false);
    const engine::Basis held = anchor.basis;

    for (int i = 0; i < STABS; ++i) {
        // Breaks out instead of returning, so the shard still goes home and the model gets its own
        // one back.
        if (is_defeated() || target.get() == nullptr || guard.prop.get() == nullptr) break;
        const bool deep = i == STABS - 1;
        Vector3 dir = origin - global_position();
        // Standing exactly on the aimed spot gives no direction, so x is used instead of dividing
        // by zero.
        dir = glm::length(dir) > 1e-5f ? glm::normalize(dir) : Vector3(1.0f, 0.0f, 0.0f);
        engine::RandomSource& random = engine::rng();
        // The scatter puts the height of each stab between 1.15 and 1.71 above the foe's origin.
        const Vector3 aim = origin + Vector3(0.0f, 1.45f, 0.0f) +
                            Vector3(static_cast<float>(random.randf_range(-0.2, 0.2)),
                                    static_cast<float>(random.randf_range(-0.3, 0.26)),
                                    static_cast<float>(random.randf_range(-0.16, 0.16)));
        // Pulled back from the centre by the body radius, towards the attacker. Each stab starts
        // 0.85 outside this point and ends 0.11 beyond it, or 0.26 for the last, a stroke of 0.96
        // or 1.11.
        const Vector3 skin = aim - dir * static_cast<float>(BODY_R);
        engine::Node3D* shard = guard.prop.get();
        shard->set_global_transform(engine::Transform3D(held, skin - dir * 0.85f));
        if (has_clip(ClipNames::JAB)) {
            anim()->play(ClipNames::JAB, 0.06, 1.5);
            // Rewound so that each stab shows the jab from its beginning.
            anim()->seek(0.0);
        }
        const Vector3 from = shard->global_position();
        const Vector3 to = skin + dir * (deep ? 0.26f : 0.11f);
        engine::TweenHandle thrust = shard->create_tween();
        thrust->to([shard](Vector3 p) { shard->set_global_position(p); }, from, to, STAB_IN)
            .ease(engine::Trans::QUAD, engine::Ease::IN);
        // Timed by waits, which never drift, so that the four landings keep their times.
        co_await engine::wait(STAB_IN);
        // The local shard pointer is used below only after this test shows that the prop outlived
        // the wait.
        if (guard.prop.get() == nullptr) break;
        if (deep) {
            engine::TweenHandle twist = shard->create_tween();
            twist
                ->method(
                    [shard, dir, held](double turn) {
                        // The spin multiplies from the left, so it turns about the world direction
                        // of the thrust. It always starts from the held basis and ends at 0.55 of
                        // a full turn, 198 degrees, while the position is left alone.
                        const engine::Quat spin = glm::angleAxis(static_cast<float>(turn), dir);
                        shard->set_global_transform(
                            engine::Transform3D(engine::basis_from_quat(spin) * held, shard->global_position()));
                    },
                    0.0, 0.55 * 2.0 * engine::PI, DIG)
                .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
            co_await engine::wait(DIG);
        } else {
            engine::TweenHandle back = shard->create_tween();
            back->to([shard](Vector3 p) { shard->set_global_position(p); }, to, skin - dir * 0.8f, STAB_OUT)
                .ease(engine::Trans::QUAD, engine::Ease::OUT);
            co_await engine::wait(STAB_OUT);
        }
    }

    // Home: back to where the shard belongs on the kettle now, shrinking as it goes.
    stabbing_ = false;
    engine::Node3D* shard = guard.prop.get();
    if (shard != nullptr) {
        const engine::Transform3D start = shard->global_transform();
        const engine::Transform3D home = shard_anchor();
        engine::TweenHandle back = shard->create_tween();
        back->method(
                [shard, start, home](double u) {
                    const auto f = static_cast<float>(u);
                    // Falls from 1 to 0.4 along the way: at u = 0.5 the shard has 0.7 of its
                    // starting size.
                    const float k = 1.0f + (0.4f - 1.0f) * f;
                    shard->set_global_transform(
                        engine::Transform3D(start.basis * k, start.origin + (home.origin - start.origin) * f));
                },
                0.0, 1.0, RETURN)
            .ease(engine::Trans::QUAD, engine::Ease::IN);
        co_await engine::until(back);
    }
    finish_return(guard.prop.get());
}

// Ends the attack on every path, with a null shard when the prop is gone or was never made. A
// defeated fighter stops after the clean-up, so that the idle clip does not replace its knock-out.
void MonsterKettlewisp::finish_return(engine::Node3D* shard) {
    show_model_shard(true);
    if (shard != nullptr) shard->queue_free();
    if (is_defeated()) return;
    set_busy(false);
    if (engine::AnimationPlayer* player = anim(); player != nullptr && player->has_animation(ClipNames::IDLE)) {
        player->speed_scale = 1.0;
        player->play(ClipNames::IDLE, 0.2, idle_speed_);
    }
}

void MonsterKettlewisp::launch(const std::string& id, engine::Node3D& target, double flight) {
    const float radius = id == "beam" ? 0.24f : 0.17f;
    engine::MeshInstance3D* shot =
        add_prop("KettleShot", MB::sphere(radius, 10, 14), MB::glow(engine::Color{0.93f, 0.95f, 0.97f, 1.0f}, 1.5),
                 Vector3(0.55f, 2.55f, 0.0f));
    if (shot == nullptr) return;
    // The ball grows to 1.8 times its size in flight, so a beam's radius goes from 0.24 to 0.432.
    fly(*shot, in_parent(target.global_position() + Vector3(0.0f, 1.3f, 0.0f)), flight, Vector3(1.8f));
}

void MonsterKettlewisp::on_clip_finished(const std::string& clip) {
    // Jabs may end between stabs; those ends are dropped here, and finish_return brings back the
    // idle clip instead.
    if (stabbing_) return;
    SpeciesFighter::on_clip_finished(clip);
}

void MonsterKettlewisp::play_hit() {
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterKettlewisp::play_win() { loop_win(win_blend_); }

void MonsterKettlewisp::play_death() {
    // The chip is made visible before the clip starts, whatever its state was.
    if (engine::Node3D* chip = rim_chip_.get()) chip->set_visible(true);
    clip_death(ko_blend_);
}

}  // namespace vostrel
