// Loading saves (Google Benchmark): a configuration file of many empty sections, whose time must grow in
// step with their number, and career saves with a growing Back Pasture up to the largest file the game
// reads, each loaded into a GameState.
//   ./build/benchmarks/save_benchmark
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/config_file.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/variant.hpp"
#include "game/career/game_state.hpp"
#include "game/career/ranch_save.hpp"

namespace {

namespace fs = std::filesystem;

std::string scratch_file(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / "vostrel_save_benchmark";
    fs::create_directories(folder);
    return (folder / name).string();
}

void EmptySections(benchmark::State& state) {
    const std::string path = scratch_file("sections.cfg");
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += "[s" + std::to_string(i) + "]\n";
    engine::write_file(path, text);
    for (auto _ : state) {
        engine::ConfigFile file;
        benchmark::DoNotOptimize(file.load(path));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(EmptySections)->RangeMultiplier(4)->Range(1250, 20000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A career whose pasture holds range(0) monsters; the counter says how large its file is.
void CareerWithPasture(benchmark::State& state) {
    const std::string path = scratch_file("ranch.save");
    engine::FakeEnv env{{"VOSTREL_SAVE", path}};
    engine::ScopedEnv scoped{env};
    engine::remove_file(path);
    {
        vostrel::GameState career;
        career.adopt("haunt");
        const engine::Dictionary row = career.monster_snapshot();
        for (int64_t i = 0; i < state.range(0); ++i) {
            engine::Dictionary copy = row;
            copy.set("individual_id", std::to_string(i));
            career.retired_monsters.push_back(copy);
        }
        career.save_game();
    }
    const uint64_t bytes = engine::file_size(path).value_or(0);
    for (auto _ : state) {
        vostrel::GameState career;
        benchmark::DoNotOptimize(career.load_game());
    }
    state.counters["file_KiB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["cap_KiB"] = static_cast<double>(vostrel::SAVE_SIZE_LIMIT) / 1024.0;
}
BENCHMARK(CareerWithPasture)->Arg(1)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
