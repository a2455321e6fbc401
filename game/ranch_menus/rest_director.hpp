// RestDirector: what the player sees at the ranch while a real-time nap runs. The monster walks into the
// barn and lies down, the doors close, the camera drifts on an endless 83 s tour of the farm, sleep
// letters rise over the barn, and a panel at the top right shows the nap's time, a recovery gauge, what
// it has earned so far and three choices: wake up, browse the exchange, visit the town. It changes
// nothing in the career; it answers where the player wants to be next.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/ranch_directors.hpp"

namespace engine {
class Button;
class CanvasLayer;
class Label;
}

namespace vostrel {

class GameState;
class GlowText;
class RanchActor;
class RanchWorld;
class RestGauge;
class RestPanel;

// The running nap as the director reads it.
struct RestNap {
    std::function<engine::Dictionary()> preview;  // seconds, sound, rem, fatigue, stress
    std::function<int64_t()> seconds;             // the nap's wall-clock seconds
    std::string monster_name;
    int64_t min_seconds = 120;

    static RestNap of(const GameState& state);
};

struct RestView {
    engine::Vector3 at;
    engine::Vector3 look;
};

struct TourWaypoint {
    engine::Vector3 at;
    engine::Vector3 look;
    double seconds;
};

// What the panel shows for a preview at sleeping time `t`.
struct RestPanelText {
    std::string time_word;
    bool time_lit = false;
    float fill = 0.0f;
    engine::Color gauge;
    std::string note;
    std::string wake_word;
    engine::Color wake_glow;
};

class RestDirector : public RanchRestDirector, public engine::UnhandledInputHandler {
public:
    static constexpr double ZZZ_EVERY = 2.6;
    static inline const engine::Color IVORY = engine::hex_color("efe9da");
    static inline const engine::Color MOON = engine::hex_color("86b4ff");
    static constexpr const char* SERIF_ITALIC = "assets/fonts/eb-garamond/EBGaramond-Italic.ttf";
    static constexpr double TOUR_SECONDS = 83.0;

    explicit RestDirector(RestNap nap = {});
    ~RestDirector() override;

    // The nap; its answer ("wake", "exchange" or "town") is written into `answer` and kept in exit_dest.
    engine::Task run_live(RanchWorld& ranch, bool resumed = false, std::shared_ptr<std::string> answer = nullptr);
    // The same on the ranch scene itself; its answer is read back through answer().
    engine::Task run_live(Ranch& ranch, bool resumed) override;
    std::string answer() const override { return exit_dest; }

    void press_wake();
    void leave_napping(const std::string& dest);
    void unhandled_input(engine::InputEvent& event) override;

    static std::string clock_text(int64_t seconds);
    static const std::array<TourWaypoint, 7>& farm_tour_waypoints();
    static RestView sample_farm_tour(double tour_t);
    static RestPanelText panel_text(const engine::Dictionary& preview, double t, double early_until,
                                    int64_t min_seconds = 120);
    static RestView barn_shut_view();

    std::string phase;
    bool skip = false;
    bool wake = false;
    std::string exit_dest = "wake";
    double t = 0.0;
    double early_until = 0.0;
    engine::Vector3 look{0.0f};
    struct Letter {
        engine::Weak<engine::Label3D> label;
        double start;
        engine::Vector3 base;
        engine::Vector3 side;
        int index;
    };
    std::vector<Letter> letters;
    std::vector<engine::Weak<engine::Node3D>> doors;
    std::vector<engine::Vector3> door_origins;
    std::vector<float> door_offset;
    std::vector<engine::Weak<engine::Node3D>> swing_doors;
    std::vector<float> swing_open_y;

    // The panel's parts.
    engine::Weak<engine::CanvasLayer> layer;
    engine::Weak<RestPanel> panel;
    engine::Weak<GlowText> time_word;
    engine::Weak<RestGauge> gauge;
    engine::Weak<engine::Label> note;
    engine::Weak<engine::Button> wake_button;
    engine::Weak<GlowText> wake_word;
    engine::Weak<engine::Button> exchange_button;
    engine::Weak<engine::Button> town_button;

private:
    RanchActor* actor() const;
    double frame_time() const;
    void find_doors();
    engine::Task doors_move(bool closed, double seconds);
    engine::Task walk(engine::Vector3 to, engine::Vector3 look_at);
    engine::Task wait(double seconds);
    engine::Task pan(RestView view, double seconds);
    void cut(RestView view);
    void build_panel();
    engine::Task fade_panel(float to, double seconds);
    void live_zzz();
    void step_letters();
    void sleep_letter(Letter& letter, double u);
    void update_live_ui();
    void free_letters();
    void free_panel();

    RestNap nap_;
    RanchWorld* ranch_ = nullptr;
    std::unique_ptr<RanchWorld> own_world_;  // the ranch scene's adapter, when run on the scene itself
    engine::Weak<engine::Node3D> ranch_root_;
    engine::Weak<engine::Node3D> monster_;
    RanchActor* actor_ = nullptr;
    engine::Weak<engine::Camera3D> camera_;
};

}  // namespace vostrel
