/*
 * Animates a model from code alone, by moving, scaling and turning its nodes. build_model finds
 * the body and springs by node name and keeps weak handles to them. Between moves animate_idle
 * eases these parts towards a shared sine wave; play_attack instead builds a tween of timed steps,
 * marks the fighter busy and frees it in the tween's last callback. The tables in length_of and
 * impact_of repeat the sums of those step times, so a changed step needs a matching change there.
 */
#include "game/fighters/monster_sproingo.hpp"

#include <cctype>
#include <cmath>

#include "engine/scene3d/mesh_instance.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

}  // namespace

MonsterSproingo::MonsterSproingo() : SpeciesFighter("sproingo") {}

// Names are matched in lower case and "body" is tested first, so a node named with both words
// counts as the body. If several nodes match "body", the last one visited is kept, while springs
// are collected in visiting order.
void MonsterSproingo::build_model() {
    apply_row_numbers();
    engine::Node3D* model_root = load_model();
    if (model_root == nullptr) return;
    model_root->walk([this](engine::Node& node) {
        auto* placed = dynamic_cast<engine::Node3D*>(&node);
        if (placed == nullptr) return;
        const std::string name = lower(node.name());
        if (has(name, "body"))
            body_ = engine::Weak<engine::Node3D>(placed);
        else if (has(name, "spring"))
            springs_.emplace_back(placed);
    });
    if (body_.get() != nullptr) set_part("body", body_.get());
    // The material's name picks its look: "steel" is tested before "gold", and other names get a
    // rough finish with their metallic value left as loaded.
    own_materials(this, true, [](engine::StandardMaterial& material, const std::string& name) {
        if (has(name, "steel")) {
            material.metallic = 0.85f;
            material.roughness = 0.3f;
            material.metallic_specular = 0.6f;
        } else if (has(name, "gold")) {
            material.metallic = 0.7f;
            material.roughness = 0.4f;
            material.metallic_specular = 0.5f;
        } else {
            material.roughness = 0.86f;
            material.metallic_specular = 0.14f;
        }
    });
}

// Freed springs are skipped, so the result can be shorter than springs_ and an index is not a
// lasting name for a spring.
std::vector<engine::Node3D*> MonsterSproingo::springs() const {
    std::vector<engine::Node3D*> out;
    for (const auto& spring : springs_)
        if (engine::Node3D* live = spring.get()) out.push_back(live);
    return out;
}

void MonsterSproingo::animate_idle(double delta) {
    engine::Node3D* model_root = model();
    if (model_root == nullptr) return;
    const double b = std::sin(2.6 * t());
    // Exponential easing makes the approach independent of frame rate: at 60 frames a second k is
    // about 0.21, and two half frames cover the same share as one full frame.
    const auto k = static_cast<float>(1.0 - std::exp(-14.0 * delta));
    Vector3 at = model_root->position();
    at.y += (static_cast<float>(0.055 * b) - at.y) * k;
    model_root->set_position(at);
    if (engine::Node3D* shell = body_.get()) {
        // The body narrows as it stretches: at the top of the wave it is 1.045 high and 0.965
        // wide, at the bottom 0.955 and 1.035.
        const Vector3 want(static_cast<float>(1.0 - 0.035 * b), static_cast<float>(1.0 + 0.045 * b),
                           static_cast<float>(1.0 - 0.035 * b));
        shell->set_scale(shell->scale() + (want - shell->scale()) * k);
    }
    for (engine::Node3D* spring : springs()) {
        Vector3 s = spring->scale();
        s.y += (static_cast<float>(1.0 + 0.16 * b) - s.y) * k;
        spring->set_scale(s);
    }
}

// The sum of the sequential steps in play_attack; for a slam 0.18 + 0.12 + 0.07 + 0.22 = 0.59.
// Parallel steps add nothing.
double MonsterSproingo::length_of(const std::string& id) {
    if (id == "slam") return 0.59;
    if (id == "kick") return 0.43;
    if (id == "roll") return 0.70;
    return 0.48;
}

double MonsterSproingo::impact_of(const std::string& id) {
    if (id == "kick") return 0.18;
    if (id == "roll") return 0.38;
    return 0.3;
}

double MonsterSproingo::play_attack(const MoveRecord& move, engine::Node3D* target) {
    (void)target;
    engine::Node3D* model_root = model();
    if (model_root == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    set_busy(true);
    // The previous tween is stopped first, or two tweens would write the same nodes at once.
    move_.kill();
    move_ = create_tween();
    engine::Tween& seq = *move_.get();
    engine::Node3D* shell = body_.get();
    const std::vector<engine::Node3D*> all_springs = springs();
    // The first spring still alive serves as the kicking leg.
    engine::Node3D* leg = all_springs.empty() ? nullptr : all_springs.front();

    // One step: the model's height or offset, and the body's scale, over the same time.
    const auto height = [model_root](double to, double seconds) {
        // height and offset only return a step; nothing is queued until the result is called with
        // seq. body_scale and body_roll queue at once, in parallel with the step before them, so
        // they must directly follow the step they accompany.
        return [model_root, to, seconds](engine::Tween& tw) {
            tw.to([model_root] { return static_cast<double>(model_root->position().y); },
                  [model_root](double y) {
                      Vector3 p = model_root->position();
                      p.y = static_cast<float>(y);
                      model_root->set_position(p);
                  },
                  to, seconds);
        };
    };
    const auto offset = [model_root](double to, double seconds) {
        return [model_root, to, seconds](engine::Tween& tw) {
            tw.to([model_root] { return static_cast<double>(model_root->position().x); },
                  [model_root](double x) {
                      Vector3 p = model_root->position();
                      p.x = static_cast<float>(x);
                      model_root->set_position(p);
                  },
                  to, seconds);
        };
    };
    // A body missing from the model skips its part of the step; the step still takes its time.
    const auto body_scale = [shell, &seq](Vector3 to, double seconds) {
        if (shell == nullptr) return;
        seq.parallel().to([shell] { return shell->scale(); }, [shell](Vector3 s) { shell->set_scale(s); }, to,
                          seconds);
    };
    const auto body_roll = [shell, &seq](double degrees, double seconds) {
        if (shell == nullptr) return;
        seq.parallel().to([shell] { return static_cast<double>(shell->rotation().z); },
                          [shell](double z) {
                              Vector3 r = shell->rotation();
                              r.z = static_cast<float>(z);
                              shell->set_rotation(r);
                          },
                          degrees * engine::DEG_TO_RAD, seconds);
    };

    if (id == "slam") {
        // Draws back along x, lunges 0.55 forward with the body stretched, holds for 0.07 s, then
        // returns to rest.
        offset(-0.3, 0.18)(seq);
        body_scale(Vector3(1.24f, 0.8f, 1.24f), 0.18);
        offset(0.55, 0.12)(seq);
        body_scale(Vector3(0.9f, 1.14f, 0.9f), 0.12);
        seq.interval(0.07);
        offset(0.0, 0.22)(seq);
        body_scale(Vector3(1.0f), 0.22);
    } else if (id == "kick") {
        if (leg != nullptr) {
            const auto leg_to = [leg, &seq](double y, double seconds, bool together) {
                auto setter = [leg](double v) {
                    Vector3 s = leg->scale();
                    s.y = static_cast<float>(v);
                    leg->set_scale(s);
                };
                auto getter = [leg] { return static_cast<double>(leg->scale().y); };
                if (together)
                    seq.parallel().to(getter, setter, y, seconds);
                else
                    seq.to(getter, setter, y, seconds);
            };
            const auto roll = [model_root, &seq](double degrees, double seconds) {
                seq.parallel().to([model_root] { return static_cast<double>(model_root->rotation().z); },
                                  [model_root](double z) {
                                      Vector3 r = model_root->rotation();
                                      r.z = static_cast<float>(z);
                                      model_root->set_rotation(r);
                                  },
                                  degrees * engine::DEG_TO_RAD, seconds);
            };
            // The leg step is sequential and the roll joins it, so crouch, thrust and recovery
            // each move leg and model together.
            leg_to(0.6, 0.1, false);
            roll(-8.0, 0.1);
            leg_to(1.85, 0.08, false);
            roll(13.0, 0.08);
            seq.interval(0.05);
            leg_to(1.0, 0.2, false);
            roll(0.0, 0.2);
        }
    } else if (id == "roll") {
        offset(-0.35, 0.16)(seq);
        offset(1.5, 0.22)(seq);
        // One and a half turns during the dash. The turn back to zero below takes 0.01 s alongside
        // the 0.26 s return slide, so it does not lengthen the move.
        body_roll(-540.0, 0.22);
        seq.interval(0.06);
        offset(0.0, 0.26)(seq);
        body_roll(0.0, 0.01);
    } else {
        // Ids other than the three above land here, an empty one included: a crouch, a leap to
        // 1.05 and a landing.
        height(-0.16, 0.14)(seq);
        body_scale(Vector3(1.2f, 0.74f, 1.2f), 0.14);
        height(1.05, 0.16)(seq);
        body_scale(Vector3(0.86f, 1.24f, 0.86f), 0.16);
        height(0.0, 0.18)(seq);
        body_scale(Vector3(1.0f), 0.18);
    }
    // Runs after the last step and is what ends the busy state set above, so it has to stay last
    // in the sequence.
    seq.callback([this] { set_busy(false); });
    return impact_of(id);
}

}  // namespace vostrel
