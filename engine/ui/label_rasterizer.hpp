// The fonts' side of the 3D text label: renders a Label3D's text (white, with its outline in the
// outline colour) into an image that the label shows on its quad.
#pragma once

#include <memory>
#include <optional>

#include "engine/render/image.hpp"
#include "engine/scene3d/label3d.hpp"

namespace engine {

class Font;

class FontLabelRasterizer : public LabelRasterizer {
public:
    // nullptr: the default font.
    explicit FontLabelRasterizer(std::shared_ptr<const Font> font = nullptr) : font_(std::move(font)) {}
    std::optional<Image> rasterize(const Label3D& label) const override;

private:
    std::shared_ptr<const Font> font_;
};

}  // namespace engine
