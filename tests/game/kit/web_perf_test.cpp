#include "game/kit/web_perf.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace vostrel {
namespace {

constexpr double FRAME = 1.0 / 60.0;

TEST(WebPerf, TheLinesAndTheirGuards) {
    EXPECT_EQ(WebPerf::bench_result_line(1000), "--- 60 FRAMES IN 1000 ms (avg 60.0 FPS) ---");
    // Zero elapsed milliseconds is counted as one, which avoids a division by zero: 60 * 1000 / 1
    // = 60000.
    EXPECT_EQ(WebPerf::bench_result_line(0), "--- 60 FRAMES IN 0 ms (avg 60000.0 FPS) ---");
    engine::RenderStats stats;
    stats.draw_calls = 12;
    stats.primitives = 3456;
    stats.objects = 7;
    // A megabyte is 1048576 bytes here, so this is 3.5 MB, and the buffer memory below, 1048576 +
    // 104858, prints as 1.1.
    stats.video_memory = 3 * 1048576 + 524288;
    stats.texture_memory = 2 * 1048576;
    stats.buffer_memory = 1048576 + 104858;
    EXPECT_EQ(WebPerf::f60_line(59.94, 1.234, stats),
              "[F60] FPS=59.9 proc=1.23ms draws=12 tris=3456 objs=7 vram=3.5MB tex=2.0MB buf=1.1MB");
    // This line is rounded harder: 59.6 becomes 60. Both 2.25 and 3.5 are exact in binary, and the
    // ties go to the even digit, 2.2 and 4.
    EXPECT_EQ(WebPerf::perf_line(59.6, 2.25, stats, 1.0f, 1280, 720, "llvmpipe"),
              "PERF: FPS 60 | proc 2.2ms | draws 12 | tris 3456 | vram 4MB | 3D 1.00x | 1280x720 | llvmpipe");
}

// Holds a benchmark run. The clock, the environment and the log are members placed before the
// tree, so they are set up before the node is added in the constructor body and outlive the tree
// on the way down. The tree owns the node; perf is a plain pointer into it.
struct Bench {
    explicit Bench(const char* value, bool web = false) : vars{{"VOSTREL_COMPAT_BENCH", value}} {
        perf = tree.root()->add_child(std::make_unique<WebPerf>(web, [](const std::string&) { return ""; }));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves 16 ms while the tree is told 1/60 s, so 60 frames take 960 ms by the
            // clock.
            clock.advance_msec(16);
            tree.step(FRAME);
        }
    }
    engine::FakeClock clock;
    engine::ScopedClock scoped_clock{clock};
    engine::FakeEnv vars;
    engine::ScopedEnv scoped_env{vars};
    kit_fixture::LogCapture log;
    engine::SceneTree tree;
    WebPerf* perf = nullptr;
};

TEST(WebPerf, TheDesktopBenchmarkCountsSixtyFramesAndQuits) {
    Bench bench("1");
    ASSERT_TRUE(bench.perf->is_benchmark());
    ASSERT_GE(bench.log.lines.size(), 4u);
    EXPECT_EQ(bench.log.lines[0], "=== COMPAT BENCH START ===");
    // No viewport with a renderer was added to this tree, hence none in the three lines.
    EXPECT_EQ(bench.log.lines[1], "Renderer: none");
    EXPECT_EQ(bench.log.lines[2], "Adapter:  none");
    EXPECT_EQ(bench.log.lines[3], "Vendor:   none");
    bench.frames(59);
    EXPECT_FALSE(bench.tree.is_quit_requested());
    EXPECT_EQ(bench.log.count_starting("---"), 0);
    bench.frames(1);
    EXPECT_TRUE(bench.tree.is_quit_requested());
    EXPECT_EQ(bench.tree.exit_code(), 0);
    // 60 * 1000 / 960 = 62.5, taken from the clock. The [F60] line below says 60.0, which matches
    // the frame delta instead.
    const std::vector<std::string> result = bench.log.starting("--- 60 FRAMES IN 960 ms (avg 62.5 FPS) ---");
    EXPECT_EQ(result.size(), 1u);
    ASSERT_EQ(bench.log.count_starting("[F60] FPS=60.0 proc=0.00ms draws=0 tris=0 objs=0 vram=0.0MB"), 1);
    // More frames after the quit request must not print a second report.
    bench.frames(100);
    EXPECT_EQ(bench.log.count_starting("[F60]"), 1);
}

TEST(WebPerf, OnlyExactlyOneStartsTheBenchmarkAndNeverOnTheWeb) {
    for (const char* value : {"true", "yes", "", "01"}) {
        Bench bench(value);
        EXPECT_FALSE(bench.perf->is_benchmark()) << value;
        bench.frames(70);
        EXPECT_FALSE(bench.tree.is_quit_requested());
        EXPECT_TRUE(bench.log.lines.empty());
        // A node with nothing to do switches its own processing off.
        EXPECT_EQ(bench.perf->process_mode(), engine::ProcessMode::DISABLED);
    }
    Bench web("1", true);
    EXPECT_FALSE(web.perf->is_benchmark());
    web.frames(70);
    EXPECT_FALSE(web.tree.is_quit_requested());
}

TEST(WebPerf, TheWebSetsTheBudgetAndShowsTheLineWhenThePageAsks) {
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "perf" : "no perf");
        engine::FakeEnv vars;
        engine::ScopedEnv scoped(vars);
        engine::SceneTree tree;
        engine::NullRenderer renderer;
        auto* view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
        view->set_main(true);
        // The renderer has to be in place before the node is added, because the settings are
        // checked right after add_child, with no frame stepped.
        view->set_renderer(&renderer);
        std::vector<std::string> scripts;
        // Records the scripts it is sent and answers "true" to the query-string question alone,
        // and then just in the pass that asks for the display.
        auto page = [&scripts, asked](const std::string& script) {
            scripts.push_back(script);
            return script == "new URLSearchParams(location.search).has('perf')" && asked ? "true" : "";
        };
        WebPerf* perf = tree.root()->add_child(std::make_unique<WebPerf>(true, page));
        const engine::RenderSettings& settings = renderer.settings();
        EXPECT_EQ(settings.shadow_map_size, 2048);
        EXPECT_TRUE(settings.shadow_map_16_bits);
        EXPECT_EQ(settings.soft_shadow_quality, 1);
        EXPECT_EQ(settings.msaa_3d, 0);
        EXPECT_FLOAT_EQ(settings.render_scale_3d, 1.0f);
        EXPECT_EQ(perf->shows_display(), asked);
        // 29 frames are 0.48 s, just short of the first half-second update, so the query is still
        // the sole script.
        for (int i = 0; i < 29; ++i) tree.step(FRAME);
        EXPECT_EQ(scripts.size(), 1u);
        for (int i = 0; i < 75; ++i) tree.step(FRAME);
        if (!asked) {
            EXPECT_EQ(scripts.size(), 1u);
            // Asking once is enough: after a no, the node stops processing and sends nothing more.
            EXPECT_EQ(perf->process_mode(), engine::ProcessMode::DISABLED);
            continue;
        }
        // Every half second, the excess dropped: twice in 1.7 s at 60 frames a second, or three times.
        EXPECT_GE(scripts.size(), 3u);
        // The query counts as one script, so 3 or 4 means two or three line updates.
        EXPECT_LE(scripts.size(), 4u);
        const std::string line = perf->display_text();
        EXPECT_EQ(line, "PERF: FPS 60 | proc 0.0ms | draws 0 | tris 0 | vram 0MB | 3D 1.00x | 1280x720 | none");
        EXPECT_EQ(scripts.back(), "window.vostrelPerfLine = \"" + line + "\";");

        // A failed name lookup and a node of the wrong type both end as null here, so one assert
        // covers both.
        auto* layer = dynamic_cast<engine::CanvasLayer*>(perf->find_child("PerfLayer"));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->layer, PERF_LAYER);
        auto* panel = dynamic_cast<engine::PanelContainer*>(perf->find_child("PerfPanel"));
        ASSERT_NE(panel, nullptr);
        // The overlay must not take mouse input from what lies beneath it.
        EXPECT_EQ(panel->mouse_filter, engine::MouseFilter::IGNORE);
        auto style = std::dynamic_pointer_cast<const engine::StyleBoxFlat>(panel->panel);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->bg_color, (engine::Color{0.04f, 0.04f, 0.06f, 0.78f}));
        EXPECT_FLOAT_EQ(style->content_margin(engine::Side::LEFT), 6.0f);
        EXPECT_FLOAT_EQ(style->content_margin(engine::Side::BOTTOM), 6.0f);
        auto* label = dynamic_cast<engine::Label*>(perf->find_child("PerfLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font_size, 13);
        EXPECT_EQ(label->font_color, (engine::Color{0.95f, 0.92f, 0.72f, 1}));
        EXPECT_EQ(label->mouse_filter, engine::MouseFilter::IGNORE);
    }
}

}  // namespace
}  // namespace vostrel
