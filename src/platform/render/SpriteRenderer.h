#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Footprint.h"
#include "platform/render/Sprite.h"

namespace render {

class Camera;

// Draws a sprite centred on its scene object, with the object's world position, rotation and
// lossy scale: its size in world units is the sprite's rectangle divided by its pixels per
// unit, times the scale (a negative scale mirrors it). Renderers with a lower sorting order are
// drawn first; equal orders keep the order in which the renderers were created.
//
// Authored fields: "sprite" (a sprite path, see Sprite::Load), "sortingOrder" (0),
// "color" [r, g, b, a] (white), "flipX", "flipY" (false).
class SpriteRenderer : public engine::Component {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    void Read(const engine::FieldReader& fields) override;
    void Awake() override;
    void OnDestroy() override;

    std::shared_ptr<const Sprite> sprite;
    int sortingOrder = 0;
    Color color;
    bool flipX = false;
    bool flipY = false;
    // A world rectangle (lower-left corner and size) outside which no part of the sprite is
    // drawn: sprites that scroll through a window of the screen (the dig column). Set in code.
    std::optional<engine::Rect> clipRect;

    // The sprite's size in world units with the object's scale; zero without a sprite.
    engine::Vec2 WorldSize() const;
    // Draws through `camera` onto the open renderer.
    void Draw(const Camera& camera) const;

    // Everything a draw through a camera depends on: equal looks draw equal pixels.
    struct Look {
        const Sprite* sprite = nullptr;
        SDL_Texture* texture = nullptr;
        int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
        float x = 0, y = 0, width = 0, height = 0, angle = 0;
        int flip = 0;
        Uint32 tint = 0;
        bool clipped = false;
        float clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
        bool operator==(const Look&) const = default;
    };
    Look LookThrough(const Camera& camera) const;
    // The output pixels a draw of that look may change: its rectangle on whole pixels with a
    // margin for the renderer's rounding (turned, the rectangle turned, see Footprint), within
    // its clip and `within`. Empty when it changes none. `wholePixels`: drawn by SDL's software
    // renderer unscaled, which cuts the edges of a plain copy to whole pixels (no margin then,
    // see PlainDraw::Bounds).
    static Footprint FootprintOf(const Look& look, const Camera& camera, const SDL_Rect& within,
                                 bool wholePixels = false);
    // The whole-pixel rectangle of that.
    static SDL_Rect Bounds(const Look& look, const Camera& camera, const SDL_Rect& within,
                           bool wholePixels = false);

    // Every live renderer in drawing order (sorting order, then creation).
    static std::vector<SpriteRenderer*> InDrawingOrder();
    // The same into `order` (a buffer kept by the caller: drawing a frame allocates nothing).
    static void InDrawingOrder(std::vector<SpriteRenderer*>& order);

private:
    void Unlist();
    // Limits drawing to the world rectangle (and to `within`, the clip already set); false when
    // nothing of it is on the output.
    static bool ClipTo(const Camera& camera, engine::Rect world, const SDL_Rect* within);
    // A world rectangle in output pixels, as ClipTo clips to it.
    static SDL_Rect ScreenRect(const Camera& camera, engine::Rect world);
    static bool Visible(SDL_Renderer* sdl, const SDL_FRect& target, float angle);
    unsigned long sequence;
    bool listed = false;
};

}  // namespace render
