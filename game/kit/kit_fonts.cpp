/*
 * Loads the pixel font on first request and hands every later caller the same shared object; a
 * failed attempt is not remembered, so each call searches again until one succeeds.
 */
#include "game/kit/kit_fonts.hpp"

#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/font.hpp"

namespace vostrel {

std::shared_ptr<const engine::Font> pixel_font() {
    static std::shared_ptr<const engine::Font> loaded;
    static bool warned = false;
    if (loaded) return loaded;
    const std::string path = engine::resolve_asset(PIXEL_FONT_PATH);
    if (engine::file_exists(path)) loaded = engine::Font::load(path);
    if (!loaded && !warned) {
        warned = true;
        engine::log_warn("[ui] {} is missing; labels use the default font", PIXEL_FONT_PATH);
    }
    return loaded;
}

}  // namespace vostrel
