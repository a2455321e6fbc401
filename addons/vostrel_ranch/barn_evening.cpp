/*
 * Sets two lantern posts in front of the barn, switches their light and glow together, and reports
 * the ground they block. build() comes first, as set_lit() works on the nodes it made and
 * obstacles() reads their positions.
 */
#include "addons/vostrel_ranch/barn_evening.hpp"

#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

BarnEvening::BarnEvening() : engine::Node3D("BarnEvening") {}

// Each call adds another pair of posts, so call it once.
void BarnEvening::build(const engine::Transform3D& front, std::shared_ptr<engine::Material> wood,
                        std::shared_ptr<engine::Material> dark) {
    (void)wood;
    set_transform(front);
    // Either side of the door gap, a little in front of the wall, in the frame's own units.
    for (float x : {-5.6f, 0.6f}) {
        engine::Node3D* post = MB::pivot(this, "LanternPost", Vector3(x, 0, 7.6f));
        // A box 1.7 high centred at 0.85 stands on the ground at 0.
        MB::add(post, "lantern_pole", MB::box(Vector3(0.09f, 1.7f, 0.09f)), dark, Vector3(0, 0.85f, 0));
        MB::add(post, "lantern_glass", MB::box(Vector3(0.22f, 0.28f, 0.22f)), MB::glow(Color{1, 0.8f, 0.45f, 1}, 0),
                Vector3(0, 1.82f, 0))
            ->cast_shadow = false;
        auto* light = post->add_child(std::make_unique<engine::OmniLight3D>("LanternGlow"));
        light->set_position(Vector3(0, 1.85f, 0.1f));
        light->light_color = Color{1.0f, 0.76f, 0.42f, 1};
        light->light_energy = 1.6f;
        light->omni_range = 4.0f;
        posts_.push_back(post);
    }
    set_lit(lit_);
}

// Before build() this only stores the state, which build() applies at its end. The glass is found
// by name, so it must match the one given there.
void BarnEvening::set_lit(bool on) {
    lit_ = on;
    walk([on](engine::Node& n) {
        if (auto* light = dynamic_cast<engine::OmniLight3D*>(&n)) light->set_visible(on);
        if (auto* glass = dynamic_cast<engine::MeshInstance3D*>(&n); glass != nullptr && n.name() == "lantern_glass") {
            auto m = MB::glow(Color{1, 0.8f, 0.45f, 1}, on ? 3.0 : 0.0);
            if (!on) m->emission_enabled = false;
            glass->material_override = m;
        }
    });
}

// Centres a 0.7 square on each post's global position, aligned to the world axes however the front
// is turned.
std::vector<Wall> BarnEvening::obstacles() const {
    std::vector<Wall> out;
    for (engine::Node3D* post : posts_) {
        const Vector3 p = post->global_position();
        out.push_back(Wall{engine::Vector2(p.x - 0.35f, p.z - 0.35f), engine::Vector2(0.7f, 0.7f)});
    }
    return out;
}

}  // namespace vostrel
