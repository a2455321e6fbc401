#include "game/kit/kit_fonts.hpp"

#include <optional>
#include <string>

#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/font.hpp"

namespace vostrel {

std::shared_ptr<const engine::Font> pixel_font() {
    static std::shared_ptr<const engine::Font> loaded;
    static bool warned = false;
    if (loaded) return loaded;
    std::string path = PIXEL_FONT_PATH;
    if (!engine::file_exists(path)) {
        if (const std::optional<std::string> assets = engine::env().get("VOSTREL_ASSETS"))
            path = *assets + "/fonts/VT323-Regular.ttf";
    }
    if (engine::file_exists(path)) loaded = engine::Font::load(path);
    if (!loaded && !warned) {
        warned = true;
        engine::log_warn("[ui] {} is missing; labels use the default font", PIXEL_FONT_PATH);
    }
    return loaded;
}

}  // namespace vostrel
