// The web demo: the engine's renderer in a browser. A lit box casts its shadow on a ground plane; one line
// of text in the pixel font and a button lie over the scene. The program tells the page's boot monitor
// when its first frame is drawn (with where the things it drew are) and when the button is pressed.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_loop.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/web_page.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/font.hpp"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr int WIDTH = 960;
constexpr int HEIGHT = 540;
constexpr float CAMERA_FOV = 50.0f;
// Overlay quads hang in front of the camera at these depths, the text nearer than the button it sits on.
constexpr float BUTTON_DEPTH = 1.0f;
constexpr float LABEL_DEPTH = 0.99f;
constexpr int TEXT_SIZE = 48;
constexpr int BUTTON_TEXT_SIZE = 36;
const char* const FONT_PATH = "/assets/fonts/VT323-Regular.ttf";

const Color BUTTON_COLOR{0.13f, 0.30f, 0.34f, 1};
const Color BUTTON_PRESSED_COLOR{0.20f, 0.62f, 0.30f, 1};

// Label pictures from the engine's fonts: white ink whose alpha is the glyphs' coverage.
class FontLabelRasterizer : public engine::LabelRasterizer {
public:
    explicit FontLabelRasterizer(std::shared_ptr<const engine::Font> font) : font_(std::move(font)) {}

    std::optional<engine::Image> rasterize(const engine::Label3D& label) const override {
        const engine::ShapedLine line = font_->shape(label.text, label.font_size);
        const int width = static_cast<int>(std::ceil(line.width));
        const int height = static_cast<int>(std::ceil(font_->line_height(label.font_size)));
        if (width <= 0 || height <= 0) return std::nullopt;
        engine::Image image(width, height, engine::ImageFormat::RGBA8);
        const float baseline = std::round(font_->ascent(label.font_size));
        for (const engine::PlacedGlyph& placed : line.glyphs) {
            const engine::GlyphSprite& sprite = font_->glyph(placed.glyph_id, label.font_size);
            if (sprite.page < 0) continue;
            const engine::GlyphAtlasPage& page = font_->atlas_pages()[sprite.page];
            const int left = static_cast<int>(std::round(placed.x + sprite.offset.x));
            const int top = static_cast<int>(std::round(baseline + placed.y + sprite.offset.y));
            for (int y = 0; y < static_cast<int>(sprite.uv.size.y); ++y) {
                for (int x = 0; x < static_cast<int>(sprite.uv.size.x); ++x) {
                    const int u = static_cast<int>(sprite.uv.position.x) + x;
                    const int v = static_cast<int>(sprite.uv.position.y) + y;
                    const float coverage = page.alpha[static_cast<size_t>(v) * page.width + u] / 255.0f;
                    if (coverage > image.pixel(left + x, top + y).a)
                        image.set_pixel(left + x, top + y, Color{1, 1, 1, coverage});
                }
            }
        }
        return image;
    }

private:
    std::shared_ptr<const engine::Font> font_;
};

struct Demo {
    engine::SceneTree tree;
    engine::Window window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Viewport* viewport = nullptr;
    engine::Camera3D* camera = nullptr;
    std::shared_ptr<engine::StandardMaterial> button_material;
    engine::Rect2 text_rect;
    engine::Rect2 button_rect;
    int presses = 0;
    std::vector<engine::InputEvent> events;
};

std::shared_ptr<engine::StandardMaterial> lit_material(Color albedo) {
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = albedo;
    material->roughness = 0.85f;
    return material;
}

// World size of one screen pixel at a depth in front of the camera.
float pixel_at_depth(float depth) {
    return 2.0f * depth * std::tan(CAMERA_FOV * 0.5f * engine::DEG_TO_RAD) / HEIGHT;
}

// The camera-local point in front of the camera at depth that shows at a screen pixel.
Vector3 overlay_position(Vector2 screen, float depth) {
    const float k = pixel_at_depth(depth);
    return Vector3((screen.x - WIDTH * 0.5f) * k, (HEIGHT * 0.5f - screen.y) * k, -depth);
}

// A line of text whose top left corner shows at a screen pixel; answers the rectangle it covers.
engine::Rect2 add_text(engine::Node& parent, const std::shared_ptr<const engine::LabelRasterizer>& rasterizer,
                       const std::string& text, int size, Vector2 top_left) {
    auto label = std::make_unique<engine::Label3D>("Text");
    label->text = text;
    label->font_size = size;
    label->outline_size = 0;
    label->no_depth_test = true;
    label->rasterizer = rasterizer;
    label->pixel_size = pixel_at_depth(LABEL_DEPTH);
    const std::optional<engine::Image> picture = rasterizer->rasterize(*label);
    const Vector2 size_px = picture ? Vector2(picture->width(), picture->height()) : Vector2(0.0f);
    label->set_position(overlay_position(top_left + size_px * 0.5f, LABEL_DEPTH));
    parent.add_child(std::move(label));
    return engine::Rect2(top_left, size_px);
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

    // The overlay: children of the camera, so they stay where they are on the screen.
    std::shared_ptr<const engine::Font> font = engine::Font::load(FONT_PATH);
    if (font == nullptr) {
        engine::log_error("[demo] the pixel font {} did not load; no text is drawn", FONT_PATH);
        return;
    }
    auto rasterizer = std::make_shared<const FontLabelRasterizer>(font);
    demo.text_rect = add_text(*demo.camera, rasterizer, text, TEXT_SIZE, Vector2(40, 32));

    demo.button_rect = engine::Rect2(760, 450, 168, 60);
    demo.button_material = std::make_shared<engine::StandardMaterial>();
    demo.button_material->shading_mode = engine::ShadingMode::UNSHADED;
    demo.button_material->transparency = engine::Transparency::ALPHA;  // drawn after the world, in order
    demo.button_material->no_depth_test = true;
    demo.button_material->cull_mode = engine::CullMode::DISABLED;
    demo.button_material->albedo_color = BUTTON_COLOR;
    auto button = std::make_unique<engine::MeshInstance3D>("Button");
    button->set_mesh(engine::make_quad(demo.button_rect.size * pixel_at_depth(BUTTON_DEPTH)));
    button->material_override = demo.button_material;
    button->cast_shadow = false;
    button->set_position(
        overlay_position(demo.button_rect.position + demo.button_rect.size * 0.5f, BUTTON_DEPTH));
    demo.camera->add_child(std::move(button));
    const float measured = font->measure(button_text, BUTTON_TEXT_SIZE).x;
    const float line = font->line_height(BUTTON_TEXT_SIZE);
    add_text(*demo.camera, rasterizer, button_text, BUTTON_TEXT_SIZE,
             Vector2(std::round(demo.button_rect.position.x + (demo.button_rect.size.x - measured) * 0.5f),
                     std::round(demo.button_rect.position.y + (demo.button_rect.size.y - line) * 0.5f)));
}

void tell_page(const std::string& script) {
    engine::page_eval("window.vostrelBoot&&window.vostrelBoot." + script);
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
        json_point(camera.project_to_screen(Vector3(2.4f, 0, 1.8f))), json_rect(demo.text_rect),
        json_rect(demo.button_rect), engine::has_feature("web") ? "true" : "false",
        engine::js_string_literal(engine::page_query_string()),
        engine::js_string_literal(engine::page_protocol()),
        engine::js_string_literal(engine::page_host_name()));
}

bool inside(const engine::Rect2& rect, Vector2 point) {
    return point.x >= rect.position.x && point.y >= rect.position.y && point.x < rect.end().x &&
           point.y < rect.end().y;
}

void handle_input(Demo& demo) {
    demo.events.clear();
    demo.window.poll_events(demo.events);
    for (const engine::InputEvent& event : demo.events) {
        // A left click, or the first finger's tap; SDL's mouse copy of a touch never arrives as a click.
        const bool click = event.type == engine::InputEventType::MOUSE_BUTTON && event.pressed &&
                           event.button == engine::MouseButton::LEFT;
        const bool tap =
            event.type == engine::InputEventType::TOUCH && event.pressed && event.touch_index == 0;
        if ((click || tap) && inside(demo.button_rect, event.position)) {
            ++demo.presses;
            demo.button_material->albedo_color = BUTTON_PRESSED_COLOR;
            engine::log_info("[demo] button pressed ({})", tap ? "touch" : "mouse");
            tell_page("note(" + engine::js_string_literal(fmt::format("button pressed {}", demo.presses)) +
                      ")");
        }
    }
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
    build_scene(demo, text, button_text);

    demo.tree.add_stage_hook(engine::FrameStage::INPUT, [](double, double) { handle_input(demo); });
    demo.tree.add_stage_hook(
        engine::FrameStage::DRAW, [](double, double) { demo.window.swap_buffers(); }, 100);
    demo.viewport->frame_drawn.connect(demo.viewport, [] {
        if (demo.viewport->frames_drawn() != 1) return;
        tell_page("mark(\"first_frame\",{src:'demo',detail:" +
                  engine::js_string_literal(first_frame_detail(demo)) + "})");
    });
    return engine::run_main_loop(demo.tree);
}
