#pragma once

#include <SDL.h>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Color.h"

namespace render {

// An orthographic camera looking down the z axis from its scene object's position.
//
// The viewport rectangle is normalised (0..1, origin lower-left) within the design viewport,
// the letterboxed part of the output where the 750 x 1334 design is drawn; so the world lines
// up with the UI at any window shape. `orthographicSize` is half the visible height in world
// units: 6.67 shows the 7.5 x 13.34 play area in the full design viewport. The camera's
// rotation is not applied.
//
// Screen positions are output pixels with the origin at the top-left and y growing downwards.
//
// Authored fields: "orthographicSize" (6.67), "viewportRect" [x, y, width, height] ([0, 0, 1, 1]),
// "backgroundColor" [r, g, b, a] (components 0..1; the viewport is cleared with it).
class Camera : public engine::Component {
public:
    static constexpr float DefaultOrthographicSize = 6.67f;

    // The active, enabled camera on an object tagged "MainCamera"; null when there is none.
    static Camera* Main();

    void Read(const engine::FieldReader& fields) override;

    float orthographicSize = DefaultOrthographicSize;
    Color backgroundColor{0.1f, 0.09f, 0.08f, 1};

    engine::Rect ViewportRect() const { return viewportRect; }
    void SetViewportRect(engine::Rect rect) { viewportRect = rect; }

    // The output pixels the camera draws into (origin top-left).
    SDL_FRect PixelRect() const;
    // Output pixels per world unit.
    float PixelsPerUnit() const;
    engine::Vec2 WorldToScreen(engine::Vec3 world) const;
    // The world point on the z = 0 plane under a screen position.
    engine::Vec3 ScreenToWorld(engine::Vec2 screen) const;

private:
    engine::Rect viewportRect{0, 0, 1, 1};
};

}  // namespace render
