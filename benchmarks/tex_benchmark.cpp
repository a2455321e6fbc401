// Procedural textures: for the default grass, masonry and wood and the noise albedo and normal map of
// (0.015, 7) at 512 pixels, the time to paint the image, to hit the per-user cache (PNG load and a
// mipmapped texture), to save the PNG, and to hit the memo. These matter for boot: the web build has no
// per-user cache and paints every texture the first ranch frame needs on every start until bakes ship.
//   ./build/benchmarks/tex_benchmark
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/files.hpp"
#include "engine/render/image.hpp"
#include "game/kit/tex.hpp"
#include "game/kit/tex_painters.hpp"

namespace {

using engine::Image;
using engine::ImageFormat;
using vostrel::Tex;
using vostrel::TextureCache;

struct Subject {
    const char* name;
    std::string key;
    ImageFormat format;
    // Paints from scratch; the seed picks between two equal-cost variants, so that the noise maps never
    // reuse the grey image of the call before.
    std::function<std::optional<Image>(int seed_shift)> paint;
};

const Subject& subject(int index) {
    static const Subject subjects[] = {
        {"grass", Tex::grass_key(512, 31), ImageFormat::RGB8,
         [](int shift) { return vostrel::paint_grass(512, 31 + shift); }},
        {"masonry", Tex::masonry_key(512, 8, 4, Tex::MASONRY_BASE, Tex::MASONRY_MORTAR, 5), ImageFormat::RGB8,
         [](int shift) { return vostrel::paint_masonry(512, 8, 4, Tex::MASONRY_BASE, Tex::MASONRY_MORTAR, 5 + shift); }},
        {"wood", Tex::wood_key(512, 7, Tex::WOOD_BASE, 33), ImageFormat::RGB8,
         [](int shift) { return vostrel::paint_wood(512, 7, Tex::WOOD_BASE, 33 + shift); }},
        {"noise_albedo", Tex::noise_albedo_key(0.015, 7, 512, 0.72, 1.0), ImageFormat::RGB8,
         [](int shift) { return vostrel::paint_noise_albedo(0.015, 7 + shift, 512, 0.72, 1.0); }},
        {"noise_normal", Tex::noise_normal_key(0.015, 7, 512, 0.6), ImageFormat::RGB8,
         [](int shift) { return vostrel::paint_noise_normal(0.015, 7 + shift, 512, 0.6); }},
    };
    return subjects[index];
}

std::string folder() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "vostrel_tex_benchmark").string();
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p + "/user");
        return p;
    }();
    return path;
}

TextureCache make_cache() { return TextureCache(folder() + "/no_bakes", folder() + "/user", false); }

void BM_Paint(benchmark::State& state) {
    const Subject& s = subject(static_cast<int>(state.range(0)));
    state.SetLabel(s.name);
    int shift = 0;
    for (auto _ : state) {
        std::optional<Image> image = s.paint(shift);
        shift ^= 1;
        benchmark::DoNotOptimize(image);
    }
}

void BM_UserCacheHit(benchmark::State& state) {
    const Subject& s = subject(static_cast<int>(state.range(0)));
    state.SetLabel(s.name);
    TextureCache writer = make_cache();
    writer.obtain(s.key, 512, 512, s.format, [&] { return s.paint(0); });
    for (auto _ : state) {
        TextureCache cache = make_cache();  // a new run: nothing in the memo
        auto texture = cache.find(s.key, 512, 512, s.format);
        if (texture == nullptr || cache.paint_count() != 0) state.SkipWithError("the user cache missed");
        benchmark::DoNotOptimize(texture);
    }
}

void BM_Save(benchmark::State& state) {
    const Subject& s = subject(static_cast<int>(state.range(0)));
    state.SetLabel(s.name);
    const Image image = *s.paint(0);
    const std::string path = folder() + "/save_" + s.name + ".png";
    for (auto _ : state) {
        if (!image.save_png(path, engine::PngCompression::FAST)) state.SkipWithError("the save failed");
    }
}

void BM_MemoHit(benchmark::State& state) {
    const Subject& s = subject(static_cast<int>(state.range(0)));
    state.SetLabel(s.name);
    TextureCache cache = make_cache();
    auto paint = [&] { return s.paint(0); };
    cache.obtain(s.key, 512, 512, s.format, paint);
    for (auto _ : state) {
        auto texture = cache.obtain(s.key, 512, 512, s.format, paint);
        benchmark::DoNotOptimize(texture);
    }
}

}  // namespace

BENCHMARK(BM_Paint)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserCacheHit)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoHit)->DenseRange(0, 4)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
