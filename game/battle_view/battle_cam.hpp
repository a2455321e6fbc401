// BattleCam: the battle's camera. It films the fight by itself from what it polls of the battle: a live
// neutral two-shot fitted between the HUD's top and bottom margins, a cut to an action shot per kind of move
// (with further cuts at the strike and the reaction), a 0.56 s blend back, a drift on the winner or an
// orbit around the podium champion, and a shake on impacts. The opening sweep and the vesper's stage shows
// borrow it and hand it back.
//
// Frame: the battle's (y up, the fighters on the x axis, the player on -x). An azimuth is measured in the
// ground plane from +x toward +z, an elevation above it; d(a, e) points from the aim toward the camera.
// Framing works on twelve analytic points per fighter, never on mesh bounds.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "game/battle/battle_link.hpp"
#include "game/battle/camera_port.hpp"
#include "game/fighters/impact_kick_receiver.hpp"
#include "game/species_visuals/borrowable_camera.hpp"

namespace vostrel {

class Fighter;

class BattleCam : public engine::Camera3D,
                  public BattleCameraPort,
                  public BorrowableCamera,
                  public ImpactKickReceiver {
public:
    using Vec = glm::dvec3;

    static constexpr double MARGIN_X = 0.24;
    static constexpr double MARGIN_TOP = 0.24;
    static constexpr double MARGIN_BOTTOM = 0.34;
    static constexpr double NEUTRAL_ELEVATION_CLOSE = 6.5;   // degrees
    static constexpr double NEUTRAL_ELEVATION_WIDE = 9.2;
    static constexpr double NEUTRAL_AZIMUTH_CLOSE = 22.0;
    static constexpr double NEUTRAL_AZIMUTH_WIDE = 9.0;
    static constexpr double RETURN_DURATION = 0.56;
    static constexpr double ACTION_MARGIN_X = 0.2;
    static constexpr int FRAME = 0;
    static constexpr int WIN = 1;
    // After the battle's own update in the same frame, so a commit made there is filmed at once.
    static constexpr int PROCESS_PRIORITY = 50;

    struct ShotAngles { double elevation; double azimuth_offset; };   // degrees
    // "melee", "power", "ranged", "airborne" or "push"; any other kind has the melee angles.
    static bool is_shot_kind(std::string_view kind);
    static ShotAngles action_angles(std::string_view kind);

    enum class Shot { NEUTRAL, ACTION, RETURN, WIN };

    BattleCam();

    // ---- the battle's port ----
    void setup(BattleLink& battle, bool mirrored) override;
    void commit(Fighter* attacker, const engine::Dictionary& move, double impact) override;
    void commit_push(Fighter* attacker) override;
    void win_shot(Fighter* winner, bool podium_mode = false) override;
    bool is_borrowed() const override { return borrowed; }
    void set_borrowed(bool value) override { borrowed = value; }
    bool is_manual() const override { return manual; }
    // ---- the stage camera's port ----
    int mode() const override { return mode_; }
    double side() const override { return side_; }
    void hand_back(engine::Vector3 aim_point, double distance, double elevation, double azimuth) override;
    // ---- the fighters' kicks ----
    void impact_kick(double strength) override;

    void process(double delta) override;

    // ---- geometry ----
    // The unit vector from the aim toward the camera, and the camera's basis for it.
    static Vec direction(double azimuth, double elevation);
    struct Basis3 { Vec f, r, u; };
    static Basis3 basis(const Vec& d);
    double tau() const;      // tan of half the vertical field of view
    double aspect() const;   // of the view, 1.777 without one
    FrameMargins margins() const;   // the HUD's, else MARGIN_TOP and MARGIN_BOTTOM

    // Twelve points: the corners of a ground square at heights 0 and 0.58 h, and of the tapered crown at
    // h + headroom. A taper below 0 stands for frame_taper.
    std::array<Vec, 12> frame_points(Fighter& fighter, double headroom, double taper = -1.0);
    // The aim at which the top and the bottom margins demand the same distance.
    Vec joint_aim(const Vec& d, double m_top, double m_bottom, double headroom = 0.5, double taper = -1.0);
    Vec aim_goal();
    double fit_distance(const Vec& aim_point, const Vec& d, double m_x, double m_top, double m_bottom,
                        double headroom = 0.5, double taper = -1.0);
    double gap_fraction() const;
    struct Angles { double azimuth; double elevation; };   // radians
    Angles neutral_angles() const;
    double neutral_taper() const;
    double neutral_distance(const Vec& aim_point, const Vec& d);
    double action_headroom() const { return action_kind == "airborne" ? 1.45 : 0.55; }
    // The phase the cues follow: the attacker's contact performance where it runs the blow, else the battle's.
    std::string exchange_phase() const;
    double tallest();

    // ---- state (the placement is written by the stage camera's hand-back) ----
    BattleLink* battle = nullptr;
    bool mirror = false;
    bool manual = false;
    bool borrowed = false;
    engine::Weak<Fighter> win_target;
    bool podium_mode = false;
    double win_orbit = 0.0;
    double shake = 0.0;
    double azim = 90.0 * DEG;
    double elev = 6.5 * DEG;
    double dist = 13.0;
    Vec aim{0.0, 1.8, 0.0};
    double subject = 0.5;
    bool primed = false;
    Shot shot = Shot::NEUTRAL;
    double attack_side = 1.0;
    bool new_commit = false;
    std::string action_kind = "melee";
    std::string strike_kind, reaction_kind;
    bool strike_cued = false, reaction_cued = false;
    double return_elapsed = 0.0;
    double return_azim = 0.0, return_elev = 0.0, return_dist = 0.0, return_headroom = 0.45;
    Vec return_aim{0.0};
    double frame_taper = 1.0;
    double broadcast_clock = 0.0;
    double tall_cache = 0.0;

    // Where the shot put the camera this frame, before the shake.
    Vec placed{0.0};

    static constexpr double DEG = 0.017453292519943295;

private:
    void neutral_frame(double dt);
    void begin_action_shot();
    void hold_action_shot();
    void begin_return();
    void return_frame(double dt);
    void win_frame(double dt);
    void place();
    std::string move_shot(const engine::Dictionary& profile, const engine::Dictionary& move) const;
    bool both_fighters() const;

    int mode_ = FRAME;
    double side_ = 1.0;
};

}  // namespace vostrel
