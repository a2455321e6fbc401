// The web demo: the engine's renderer in a browser. A lit box casts its shadow on a ground plane; one line
// of text in the pixel font and a button, the engine's interface controls, lie over the scene. The
// program tells the page's boot monitor when its first frame is drawn (with where the things it drew
// are) and when the button is pressed.
//
// With ?ws=ws://HOST:PORT it also joins that WebSocket server, calls "echo" on its "/root/Echo" with
// arguments of every wire type and checks that "echoed" brings back its own peer id and the same values
// of the same types; the page hears "net ok peer N ARGS" or "net failed: WHY".
//
// With ?career=1 it also starts the career from the save in the per-user data folder (the browser's
// lasting storage) and adopts a monster when the ranch has none; the page hears "career new SPECIES ID"
// for an adoption or "career found SPECIES ID" for a career the save held, so a reload must find the same.
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/application.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant_text.hpp"
#include "engine/net/multiplayer.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/web_page.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"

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

// The network check's node: the same path and methods as the server's.
class EchoCheck : public engine::Node, public engine::RemoteReceiver {
public:
    EchoCheck() : Node("Echo") {
        const std::vector<engine::ArgType> any(6, engine::ArgType::ANY);
        std::vector<engine::ArgType> reply{engine::ArgType::INT};
        reply.insert(reply.end(), any.begin(), any.end());
        methods_.add("echo", {.sender = engine::RemoteSender::ANY_PEER}, any,
                     [](const engine::RemoteCall&) {});
        methods_.add("echoed", {}, reply, [this](const engine::RemoteCall& call) { echoed(call); });
    }

    const engine::RemoteMethods& remote_methods() const override { return methods_; }

    // One of each type the wire carries, with the values most easily bent on the way: an int beyond a
    // double's precision, reals that look like ints, text outside ASCII, nesting.
    static const engine::Array& arguments() {
        static const engine::Array args{
            int64_t{9007199254740993},
            2.5,
            true,
            std::string("h\u00e9llo \"net\""),
            engine::Array{int64_t{-7}, 0.0, std::string("two")},
            engine::Dictionary{{std::string("count"), int64_t{3}}, {std::string("ratio"), 1.0}}};
        return args;
    }

    engine::Multiplayer* net = nullptr;
    bool done = false;

private:
    void echoed(const engine::RemoteCall& call);

    engine::RemoteMethods methods_;
};

engine::ApplicationSettings demo_settings() {
    engine::ApplicationSettings settings;
    settings.window.width = WIDTH;
    settings.window.height = HEIGHT;
    settings.window.resizable = false;
    return settings;
}

struct Demo {
    // The window, renderer, input, interface, sound and the frame that runs them.
    engine::Application app{demo_settings()};
    engine::Viewport* viewport = nullptr;
    engine::Camera3D* camera = nullptr;
    engine::Label* text = nullptr;
    engine::Button* button = nullptr;
    int presses = 0;
    std::unique_ptr<engine::Multiplayer> net;
    EchoCheck* echo = nullptr;
    std::unique_ptr<vostrel::GameState> career;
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

void report_net(EchoCheck& echo, const std::string& text) {
    if (echo.done) return;
    echo.done = true;
    engine::log_info("[demo] {}", text);
    tell_page("note(" + engine::js_string_literal(text) + ")");
}

void EchoCheck::echoed(const engine::RemoteCall& call) {
    const int64_t peer = call.args[0].to_int();
    const engine::Array values(call.args.begin() + 1, call.args.end());
    const std::string text = engine::to_text(values);
    if (call.sender != engine::SERVER_PEER || peer != net->unique_id()) {
        report_net(*this, fmt::format("net failed: the answer names peer {}, we are peer {}", peer,
                                      net->unique_id()));
    } else if (values != arguments()) {
        report_net(*this,
                   fmt::format("net failed: sent {}, got back {}", engine::to_text(arguments()), text));
    } else {
        report_net(*this, fmt::format("net ok peer {} {}", peer, text));
    }
}

// The value of one parameter of the page's query string, its %XX escapes decoded; "" when absent.
std::string query_parameter(const std::string& query, const std::string& name) {
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(at, end - at);
        const size_t equals = part.find('=');
        if (equals != std::string::npos && part.compare(0, equals, name) == 0 && equals == name.size()) {
            std::string value;
            for (size_t i = equals + 1; i < part.size(); ++i) {
                if (part[i] == '%' && i + 2 < part.size() &&
                    std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
                    value += static_cast<char>(std::stoi(part.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    value += part[i] == '+' ? ' ' : part[i];
                }
            }
            return value;
        }
        at = end + 1;
    }
    return "";
}

void start_net_check(Demo& demo, const std::string& url) {
    demo.net = std::make_unique<engine::Multiplayer>(demo.app.tree());
    demo.echo = demo.app.tree().root()->add_child(std::make_unique<EchoCheck>());
    demo.echo->net = demo.net.get();
    EchoCheck* echo = demo.echo;
    engine::Multiplayer* net = demo.net.get();
    net->connected_to_server.connect(echo, [echo, net] {
        if (!net->rpc_id(engine::SERVER_PEER, *echo, "echo", EchoCheck::arguments()))
            report_net(*echo, "net failed: the call could not be sent");
    });
    net->connection_failed.connect(echo, [echo] { report_net(*echo, "net failed: no connection"); });
    net->server_disconnected.connect(
        echo, [echo] { report_net(*echo, "net failed: the server left before answering"); });
    const engine::NetError error = net->join(url);
    if (error != engine::NetError::OK)
        report_net(*echo, fmt::format("net failed: cannot join {} ({})", url, engine::net_error_name(error)));
}

void start_career_check(Demo& demo) {
    demo.career = std::make_unique<vostrel::GameState>();
    vostrel::GameState& career = *demo.career;
    career.start(demo.app.tree());
    const bool found = !career.species.empty();
    if (!found) career.adopt("haunt");
    const std::string text =
        fmt::format("career {} {} {}", found ? "found" : "new", career.species, career.individual_id);
    engine::log_info("[demo] {} (save {})", text, career.save_path());
    tell_page("note(" + engine::js_string_literal(text) + ")");
}

void button_pressed(Demo& demo) {
    ++demo.presses;
    demo.button->set_style(engine::ButtonState::NORMAL, button_style(BUTTON_PRESSED_COLOR));
    demo.button->set_style(engine::ButtonState::HOVER, button_style(BUTTON_PRESSED_COLOR));
    engine::log_info("[demo] button pressed ({})", demo.presses);
    tell_page("note(" + engine::js_string_literal(fmt::format("button pressed {}", demo.presses)) + ")");
}

void build_scene(Demo& demo, const std::string& text, const std::string& button_text) {
    engine::Node& root = *demo.app.tree().root();
    // The application's main view shows the whole tree (but what lies inside views): the world is the root's.
    demo.viewport = demo.app.main_view();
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

}  // namespace

int main() {
    // The main loop outlives main's stack in a page.
    static Demo demo;
    std::string text = "VOSTREL WEB BUILD";
    std::string button_text = "PRESS";
    engine::ConfigFile config;
    if (config.load("/demo/demo.cfg") == engine::ConfigStatus::OK) {
        text = config.get("demo", "text", text).to_string();
        button_text = config.get("demo", "button", button_text).to_string();
    } else {
        engine::log_warn("[demo] /demo/demo.cfg is missing from the data package");
    }

    if (!demo.app.start()) return 1;
    const engine::RendererInfo& info = demo.app.renderer().info();
    engine::log_info("[demo] {} on {}", info.name, info.adapter);
    build_scene(demo, text, button_text);

    demo.viewport->frame_drawn.connect(demo.viewport, [] {
        if (demo.viewport->frames_drawn() != 1) return;
        tell_page("mark(\"first_frame\",{src:'demo',detail:" +
                  engine::js_string_literal(first_frame_detail(demo)) + "})");
    });
    const std::string ws = query_parameter(engine::page_query_string(), "ws");
    if (!ws.empty()) start_net_check(demo, ws);
    if (query_parameter(engine::page_query_string(), "career") == "1") start_career_check(demo);
    return demo.app.run();
}
