// The game's pixel font, VT323, shared by every label that asks for it: assets/fonts/VT323-Regular.ttf,
// found by the asset search (engine/assets/asset_paths.hpp). Where it is missing, callers fall back to the
// interface's default font.
#pragma once

#include <memory>

namespace engine {
class Font;
}

namespace vostrel {

constexpr const char* PIXEL_FONT_PATH = "assets/fonts/VT323-Regular.ttf";

// The loaded font, kept for the whole run; nullptr (with one warning) when it cannot be found.
std::shared_ptr<const engine::Font> pixel_font();

}  // namespace vostrel
