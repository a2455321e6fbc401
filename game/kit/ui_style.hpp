// The menu style sheet: warm ink and brass, the interface's default font. Used by the ranch and town
// menus, disc golf and the asset check.
#pragma once

#include "game/kit/style_sheet.hpp"

namespace vostrel {

const StyleSheet& ui_style();

}  // namespace vostrel
