// The prototype arena's player fighter: a hare prince of separate parts that bobs, sways its ears and,
// on keys 1 to 3, winds up and fires a crown beam, an ear bolt or a star toss at its sibling "CreatureB".
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/scene3d/node3d.hpp"
#include "tools/health.hpp"

namespace vostrel {

class PrinceHare : public engine::Node3D, public engine::UnhandledInputHandler, public TakesHits {
public:
    static constexpr double CAST_TRAVEL_TIME = 0.7;

    explicit PrinceHare(std::string name = "PrinceHare") : engine::Node3D(std::move(name)) {}

    bool is_busy() const { return busy_; }
    bool is_defeated() const { return defeated_; }
    // The match is over: no more casts and no bobbing, for good (the ears keep swaying).
    void stop();

    void take_hit(double amount) override;

    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    enum class Cast { CROWN_BEAM, EAR_BOLT, STAR_TOSS };

    void cast(Cast which);
    void fire(Cast which);
    void die();

    engine::Weak<engine::Node3D> head_, ear_l_, ear_r_, hand_l_, hand_r_;
    engine::Weak<Health> health_;
    bool busy_ = false;
    bool defeated_ = false;
    bool stopped_ = false;
    double t_ = 0.0;
    // Rest values, taken on start-up.
    float rest_y_ = 0.0f, rest_x_ = 0.0f;
    float rest_hand_l_y_ = 0.0f, rest_hand_r_y_ = 0.0f, rest_hand_r_x_ = 0.0f;
    engine::Vector3 rest_ear_l_{0.0f}, rest_ear_r_{0.0f}, rest_head_{0.0f};  // turns, radians
};

}  // namespace vostrel
