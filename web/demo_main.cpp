// The web demo: the engine's renderer in a browser. A lit box casts its shadow on a ground plane; one line
// of text in the pixel font and a button, the engine's interface controls, lie over the scene. The
// program tells the page's boot monitor when its first frame is drawn (with where the things it drew
// are) and when the button is pressed.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_loop.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/platform/web_page.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr int WIDTH = 960;
constexpr int HEIGHT = 540;
constexpr float CAMERA_FOV = 50.0f;
constexpr int TEXT_SIZE = 48;
constexpr int BUTTON_TEXT_SIZE = 36;
const char* const FONT_PATH = "/assets/fonts/VT323-Regular.ttf";
const Vector2 TEXT_POSITION{40, 32};
const engine::Rect2 BUTTON_RECT{760, 450, 168, 60};

const Color BUTTON_COLOR{0.13f, 0.30f, 0.34f, 1};
const Color BUTTON_HOVER_COLOR{0.17f, 0.37f, 0.42f, 1};
const Color BUTTON_DOWN_COLOR{0.09f, 0.22f, 0.25f, 1};
// Once pressed, the button stays this colour: the page's test sees the press drawn.
const Color BUTTON_PRESSED_COLOR{0.20f, 0.62f, 0.30f, 1};

struct Demo {
    engine::SceneTree tree;
    engine::Window window;
    std::unique_ptr<engine::Renderer> renderer;
    // The router first: the interface registers with the tree's router when it is made.
    std::unique_ptr<engine::InputRouter> router;
    std::unique_ptr<engine::Gui> gui;
    engine::Viewport* viewport = nullptr;
    engine::Camera3D* camera = nullptr;
    engine::Label* text = nullptr;
    engine::Button* button = nullptr;
    int presses = 0;
    std::vector<engine::InputEvent> events;
};

std::shared_ptr<engine::StandardMaterial> lit_material(Color albedo) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = albedo;
    material->roughness = 0.85f;
    return material;
}

std::shared_ptr<const engine::StyleBox> button_style(Color fill) {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->bg_color = fill;
    style->set_corner_radius_all(3);
    return style;
}

void tell_page(const std::string& script) {
    engine::page_eval("window.vostrelBoot&&window.vostrelBoot." + script);
}

void button_pressed(Demo& demo) {
    ++demo.presses;
    demo.button->set_style(engine::ButtonState::NORMAL, button_style(BUTTON_PRESSED_COLOR));
    demo.button->set_style(engine::ButtonState::HOVER, button_style(BUTTON_PRESSED_COLOR));
    engine::log_info("[demo] button pressed ({})", demo.presses);
    tell_page("note(" + engine::js_string_literal(fmt::format("button pressed {}", demo.presses)) + ")");
}

void build_scene(Demo& demo, const std::string& text, const std::string& button_text) {
    engine::Node& root = *demo.tree.root();

    auto viewport = std::make_unique<engine::Viewport>("View");
    viewport->set_renderer(demo.renderer.get());
    viewport->set_size(WIDTH, HEIGHT);
    viewport->set_main(true);
    demo.viewport = root.add_child(std::move(viewport));
    // The main view shows the whole tree (but what lies inside views): the world is the root's.
    engine::Node& world = root;

    auto environment = std::make_unique<engine::WorldEnvironment>();
    environment->environment->background_mode = engine::BackgroundMode::COLOR;
    environment->environment->background_color = Color{0.42f, 0.60f, 0.84f, 1};
    environment->environment->ambient_light_source = engine::AmbientSource::COLOR;
    environment->environment->ambient_light_color = Color{0.55f, 0.6f, 0.7f, 1};
    environment->environment->ambient_light_energy = 0.45f;
    world.add_child(std::move(environment));

    // The sun comes from the left, above and a little in front: the box's +Z face is lit, its +X face is
    // in its own shade, and its shadow falls on the ground to its right.
    auto sun = std::make_unique<engine::DirectionalLight3D>("Sun");
    sun->light_energy = 1.6f;
    sun->shadow_enabled = true;
    sun->directional_shadow_mode = engine::ShadowMode::ORTHOGONAL;
    sun->directional_shadow_max_distance = 20.0f;
    engine::DirectionalLight3D* sun_node = world.add_child(std::move(sun));
    sun_node->look_at_from_position(Vector3(-3, 6, 2), Vector3(0, 0, 0));

    auto ground = std::make_unique<engine::MeshInstance3D>("Ground");
    ground->set_mesh(engine::make_plane(Vector2(14, 14)));
    ground->material_override = lit_material(Color{0.62f, 0.66f, 0.55f, 1});
    world.add_child(std::move(ground));

    auto box = std::make_unique<engine::MeshInstance3D>("Box");
    box->set_mesh(engine::make_box(Vector3(1.6f, 1.6f, 1.6f)));
    box->material_override = lit_material(Color{0.92f, 0.48f, 0.16f, 1});
    box->set_position(Vector3(0, 0.8f, 0));
    world.add_child(std::move(box));

    auto camera = std::make_unique<engine::Camera3D>("Camera");
    camera->fov = CAMERA_FOV;
    camera->near = 0.05f;
    camera->far = 100.0f;
    demo.camera = world.add_child(std::move(camera));
    demo.camera->look_at_from_position(Vector3(3.2f, 3.0f, 5.2f), Vector3(0.5f, 0.4f, 0));
    demo.camera->make_current();

    // The interface over the scene: the 2D list the GL back end draws after the 3D pass.
    demo.viewport->canvas = &demo.gui->draw_list();
    std::shared_ptr<const engine::Font> font = engine::Font::load(FONT_PATH);
    if (font == nullptr)
        engine::log_error("[demo] the pixel font {} did not load; the text falls back to the default font",
                          FONT_PATH);

    auto label = std::make_unique<engine::Label>(text, "Text");
    label->font = font;
    label->font_size = TEXT_SIZE;
    label->font_color = Color{1, 1, 1, 1};
    label->set_position(TEXT_POSITION);
    demo.text = root.add_child(std::move(label));

    auto button = std::make_unique<engine::Button>(button_text, "Press");
    button->font = font;
    button->font_size = BUTTON_TEXT_SIZE;
    button->set_style(engine::ButtonState::NORMAL, button_style(BUTTON_COLOR));
    button->set_style(engine::ButtonState::HOVER, button_style(BUTTON_HOVER_COLOR));
    button->set_style(engine::ButtonState::PRESSED, button_style(BUTTON_DOWN_COLOR));
    for (engine::ButtonState state : {engine::ButtonState::NORMAL, engine::ButtonState::HOVER,
                                      engine::ButtonState::PRESSED, engine::ButtonState::HOVER_PRESSED})
        button->set_font_color(state, Color{1, 1, 1, 1});
    button->set_position(BUTTON_RECT.position);
    button->set_size(BUTTON_RECT.size);
    demo.button = root.add_child(std::move(button));
    demo.button->pressed.connect(demo.button, [&demo] { button_pressed(demo); });
}

std::string json_point(Vector2 p) {
    return fmt::format("[{},{}]", std::lround(p.x), std::lround(p.y));
}

std::string json_rect(const engine::Rect2& r) {
    return fmt::format("[{},{},{},{}]", std::lround(r.position.x), std::lround(r.position.y),
                       std::lround(r.size.x), std::lround(r.size.y));
}

// Where the first frame put things, for the page's tests: screen points on the box's lit and shaded
// faces, in its shadow and on open ground, and the rectangles of the text and the button.
std::string first_frame_detail(const Demo& demo) {
    const engine::Camera3D& camera = *demo.camera;
    return fmt::format(
        "{{\"program\":\"vostrel_demo\",\"box_lit\":{},\"box_shaded\":{},\"shadow\":{},\"ground\":{},"
        "\"text\":{},\"text_color\":[255,255,255],\"button\":{},\"web\":{},\"query\":{},\"protocol\":{},"
        "\"host\":{}}}",
        json_point(camera.project_to_screen(Vector3(0, 0.8f, 0.8f))),
        json_point(camera.project_to_screen(Vector3(0.8f, 0.8f, 0))),
        json_point(camera.project_to_screen(Vector3(1.3f, 0, -0.2f))),
        json_point(camera.project_to_screen(Vector3(2.4f, 0, 1.8f))), json_rect(demo.text->global_rect()),
        json_rect(demo.button->global_rect()), engine::has_feature("web") ? "true" : "false",
        engine::js_string_literal(engine::page_query_string()),
        engine::js_string_literal(engine::page_protocol()),
        engine::js_string_literal(engine::page_host_name()));
}

// The window's events go to the router, which hands them to the interface in this frame's input stage.
void poll_window(Demo& demo) {
    demo.events.clear();
    demo.window.poll_events(demo.events);
    for (engine::InputEvent& event : demo.events) demo.router->push_event(std::move(event));
}

}  // namespace

int main() {
    // The main loop outlives main's stack in a page.
    static Demo demo;
    std::string text = "VOSTREL WEB BUILD";
    std::string button_text = "PRESS";
    engine::ConfigFile config;
    if (config.load("/demo/demo.cfg") == engine::LoadStatus::OK) {
        text = config.get("demo", "text", text).to_string();
        button_text = config.get("demo", "button", button_text).to_string();
    } else {
        engine::log_warn("[demo] /demo/demo.cfg is missing from the data package");
    }

    engine::WindowSettings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.resizable = false;
    if (!demo.window.open(settings)) return 1;
    demo.renderer = engine::make_gl_renderer();
    if (demo.renderer == nullptr) return 1;
    engine::log_info("[demo] {} on {}", demo.renderer->info().name, demo.renderer->info().adapter);
    demo.router = std::make_unique<engine::InputRouter>(demo.tree);
    demo.gui = std::make_unique<engine::Gui>(demo.tree, Vector2(WIDTH, HEIGHT));
    build_scene(demo, text, button_text);

    // Before the router's own input hook (order 0), so that events are routed in the frame they arrive.
    demo.tree.add_stage_hook(engine::FrameStage::INPUT, [](double, double) { poll_window(demo); }, -10);
    demo.tree.add_stage_hook(
        engine::FrameStage::DRAW, [](double, double) { demo.window.swap_buffers(); }, 100);
    demo.viewport->frame_drawn.connect(demo.viewport, [] {
        if (demo.viewport->frames_drawn() != 1) return;
        tell_page("mark(\"first_frame\",{src:'demo',detail:" +
                  engine::js_string_literal(first_frame_detail(demo)) + "})");
    });
    return engine::run_main_loop(demo.tree);
}
