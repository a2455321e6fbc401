/*
 * Builds textures from pixels, from a PNG file or for an off-screen target, and raises the
 * revision whenever the pixels or the view size are replaced, so that the holder of an older
 * revision can notice.
 */
#include "engine/render/texture.hpp"

#include "engine/core/log.hpp"

namespace engine {

Texture::Texture(Image image, bool mipmaps) : image_(std::move(image)), mipmaps_(mipmaps) {}

std::shared_ptr<Texture> Texture::from_image(Image image, bool mipmaps) {
    return std::make_shared<Texture>(std::move(image), mipmaps);
}

std::shared_ptr<Texture> Texture::load_png(const std::string& path, bool mipmaps) {
    std::optional<Image> image = Image::load_png(path);
    if (!image) {
        log_warn("[render] texture {} is missing or not a readable PNG", path);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::move(*image), mipmaps);
    texture->resource_name = path;
    return texture;
}

std::shared_ptr<Texture> Texture::for_view_target(uint64_t target_id, int width, int height) {
    auto texture = std::make_shared<Texture>();
    // A non-zero id makes width() and height() report the view size instead of that of the image,
    // which stays empty here.
    texture->view_target_ = target_id;
    texture->mipmaps_ = false;
    texture->set_view_size(width, height);
    return texture;
}

void Texture::set_image(Image image) {
    image_ = std::move(image);
    ++revision_;
}

void Texture::set_view_size(int width, int height) {
    view_width_ = width;
    view_height_ = height;
    ++revision_;
}

}  // namespace engine
