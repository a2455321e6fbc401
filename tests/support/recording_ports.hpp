// Stand-ins of the battle's camera and venue for the battle's own tests: a camera that records every call
// made on it (in "battle_cam" once set up, so the fighters' kicks reach it too) and a venue whose answers
// are set by the test and whose calls are counted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/battle/camera_port.hpp"
#include "game/battle/venue.hpp"
#include "game/fighters/impact_kick_receiver.hpp"
#include "game/species_visuals/borrowable_camera.hpp"

namespace battle_test {

// Each call is appended to a list of its own, so order is kept within one kind of call but not
// between kinds. The answers come from plain fields that a test may set directly, or from the
// calls recorded so far. Fighter pointers are borrowed, so a test must not follow them after the
// fighter is gone.
class RecordingCamera : public engine::Camera3D,
                        public vostrel::BattleCameraPort,
                        public vostrel::BorrowableCamera,
                        public vostrel::ImpactKickReceiver {
public:
    struct Commit {
        vostrel::Fighter* attacker;
        engine::Dictionary move;
        double impact;
    };
    struct WinShot {
        vostrel::Fighter* winner;
        bool podium;
    };
    struct HandBack {
        engine::Vector3 aim;
        double dist, elev, azim;
    };

    RecordingCamera() : engine::Camera3D("BattleCamera") {}

    void setup(vostrel::BattleLink& battle, bool mirrored) override {
        add_to_group(vostrel::BATTLE_CAM_GROUP);
        // Kept as a bare pointer to the latest battle, and null until the first setup.
        link = &battle;
        setups.push_back(mirrored);
    }
    void commit(vostrel::Fighter* attacker, const engine::Dictionary& move, double impact) override {
        commits.push_back({attacker, move, impact});
    }
    void commit_push(vostrel::Fighter* attacker) override { pushes.push_back(attacker); }
    void win_shot(vostrel::Fighter* winner, bool podium_mode = false) override { wins.push_back({winner, podium_mode}); }
    bool is_borrowed() const override { return borrowed; }
    // Logs repeated values too, so a test can count calls as well as read the final state.
    void set_borrowed(bool value) override {
        borrowed = value;
        borrow_calls.push_back(value);
    }
    bool is_manual() const override { return manual; }
    // Derived from the log: 0 until the first win shot, then 1 for good unless the test clears the
    // list.
    int mode() const override { return wins.empty() ? 0 : 1; }
    // Follows the latest setup: -1 if it was mirrored, 1 if not or if there was no setup yet.
    double side() const override { return !setups.empty() && setups.back() ? -1.0 : 1.0; }
    void impact_kick(double strength) override { kicks.push_back(strength); }
    // Ends the borrowing itself without adding to borrow_calls, so that list shows just the direct
    // set_borrowed calls.
    void hand_back(engine::Vector3 aim, double dist, double elev, double azim) override {
        hand_backs.push_back({aim, dist, elev, azim});
        borrowed = false;
    }

    vostrel::BattleLink* link = nullptr;
    bool borrowed = false;
    bool manual = false;
    std::vector<bool> setups;
    std::vector<Commit> commits;
    std::vector<vostrel::Fighter*> pushes;
    std::vector<WinShot> wins;
    std::vector<bool> borrow_calls;
    std::vector<double> kicks;
    std::vector<HandBack> hand_backs;
};

// Answers do not depend on the arguments or on earlier calls: each method notes the call and
// returns the matching field.
class RecordingVenue : public engine::Node3D, public vostrel::Venue {
public:
    RecordingVenue() : engine::Node3D("Arena") {}

    bool configure_battle(engine::Node& battle_scene) override {
        // Noted even when the answer is false, so a refused configuration can still be checked.
        configured.push_back(&battle_scene);
        return offers_configure;
    }
    std::optional<vostrel::CeremonyFraming> ceremony_framing() const override {
        ++framing_asks;
        return framing;
    }
    std::optional<double> spawn_victory_podium(engine::Vector3 at, engine::Color belt_color) override {
        podiums.push_back({at, belt_color});
        return podium_top;
    }

    // ---- answers ----
    bool offers_configure = false;
    // Left empty, these two answers mean that the venue offers no framing and no podium height.
    std::optional<vostrel::CeremonyFraming> framing;
    std::optional<double> podium_top;
    // ---- calls seen ----
    std::vector<engine::Node*> configured;
    // Mutable because ceremony_framing is const and still has to count.
    mutable int framing_asks = 0;
    struct Podium {
        engine::Vector3 at;
        engine::Color belt;
    };
    std::vector<Podium> podiums;
};

}  // namespace battle_test
