// The glow dressings the filament, the spirit puppet and the vesper put under their models, as far as the
// fighters need them: the one world point each fighter reads, and the vesper's loop rule and its switch
// for the ranch's number keys. The lit bulb, flame and orb, their lights and motes belong to the species
// visuals; until those dressings are in, these nodes stand in for them with the fall-back points.
#pragma once

#include <string>

#include "engine/scene3d/node3d.hpp"

namespace vostrel {

class GlowDressing : public engine::Node3D {
public:
    enum class Kind { FILAMENT, SPIRIT_PUPPET, VESPER };

    explicit GlowDressing(Kind kind);

    Kind kind() const { return kind_; }
    // The filament's head point: 0.48 above the posed bone "head", else the model's position + 3 up.
    engine::Vector3 head_world() const;
    // The spirit puppet's flame core: the posed bone "flame_core", else the model's position + 1.1 up.
    engine::Vector3 flame_world() const;
    // Whether the vesper's dressing answers the number keys with ranch antics (on by default).
    void set_antic_keys(bool on) { antic_keys_ = on; }
    bool antic_keys() const { return antic_keys_; }

protected:
    // The vesper's: every clip but "idle" and "walk" plays once.
    void enter_tree() override;

private:
    engine::Node3D* model_root() const;
    // The world point of a posed bone plus a lift, if the model has that bone.
    bool bone_point(const std::string& bone, float lift, engine::Vector3& out) const;

    Kind kind_;
    bool antic_keys_ = true;
};

}  // namespace vostrel
