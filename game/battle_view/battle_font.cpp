/*
 * Builds the HUD's faces from two serif files and the engine's default font. Each getter holds its
 * result in a function-local static, so the work is done on the first call and later calls return
 * the same pointer. A null result is kept just as long, so the default font has to be available
 * before the first call that needs it.
 */
#include "game/battle_view/battle_font.hpp"

#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/font.hpp"

namespace vostrel {
namespace {

// Null when the engine has no default font, so callers can receive a null face.
std::shared_ptr<const engine::Font> interface_face(engine::FontSettings settings) {
    std::shared_ptr<const engine::Font> base = engine::Font::default_font();
    return base != nullptr ? base->with_settings(std::move(settings)) : nullptr;
}

// The serif file, read once; nullptr (one warning) when it is missing.
std::shared_ptr<const engine::Font> serif_file(const std::string& path) {
    if (!engine::asset_exists(path)) {
        engine::log_warn("[battle_ui] {} is missing; the HUD's serif labels use the interface face", path);
        return nullptr;
    }
    return engine::Font::load(engine::resolve_asset(path));
}

std::shared_ptr<const engine::Font> serif_at(float weight, std::vector<engine::FontFeature> features = {},
                                             float embolden = 0.0f) {
    // One static serves all weights: the file is read, or its absence logged, once for 800, 540
    // and 700 together.
    static const std::shared_ptr<const engine::Font> file = serif_file(SERIF_FONT_PATH);
    engine::FontSettings settings;
    settings.variations.push_back({"wght", weight});
    settings.features = std::move(features);
    settings.embolden = embolden;
    if (file == nullptr) {
        // The weight axis is meant for the serif file, so it is dropped; the figure features and
        // the emboldening still apply to the interface face.
        settings.variations.clear();
        return interface_face(settings);
    }
    return file->with_settings(std::move(settings));
}

}  // namespace

std::shared_ptr<const engine::Font> BattleFont::table_font() {
    static const std::shared_ptr<const engine::Font> font = [] {
        engine::FontSettings settings;
        settings.embolden = 0.9f;
        settings.features = {{"tnum", 1}, {"lnum", 1}};
        return interface_face(settings);
    }();
    return font;
}

std::shared_ptr<const engine::Font> BattleFont::damage_font() {
    static const std::shared_ptr<const engine::Font> font = serif_at(800.0f, {{"lnum", 1}, {"tnum", 1}}, 0.25f);
    return font;
}

std::shared_ptr<const engine::Font> BattleFont::serif_medium() {
    static const std::shared_ptr<const engine::Font> font = serif_at(540.0f);
    return font;
}

std::shared_ptr<const engine::Font> BattleFont::serif_bold() {
    static const std::shared_ptr<const engine::Font> font = serif_at(700.0f);
    return font;
}

std::shared_ptr<const engine::Font> BattleFont::serif_italic() {
    static const std::shared_ptr<const engine::Font> font = [] {
        // The italic has a file of its own, so it can fall back while the upright faces do not,
        // and the reverse.
        static const std::shared_ptr<const engine::Font> file = serif_file(SERIF_ITALIC_FONT_PATH);
        return file != nullptr ? file : interface_face({});
    }();
    return font;
}

}  // namespace vostrel
