// MonsterStatus: the monster data view ("DataView"). Two pages: "Status" (who the monster is, its stats in
// their palette colours, condition, words, form, record and life) and "Techniques" (the techniques pane of
// its species). It reads the career and changes nothing. Left and Right turn the pages; cancel, the close
// button or hiding it close it, with one `closed` each time.
#pragma once

#include <string>
#include <vector>

#include "addons/vostrel_items/item_frame.hpp"
#include "engine/core/signal.hpp"
#include "engine/platform/input_router.hpp"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class GameState;
class MovesDataPane;

class MonsterStatus : public ItemFrame, public engine::UnhandledInputHandler {
public:
    static constexpr int PAGE_COUNT = 2;

    explicit MonsterStatus(const GameState& state, std::string name = "DataView");

    engine::Signal<> closed;

    // Builds both pages again from the career.
    void refresh_data();
    // Shows page 0 (Status) or 1 (Techniques); out of range is clamped.
    void show_page(int page);
    int page() const { return page_; }
    // Hides the view, which closes it.
    void close();

    // Every text line of the status page, in order (for the checks and the tools).
    std::vector<std::string> status_lines() const;
    MovesDataPane* techniques() const { return pane_; }
    engine::Button* close_button() const { return close_; }
    const std::vector<engine::Button*>& tabs() const { return tabs_; }

    void unhandled_input(engine::InputEvent& event) override;

protected:
    void ready() override;

private:
    void build_status_page();
    void restyle_tabs();

    const GameState& state_;
    engine::VBoxContainer* pages_ = nullptr;
    engine::VBoxContainer* status_ = nullptr;
    MovesDataPane* pane_ = nullptr;
    engine::Button* close_ = nullptr;
    std::vector<engine::Button*> tabs_;
    int page_ = 0;
    bool open_ = true;                   // a `closed` is owed when it is hidden
};

}  // namespace vostrel
