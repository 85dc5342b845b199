#pragma once

namespace platform {

// Registers, once, the draw source that adds every canvas to the frame's draw list.
void EnsureUIDrawSource();

}  // namespace platform
