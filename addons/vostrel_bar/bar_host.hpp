// What the bar menu and the stool chug need of the place that hosts them, so that the add-on never
// reaches into the town: BarHost is the overlay (its career, column, dialogue box, hover card and gold
// label), BarStage the staging node (the stool, the house drink, the chug and their signals).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"

namespace engine {
class Button;
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

class DialogueBox;
class GameState;

class BarStage {
public:
    virtual ~BarStage() = default;

    // A new actor on the stool; then stool_ready.
    virtual void sit() = 0;
    // The house drink slides to the seated actor; then house_drink_ready.
    virtual void serve_house_drink() = 0;
    // The stool chug on the actor and the drink; house_drink_finished when it ends.
    virtual void chug_house_drink() = 0;
    // Ends whatever is on show.
    virtual void clear_actor() = 0;
    // Marks a mug as drunk (its foam hidden).
    virtual void empty_house_mug(engine::Node3D& mug) = 0;

    engine::Signal<> stool_ready;
    engine::Signal<> house_drink_ready;
    engine::Signal<> house_drink_finished;
};

class BarHost {
public:
    using Build = std::function<void(engine::Node3D&)>;

    virtual ~BarHost() = default;

    virtual GameState& career() = 0;
    // The staging node, or nullptr when the scene has none.
    virtual BarStage* stage() = 0;
    virtual DialogueBox* dialogue() = 0;
    // Clears the host's column and shows it; the bar's rows then go in through add_button.
    virtual void clear_column() = 0;
    virtual engine::Button* add_button(const std::string& text) = 0;
    virtual void add_header(const std::string& text, int size) = 0;
    // The hover card: title, price, description, text lines and a builder of the 3D preview.
    virtual void open_card(const std::string& title, const std::string& price, const std::string& desc,
                           const std::vector<std::string>& lines, Build build) = 0;
    virtual void close_card() = 0;
    // The drink's 3D model under the preview (quantity matters to cans only).
    virtual void build_drink(const std::string& id, engine::Node3D& parent, int quantity) = 0;
    virtual void refresh() = 0;
    virtual void take_stool() = 0;
    virtual void leave_social() = 0;
};

}  // namespace vostrel
