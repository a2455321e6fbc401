// The vesper's glow companion: the moonstone orb's light and the ring of starlight motes around it, the
// orb's breathing glow driven by the playing clip, and the number keys 1 to 6 turned into ranch antics.
// Made without arguments and added under the model's root, by the vesper fighter and the ranch actor.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/platform/input_router.hpp"
#include "game/species_visuals/glow_companion.hpp"

namespace engine {
class MultiMeshInstance3D;
class StandardMaterial;
}  // namespace engine

namespace vostrel {

// What the companion needs of the ranch monster actor: the antic played the ranch's way (it ignores one
// while the monster is drilling or scripted).
class RanchAnticHost {
public:
    virtual ~RanchAnticHost() = default;
    virtual void play_ranch_antic(const std::string& clip) = 0;
};

class VesperVisual : public GlowCompanion, public engine::UnhandledInputHandler {
public:
    static constexpr int MOTE_COUNT = 8;
    static constexpr double ANTIC_BLEND = 0.25;
    // Keys 1 to 6 of the main row, in order.
    static const std::array<const char*, 6> ANTIC_KEYS;

    VesperVisual() : GlowCompanion("VesperVisual", "Moonstone_Orb") {}

    // The orb bone's world origin, else 0.95 above the model's origin.
    engine::Vector3 orb_world() const;
    // Off in battle, where the number keys choose moves; on elsewhere.
    void set_antic_keys(bool on) { antic_keys_ = on; }
    bool antic_keys() const { return antic_keys_; }

    const std::shared_ptr<engine::StandardMaterial>& orb_mat() const { return orb_mat_; }
    engine::MultiMeshInstance3D* motes() const { return motes_.get(); }
    const std::array<double, MOTE_COUNT>& mote_phases() const { return mote_phases_; }

    void unhandled_input(engine::InputEvent& event) override;

protected:
    void enter_tree() override;
    void style_mesh(engine::MeshInstance3D& mesh) override;
    void dress() override;
    void update() override;

private:
    std::shared_ptr<engine::StandardMaterial> orb_mat_;
    engine::Weak<engine::MultiMeshInstance3D> motes_;
    std::array<double, MOTE_COUNT> mote_phases_{};
    bool antic_keys_ = true;
    bool loops_set_ = false;
};

}  // namespace vostrel
