// Battle simulation speed: a 60 s self-play battle against the computer run headless to its time-up, as
// simulated seconds per CPU second of this thread; and the full sweep of every species against every
// species with the ceremony, counting the battles that ended and were booked, with the worst and median
// ratio. Bodiless fighters unless the stand-in models are on disk.
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/fighters/fighter_models.hpp"

namespace {

// Reads the CPU clock of the calling thread alone, so time spent waiting or in other threads is
// not counted. Only the difference between two readings on the same thread means anything.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Counts each write and reports success without touching the disk. run_battle reads the count to
// tell whether a battle's result was booked.
class MemoryCareer : public vostrel::GameState {
protected:
    bool write_config(const engine::ConfigFile&, const std::string&) override {
        ++saves;
        return true;
    }

public:
    int saves = 0;
};

struct Run {
    bool ended = false;
    bool booked = false;
    double simulated = 0;
    double cpu = 0;
};

// Plays one battle from a fresh environment, random seed, loader and tree, so no run inherits
// state from the one before. Only the stepping loop is timed, which leaves building and teardown
// out of the ratio.
Run run_battle(const std::string& player, const std::string& enemy, bool no_opening, bool endless, uint64_t seed) {
    engine::FakeEnv env{{"VOSTREL_AUTOPLAY", "1"}, {"VOSTREL_FOOLERY", "0"}, {"VOSTREL_SPECIES", player},
                        {"HOME", "/tmp/vostrel_battle_benchmark"}};
    if (no_opening) env.set("VOSTREL_NO_OPENING", "1");
    // So many hit points let the clock end the battle rather than a knockout.
    if (endless) env.set("VOSTREL_HP", "100000");
    engine::ScopedEnv scoped(env);
    engine::ScopedRng process(seed);
    engine::ResourceLoader loader{0};
    vostrel::FighterModels models{loader};
    std::unique_ptr<engine::Renderer> renderer = engine::make_null_renderer();
    Run run;
    {
        // The tree holds plain pointers to the models and the renderer, so this inner block
        // destroys it while both still exist.
        engine::SceneTree tree;
        tree.set_service(&models);
        engine::Viewport* view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(renderer.get());
        MemoryCareer career;
        career.adopt(player);
        // Taken after adopt, so that any save made while adopting is not mistaken for the
        // battle's.
        const int saves_before = career.saves;
        career.from_ranch = true;
        career.pending_battle = engine::Dictionary{{"kind", "exhibition"}, {"name", "Benchmark"}, {"species", enemy},
                                                   {"foe_name", "Foe"}};
        vostrel::BattleOptions options;
        options.seed = seed;
        auto made = vostrel::build_battle_scene(vostrel::BattleServices{career, nullptr}, {}, options);
        vostrel::Battle* battle = made.get();
        bool ended = false;
        // Connected before the battle enters the tree, so an end signalled from its first moment
        // on is seen.
        battle->battle_ended.connect(nullptr, [&ended](const std::string&) { ended = true; });
        tree.root()->add_child(std::move(made));
        const double step = 1.0 / 60.0;
        int frames = 0;
        const double start = thread_cpu_seconds();
        // The cap is 24000 frames, or 400 simulated seconds; a battle that reaches it leaves the
        // loop with ended still false.
        while (!ended && frames < 60 * 400) {
            tree.step(step);
            ++frames;
        }
        run.cpu = thread_cpu_seconds() - start;
        // Counted from the fixed step, not from a clock: 3600 frames give 60 simulated seconds
        // however fast they ran.
        run.simulated = frames * step;
        run.ended = ended;
        // Exactly one save counts as booked; none, or a second one, does not.
        run.booked = career.saves - saves_before == 1;
    }
    return run;
}

void print_clock_run(const char* what) {
    const Run run = run_battle("haunt", "golem", true, true, 1);
    // The floor of 1e-9 keeps the division finite if the CPU clock did not advance.
    std::printf("battle 60 s to time-up, %s: %.1f simulated s in %.4f CPU s = %.0f x real time%s\n", what,
                run.simulated, run.cpu, run.simulated / std::max(run.cpu, 1e-9),
                std::string(what) == "bodiless" ? " (goal 2000)" : "");
}

}  // namespace

int main() {
    engine::set_log_sink([](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::ERROR) std::fprintf(stderr, "%s\n", line.c_str());
    });
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    // Looked up before the asset folders and working directory change below, since afterwards the
    // answer would no longer describe the caller's setup.
    const bool models = engine::asset_exists(vostrel::Species::glb("haunt"));
    // Bodiless fighters: run where no model is on disk, with no asset folder searched.
    const engine::AssetFolders searched = engine::asset_folders();
    engine::set_asset_folders({});
    const fs::path empty = fs::temp_directory_path() / "vostrel_battle_benchmark_empty";
    fs::create_directories(empty);
    fs::current_path(empty);
    print_clock_run("bodiless");
    std::vector<double> ratios;
    int ended = 0, booked = 0;
    // Ordered pairs, mirror matches included: 3 species would give 9 battles, all with the same
    // seed.
    for (const auto& p : vostrel::Species::CATALOG)
        for (const auto& e : vostrel::Species::CATALOG) {
            const Run run = run_battle(std::string(p.id), std::string(e.id), false, false, 7);
            ended += run.ended ? 1 : 0;
            booked += run.booked ? 1 : 0;
            ratios.push_back(run.simulated / std::max(run.cpu, 1e-9));
        }
    std::sort(ratios.begin(), ratios.end());
    // Ascending order puts the slowest battle first. With an even count the median is the upper
    // middle value, such as the third of four.
    std::printf("sweep %zu pairs with the ceremony, bodiless: %d ended, %d booked; ratio worst %.0f, median %.0f x real time\n",
                ratios.size(), ended, booked, ratios.front(), ratios[ratios.size() / 2]);
    // Both settings must be back before the last run, or it would find no models either.
    fs::current_path(here);
    engine::set_asset_folders(searched);
    if (models) print_clock_run("with the stand-in models");
    return 0;
}
