// ActionResult: the answer of a career action. `ok` says whether it happened, and the text beside it is shown
// unchanged in the voice of the place: `line` (shops, drinks, feeding, the school's refusals) or `message`
// (cards, the market). Some actions add keys after these (feed's `mood`, a school week's `learned`, ...).
#pragma once

#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

using ActionResult = engine::Dictionary;

// {ok, line}
inline ActionResult action_line(bool ok, std::string_view line) {
    return ActionResult{{"ok", ok}, {"line", line}};
}

// {ok, message}
inline ActionResult action_message(bool ok, std::string_view message) {
    return ActionResult{{"ok", ok}, {"message", message}};
}

}  // namespace vostrel
