/*
 * Draws text as a textured unit quad. refresh() makes a new picture only when the text, a style
 * field that shapes it or the rasterizer has changed, and aabb() and collect() call it first
 * because both depend on the picture's size. Settings such as modulate and billboard go into the
 * material at each collect(), so changing them costs no rasterising.
 */
#include "engine/scene3d/label3d.hpp"

#include "engine/render/primitives.hpp"

namespace engine {

Label3D::Label3D(std::string name) : GeometryInstance3D(std::move(name)) { cast_shadow = false; }

void Label3D::refresh() const {
    // Compared field by field: no text is built per frame to find out that nothing changed.
    if (drawn_once_ && drawn_.text == text && drawn_.font_size == font_size && drawn_.outline_size == outline_size &&
        drawn_.alignment == horizontal_alignment && drawn_.outline == outline_modulate &&
        drawn_.rasterizer == rasterizer.get()) {
        return;
    }
    // Recorded before rasterising, so a failed attempt is not repeated every frame but waits for a
    // change.
    drawn_once_ = true;
    drawn_ = Drawn{text, font_size, outline_size, horizontal_alignment, outline_modulate, rasterizer.get()};
    // Dropping the old quad first means that empty text or a failure draws nothing and has a box
    // of zero size.
    quad_.reset();
    image_width_ = image_height_ = 0;
    if (!rasterizer || text.empty()) return;
    std::optional<Image> image = rasterizer->rasterize(*this);
    if (!image || image->is_empty()) return;
    image_width_ = image->width();
    image_height_ = image->height();
    material_->albedo_texture = Texture::from_image(std::move(*image), false);
    quad_ = make_quad(Vector2(1, 1));
}

AABB Label3D::aabb() const {
    refresh();
    // A picture of 200 x 40 pixels at 0.005 is 1 m wide and 0.2 m high.
    const Vector3 size(image_width_ * pixel_size, image_height_ * pixel_size, 0);
    return AABB(-size * 0.5f, size);
}

void Label3D::collect(RenderFrame& frame, const Transform3D& global) const {
    refresh();
    if (!quad_) return;
    StandardMaterial& m = *material_;
    m.shading_mode = shaded ? ShadingMode::PER_PIXEL : ShadingMode::UNSHADED;
    m.transparency = Transparency::ALPHA;
    m.albedo_color = modulate;
    m.billboard_mode = billboard;
    m.no_depth_test = no_depth_test;
    m.fixed_size = fixed_size;
    m.cull_mode = double_sided ? CullMode::DISABLED : CullMode::BACK;
    m.texture_filter = TextureFilter::LINEAR;
    // The unit quad scaled to the text's size in metres.
    Transform3D placed = global;
    placed.basis[0] *= image_width_ * pixel_size;
    placed.basis[1] *= image_height_ * pixel_size;
    // aabb() is already in metres, so it goes through global; placed would apply the text's size
    // twice.
    const AABB world = aabb().grown(extra_cull_margin).transformed(global);
    add_surface_items(frame, quad_.get(), 0, material_override ? material_override.get() : material_.get(), placed,
                      nullptr, world);
}

}  // namespace engine
