/*
 * Turns key presses into timed casts and hits into flinches, using tweens over parts whose rest
 * values ready() records. A key reaches cast(), whose tween winds a part up, calls fire() at the
 * far point, winds it back and then clears busy_. fire() puts a projectile on the parent node,
 * with a flight tween of its own that deals the damage on arrival. In the other direction
 * take_hit() lowers the health, and its died signal leads to die(). The shared gate is busy_,
 * which holds back new casts and the bob; stopped_ and defeated_ keep it from being cleared.
 * ready() must run before the rest, since the poses are computed from the rest values.
 */
#include "tools/prince_hare.hpp"

#include <cmath>
#include <memory>

#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

constexpr double WIND_UP_SECONDS = 0.15;
// With the wind-up this keeps busy_ set for 0.15 + 0.2 = 0.35 s, half of CAST_TRAVEL_TIME, so a
// second cast can start while the first shot is still in the air.
constexpr double RETURN_SECONDS = 0.2;
constexpr double HIT_OUT_SECONDS = 0.05;
constexpr double HIT_BACK_SECONDS = 0.08;
constexpr float PI = 3.14159265358979f;

// Gives null both when no child has the name and when the child is not a Node3D, so callers must
// test the result.
engine::Node3D* part(engine::Node& owner, const char* name) {
    return dynamic_cast<engine::Node3D*>(owner.find_child(name, engine::NameMatch::EXACT, false));
}

// Each projectile gets a material of its own, so its colour and glow cannot spill over to another
// shot. The caller owns the node until it hands it to the stage.
std::unique_ptr<engine::MeshInstance3D> projectile_mesh(std::shared_ptr<engine::Mesh> mesh, engine::Color color,
                                                         bool glows) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = color;
    if (glows) {
        material->emission_enabled = true;
        material->emission = color;
    }
    auto node = std::make_unique<engine::MeshInstance3D>("Projectile");
    node->set_mesh(std::move(mesh));
    node->set_surface_override_material(0, std::move(material));
    return node;
}

}  // namespace

// The rest values are read once, before a bob or tween has moved a part. Later poses are written
// as rest plus offset, not added to the current pose, so they do not drift. A missing part leaves
// its reference empty and its rest value at zero.
void PrinceHare::ready() {
    head_ = engine::weak(part(*this, "Head"));
    ear_l_ = engine::weak(part(*this, "EarL"));
    ear_r_ = engine::weak(part(*this, "EarR"));
    hand_l_ = engine::weak(part(*this, "HandL"));
    hand_r_ = engine::weak(part(*this, "HandR"));
    health_ = engine::weak(dynamic_cast<Health*>(find_child("Health", engine::NameMatch::EXACT, false)));
    rest_y_ = position().y;
    rest_x_ = position().x;
    if (auto* hand = hand_l_.get()) rest_hand_l_y_ = hand->position().y;
    if (auto* hand = hand_r_.get()) {
        rest_hand_r_y_ = hand->position().y;
        rest_hand_r_x_ = hand->position().x;
    }
    if (auto* ear = ear_l_.get()) rest_ear_l_ = ear->rotation();
    if (auto* ear = ear_r_.get()) rest_ear_r_ = ear->rotation();
    if (auto* head = head_.get()) rest_head_ = head->rotation();
    // This is the one path to die(). Without a Health child a hit still plays its flinch, but the
    // hare never falls.
    if (Health* health = health_.get()) health->died.connect(this, [this] { die(); });
}

void PrinceHare::process(double delta) {
    t_ += delta;
    const float t = static_cast<float>(t_);
    // The ears sway whatever else happens; only their turn about z is driven here, so an ear wound up
    // about x keeps its wind-up.
    if (auto* ear = ear_l_.get()) {
        Vector3 turn = ear->rotation();
        // The swing is 0.08 radians to either side of rest. The right ear's phase of 0.4 keeps the
        // two out of step: at t = 0 the left is at rest and the right is already about 0.03 off.
        turn.z = rest_ear_l_.z + 0.08f * std::sin(1.3f * t);
        ear->set_rotation(turn);
    }
    if (auto* ear = ear_r_.get()) {
        Vector3 turn = ear->rotation();
        turn.z = rest_ear_r_.z + 0.08f * std::sin(1.3f * t + 0.4f);
        ear->set_rotation(turn);
    }
    // The clock has moved on by now, so when busy_ clears the bob resumes at the current phase,
    // not where it paused.
    if (busy_) return;
    Vector3 at = position();
    at.y = rest_y_ + 0.05f * std::sin(2.2f * t);
    set_position(at);
    // Half a turn of phase makes the hands go against the body: at the body's peak of +0.05 they
    // are at -0.03 from their own rest.
    const float hands = 0.03f * std::sin(2.2f * t + PI);
    if (auto* hand = hand_l_.get()) {
        Vector3 p = hand->position();
        p.y = rest_hand_l_y_ + hands;
        hand->set_position(p);
    }
    if (auto* hand = hand_r_.get()) {
        Vector3 p = hand->position();
        p.y = rest_hand_r_y_ + hands;
        hand->set_position(p);
    }
}

void PrinceHare::unhandled_input(engine::InputEvent& event) {
    // Dropping echoes means a held key gives one cast, not a stream of them.
    if (event.type != engine::InputEventType::KEY || !event.pressed || event.echo) return;
    Cast which;
    switch (event.key) {
        case engine::Key::NUM_1: which = Cast::CROWN_BEAM; break;
        case engine::Key::NUM_2: which = Cast::EAR_BOLT; break;
        case engine::Key::NUM_3: which = Cast::STAR_TOSS; break;
        default: return;
    }
    // The key is marked handled even during a cast. Such a press is dropped, not queued for later.
    event.set_handled();
    if (!busy_) cast(which);
}

// No tween is cancelled here: a cast still winding up goes on to release its shot.
void PrinceHare::stop() {
    stopped_ = true;
    busy_ = true;
}

void PrinceHare::cast(Cast which) {
    busy_ = true;
    engine::TweenHandle tw = create_tween();
    // The wound-up part and how it winds: a turn about x for the head and the left ear, a step back
    // along x for the right hand.
    switch (which) {
        case Cast::CROWN_BEAM:
        case Cast::EAR_BOLT: {
            // The head and the left ear share one path and differ only in node, rest angle and
            // wound angle. The wound value is the x angle itself in radians, not an offset from
            // rest.
            engine::Node3D* node = which == Cast::CROWN_BEAM ? head_.get() : ear_l_.get();
            const float rest = which == Cast::CROWN_BEAM ? rest_head_.x : rest_ear_l_.x;
            const float wound = which == Cast::CROWN_BEAM ? -0.25f : -0.6f;
            if (node == nullptr) {
                // With the part missing, plain intervals keep the same timing, so the shot still
                // leaves after 0.15 s and busy_ lasts as long as usual.
                tw->interval(WIND_UP_SECONDS);
                tw->callback([this, which] { fire(which); });
                tw->interval(RETURN_SECONDS);
                break;
            }
            // The two lambdas below hold a bare pointer to the node and may run only while it
            // lives, so the tween is bound to it.
            tw.bind(node);
            const auto read = [node] { return node->rotation().x; };
            // Reads the whole turn back and replaces x alone, because process() goes on writing
            // the ear's z during the wind-up.
            const auto write = [node](float x) {
                Vector3 turn = node->rotation();
                turn.x = x;
                node->set_rotation(turn);
            };
            tw->to(read, write, wound, WIND_UP_SECONDS);
            tw->callback([this, which] { fire(which); });
            tw->to(read, write, rest, RETURN_SECONDS);
            break;
        }
        case Cast::STAR_TOSS: {
            engine::Node3D* hand = hand_r_.get();
            if (hand == nullptr) {
                tw->interval(WIND_UP_SECONDS);
                tw->callback([this, which] { fire(which); });
                tw->interval(RETURN_SECONDS);
                break;
            }
            tw.bind(hand);
            const auto read = [hand] { return hand->position().x; };
            const auto write = [hand](float x) {
                Vector3 p = hand->position();
                p.x = x;
                hand->set_position(p);
            };
            // Unlike the angles above, this target is relative to rest: a hand resting at x = 0.5
            // goes to 0.3 and comes back to 0.5.
            tw->to(read, write, rest_hand_r_x_ - 0.2f, WIND_UP_SECONDS);
            tw->callback([this, which] { fire(which); });
            tw->to(read, write, rest_hand_r_x_, RETURN_SECONDS);
            break;
        }
    }
    // A cast still winding back when the match ends or the prince falls must not free it again.
    tw->callback([this] {
        if (!stopped_ && !defeated_) busy_ = false;
    });
}

// The projectile becomes a child of the hare's parent, so the hare's own bob or flinch does not
// carry it along. Without a parent no shot is made, and the cast still winds back.
void PrinceHare::fire(Cast which) {
    engine::Node* stage = parent();
    if (stage == nullptr) return;
    struct Shot {
        std::shared_ptr<engine::Mesh> mesh;
        engine::Color color{1, 1, 1, 1};
        bool glows = false;
        Vector3 launch{0.0f};
        double damage = 0.0;
        bool arcs = false;
    };
    Shot shot;
    switch (which) {
        case Cast::CROWN_BEAM:
            shot = {engine::make_box(Vector3(0.15f, 0.15f, 0.9f)), engine::Color{0.95f, 0.8f, 0.25f, 1}, true,
                    Vector3(0.4f, 2.42f, 0.0f), 12.0, false};
            break;
        case Cast::EAR_BOLT:
            shot = {engine::make_capsule(0.08f, 0.3f), engine::Color{0.87f, 0.76f, 0.55f, 1}, false,
                    Vector3(0.0f, 3.4f, -0.16f), 8.0, false};
            break;
        case Cast::STAR_TOSS:
            shot = {engine::make_sphere(0.12f, 0.24f), engine::Color{0.75f, 0.08f, 0.1f, 1}, true,
                    Vector3(0.24f, 1.32f, 0.42f), 18.0, true};
            break;
    }
    // The opponent and the aim are taken now: the shot does not follow a moving opponent.
    auto* opponent = dynamic_cast<engine::Node3D*>(stage->find_child("CreatureB", engine::NameMatch::EXACT, false));
    const engine::Transform3D from = global_transform();
    // The launch points are in the hare's own space, so they turn and move with it: an unturned,
    // unscaled hare at the origin sends the crown beam from (0.4, 2.42, 0).
    const Vector3 start = from.xform(shot.launch);
    Vector3 target;
    if (opponent != nullptr) {
        target = opponent->global_position() + Vector3(0.0f, 1.0f, 0.0f);
    } else {
        // Without an opponent the shot flies towards a point 5 units along the hare's own -x.
        // Normalising takes the hare's scale out of that distance, and a zero-length result falls
        // back to the world's -x. An unturned hare at (2, 0, 0) aims at (-3, 0, 0).
        Vector3 back = from.xform_direction(Vector3(-1.0f, 0.0f, 0.0f));
        const float length = glm::length(back);
        back = length > 0.0f ? back / length : Vector3(-1.0f, 0.0f, 0.0f);
        target = from.origin + back * 5.0f;
    }
    engine::MeshInstance3D* node = stage->add_child(projectile_mesh(shot.mesh, shot.color, shot.glows));
    // The node joins the stage first because a global position depends on the parent's transform.
    // look_at() comes after this, as it needs the node in place, and is skipped when start and
    // target coincide and give no direction.
    node->set_global_position(start);
    if (glm::length(target - start) > 1e-4f) node->look_at(target);
    const auto move = [node](Vector3 p) { node->set_global_position(p); };
    engine::TweenHandle flight = node->create_tween();
    if (shot.arcs) {
        // The arc is two straight legs through a point 1.5 above the midpoint: from (0, 1, 0) to
        // (-6, 1, 0) it passes (-3, 2.5, 0), with 0.35 s for each leg.
        const Vector3 top = (start + target) * 0.5f + Vector3(0.0f, 1.5f, 0.0f);
        flight->to(move, start, top, CAST_TRAVEL_TIME / 2);
        flight->to(move, top, target, CAST_TRAVEL_TIME / 2);
    } else {
        flight->to(move, start, target, CAST_TRAVEL_TIME);
    }
    const double damage = shot.damage;
    // The opponent may be gone after the flight, so it is held weakly; then no damage is dealt and
    // the projectile is still removed. There is no distance test on arrival: an opponent that has
    // stepped aside is hit all the same. The node is queued for removal, not deleted on the spot,
    // because its own tween is running this callback.
    flight->callback([node, damage, aimed = engine::weak(opponent)] {
        if (auto* hit = dynamic_cast<TakesHits*>(aimed.get())) hit->take_hit(damage);
        node->queue_free();
    });
}

// defeated_ is tested only on entry, so the hit that brings the hare down still adds its flinch. A
// hit leaves busy_ alone and does not interrupt a cast.
void PrinceHare::take_hit(double amount) {
    if (defeated_) return;
    if (Health* health = health_.get()) health->take_damage(amount);
    engine::TweenHandle tw = create_tween();
    const auto read = [this] { return position().x; };
    const auto write = [this](float x) {
        Vector3 p = position();
        p.x = x;
        set_position(p);
    };
    tw->to(read, write, rest_x_ - 0.15f, HIT_OUT_SECONDS);
    // Goes back to the x recorded at start-up, not to the x at the moment of the hit, so
    // overlapping flinches cannot push the hare away bit by bit. Moving the hare along x by other
    // means would be undone by the next hit.
    tw->to(read, write, rest_x_, HIT_BACK_SECONDS);
}

// Setting busy_ also stops the bob from writing the height while the body tips over by a quarter
// turn. Nothing clears defeated_ again.
void PrinceHare::die() {
    defeated_ = true;
    busy_ = true;
    fall_over(*this, -PI / 2);
}

}  // namespace vostrel
