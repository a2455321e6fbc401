// The fighter of the Bellwraith: a ghostly bell fitted by the bounds of all its meshes, whose attacks are
// its clips drawn over with effects that follow the clip's playing position: rings that open out from it,
// a tether that hooks the foe, and three ghostly echoes of itself that circle out to the foe, each cued
// with its sound. Every attack, the end of any clip, a stun, the win and the knock-out clear the effects.
// The Filament derives from it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/fighters/species_fighter.hpp"

namespace engine {
class AudioPlayer3D;
class MeshInstance3D;
}  // namespace engine

namespace vostrel {

class MonsterBellwraith : public SpeciesFighter {
public:
    static constexpr const char* SOUND_FOLDER = "assets/monsters/bellwraith_fx/";

    explicit MonsterBellwraith(std::string_view species_id = "bellwraith");

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    static double impact_of(const std::string& id);
    // The bell effects as built at spawn (null for the filament, which builds none).
    engine::MeshInstance3D* ring(int index) const { return rings_[index].get(); }
    engine::Node3D* echo(int index) const { return echoes_[index].get(); }
    engine::MeshInstance3D* tether() const { return tether_.get(); }
    engine::AudioPlayer3D* voice() const { return voice_.get(); }
    // Every sound the voice was asked to play, in order.
    const std::vector<std::string>& sounds() const { return sounds_; }
    const std::string& bell_move() const { return bell_move_; }

protected:
    void process(double delta) override;
    void on_clip_finished(const std::string& clip) override;
    // The clip's playing position, 0 without a clip.
    double clip_position() const;
    void build_bell_effects();
    void clear_bell_effects();

private:
    void bell_effects(double p);
    void play_sound(const std::string& name);
    bool cue(double p, double at) const { return last_p_ < at && p >= at; }

    engine::Weak<engine::Node3D> bell_target_;
    std::string bell_move_;
    double last_p_ = 0;
    std::array<engine::Weak<engine::MeshInstance3D>, 3> rings_;
    std::array<engine::Weak<engine::Node3D>, 3> echoes_;
    engine::Weak<engine::MeshInstance3D> tether_;
    engine::Weak<engine::AudioPlayer3D> voice_;
    std::vector<std::string> sounds_;
    engine::TweenHandle sink_;
};

}  // namespace vostrel
