// Label3D: text shown in the 3D world, as a quad that can face the camera and be drawn over everything.
// The glyphs come from a LabelRasterizer (the interface layer's fonts provide one); a label without one
// keeps its settings as data and draws nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/alignment.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/visual_instance.hpp"

namespace engine {

class Label3D;

// Capability: turns a label's text and style into a picture (white text keeps its colours; the label
// multiplies by its modulate colour).
class LabelRasterizer {
public:
    virtual ~LabelRasterizer() = default;
    virtual std::optional<Image> rasterize(const Label3D& label) const = 0;
};

class Label3D : public GeometryInstance3D {
public:
    const char* type_name() const override { return "Label3D"; }
    explicit Label3D(std::string name = "Label3D");

    std::string text;                    // "\n" starts a new line
    int font_size = 32;
    float pixel_size = 0.005f;           // metres per pixel of the rasterised text
    Color modulate{1, 1, 1, 1};          // tint and alpha of the whole label
    Color outline_modulate{0, 0, 0, 1};
    int outline_size = 12;
    BillboardMode billboard = BillboardMode::DISABLED;
    bool no_depth_test = false;
    bool fixed_size = false;
    bool double_sided = true;
    bool shaded = false;
    HorizontalAlignment horizontal_alignment = HorizontalAlignment::CENTER;
    std::shared_ptr<const LabelRasterizer> rasterizer;

    AABB aabb() const override;
    void collect(RenderFrame& frame, const Transform3D& global) const override;

private:
    // Rasterises again when the text or its style changed since the last draw.
    void refresh() const;

    struct Drawn {
        std::string text;
        int font_size = 0, outline_size = 0;
        HorizontalAlignment alignment = HorizontalAlignment::CENTER;
        Color outline{0, 0, 0, 0};
        const LabelRasterizer* rasterizer = nullptr;
    };
    mutable Drawn drawn_;
    mutable bool drawn_once_ = false;
    mutable std::shared_ptr<Mesh> quad_;
    mutable std::shared_ptr<StandardMaterial> material_ = std::make_shared<StandardMaterial>();
    mutable int image_width_ = 0, image_height_ = 0;
};

}  // namespace engine
