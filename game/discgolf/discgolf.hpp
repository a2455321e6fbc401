// The disc golf scene ("scenes/discgolf"): one solo round of three holes on the fixed course, booked into
// the career. The root node builds the course, the HUD, the thrower and the camera at start-up, holds the
// round's state and runs its phases: aiming, the timing meter, the throw, the flight in fixed steps, the
// walk to the new lie, the hole result, the finish with the payout call, and the return to the ranch.
// Automatic play (VOSTREL_DG_AUTO) and the capture switches (VOSTREL_CLIP, VOSTREL_SHOT) are read here.
//
// Index: ---- start-up ---- ---- round ---- ---- input ---- ---- flight ---- ---- camera ----
//        ---- thrower ---- ---- hud ---- ---- captures ----
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/discgolf/course_world.hpp"
#include "game/discgolf/flight.hpp"
#include "game/discgolf/hud.hpp"
#include "game/discgolf/rules.hpp"
#include "game/discgolf/thrower.hpp"

namespace engine {
class AudioPlayer;
class AudioStreamGenerator;
class Camera3D;
class MeshInstance3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

class GameState;
class SceneRegistry;

// Registers the scene's builder under "scenes/discgolf": each round gets the game's career and loader.
void register_discgolf(SceneRegistry& registry, GameState& state, engine::ResourceLoader* loader);

class DiscGolf : public engine::Node3D, public engine::UnhandledInputHandler {
public:
    // The career outlives the scene; without a loader there are no models (primitive baskets, no thrower).
    explicit DiscGolf(GameState& state, engine::ResourceLoader* loader = nullptr);
    ~DiscGolf() override;

    // ---- the round's state ----
    int hole() const { return hole_; }
    int strokes() const { return strokes_; }
    int total_strokes() const { return total_strokes_; }
    int total_par() const { return total_par_; }
    Phase phase() const { return phase_; }
    double meter() const { return meter_.value; }
    double aim() const { return aim_; }
    glm::dvec3 lie() const { return lie_; }
    glm::dvec3 prev_lie() const { return prev_lie_; }
    const std::string& disc_id() const { return disc_id_; }
    const engine::Dictionary& card() const { return card_; }
    const std::vector<CardRow>& card_rows() const { return card_rows_; }
    Timing timing() const { return timing_; }
    bool is_auto() const { return auto_; }
    int splashes() const { return splashes_; }
    // The flight under way or last flown.
    const Flight& flight() const { return flight_; }

    // ---- parts ----
    DiscGolfHud* hud() const { return hud_.get(); }
    const CourseWorld& world() const { return world_; }
    const Thrower& thrower() const { return thrower_; }
    engine::Camera3D* camera() const { return camera_.get(); }
    engine::MeshInstance3D* flying_disc() const { return flying_disc_.get(); }
    engine::AudioPlayer* chain_player() const { return chain_player_.get(); }

    // The aim angle from the lie at the hole's basket; its direction; the horizontal distance to it.
    double toward_basket_yaw() const;
    glm::dvec3 aim_dir() const;
    double basket_dist() const;
    int par_so_far() const;

    void unhandled_input(engine::InputEvent& event) override;

protected:
    void ready() override;
    void process(double delta) override;

private:
    // ---- round ----
    void start_hole(int index);
    void begin_meter();
    void launch();
    void after_hole();
    void finish_round();
    void press();
    void choose_disc(const std::string& id);
    void auto_throw();
    engine::Task after_rest(double delay);
    engine::Task next_hole_later();
    engine::Task ranch_later();

    // ---- flight ----
    void release(double locked, Timing timing);
    void fly(double delta);
    void holed();
    void splash();
    void rest();
    void swing_chains(int basket, glm::dvec3 approach);
    void chain_sound();
    void puff(glm::dvec3 at, engine::Color tint);
    void show_disc();
    engine::Task holing(std::vector<HolingMove> moves);

    // ---- camera ----
    void make_camera();
    void cam_to_lie(bool instant, double secs = 1.0);
    void move_camera(glm::dvec3 pos, glm::dvec3 look, double secs, engine::Ease ease);
    void chase(double delta);

    // ---- thrower ----
    void place_at_lie(bool instant);
    engine::Task walk_to_lie();
    engine::Task throw_motion(double locked, Timing timing);

    // ---- hud ----
    void refresh_hud();

    // ---- captures ----
    void start_captures();
    engine::Task clip_capture(std::string prefix, int frames, double step);
    engine::Task shot_capture(std::string path, double secs);
    // Saves the drawn screen; false (warned) when it cannot be read or written.
    bool save_screen(const std::string& path);

    GameState& state_;
    engine::ResourceLoader* loader_;
    CourseWorld world_;
    Thrower thrower_;
    engine::Weak<DiscGolfHud> hud_;
    engine::Weak<engine::Camera3D> camera_;
    engine::Weak<engine::MeshInstance3D> flying_disc_;
    engine::Weak<engine::AudioPlayer> chain_player_;
    std::shared_ptr<engine::AudioStreamGenerator> chain_stream_;
    engine::TweenHandle camera_tween_;

    bool auto_ = false;
    double auto_left_ = AUTO_DELAY;
    bool auto_release_ = false;
    double auto_power_ = 0.0;

    int hole_ = 0;
    int strokes_ = 0;
    int total_strokes_ = 0;
    int total_par_ = TOTAL_PAR;
    std::vector<CardRow> card_rows_;
    glm::dvec3 lie_{0.0};
    glm::dvec3 prev_lie_{0.0};
    double aim_ = 0.0;
    std::string disc_id_ = "mid";
    engine::Dictionary card_;
    Phase phase_ = Phase::AIMING;
    Meter meter_;
    Timing timing_ = Timing::EARLY;
    int splashes_ = 0;

    Flight flight_;
    StepClock step_clock_;
    bool chase_on_ = false;  // this flight is a drive: the camera follows it
    double chase_delay_ = 0.0;
};

}  // namespace vostrel
