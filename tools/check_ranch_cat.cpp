// check_ranch_cat: the ranch cat stepped by hand through 40 minutes of ranch time inside the real ranch: it
// roams widely and comes back to nap again and again, never walks through a wall, leaves the ground or
// skips ahead, favours its bench and visits every state; it waits, looking, when the monster blocks its
// way; and two pieces of ranch dressing are still there.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "addons/vostrel_ranch/ranch_cat.hpp"
#include "engine/core/format.hpp"
#include "engine/scene3d/node3d.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

constexpr int ROAM_STEPS = 24000;
constexpr double STEP_SECONDS = 0.1;
constexpr const char* STATES[] = {"sleep", "wake", "hop", "walk", "look", "sniff", "settle", "turn_nap", "turn_off"};

engine::Vector2 ground(engine::Vector3 p) {
    return engine::Vector2(p.x, p.z);
}

// One decimal, as the summary shows its measures.
double tenth(double value) {
    return std::round(value * 10.0) / 10.0;
}

class CheckRanchCat : public Tool {
public:
    std::string_view name() const override { return "check_ranch_cat"; }
    std::string_view job() const override { return "the ranch cat's behaviour over a long simulated stretch"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("TABBY: ", true, 11);
        engine::Node* ranch = frame.open_scene("scenes/ranch");
        co_await engine::next_frame();
        auto* cat = ranch != nullptr ? ranch->get_node<RanchCat>("RanchCat") : nullptr;
        auto* monster = ranch != nullptr ? ranch->get_node<engine::Node3D>("Monster") : nullptr;
        if (!c.check(cat != nullptr && monster != nullptr, "ranch has its cat and monster")) {
            tool_print(engine::strf("TABBY CHECKS: %d checks, %d failures; 0 return naps; 0.0m wandered; 0.0m "
                                    "radius; 0.0s sleeping",
                                    c.checks(), c.failures()));
            frame.end(1);
            co_return;
        }
        set_updates(*cat, false);
        set_updates(*monster, false);
        monster->set_position(engine::Vector3(0, 0, 50));
        cat->rng.seed(1946);

        std::set<std::string> visited;
        int naps = 0;
        double travel = 0;
        double farthest = 0;
        double asleep = 0;
        engine::Vector3 previous = cat->position();
        for (int i = 0; i < ROAM_STEPS; ++i) {
            const std::string before = cat->state;
            cat->step(STEP_SECONDS);
            const std::string& after = cat->state;
            const engine::Vector3 now = cat->position();
            visited.insert(after);
            if (after == "sleep" && before != "sleep") ++naps;
            if (after == "sleep") {
                asleep += STEP_SECONDS;
                c.check(glm::length(now - RanchCat::NAP) <= 0.001f, "sleep stays on bench");
            }
            if (before == "walk" && after == "walk") {
                c.check(!RanchCat::Routes::blocked(ground(previous), ground(now), cat->walls),
                        "walking segment stays clear");
                c.check(std::fabs(now.y) <= 0.001f, "walking paws on ground");
                const double stride = glm::length(now - previous);
                c.check(stride < 0.055, "no walking teleports");
                travel += stride;
                farthest = std::max(farthest, static_cast<double>(glm::length(now - RanchCat::NAP)));
            }
            previous = now;
        }
        c.check(naps >= 3, "repeated roam and return cycles");
        c.check(travel > 100, "moves around ranch rather than one spot");
        c.check(farthest > 15, "visits wider ranch");
        c.check(asleep > 800, "bench is favorite activity");
        for (const char* state : STATES) c.check(visited.count(state) > 0, std::string("visits ") + state);

        // The monster one unit along the way to the cat's next point.
        const engine::Vector3 start(0, 0, 20);
        cat->set_position(start);
        cat->set_facing(0);
        cat->homeward = false;
        monster->set_position(engine::Vector3(0, 0, 21));
        // A fresh scratch save has no monster, and the ranch hides its actor then; a hidden actor is in
        // nobody's way.
        const bool was_visible = monster->is_visible();
        monster->show();
        cat->path = {engine::Vector2(0, 25)};
        cat->state = "walk";
        cat->walking_speed = 0;
        cat->obstacle_wait = 0;
        for (int i = 0; i < 25; ++i) cat->step(STEP_SECONDS);
        c.check(cat->state == "look", "waits for monster blocking path");
        c.check(glm::length(cat->position() - start) <= 0.001f, "holds position in front of monster");
        monster->set_visible(was_visible);

        c.check(ranch->get_node("Barn/BarnEvening") != nullptr, "barn evening dressing retained");
        c.check(ranch->get_node("Lanterns/TruckLamppost") != nullptr, "truck lamppost retained");

        tool_print(engine::strf("TABBY CHECKS: %d checks, %d failures; %d return naps; %.1fm wandered; %.1fm radius; "
                                "%.1fs sleeping",
                                c.checks(), c.failures(), naps, tenth(travel), tenth(farthest), tenth(asleep)));
        ranch->queue_free();
        co_await engine::next_frame();
        frame.end(c.exit_code());
    }
};

}  // namespace

std::unique_ptr<Tool> make_check_ranch_cat() {
    return std::make_unique<CheckRanchCat>();
}

}  // namespace vostrel
