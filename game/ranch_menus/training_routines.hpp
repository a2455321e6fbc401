// What the three files of drill routines share: the short names their beats are written with, and where
// a prop stands. Only those files include it.
#pragma once

#include "engine/core/color.hpp"
#include "engine/core/easing.hpp"
#include "engine/core/math.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "game/ranch_menus/training_director.hpp"

namespace vostrel::drill_routines {

using engine::Color;
using engine::Ease;
using engine::Trans;
using engine::Vector3;
using engine::wait;
using A = TrainingDirector::Axis;

constexpr float DEG = engine::DEG_TO_RAD;

// A prop's place in the ranch frame; the origin once it is gone (its own moves are skipped then).
inline Vector3 where(engine::Node3D* n) { return n != nullptr ? n->global_position() : Vector3(0, 0, 0); }

}  // namespace vostrel::drill_routines
