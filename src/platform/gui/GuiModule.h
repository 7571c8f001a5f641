#pragma once

namespace gui {
// Prepares the widget toolkit (the stage, the fonts) for the frame loop.
void RegisterComponents();
}  // namespace gui
