/*
 * Answers feature tags from the compiler's platform macros, so the result is fixed when the
 * program is built. platform_budgets starts from the struct's defaults and lowers them for web and
 * mobile builds; a desktop build keeps the defaults.
 */
#include "engine/platform/features.hpp"

namespace engine {

bool has_feature(std::string_view tag) {
#if defined(__EMSCRIPTEN__)
    return tag == "web";
#elif defined(__ANDROID__)
    return tag == "android" || tag == "mobile";
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return tag == "ios" || tag == "mobile";
#else
    return tag == "desktop" || tag == "linux" || tag == "pc";
#endif
}

PlatformBudgets platform_budgets() {
    PlatformBudgets budgets;
    if (has_feature("web")) {
        budgets.grass_blades = 4000;
        budgets.shadows = false;
        budgets.costly_shaders = false;
    } else if (has_feature("mobile")) {
        budgets.grass_blades = 14000;
        budgets.shadows = false;
        budgets.costly_shaders = false;
    }
    return budgets;
}

}  // namespace engine
