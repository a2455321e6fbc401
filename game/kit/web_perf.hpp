// WebPerf: present from start-up for the whole run, beside the shell. On the web build it sets the
// renderer's budget for the browser and, when the page address holds "perf", shows a performance line
// above every scene and hands it to the page. On the desktop with VOSTREL_COMPAT_BENCH exactly "1" it
// measures the first 60 frames, prints them and quits. Everywhere else it does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/render/renderer.hpp"

namespace engine {
class FrameClock;
class Label;
}  // namespace engine

namespace vostrel {

constexpr int PERF_LAYER = 125;
constexpr int BENCH_FRAMES = 60;

class WebPerf : public engine::Node {
public:
    // Runs a script in the page and answers its value as text (engine::page_eval in the real program).
    using PageEval = std::function<std::string(const std::string&)>;

    // `web` and `page` are this build's unless a test says otherwise.
    explicit WebPerf(bool web = is_web_build(), PageEval page = nullptr);

    // The platform's frame figures (frames per second, process time) and its frame-rate cap; without a
    // clock the frame rate is read from the tree's real delta and the process time is 0.
    void set_frame_clock(engine::FrameClock* clock) { frame_clock_ = clock; }

    bool is_benchmark() const { return benchmark_; }
    bool shows_display() const { return label_.get() != nullptr; }
    // The performance line on the display ("" without one).
    std::string display_text() const;

    static bool is_web_build();
    // The benchmark's lines.
    static std::string bench_result_line(int64_t elapsed_ms);
    static std::string f60_line(double fps, double process_ms, const engine::RenderStats& stats);
    static std::string perf_line(double fps, double process_ms, const engine::RenderStats& stats, float scale_3d,
                                 int width, int height, const std::string& adapter);

protected:
    void ready() override;
    void process(double delta) override;

private:
    engine::Renderer* renderer() const;
    double fps() const;
    double process_ms() const;
    void build_display();
    void stop_acting() { set_process_mode(engine::ProcessMode::DISABLED); }

    bool web_;
    PageEval page_;
    engine::FrameClock* frame_clock_ = nullptr;
    bool benchmark_ = false;
    int frames_ = 0;
    int64_t start_ms_ = 0;
    double gathered_ = 0;
    float shown_scale_ = 1.0f;
    engine::Weak<engine::Label> label_;
};

}  // namespace vostrel
