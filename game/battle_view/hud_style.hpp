// The battle HUD's palette and its makers of labels, panels, buttons, rules and portrait frames, the
// species portrait lookup and the bottom shade. Colours carry the HUD's meanings (ready, selected,
// executing, the two sides), so the HUD's other units name states and these makers turn them into looks.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/render/alignment.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Button;
class ColorRect;
class Label;
class Node;
class PanelContainer;
class StyleBoxFlat;
class Texture;
}  // namespace engine

namespace vostrel {

// ---- palette ----
inline constexpr engine::Color IVORY = engine::hex_color("f4efe0");
inline constexpr engine::Color GOLD = engine::hex_color("f2d282");
inline constexpr engine::Color SAGE = engine::hex_color("8be68b");
inline constexpr engine::Color CRIMSON = engine::hex_color("f06256");
inline constexpr engine::Color CYAN_GUTS = engine::hex_color("6ed4e8");
inline constexpr engine::Color AMBER_GUTS = engine::hex_color("e8925a");

// The colour at another opacity.
constexpr engine::Color with_alpha(engine::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

inline constexpr engine::Color EYEBROW_GOLD{0.91f, 0.78f, 0.48f, 0.9f};
inline constexpr engine::Color PANEL_BORDER{0.91f, 0.78f, 0.48f, 0.44f};
inline constexpr engine::Color INSET_BORDER{0.9f, 0.86f, 0.76f, 0.18f};
inline constexpr engine::Color HAIRLINE_GOLD{0.91f, 0.78f, 0.48f, 0.3f};
inline constexpr engine::Color PORTRAIT_BORDER{0.91f, 0.78f, 0.48f, 0.48f};

constexpr const char* PORTRAIT_PATH_FORMAT = "assets/cards/portraits/%s.png";

// ---- labels ----
// In the italic face, else the bold serif, else the medium serif; vertically centred, with a soft shadow.
std::unique_ptr<engine::Label> editorial_label(const std::string& text, int size,
                                               engine::HorizontalAlignment align = engine::HorizontalAlignment::LEFT,
                                               engine::Color color = IVORY, bool italic = false, bool bold = false);
// Ivory in the table font (or the medium serif) with a dark outline and shadow.
std::unique_ptr<engine::Label> console_label(const std::string& text, int size,
                                             engine::HorizontalAlignment align = engine::HorizontalAlignment::LEFT,
                                             bool table = false);
// A small heading in capitals, table font 15.
std::unique_ptr<engine::Label> eyebrow(const std::string& text,
                                       engine::HorizontalAlignment align = engine::HorizontalAlignment::CENTER,
                                       engine::Color color = EYEBROW_GOLD);

// ---- panels, buttons, rules ----
// The overlay card style.
std::shared_ptr<engine::StyleBoxFlat> atelier_panel(float margin_x = 24, float margin_y = 18,
                                                    engine::Color border = PANEL_BORDER, float opacity = 0.91f);
// The row style inside an overlay.
std::shared_ptr<engine::StyleBoxFlat> atelier_inset(float margin_x = 14, float margin_y = 10,
                                                    engine::Color border = INSET_BORDER);
// An overlay button: no keyboard focus, bold serif 20, ivory turning gold on hover and press.
std::unique_ptr<engine::Button> atelier_button(const std::string& text, float min_width = 210, float min_height = 44);
// A rule 1 unit high that widens to fill its row.
std::unique_ptr<engine::ColorRect> hairline(engine::Color color = HAIRLINE_GOLD);

// ---- portraits ----
// Species portraits read once per id for the life of their owner; misses are kept too.
class PortraitCache {
public:
    // The portrait of a species, or nullptr: an empty id, one the catalogue does not know (so outside
    // input never builds a path) or a missing file.
    std::shared_ptr<const engine::Texture> portrait_for(const std::string& species_id);
    // How many ids were looked up on disk.
    int lookups() const { return lookups_; }

private:
    std::map<std::string, std::shared_ptr<const engine::Texture>> entries_;
    int lookups_ = 0;
};

// The path of a species' portrait; "" for an id the catalogue does not know.
std::string portrait_path(const std::string& species_id);
// A square framed panel with the portrait covering it, or the species' initial when there is none.
std::unique_ptr<engine::PanelContainer> portrait_frame(PortraitCache& cache, const std::string& species_id, float size,
                                                       engine::Color border = PORTRAIT_BORDER);
// The fighter's meta value "species_id"; "" when absent.
std::string species_of(const engine::Node* fighter);

// ---- the bottom shade ----
class BottomMist : public engine::Control {
public:
    explicit BottomMist(std::string name = "BottomMist");
    void draw(engine::Canvas& canvas) override;
};

}  // namespace vostrel
