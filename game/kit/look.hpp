// Look: the game's lit look per renderer. tune_battle and tune_ranch set a scene's render environment and
// sun; contact_shadow lays a soft dark disc under a model so that it sits on the ground where real shadows
// are off or weak.
//
// On the compatibility renderer the presets multiply what the environment and the sun hold at the call,
// so calling a preset twice on one environment compounds it. Scene builders therefore make a new
// Environment and a new sun for every build of a scene, never one kept across visits.
#pragma once

#include "engine/core/variant.hpp"

namespace engine {
class DirectionalLight3D;
class Environment;
class MeshInstance3D;
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

// The three renderer kinds the presets tell apart. The web build always renders with the compatibility
// renderer; the null renderer and no renderer at all count as the full one.
enum class RendererClass { FULL, MOBILE, COMPATIBILITY };

struct LookPlatform {
    RendererClass renderer = RendererClass::FULL;
    bool web = false;

    // The renderer of the running tree's main view (or of `near`'s tree) and this build's feature tags.
    static LookPlatform current(const engine::Node* near = nullptr);
};

class Look {
public:
    static constexpr engine::Color WARM_SUN{1.0f, 0.84f, 0.62f, 1};

    static bool is_compat();
    // The mobile renderer, or the program runs on Android or iOS.
    static bool is_mobile_gpu();

    // Nothing without an environment; a missing sun skips only the sun's settings. The battle leaves the
    // sun's direction alone; the ranch turns it to (-44, -32, 0) degrees on every renderer.
    static void tune_battle(engine::Environment* env, engine::DirectionalLight3D* sun);
    static void tune_battle(engine::Environment* env, engine::DirectionalLight3D* sun, LookPlatform platform);
    static void tune_ranch(engine::Environment* env, engine::DirectionalLight3D* sun);
    static void tune_ranch(engine::Environment* env, engine::DirectionalLight3D* sun, LookPlatform platform);

    // "ContactShadow": an unshaded, alpha-blended plane 2 * radius wide at (0, 0.03, 0) under parent that
    // casts no shadow; its material's albedo alpha fades it. Darkness is 0.6 of the asked value except on
    // the compatibility renderer. nullptr without a parent.
    static engine::MeshInstance3D* contact_shadow(engine::Node* parent, double radius = 1.0, double darkness = 0.5);
    static engine::MeshInstance3D* contact_shadow(engine::Node* parent, double radius, double darkness,
                                                  LookPlatform platform);
};

}  // namespace vostrel
