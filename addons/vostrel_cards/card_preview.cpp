/*
 * Shows a card that can be turned in 3D inside a control. Two off-screen views print the front and
 * the back as flat pictures, a third view, the stage, wears those pictures on a thin box, and the
 * control displays the stage's texture. Drags and flips change only the target rotation_;
 * process() eases the card node towards it. wake() makes the stage draw continuously, and
 * process() puts it back to rest once the card arrives. show_card() may come before ready(), since
 * its values are kept in fields and printed when the nodes exist.
 */
#include "addons/vostrel_cards/card_preview.hpp"

#include <algorithm>
#include <cmath>

#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/picture_rects.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr float TAU = 2.0f * engine::PI;
constexpr float STAGE_FOV = 30.0f;
constexpr int PRINT_W = 500;
constexpr int PRINT_H = 700;

// Unshaded, so the printed colours come out as given and the views need no lights.
std::shared_ptr<engine::StandardMaterial> flat(Color color) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->shading_mode = engine::ShadingMode::UNSHADED;
    material->albedo_color = color;
    return material;
}

// A quad in the XY plane facing +Z (or -Z).
engine::MeshInstance3D* add_quad(engine::Node* parent, const std::string& name, Vector2 size,
                                 std::shared_ptr<engine::Material> material, Vector3 at, bool back = false) {
    // The parent owns the quad; the pointer returned is only borrowed, which is why the class
    // stores such nodes as Weak.
    auto quad = std::make_unique<engine::MeshInstance3D>(name);
    quad->set_mesh(engine::make_plane(size));
    quad->set_surface_override_material(0, std::move(material));
    quad->set_position(at);
    quad->set_rotation(Vector3(back ? -engine::PI / 2 : engine::PI / 2, back ? engine::PI : 0.0f, 0));
    return parent->add_child(std::move(quad));
}

engine::Label3D* add_text(engine::Node* parent, const std::string& name, const std::string& text, int size,
                          Vector3 at, Color color) {
    auto label = std::make_unique<engine::Label3D>(name);
    label->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
    label->text = text;
    label->font_size = size;
    label->pixel_size = 0.006f;
    label->modulate = color;
    label->outline_size = 0;
    label->set_position(at);
    return parent->add_child(std::move(label));
}

std::unique_ptr<engine::Viewport> off_screen(const std::string& name, int w, int h) {
    auto view = std::make_unique<engine::Viewport>(name);
    view->transparent_background = true;
    view->set_size(w, h);
    // A view made here draws once and then rests; reprint() and wake() ask for more.
    view->update_mode = engine::ViewUpdate::ONCE;
    return view;
}

// The yaw nearest `yaw` at which the front (want_front) or the back faces a camera on +Z.
float nearest_facing(float yaw, bool want_front) {
    const float base = want_front ? 0.0f : engine::PI;
    // Whole turns are added to the base angle until it lies closest to yaw. For yaw 7.0 and the
    // back, (7.0 - 3.14) / 6.28 rounds to 1, giving 9.42, which is 2.42 away, while 3.14 would be
    // 3.86 away.
    return base + TAU * std::round((yaw - base) / TAU);
}

}  // namespace

CardPreview::CardPreview() : Control("CardPreview") {
    mouse_filter = engine::MouseFilter::STOP;
    // Also the size fit_stage() falls back on while the layout has not yet given the control a
    // usable one.
    custom_minimum_size = Vector2(200, 280);
}

CardPreview::~CardPreview() = default;

// This and the accessors below give nullptr until ready() has built the nodes.
engine::Node3D* CardPreview::card() const { return card_.get(); }
engine::Camera3D* CardPreview::camera() const { return camera_.get(); }
engine::Viewport* CardPreview::stage_view() const { return stage_.get(); }
engine::Viewport* CardPreview::print_view() const { return print_.get(); }
engine::Viewport* CardPreview::back_view() const { return back_.get(); }
engine::TextureRect* CardPreview::image() const { return image_.get(); }

void CardPreview::ready() {
    // Both materials must exist before build_print(), which puts field_material_ on the art quad.
    field_material_ = flat(Color{0.82f, 0.76f, 0.6f, 1});
    art_material_ = flat(Color{1, 1, 1, 1});
    engine::Viewport* print = add_child(off_screen("PrintView", PRINT_W, PRINT_H));
    print_ = engine::Weak<engine::Viewport>(print);
    build_print(*print, false);
    engine::Viewport* back = add_child(off_screen("BackView", PRINT_W, PRINT_H));
    back_ = engine::Weak<engine::Viewport>(back);
    build_print(*back, true);

    engine::Viewport* stage = add_child(off_screen("StageView", 400, 560));
    stage->msaa = 2;
    stage_ = engine::Weak<engine::Viewport>(stage);
    auto world = std::make_unique<engine::WorldEnvironment>("Env");
    world->environment->background_mode = engine::BackgroundMode::COLOR;
    world->environment->background_color = Color{0, 0, 0, 0};
    stage->add_child(std::move(world));
    auto cam = std::make_unique<engine::Camera3D>("Camera");
    cam->fov = STAGE_FOV;
    camera_ = engine::Weak<engine::Camera3D>(stage->add_child(std::move(cam)));
    stage->set_camera(camera_.get());
    engine::Node3D* card_node = stage->add_child(std::make_unique<engine::Node3D>("Card"));
    card_ = engine::Weak<engine::Node3D>(card_node);
    auto front_mat = flat(Color{1, 1, 1, 1});
    // The print's texture is linked once here. Later cards are redrawn into the same view, so
    // reprint() has no need to touch the stage's materials.
    front_mat->albedo_texture = print->texture();
    // The face sits 0.001 outside the box's surface; at equal depth the two would flicker through
    // each other.
    add_quad(card_node, "Front", Vector2(CARD_W, CARD_H), front_mat, Vector3(0, 0, CARD_T / 2 + 0.001f));
    auto back_mat = flat(Color{1, 1, 1, 1});
    back_mat->albedo_texture = back->texture();
    add_quad(card_node, "Back", Vector2(CARD_W, CARD_H), back_mat, Vector3(0, 0, -CARD_T / 2 - 0.001f), true);
    auto edge = std::make_unique<engine::MeshInstance3D>("Edge");
    edge->set_mesh(engine::make_box(Vector3(CARD_W, CARD_H, CARD_T)));
    edge->set_surface_override_material(0, flat(Color{0.93f, 0.9f, 0.82f, 1}));
    card_node->add_child(std::move(edge));

    auto picture = std::make_unique<engine::TextureRect>("Image");
    picture->expand_mode = engine::ExpandMode::IGNORE_SIZE;
    picture->stretch_mode = engine::StretchMode::KEEP_ASPECT_CENTERED;
    // The image covers the whole control, so it has to let the mouse through for drags to reach
    // gui_input().
    picture->mouse_filter = engine::MouseFilter::IGNORE;
    picture->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    picture->texture = stage->texture();
    image_ = engine::Weak<engine::TextureRect>(add_child(std::move(picture)));
    // The stage and camera handles are set by now, which fit_stage() needs. The reprint() after it
    // fills in the card from any show_card() made before this point.
    fit_stage();
    reprint();
    wake();
}

void CardPreview::build_print(engine::Viewport& view, bool back) {
    auto cam = std::make_unique<engine::Camera3D>("Camera");
    cam->projection = engine::Projection::ORTHOGONAL;
    // An orthographic view as high as the card, so the print fills the picture from top to bottom
    // without perspective.
    cam->size = CARD_H;
    cam->set_position(Vector3(0, 0, 5));
    engine::Camera3D* c = view.add_child(std::move(cam));
    view.set_camera(c);
    auto world = std::make_unique<engine::WorldEnvironment>("Env");
    world->environment->background_mode = engine::BackgroundMode::COLOR;
    world->environment->background_color = Color{0, 0, 0, 0};
    view.add_child(std::move(world));
    if (back) {
        add_quad(&view, "Face", Vector2(CARD_W, CARD_H), flat(Color{0.16f, 0.2f, 0.36f, 1}), Vector3(0, 0, 0));
        add_quad(&view, "Inlay", Vector2(CARD_W - 0.3f, CARD_H - 0.3f), flat(Color{0.8f, 0.66f, 0.3f, 1}),
                 Vector3(0, 0, 0.01f));
        add_quad(&view, "Field", Vector2(CARD_W - 0.4f, CARD_H - 0.4f), flat(Color{0.2f, 0.26f, 0.46f, 1}),
                 Vector3(0, 0, 0.02f));
        add_text(&view, "Mark", "MONSTER\nCARDS", 64, Vector3(0, 0, 0.05f), Color{0.95f, 0.85f, 0.5f, 1});
        // The back has no changing parts. Only the front sets art_quad_, title_ and number_, the
        // handles through which reprint() works.
        return;
    }
    add_quad(&view, "Frame", Vector2(CARD_W, CARD_H), flat(Color{0.55f, 0.32f, 0.42f, 1}), Vector3(0, 0, 0));
    // The art spans y from -0.9 to 1.4, which leaves room for the title above at 1.58 and the
    // number below at -1.45.
    art_quad_ = engine::Weak<engine::MeshInstance3D>(
        add_quad(&view, "Art", Vector2(CARD_W - 0.3f, 2.3f), field_material_, Vector3(0, 0.25f, 0.01f)));
    title_ = engine::Weak<engine::Label3D>(add_text(&view, "Title", "", 44, Vector3(0, 1.58f, 0.05f),
                                                    Color{0.98f, 0.94f, 0.82f, 1}));
    number_ = engine::Weak<engine::Label3D>(add_text(&view, "Number", "", 36, Vector3(0, -1.45f, 0.05f),
                                                     Color{0.98f, 0.94f, 0.82f, 1}));
}

void CardPreview::show_card(const std::string& card_id, std::shared_ptr<const engine::Texture> art, bool concealed) {
    card_id_ = card_id;
    concealed_ = concealed;
    // A concealed card drops its art here, so the picture cannot reach the print; reprint() hides
    // the title and number in the same way.
    portrait_ = concealed ? nullptr : std::move(art);
    illustrated_ = portrait_ != nullptr;
    // The old front must not show for a frame: hidden until the new print has been drawn.
    if (engine::TextureRect* shown = image_.get()) shown->hide();
    reprint();
    wake();
}

void CardPreview::reprint() {
    if (engine::MeshInstance3D* art = art_quad_.get()) {
        if (portrait_ != nullptr) {
            // The material slot wants a pointer to non-const, hence the cast; nothing here writes
            // to the picture.
            art_material_->albedo_texture = std::const_pointer_cast<engine::Texture>(portrait_);
            art->set_surface_override_material(0, art_material_);
        } else {
            // Clearing the slot lets go of the previous card's picture, which the unused material
            // would otherwise keep alive.
            art_material_->albedo_texture = nullptr;
            art->set_surface_override_material(0, field_material_);
        }
    }
    if (engine::Label3D* t = title_.get())
        t->text = concealed_ ? std::string("Not collected") : MonsterCards::title(card_id_);
    if (engine::Label3D* n = number_.get()) n->text = concealed_ ? std::string() : MonsterCards::number(card_id_);
    if (engine::Viewport* p = print_.get()) p->update_mode = engine::ViewUpdate::ONCE;
    if (engine::Viewport* b = back_.get()) b->update_mode = engine::ViewUpdate::ONCE;
}

void CardPreview::fit_stage() {
    engine::Viewport* stage = stage_.get();
    engine::Camera3D* cam = camera_.get();
    if (stage == nullptr || cam == nullptr) return;
    Vector2 want = size();
    if (want.x < 16 || want.y < 16) want = custom_minimum_size;
    // Twice the control's pixels for a crisp card, never above the cap.
    const float s = std::min({2.0f, MAX_STAGE / std::max(1.0f, want.x), MAX_STAGE / std::max(1.0f, want.y)});
    // A 200 x 280 control gives a 400 x 560 stage as long as the cap allows it. The bounds of 16
    // and MAX_STAGE hold for each side.
    const int w = std::max(16, std::min(MAX_STAGE, static_cast<int>(want.x * s)));
    const int h = std::max(16, std::min(MAX_STAGE, static_cast<int>(want.y * s)));
    if (stage->width() != w || stage->height() != h) stage->set_size(w, h);
    // This is the control's size, not the stage's pixels, because process() compares it with
    // size() to notice a resize.
    stage_size_ = want;
    // Far enough that the card's bounding sphere fits the narrower field of view at any turn and tilt.
    const float radius = 0.5f * std::sqrt(CARD_W * CARD_W + CARD_H * CARD_H + CARD_T * CARD_T);
    const float half_v = 0.5f * STAGE_FOV * engine::DEG_TO_RAD;
    // A tall stage sees less sideways than upwards: at 400 x 560, half_v is 15 degrees and half_h
    // about 10.8, so the width sets the distance.
    const float half_h = std::atan(std::tan(half_v) * static_cast<float>(w) / static_cast<float>(h));
    const float half = std::min(half_v, half_h);
    // Sine, not tangent, because the edge of the view must touch the sphere rather than cut
    // through it. The 1.08 leaves a small margin; at 10.8 degrees the distance is about 5.75
    // radii.
    const float dist = 1.08f * radius / std::sin(half);
    cam->set_position(Vector3(0, 0, dist));
    cam->look_at(Vector3(0, 0, 0));
    // This overrides a running ALWAYS, so ready() and process() both call wake() after fitting.
    stage->update_mode = engine::ViewUpdate::ONCE;
}

void CardPreview::wake() {
    updating_ = true;
    settle_frames_ = 0;
    if (engine::Viewport* stage = stage_.get()) stage->update_mode = engine::ViewUpdate::ALWAYS;
}

void CardPreview::turn(Vector2 delta) {
    // Yaw is left unbounded, so the card can be spun round and round, while tilt is clamped to
    // keep it from going over the top.
    rotation_.y += delta.x * TURN_PER_PIXEL;
    rotation_.x = std::clamp(rotation_.x + delta.y * TILT_PER_PIXEL, -TILT_LIMIT, TILT_LIMIT);
    wake();
}

bool CardPreview::front_facing() const {
    const engine::Node3D* c = card_.get();
    const engine::Camera3D* cam = camera_.get();
    if (c == nullptr || cam == nullptr) return true;
    const engine::Transform3D t = c->global_transform();
    // Compares the card's own +Z axis with the direction to the camera. It uses the rotation on
    // show, so during a flip the answer changes as the card passes edge-on, not when flip_card()
    // is called.
    return glm::dot(t.basis[2], cam->global_position() - t.origin) > 0.0f;
}

void CardPreview::flip_card() {
    // To the other side of the one the target shows, however far the card has been turned.
    const bool front_now = std::cos(rotation_.y) > 0.0f;
    // Going by the target rather than the card on show means a second flip during the first one
    // turns back. The tilt is kept.
    rotation_.y = nearest_facing(rotation_.y, !front_now);
    wake();
}

void CardPreview::gui_input(engine::InputEvent& event) {
    using engine::InputEventType;
    if (event.type == InputEventType::MOUSE_BUTTON && event.button == engine::MouseButton::LEFT) {
        // A mouse drag counts only if the press landed here. Motion also checks the button mask,
        // so a release that never arrives does not leave the card following the pointer.
        dragging_ = event.pressed;
    } else if (event.type == InputEventType::MOUSE_MOTION && dragging_ &&
               (event.button_mask & engine::mouse_button_bit(engine::MouseButton::LEFT)) != 0) {
        turn(event.relative);
    } else if (event.type == InputEventType::TOUCH_DRAG) {
        turn(event.relative);
    } else {
        // Other events leave before set_handled(), so they remain available to the rest of the
        // interface.
        return;
    }
    event.set_handled();
}

void CardPreview::process(double delta) {
    // Sizes under 16 are skipped because fit_stage() would store the minimum size instead, and the
    // mismatch would cause a new fit on every frame.
    if (size() != stage_size_ && size().x >= 16 && size().y >= 16) {
        fit_stage();
        wake();
    }
    // While the control is hidden, updating_ stays set, so the pending turn and the new print
    // carry on once it is visible again.
    if (!updating_ || !is_visible_in_tree()) return;
    engine::Node3D* c = card_.get();
    if (c == nullptr) return;
    // The new print has been drawn by now: show it.
    if (engine::TextureRect* shown = image_.get(); shown != nullptr && !shown->is_visible()) shown->show();
    const Vector3 now = c->rotation();
    // At 60 frames a second k is 0.15, so a half turn of 3.14 has 2.67 left after one frame. The
    // cap at 1 keeps a long frame from overshooting.
    const float k = std::min(1.0f, static_cast<float>(delta) * 9.0f);
    Vector3 next = now + (rotation_ - now) * k;
    // Easing alone only creeps closer, so the last 0.001 is jumped; the equality test below
    // depends on it.
    if (glm::length(rotation_ - next) < 1e-3f) next = rotation_;
    c->set_rotation(next);
    if (next == rotation_ && ++settle_frames_ >= 1) {
        updating_ = false;
        // One last picture of the card at rest, then nothing until asked.
        if (engine::Viewport* stage = stage_.get()) stage->update_mode = engine::ViewUpdate::ONCE;
    }
}

}  // namespace vostrel
