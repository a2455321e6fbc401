// The pieces the ranch's boards are built of: a line of lettering that lets the pointer through, and a row
// button in the items add-on's look.
#pragma once

#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/label.hpp"

namespace engine {
class Button;
}  // namespace engine

namespace vostrel {

// A label in ItemFrame's lettering, centred vertically, ignoring the mouse.
std::unique_ptr<engine::Label> board_label(const std::string& text, int size, engine::Color color,
                                           engine::HorizontalAlignment align = engine::HorizontalAlignment::LEFT);

// A button that takes no focus and shows the pointing hand, in the row styles with white lettering.
// `blank_name` names it when it has no text; `framed` gives its resting state a thin blue frame.
std::unique_ptr<engine::Button> board_button(const std::string& text, int size, const std::string& blank_name,
                                             bool framed = false);

}  // namespace vostrel
