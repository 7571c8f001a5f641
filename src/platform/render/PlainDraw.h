#pragma once

#include <SDL.h>

#include "platform/render/Footprint.h"

namespace render {

// One draw of the kind the UI makes: a texture's part copied, tinted, into a rectangle, or a
// solid rectangle filled, under the clip that was set when it was made. Equal draws put equal
// pixels over equal pixels, so a draw can be kept and sent later (the frame's UI is collected
// before the world is drawn, see Renderer::Collecting).
struct PlainDraw {
    SDL_Texture* texture = nullptr;  // null: a solid rectangle
    SDL_Rect src{0, 0, 0, 0};
    bool wholeTexture = true;
    SDL_FRect dst{0, 0, 0, 0};
    SDL_Color color{255, 255, 255, 255};
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    // A piece of the draw: only its pixels within `piece` (output pixels). Set only where the
    // draw lands 1:1 on whole pixels (see Pieces), so that the pieces drawn one by one give the
    // pixels of the whole.
    bool isPiece = false;
    SDL_Rect piece{0, 0, 0, 0};

    bool operator==(const PlainDraw& other) const;
    // Draws it on `renderer` with the clip as it is set there (the caller sets `clip`).
    void Send(SDL_Renderer* renderer) const;
    // Takes the clip set on `renderer` now as the draw's own.
    void TakeClip(SDL_Renderer* renderer);
    // The output pixels it may change: the destination on whole pixels with a pixel of margin
    // for the renderer's rounding and filtering, within the clip. Empty when it changes none.
    // `wholePixels`: drawn by SDL's software renderer unscaled, which cuts the destination's
    // edges to whole pixels and touches none beyond them, so no margin (draws that only abut
    // then do not count as touching each other's pixels).
    SDL_Rect Bounds(bool wholePixels = false) const;
    // The output pixels the draw lands on when SDL's software renderer (unscaled) copies it 1:1
    // at whole pixels, as it does a fill, a plain copy of a part's own size and a scaled or
    // tinted picture drawn from a copy made ahead (SoftwareCopies, made here when missing).
    // Empty when it would be scaled or turned by SDL itself.
    SDL_Rect Landing(SDL_Renderer* renderer) const;
};

}  // namespace render
