// Platform feature tags ("web", "android", "ios", "mobile", "desktop") and the budgets that follow
// from them, so that the game can lower its load on weaker platforms without asking which build it is.
#pragma once

#include <string_view>

namespace engine {

// True for the tags of the platform this program was built for.
bool has_feature(std::string_view tag);

struct PlatformBudgets {
    int grass_blades = 64000;            // the meadow's instances
    bool shadows = true;
    bool costly_shaders = true;
};

PlatformBudgets platform_budgets();

}  // namespace engine
