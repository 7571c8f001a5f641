#pragma once

#include <SDL.h>

#include <vector>

#include "platform/render/SpriteRenderer.h"

namespace render {

class Camera;

// The bottom of the world's picture drawn once: the camera's background and the leading run of
// sprites (in drawing order) that have looked the same for HoldFrames frames, composited into a
// texture of the output's size. While nothing in that run changes, a frame copies the texture
// in one opaque draw instead of filling and blending the backdrops again; a change of any of
// them (or of the output's size) composites it anew. The sprites after the run are drawn on top
// as before, so the frame has the same pixels either way.
class StaticLayer {
public:
    // Frames drawn without a change before a sprite joins the layer: what moves now and then
    // stays out of it rather than making it composite again and again.
    static constexpr int HoldFrames = 30;

    StaticLayer();

    // Draws the background over `area` and `order` (drawable renderers in drawing order)
    // through `camera`, clipped to `area`.
    void Draw(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& area, SDL_Color background,
              const std::vector<const SpriteRenderer*>& order);
    // The texture goes (before its renderer does).
    void Release();
    // Off: every frame draws every sprite (the comparison of the two pictures).
    void SetEnabled(bool on);
    // Times the layer was composited, and the sprites it held in the last frame.
    long Composited() const { return composited; }
    int Layered() const { return static_cast<int>(layered.size()); }

private:
    bool Fits(SDL_Renderer* renderer);
    void Composite(SDL_Renderer* renderer, const Camera& camera,
                   const std::vector<const SpriteRenderer*>& order, std::size_t count);
    static void DrawDirect(const Camera& camera, const std::vector<const SpriteRenderer*>& order,
                           std::size_t from);

    bool enabled = true;
    SDL_Texture* texture = nullptr;
    SDL_Renderer* owner = nullptr;
    int width = 0, height = 0;
    bool failed = false;  // the renderer cannot draw into textures: drawn directly
    // The looks of the last frame drawn and of this one; those the texture holds.
    std::vector<SpriteRenderer::Look> previous, current, layered;
    std::vector<int> still, stillNext;  // frames each of `previous` had looked the same
    SDL_Rect layerArea{};
    SDL_Color layerBackground{};
    long composited = 0;
};

}  // namespace render
