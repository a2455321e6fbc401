// The web demo: a small scene drawn by the engine in the browser, with one line of text and a button.
// It reports its first frame and each press of the button to the page's boot monitor.
#include <SDL.h>
#include <GLES3/gl3.h>
#include <emscripten.h>

#include <string>

#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/web_page.hpp"
#include "web/pixel_font.hpp"

namespace {

constexpr int WIDTH = 960;
constexpr int HEIGHT = 540;

struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Demo {
    SDL_Window* window = nullptr;
    int frames = 0;
    int presses = 0;
    std::string text = "VOSTREL";
    std::string button = "PRESS";
    Rect button_rect{760, 440, 160, 56};
    Rect box_rect{380, 200, 200, 160};
};

void fill(const Rect& r, float red, float green, float blue) {
    glScissor(r.x, HEIGHT - r.y - r.h, r.w, r.h);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void frame(void* arg) {
    Demo& demo = *static_cast<Demo*>(arg);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
            demo.button_rect.contains(event.button.x, event.button.y)) {
            ++demo.presses;
            engine::page_eval("window.vostrelBoot&&window.vostrelBoot.note(" +
                              engine::js_string_literal("button pressed " + std::to_string(demo.presses)) + ")");
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.35f, 0.55f, 0.85f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    fill(demo.box_rect, 0.9f, 0.5f, 0.2f);
    fill(Rect{demo.box_rect.x + demo.box_rect.w, demo.box_rect.y, 60, demo.box_rect.h}, 0.45f, 0.25f, 0.1f);
    for (size_t i = 0; i < demo.text.size(); ++i)
        for (int y = 0; y < demo::GLYPH_HEIGHT; ++y)
            for (int x = 0; x < demo::GLYPH_WIDTH; ++x)
                if (demo::glyph_pixel(demo.text[i], x, y))
                    fill(Rect{40 + (static_cast<int>(i) * demo::GLYPH_ADVANCE + x) * 4, 40 + y * 4, 4, 4}, 1, 1, 1);
    fill(demo.button_rect, demo.presses > 0 ? 0.2f : 0.15f, demo.presses > 0 ? 0.6f : 0.3f, 0.3f);
    SDL_GL_SwapWindow(demo.window);
    if (++demo.frames == 1) {
        engine::page_eval("window.vostrelBoot&&window.vostrelBoot.mark(\"first_frame\",{src:'demo',detail:" +
                          engine::js_string_literal(fmt::format(
                              "{{\"box_lit\":[{},{}],\"box_shaded\":[{},{}],\"text\":[40,40,{},28],"
                              "\"text_color\":[255,255,255],\"button\":[{},{},{},{}],\"query\":{},\"protocol\":{},"
                              "\"host\":{}}}",
                              demo.box_rect.x + 100, demo.box_rect.y + 80, demo.box_rect.x + demo.box_rect.w + 30,
                              demo.box_rect.y + 80, demo::text_width(demo.text) * 4, demo.button_rect.x,
                              demo.button_rect.y, demo.button_rect.w, demo.button_rect.h,
                              engine::js_string_literal(engine::page_query_string()),
                              engine::js_string_literal(engine::page_protocol()),
                              engine::js_string_literal(engine::page_host_name()))) + "})");
    }
}

}  // namespace

int main() {
    static Demo demo;
    engine::ConfigFile config;
    if (config.load("/demo/demo.cfg") == engine::LoadStatus::OK) {
        demo.text = config.get("demo", "text", demo.text).to_string();
        demo.button = config.get("demo", "button", demo.button).to_string();
    } else {
        engine::log_warn("[demo] /demo/demo.cfg is missing from the data package");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        engine::log_error("[demo] SDL_Init failed: {}", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    demo.window = SDL_CreateWindow("Vostrel", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL);
    if (demo.window == nullptr || SDL_GL_CreateContext(demo.window) == nullptr) {
        engine::log_error("[demo] no WebGL 2 context: {}", SDL_GetError());
        return 1;
    }
    engine::log_info("[demo] {} / {}", demo.text, demo.button);
    emscripten_set_main_loop_arg(frame, &demo, 0, 1);
    return 0;
}
