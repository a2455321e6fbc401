// TownSocial: stages the player's monster at the bar and on the open-mic stage. It moves the town camera
// (through the town's one camera slot), puts one copy of the monster into the square as an actor, seats
// it on a bar stool, slides the house drink along the counter, hands the drink to the stool chug, walks
// the actor onstage and shows the audience's reaction. The open mic drives it directly; the bar menu
// reaches it as its BarStage.
//
// Index: ---- camera ---- ---- actor ---- ---- bar ---- ---- stage ----
#pragma once

#include <memory>

#include "addons/vostrel_bar/bar_host.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class Camera3D;
class Label3D;
}  // namespace engine

namespace vostrel {

class RanchMonster;
class StoolChug;
class Town;

inline constexpr engine::Vector3 HOUSE_DRINK_AT{19.5f, 2.306f, 2.4f};

class TownSocial : public engine::Node3D, public BarStage {
public:
    static constexpr const char* MENU_BOARD_TEXT = "ON TAP\nROOT FIZZ  /  APPLE SODA  /  GINGER BREW";
    static constexpr engine::Vector3 MENU_BOARD_AT{19.5f, 3.97f, 0.29f};
    static constexpr engine::Vector3 SEAT_START{19.5f, 1.2f, 3.8f};
    static constexpr float MAX_ACTOR_HEIGHT = 2.8f;
    static constexpr float HIP_HEIGHT = 1.24f;
    static constexpr double SEAT_SLIDE_SECS = 0.85;
    static constexpr double SEAT_PAUSE_SECS = 0.15;
    static constexpr double REACT_SECS = 1.8;

    TownSocial();
    ~TownSocial() override;

    // ---- camera ----
    // "bar", or any other word for the stage: clears the actor and glides the camera there (1.2 s).
    void view(const std::string& place);
    // Clears the actor and glides the camera home (1.0 s).
    void leave();
    const engine::Transform3D& home() const { return home_; }

    // ---- actor ----
    void clear_actor() override;
    RanchMonster* make_actor(engine::Vector3 at);
    RanchMonster* actor() const { return actor_.get(); }
    engine::Node3D* house_drink() const { return house_drink_.get(); }
    StoolChug* chug() const { return chug_.get(); }
    // The seated actor is a posed biped (its legs bent by hand, its update off).
    bool is_posed_biped() const { return posed_; }

    // ---- bar ----
    void sit() override;
    void serve_house_drink() override;
    void chug_house_drink() override;
    void empty_house_mug(engine::Node3D& mug) override;

    // ---- stage ----
    void perform();
    void react(bool laugh);
    engine::Label3D* reaction_label() const { return reaction_.get(); }

protected:
    void ready() override;

private:
    Town* town() const;
    engine::Camera3D* camera() const;
    void camera_to(engine::Vector3 from, engine::Vector3 look, double secs);
    void pose_seated(RanchMonster& actor);

    engine::Transform3D home_;
    engine::Weak<RanchMonster> actor_;
    engine::Weak<engine::Node3D> house_drink_;
    engine::Weak<StoolChug> chug_;
    engine::Weak<engine::Label3D> reaction_;
    engine::TweenHandle own_camera_tween_;  // used only when there is no town root to share the slot
    engine::TweenHandle seat_tween_;
    engine::TweenHandle drink_tween_;
    bool posed_ = false;
};

}  // namespace vostrel
