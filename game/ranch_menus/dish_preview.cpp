/*
 * Builds a plate that shows one dish in 3D beside its text, then keeps the dish moving. The
 * constructor does all the building: it sets up a lit viewport, asks the ranch for the dish, and
 * fills the text column from the food table and the monster's taste. The nodes are handed to the
 * tree as they are finished, and the raw pointers kept to the view, picture and dish are what
 * ready() later uses to show the texture and start the animation. A dish that could not be built
 * leaves the text intact and the animation unstarted.
 */
#include "game/ranch_menus/dish_preview.hpp"

#include <memory>
#include <string_view>

#include "engine/core/format.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/environment.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/care.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

namespace {

std::unique_ptr<engine::Label> text(const std::string& s, int size, engine::Color colour) {
    auto l = std::make_unique<engine::Label>(s);
    l->font_size = size;
    l->font_color = colour;
    return l;
}

}  // namespace

DishPreview::DishPreview(const GameState& state, RanchWorld& world, const std::string& food)
    : engine::PanelContainer("DishPreview"), food_(food) {
    const StyleSheet& s = ui_style();
    panel = s.panel(0.55f, s.BRASS, 1, 4, 12.0f);
    mouse_filter = engine::MouseFilter::IGNORE;
    auto row = std::make_unique<engine::HBoxContainer>("Row");
    row->separation = 14;
    row->mouse_filter = engine::MouseFilter::IGNORE;

    // The 3D view renders at twice its size in a world of its own, so the ranch's lights never reach it.
    auto view = std::make_unique<engine::Viewport>("DishView");
    // Double the 220 by 200 picture below on both sides, so the two sizes have to change together
    // to keep the same shape.
    view->set_size(440, 400);
    view->transparent_background = true;
    view->msaa = 2;
    auto we = std::make_unique<engine::WorldEnvironment>();
    we->environment = std::make_shared<engine::Environment>();
    we->environment->background_mode = engine::BackgroundMode::CLEAR_COLOR;
    we->environment->ambient_light_source = engine::AmbientSource::COLOR;
    we->environment->ambient_light_color = engine::Color{0.55f, 0.53f, 0.5f, 1};
    we->environment->ambient_light_energy = 0.9f;
    view->add_child(std::move(we));
    auto key = std::make_unique<engine::DirectionalLight3D>("Key");
    key->set_rotation_degrees(engine::Vector3(-40, 34, 0));
    key->light_color = engine::Color{1.0f, 0.94f, 0.84f, 1};
    key->light_energy = 1.5f;
    view->add_child(std::move(key));
    auto fill = std::make_unique<engine::DirectionalLight3D>("Fill");
    fill->set_rotation_degrees(engine::Vector3(-18, -125, 0));
    fill->light_color = engine::Color{0.7f, 0.78f, 0.92f, 1};
    fill->light_energy = 0.55f;
    view->add_child(std::move(fill));
    auto cam = std::make_unique<engine::Camera3D>("Camera");
    cam->fov = 36.0f;
    engine::Camera3D* camera = view->add_child(std::move(cam));
    // The camera stands 3 in front of the origin and looks down a little: it drops 0.8 over that
    // distance, about 15 degrees.
    camera->look_at_from_position(engine::Vector3(0, 0.85f, 3.0f), engine::Vector3(0, 0.05f, 0));
    view->set_camera(camera);
    engine::Node3D* stand = view->add_child(std::make_unique<engine::Node3D>("Stand"));
    dish_ = world.build_food_prop(food, *stand);
    // ready() repeats this tilt in its turning tween, so a new angle has to be set in both places.
    if (dish_ != nullptr) dish_->set_rotation_degrees(engine::Vector3(-14, 0, 0));

    auto picture = std::make_unique<engine::TextureRect>("Picture");
    picture->custom_minimum_size = engine::Vector2(220.0f, 200.0f);
    picture->expand_mode = engine::ExpandMode::IGNORE_SIZE;
    picture->mouse_filter = engine::MouseFilter::IGNORE;
    // The pointer is taken before the picture is moved into the row; after the move the local
    // unique_ptr is empty.
    picture_ = picture.get();
    view_ = picture->add_child(std::move(view));
    row->add_child(std::move(picture));

    // A food without an entry still gets a plate: its key stands in for title and menu name, the
    // price is 0 G, the description is blank and the effects line is left out. An entry with an
    // empty title or menu name falls back to the key for that one text.
    const FoodInfo* info = food_info(food);
    const std::string key_name(food);
    const std::string title = info != nullptr && !info->title.empty() ? std::string(info->title) : key_name;
    const std::string menu = info != nullptr && !info->menu_name.empty() ? std::string(info->menu_name) : key_name;
    const int64_t cost = info != nullptr ? info->cost : 0;
    auto column = std::make_unique<engine::VBoxContainer>("Text");
    column->separation = 3;
    column->custom_minimum_size = engine::Vector2(300.0f, 0.0f);
    column->mouse_filter = engine::MouseFilter::IGNORE;
    auto head = std::make_unique<engine::HBoxContainer>("Head");
    auto t = text(title, 22, s.BRASS_BRIGHT);
    t->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    head->add_child(std::move(t));
    auto price = text(engine::strf("%d G", cost), 18, s.CREAM);
    price->horizontal_alignment = engine::HorizontalAlignment::RIGHT;
    head->add_child(std::move(price));
    column->add_child(std::move(head));
    column->add_child(s.caption(menu, 11));
    auto desc = text(info != nullptr ? std::string(info->desc) : std::string(), 16, s.CREAM);
    desc->autowrap = true;
    desc->custom_minimum_size = engine::Vector2(300.0f, 0.0f);
    column->add_child(std::move(desc));
    // The line appears if at least one effect is non-zero, and a zero effect is left out of it.
    // The sign is printed for gains too, and the cast drops any fraction of the fatigue: -12.5 and
    // 3 give "Fatigue -12   Power +3".
    if (info != nullptr && (info->fatigue != 0.0 || info->power != 0)) {
        std::string effects;
        if (info->fatigue != 0.0) effects = engine::strf("Fatigue %+d", static_cast<int64_t>(info->fatigue));
        if (info->power != 0) {
            if (!effects.empty()) effects += "   ";
            effects += engine::strf("Power %+d", info->power);
        }
        column->add_child(text(effects, 15, s.CREAM_DIM));
    }
    const engine::Dictionary taste = state.taste();
    const std::string name = state.monster_display_name();
    // Likes are tested first, so a dish found under both keys gets the loving line alone, and a
    // dish under neither gets no line.
    if (taste.get("likes", "").to_string() == food)
        column->add_child(text(engine::strf("%s loves this.", name), 16, engine::Color{0.55f, 0.95f, 0.5f, 1}));
    else if (taste.get("hates", "").to_string() == food)
        column->add_child(text(engine::strf("%s will grimace...", name), 16, engine::Color{0.98f, 0.5f, 0.4f, 1}));
    row->add_child(std::move(column));
    add_child(std::move(row));
}

// Connects the picture to the view's texture and starts two endless tweens on the dish. They can
// run side by side because one writes the rotation and the other the height. Both reach the dish
// through a weak pointer, so a step that comes after the dish is gone does nothing.
void DishPreview::ready() {
    if (view_ != nullptr && picture_ != nullptr) picture_->texture = view_->texture();
    if (dish_ == nullptr) return;
    engine::Weak<engine::Node3D> dish(dish_);
    // A full turn every 8 s, without end.
    engine::TweenHandle turn = create_tween().bind(dish_);
    turn->set_loops(0);
    turn->to(
        [dish](float yaw) {
            // Setting the rotation replaces all three angles, so the tilt is written again with
            // every yaw; it is converted here because this call takes radians, unlike the one in
            // the constructor.
            if (engine::Node3D* d = dish.get()) d->set_rotation(engine::Vector3(-14.0f * engine::DEG_TO_RAD, yaw, 0));
        },
        0.0f, 2.0f * engine::PI, 8.0);
    // The bob: up to 0.07 over 1.7 s and down to -0.04 over 1.7 s.
    engine::TweenHandle bob = create_tween().bind(dish_);
    bob->set_loops(0);
    bob->set_ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    const auto set_y = [dish](float y) {
        if (engine::Node3D* d = dish.get()) {
            // The height is absolute and replaces the one the builder gave the dish, while x and z
            // are read back and kept.
            engine::Vector3 p = d->position();
            d->set_position(engine::Vector3(p.x, y, p.z));
        }
    };
    bob->to(set_y, 0.0f, 0.07f, 1.7);
    bob->to(set_y, 0.07f, -0.04f, 1.7);
}

}  // namespace vostrel
