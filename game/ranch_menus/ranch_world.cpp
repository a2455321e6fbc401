#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

// Without a nap of its own the ranch's monster simply wakes.
engine::Task RanchWorld::rest_live(engine::Node& caller, bool resumed, std::shared_ptr<std::string> answer) {
    (void)caller;
    (void)resumed;
    if (answer) *answer = "wake";
    co_return;
}

engine::Task RanchWorld::training_select_begin(engine::Node& caller) {
    (void)caller;
    co_return;
}

engine::Task RanchWorld::training_vignette(engine::Node& caller, std::string stat, bool hard, bool ok) {
    (void)caller;
    (void)stat;
    (void)hard;
    (void)ok;
    co_return;
}

}  // namespace vostrel
