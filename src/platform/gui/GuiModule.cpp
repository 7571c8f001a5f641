#include "platform/gui/GuiModule.h"

namespace gui {
void RegisterComponents() {}
}  // namespace gui
