// Textures: an image that the renderer uploads (with mipmaps when asked), or the colour output of an
// off-screen view, which a renderer fills after drawing that view.
#pragma once

#include <memory>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/resource.hpp"

namespace engine {

class Texture : public Resource {
public:
    Texture() = default;
    explicit Texture(Image image, bool mipmaps = true);

    static std::shared_ptr<Texture> from_image(Image image, bool mipmaps = true);
    // A PNG file; nullptr (with a warning) when it is missing or unreadable.
    static std::shared_ptr<Texture> load_png(const std::string& path, bool mipmaps = true);
    // The colour output of off-screen target `target_id`; its image stays empty on the GPU back end.
    static std::shared_ptr<Texture> for_view_target(uint64_t target_id, int width, int height);

    const Image& image() const { return image_; }
    // Replaces the pixels; the renderer uploads them again before the next draw that uses them.
    void set_image(Image image);
    int width() const { return view_target_ != 0 ? view_width_ : image_.width(); }
    int height() const { return view_target_ != 0 ? view_height_ : image_.height(); }
    bool has_mipmaps() const { return mipmaps_; }
    uint64_t revision() const { return revision_; }
    uint64_t view_target() const { return view_target_; }
    void set_view_size(int width, int height);

private:
    Image image_;
    bool mipmaps_ = true;
    uint64_t revision_ = 1;
    uint64_t view_target_ = 0;
    int view_width_ = 0, view_height_ = 0;
};

}  // namespace engine
