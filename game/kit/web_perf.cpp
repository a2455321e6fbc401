/*
 * Chooses its work once, in ready: a timed benchmark on the desktop, a performance line on the
 * web, or nothing. The benchmark counts frames, logs the elapsed time and average rate, and then
 * quits the tree. On the web the render settings are applied in any case, but the line is built
 * only when the page's query asks for it. From then on process tells the two apart by benchmark_
 * and label_. The frame clock, the viewport and the renderer may each be absent, and the figures
 * then fall back to simpler values or defaults.
 */
#include "game/kit/web_perf.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/frame_clock.hpp"
#include "engine/platform/web_page.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"

namespace vostrel {

namespace {

constexpr double MEBIBYTE = 1048576.0;
constexpr double REFRESH_SECONDS = 0.5;

double mib(int64_t bytes) { return static_cast<double>(bytes) / MEBIBYTE; }

}  // namespace

// An empty page function is replaced by the engine's own, so page_ can be called without a test;
// passing another one lets a caller answer the query itself.
WebPerf::WebPerf(bool web, PageEval page)
    : engine::Node("WebPerf"), web_(web), page_(page ? std::move(page) : PageEval(engine::page_eval)) {
    // Its settings, display and count live across pauses as across scene changes.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

bool WebPerf::is_web_build() { return engine::has_feature("web"); }

std::string WebPerf::bench_result_line(int64_t elapsed_ms) {
    // An elapsed time of 0 ms counts as 1, which avoids a division by zero.
    const double fps = BENCH_FRAMES * 1000.0 / static_cast<double>(std::max<int64_t>(1, elapsed_ms));
    return engine::strf("--- 60 FRAMES IN %d ms (avg %.1f FPS) ---", elapsed_ms, fps);
}

std::string WebPerf::f60_line(double fps, double process_ms, const engine::RenderStats& stats) {
    return engine::strf("[F60] FPS=%.1f proc=%.2fms draws=%d tris=%d objs=%d vram=%.1fMB tex=%.1fMB buf=%.1fMB", fps,
                        process_ms, stats.draw_calls, stats.primitives, stats.objects, mib(stats.video_memory),
                        mib(stats.texture_memory), mib(stats.buffer_memory));
}

std::string WebPerf::perf_line(double fps, double process_ms, const engine::RenderStats& stats, float scale_3d,
                               int width, int height, const std::string& adapter) {
    return engine::strf("PERF: FPS %.0f | proc %.1fms | draws %d | tris %d | vram %.0fMB | 3D %.2fx | %dx%d | %s",
                        fps, process_ms, stats.draw_calls, stats.primitives, mib(stats.video_memory),
                        static_cast<double>(scale_3d), width, height, adapter);
}

// Looked up on each call instead of being kept, so callers must test for nullptr every time.
engine::Renderer* WebPerf::renderer() const {
    engine::Viewport* view = engine::Viewport::main_of(tree());
    return view != nullptr ? view->renderer() : nullptr;
}

double WebPerf::fps() const {
    // Without a frame clock the rate rests on a single frame: a real delta of 0.02 s gives 50, and
    // a delta of 0 gives 0 instead of infinity.
    if (frame_clock_ != nullptr) return frame_clock_->fps();
    const double delta = tree() != nullptr ? tree()->real_delta() : 0.0;
    return delta > 0 ? 1.0 / delta : 0.0;
}

double WebPerf::process_ms() const { return frame_clock_ != nullptr ? frame_clock_->process_seconds() * 1000.0 : 0.0; }

std::string WebPerf::display_text() const {
    const engine::Label* label = label_.get();
    return label != nullptr ? label->text() : "";
}

void WebPerf::ready() {
    if (!web_) {
        benchmark_ = engine::env().is("VOSTREL_COMPAT_BENCH", "1");
        if (!benchmark_) {
            stop_acting();
            return;
        }
        // Taken before the log lines below, so the time they need counts towards the result.
        start_ms_ = engine::clock().msec_since_start();
        const engine::Renderer* r = renderer();
        engine::log_info("=== COMPAT BENCH START ===");
        engine::log_info("Renderer: {}", r != nullptr ? r->info().name : "none");
        engine::log_info("Adapter:  {}", r != nullptr ? r->info().adapter : "none");
        engine::log_info("Vendor:   {}", r != nullptr ? r->info().vendor : "none");
        return;
    }
    // The browser's budget: no frame-rate cap, one small 16-bit shadow map with the cheapest soft
    // filter, no multisampling, full-size 3D.
    if (frame_clock_ != nullptr) frame_clock_->max_fps = 0;
    // The settings are held by reference, so these assignments change the renderer's own; without
    // a renderer they are skipped.
    if (engine::Renderer* r = renderer()) {
        engine::RenderSettings& settings = r->settings();
        settings.shadow_map_size = 2048;
        settings.shadow_map_16_bits = true;
        settings.soft_shadow_quality = 1;
        settings.msaa_3d = 0;
        settings.render_scale_3d = 1.0f;
    }
    // Kept for the displayed line, and must match the 3D scale set above.
    shown_scale_ = 1.0f;
    // The page answers in text, hence the comparison with a string. Only the presence of the key
    // counts, so perf=0 turns the display on as well.
    if (page_("new URLSearchParams(location.search).has('perf')") == "true") {
        build_display();
    } else {
        stop_acting();
    }
}

void WebPerf::build_display() {
    auto layer = std::make_unique<engine::CanvasLayer>("PerfLayer", PERF_LAYER);
    auto panel = std::make_unique<engine::PanelContainer>("PerfPanel");
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->bg_color = engine::Color{0.04f, 0.04f, 0.06f, 0.78f};
    style->set_content_margin_all(6);
    panel->panel = style;
    panel->set_position(engine::Vector2(8, 8));
    // Panel and label both ignore the mouse, so the display does not take clicks meant for what
    // lies under it.
    panel->mouse_filter = engine::MouseFilter::IGNORE;
    auto label = std::make_unique<engine::Label>("", "PerfLabel");
    label->font_size = 13;
    label->font_color = engine::Color{0.95f, 0.92f, 0.72f, 1};
    label->mouse_filter = engine::MouseFilter::IGNORE;
    // The tree is built from the inside out, because each move gives up ownership: the label goes
    // into the panel, the panel into the layer, the layer into this node. The pointer to the label
    // is therefore taken from add_child.
    label_ = panel->add_child(std::move(label));
    layer->add_child(std::move(panel));
    add_child(std::move(layer));
}

void WebPerf::process(double) {
    if (benchmark_) {
        // Returns on every frame but the one that brings the count to BENCH_FRAMES.
        if (++frames_ != BENCH_FRAMES) return;
        const int64_t elapsed = engine::clock().msec_since_start() - start_ms_;
        const engine::Renderer* r = renderer();
        const engine::RenderStats stats = r != nullptr ? r->stats() : engine::RenderStats{};
        engine::log_info("{}", bench_result_line(elapsed));
        engine::log_info("{}", f60_line(fps(), process_ms(), stats));
        // Cleared so that a further call cannot enter this block again while the tree is quitting.
        benchmark_ = false;
        stop_acting();
        if (tree() != nullptr) tree()->quit(0);
        return;
    }
    engine::Label* label = label_.get();
    if (label == nullptr || tree() == nullptr) return;
    // Real time is gathered until half a second is reached: at 0.016 s a frame, the 32nd frame
    // brings 0.512 and a refresh. The surplus is dropped, not carried over.
    gathered_ += tree()->real_delta();
    if (gathered_ < REFRESH_SECONDS) return;
    gathered_ = 0;
    const engine::Renderer* r = renderer();
    const engine::Viewport* view = engine::Viewport::main_of(tree());
    const std::string line =
        perf_line(fps(), process_ms(), r != nullptr ? r->stats() : engine::RenderStats{}, shown_scale_,
                  view != nullptr ? view->width() : 0, view != nullptr ? view->height() : 0,
                  r != nullptr ? r->info().adapter : "none");
    label->set_text(line);
    // The line holds the adapter's name, so it is written as a string literal; a quote in it would
    // otherwise end the script's string early.
    page_(engine::strf("window.vostrelPerfLine = %s;", engine::js_string_literal(line)));
}

}  // namespace vostrel
