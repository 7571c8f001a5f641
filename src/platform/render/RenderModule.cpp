#include "platform/render/RenderModule.h"

namespace render {
void RegisterComponents() {}
}  // namespace render
