// Text and content alignment, shared by the interface's controls and the 3D text label.
#pragma once

namespace engine {

enum class HorizontalAlignment { LEFT, CENTER, RIGHT };
enum class VerticalAlignment { TOP, CENTER, BOTTOM };

}  // namespace engine
