// Theatre: a stage lighting rig that turns any spot of a 3D scene into a small stage. It dims the scene
// through its `dimmer`, darkens the screen's edges, and then, with a switch click, snaps on a warm spot
// over one subject with a rim light behind it, a soft fill, a visible cone of light with drifting dust, a
// glowing floor pool and a contact shadow. It switches off with a click or fades out, and it can black the
// whole screen out and back. A scene places it once and keeps it; each staging is a child node of its own,
// freed after its switch-off.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class AudioPlayer;
class AudioStreamGenerator;
class ColorRect;
class CPUParticles3D;
class Image;
class MeshInstance3D;
class SpotLight3D;
class TextureRect;
}  // namespace engine

namespace vostrel {

class Theatre : public engine::Node3D {
public:
    static inline const engine::Color WARM{1.0f, 0.9f, 0.7f, 1.0f};
    static constexpr float LAMP_ENERGY = 18.0f;
    static constexpr float RIM_ENERGY = 7.0f;
    static constexpr float FILL_ENERGY = 1.6f;
    static constexpr float BEAM_STRENGTH = 0.05f;
    static constexpr float POOL_ALPHA = 0.55f;
    static constexpr double DIM_SECS = 0.4;
    static const char* const BEAM_SHADER;
    static constexpr int CLICK_FRAMES = 4410;

    // Where a staging's parts go for subject height `h` lit from flat direction `s` (unit).
    struct Geometry {
        float lamp_height = 0.0f;  // L above the subject
        float pool_radius = 0.0f;  // R
        engine::Vector3 spot{0.0f}, spot_aim{0.0f};
        float throw_ = 0.0f;  // T: the spot's distance to the subject
        float spot_range = 0.0f;
        float spot_angle = 0.0f;  // degrees
        engine::Vector3 rim{0.0f}, rim_aim{0.0f};
        engine::Vector3 fill{0.0f};
    };
    static Geometry geometry(engine::Vector3 subject, engine::Vector3 from_dir, float h);

    // The click's frames (left and right alike): `on` at 1400 Hz, else 420 Hz; the noise from `noise`.
    static std::vector<engine::Vector2> click_frames(bool on, engine::RandomSource& noise);
    // The three radial gradients: "vignette" 256², "mote" 32², "pool" 128².
    static engine::Image gradient(const char* which);

    explicit Theatre(std::string name = "Theatre");

    // Receives the dim amount, 0 to 1; may be empty.
    std::function<void(double)> dimmer;

    bool is_on() const { return on_; }
    // Lights `target` from the flat direction `from_dir`; `h` is its height and scales the rig. Ignored
    // when already on or without a target. Ends at the dim-in; the lamps come up 0.4 s later.
    engine::Task stage_on(engine::Node3D* target, engine::Vector3 from_dir, double h = 2.6);
    // A click with the lamps out at once, or (click false) a soft fade of `secs`. Ignored when off.
    void stage_off(bool click = true, double secs = 0.5);
    // Fades a full-screen black in; ends when the screen is black.
    engine::Task blackout(double secs = 0.16);
    // Fades the black out and hides it; nothing when it is not shown.
    void unblack(double secs = 0.4);

    // ---- what a staging holds, for the tests ----
    double dim() const { return dim_; }
    engine::Node3D* staging() const { return rig_.get(); }
    engine::SpotLight3D* spot() const { return spot_.get(); }
    engine::SpotLight3D* rim() const { return rim_.get(); }
    const std::shared_ptr<engine::ShaderMaterial>& beam_material() const { return beam_mat_; }
    const std::shared_ptr<engine::StandardMaterial>& pool_material() const { return pool_mat_; }
    const std::shared_ptr<engine::StandardMaterial>& shadow_material() const { return shadow_mat_; }
    engine::CPUParticles3D* dust() const { return dust_.get(); }
    engine::TextureRect* vignette() const { return vig_.get(); }
    engine::ColorRect* black() const { return black_.get(); }
    // How many clicks were asked for (the web build's are silent but still counted).
    int clicks() const { return clicks_; }

protected:
    void enter_tree() override;

private:
    void click(bool on);
    float beam_strength() const;
    void set_beam_strength(float v);

    bool on_ = false;
    double dim_ = 0.0;
    int clicks_ = 0;
    engine::Weak<engine::Node3D> rig_;
    engine::Weak<engine::SpotLight3D> spot_, rim_;
    std::shared_ptr<engine::ShaderMaterial> beam_mat_;
    engine::Weak<engine::CPUParticles3D> dust_;
    std::shared_ptr<engine::StandardMaterial> pool_mat_, shadow_mat_;
    engine::Weak<engine::TextureRect> vig_;
    engine::Weak<engine::ColorRect> black_;
    engine::TweenHandle tw_;
    engine::TweenHandle black_tw_;
    engine::Weak<engine::AudioPlayer> player_;
    std::shared_ptr<engine::AudioStreamGenerator> click_stream_;
};

}  // namespace vostrel
