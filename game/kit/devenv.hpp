// Developer overrides of a scene's render environment from VOSTREL_ENV, a ","-separated list of
// name=value pieces naming Environment settings ("glow_enabled=0,tonemap_exposure=1.2,fog_light_color=#ffe0c0").
// The battle and the ranch apply them after their lighting presets, so the overrides win.
#pragma once

namespace engine {
class Environment;
}  // namespace engine

namespace vostrel {

class DevEnv {
public:
    // Pieces apply left to right (a later one wins). A piece without exactly one "=" is skipped silently;
    // an unknown name warns and the rest still apply. Values by the setting's type: a bool is true for
    // "1" or "true" only; whole numbers and enumerations, and reals, read as numbers (0 when unreadable);
    // a colour is a colour code or name (white when unreadable). Nothing without env or the variable.
    static void apply(engine::Environment* env);
};

}  // namespace vostrel
