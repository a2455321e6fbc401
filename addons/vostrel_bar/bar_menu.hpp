// BarMenu: the open-air bar's menu, drawn into its host's column. It lists the drinks, the can packages
// and a can from the stash, each with its hover card, books one career call per press and has "sable"
// say the answer unchanged; "Take a stool" runs a house-treat visit on the stage: the seat, the house
// drink served and chugged, then the career's treat for the visit it recorded when the guest sat down.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/node.hpp"

namespace vostrel {

class BarHost;

class BarMenu : public engine::Node {
public:
    BarMenu();

    void setup(BarHost& host);
    // Clears and shows the host's column, then the bar's rows.
    void show_menu();
    // A new stool visit: records the guest and the week, then seats the actor.
    void sit();
    // Ends a visit in progress without booking it.
    void cancel_stool();
    bool is_visit_running() const { return visit_ != 0; }

private:
    void say(const std::string& line, bool then_menu = true);
    void book_drink(const std::string& id);
    void book_package(const std::string& id, int64_t quantity);
    void book_stored(const std::string& id);
    void on_stool_ready(uint64_t visit);
    void on_drink_ready(uint64_t visit);
    void on_drink_finished(uint64_t visit);

    BarHost* host_ = nullptr;
    uint64_t visit_ = 0;       // the running visit's serial; 0 when none
    uint64_t next_visit_ = 0;
    std::string guest_;
    int64_t visit_month_ = 0;
    int64_t visit_week_ = 0;
};

}  // namespace vostrel
