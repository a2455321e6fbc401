// Easing curves: the usual Penner shapes, mapping progress 0..1 to eased progress that starts at 0 and
// ends at 1 (back and elastic overshoot on the way).
#pragma once

namespace engine {

enum class Trans { LINEAR, QUAD, CUBIC, QUART, QUINT, SINE, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class Ease { IN, OUT, IN_OUT };

// Progress t is clamped to [0, 1]; LINEAR ignores the ease.
double ease(Trans trans, Ease ease, double t);

}  // namespace engine
