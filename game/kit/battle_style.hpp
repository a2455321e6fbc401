// The battle style sheet: cool slate and silver in the pixel font (at least 18 px), for the battle HUD.
#pragma once

#include "game/kit/style_sheet.hpp"

namespace vostrel {

const StyleSheet& battle_style();

}  // namespace vostrel
