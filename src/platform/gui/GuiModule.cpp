#include "platform/gui/GuiModule.h"

#include "platform/gui/Stage.h"

namespace gui {
void RegisterComponents() {
    // The stage joins the engine's frame (its UI update) when it is first reached.
    Stage::Instance();
}
}  // namespace gui
