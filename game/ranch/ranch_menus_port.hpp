// What the ranch asks of the menus' layer "UI": the command list the home follow keeps the monster clear
// of. The menus implement it; the ranch works without it.
#pragma once

namespace engine {
class Control;
}

namespace vostrel {

class RanchMenus {
public:
    virtual ~RanchMenus() = default;
    // The visible command list, or none.
    virtual engine::Control* main_menu() const = 0;
};

}  // namespace vostrel
