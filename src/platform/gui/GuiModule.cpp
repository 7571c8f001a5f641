#include "platform/gui/GuiModule.h"

#include "platform/gui/Stage.h"
#include "platform/gui/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace gui {
namespace {

// Draws the stage over the world each frame, at the design viewport of the output.
void DrawOverWorld(SDL_Renderer* renderer) {
    static int generation = -1;
    const int current = render::Renderer::Instance().Generation();
    // A reopened renderer took the textures of the old one with it.
    if (current != generation) {
        Device::Forget();
        generation = current;
    }
    Stage::Instance().Draw(renderer);
}

bool RendererOutput(SDL_FRect& viewport, float& pixelsPerUnit) {
    const render::Renderer& r = render::Renderer::Instance();
    if (!r.IsOpen()) return false;
    const SDL_Rect v = r.DesignViewport();
    viewport = SDL_FRect{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.w),
                         static_cast<float>(v.h)};
    pixelsPerUnit = r.DesignScale();
    return true;
}

}  // namespace

void RegisterComponents() {
    // The stage joins the engine's frame (its UI update) when it is first reached.
    Stage& stage = Stage::Instance();
    static const bool overlayAdded =
        (render::Renderer::Instance().AddOverlay(DrawOverWorld, render::Renderer::OverlayDraws::Collected),
         true);
    (void)overlayAdded;
    stage.SetOutputSource(RendererOutput);
    // Through the main camera when the scene has one, the design mapping otherwise.
    stage.SetWorldMapping(
        [](Vec2 global) {
            if (const render::Camera* camera = render::Camera::Main()) return camera->ScreenToWorld(global);
            return Stage::RootToWorld(Stage::Instance().GlobalToRoot(global));
        },
        [](engine::Vec3 world) {
            if (const render::Camera* camera = render::Camera::Main()) return camera->WorldToScreen(world);
            return Stage::Instance().RootToGlobal(Stage::WorldToRoot(world));
        });
}

}  // namespace gui
