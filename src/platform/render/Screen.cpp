/*
 * Asks the renderer on every call and stores no size of its own.
 */
#include "platform/render/Screen.h"

#include "platform/render/Renderer.h"

namespace render {

int Screen::Width() {
    return Renderer::Instance().OutputWidth();
}
int Screen::Height() {
    return Renderer::Instance().OutputHeight();
}

}  // namespace render
