#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "platform/render/Footprint.h"
#include "platform/render/PlainDraw.h"
#include "platform/render/SpriteRenderer.h"

namespace render {

class Camera;

// The parts of the frame that hold still, drawn once: the camera's background and those draws
// of the frame (the world's sprites, then the UI's draws over them) that have looked the same
// for HoldFrames frames, composited in their order into a texture of the output's size. The
// frame is then that texture, copied in one opaque draw, and the other draws in their order.
//
// The pixels are the frame's own: a draw goes into the texture only when no draw before it that
// stays out touches any pixel it touches (the two then commute, whatever the blending), so every
// pixel sees its draws in the frame's order. A draw that something moving comes to lie under (a
// falling digger under a grid's panel) leaves the layer for as long as that lasts and HoldFrames
// after; the draws over it follow it out. A change of any draw it holds, of the set it holds,
// of the background or of the output's size composites it anew.
class StaticLayer {
public:
    // Frames a draw must look the same (and lie over nothing that moves) before it joins the
    // layer: what changes now and then stays out of it rather than making it composite again
    // and again.
    static constexpr int HoldFrames = 30;
    // A UI draw landing 1:1 on at least this many whole pixels is taken as its pieces on a grid
    // of the output, cells of PieceWidth x PieceHeight: the pieces with nothing moving under
    // them can be held while the others are drawn.
    static constexpr int PiecesFrom = 32768;
    static constexpr int PieceWidth = 128, PieceHeight = 64;

    StaticLayer();

    // Draws the background over `area`, `order` (drawable renderers in drawing order) through
    // `camera`, clipped to `area`, and then `over` (the UI's draws, each under its own clip).
    void Draw(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& area, SDL_Color background,
              const std::vector<const SpriteRenderer*>& order, const std::vector<PlainDraw>& over);
    // Draws `draws` from `from` on, each under its own clip.
    static void DrawDirect(SDL_Renderer* renderer, const std::vector<PlainDraw>& draws, std::size_t from);
    // The texture goes (before its renderer does).
    void Release();
    // Off: every frame draws every sprite and draw (the comparison of the two pictures).
    void SetEnabled(bool on);
    // The texture is about to be destroyed: what was drawn from it is never taken for what a
    // texture made later at the same address draws.
    void Forget(SDL_Texture* gone);
    // Times the layer was composited, and the draws (sprites and UI) it held in the last frame.
    long Composited() const { return composited; }
    int Layered() const { return layeredLast; }
    // The UI's draws the texture holds (this frame's, when Layered is not zero); a large draw
    // may be there as some of its pieces (PlainDraw::isPiece).
    const std::vector<PlainDraw>& LayeredOver() const { return layeredOver; }

private:
    // One draw of a frame, found again in the next by its look.
    struct Key {
        std::size_t hash;
        int index;   // sprites first, then the UI's draws
        int steady;  // frames it looked the same and lay over nothing moving
        bool taken;  // matched with a draw of the frame after, or its texture is gone
    };
    bool Fits(SDL_Renderer* renderer);
    void TakeLooks(SDL_Renderer* renderer, const Camera& camera,
                   const std::vector<const SpriteRenderer*>& order, const std::vector<PlainDraw>& over);
    void AddInPieces(SDL_Renderer* renderer, const PlainDraw& d);
    void MatchPrevious();
    void Choose(const Camera& camera, const SDL_Rect& area);
    bool SameLook(int index, int previousIndex) const;
    // The pixels this frame's draw `index` (sprites first, then the UI's) may change.
    Footprint FootprintOf(const Camera& camera, const SDL_Rect& area, std::size_t index) const;
    bool HoldsAsChosen(const SDL_Rect& area, SDL_Color background) const;
    bool StillServes(const SDL_Rect& area, SDL_Color background);
    void Composite(SDL_Renderer* renderer, const Camera& camera,
                   const std::vector<const SpriteRenderer*>& order);
    void DrawRest(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& area,
                  const std::vector<const SpriteRenderer*>& order) const;

    bool enabled = true;
    SDL_Texture* texture = nullptr;
    SDL_Renderer* owner = nullptr;
    int width = 0, height = 0;
    bool failed = false;       // the renderer cannot draw into textures: drawn directly
    bool stale = false;        // a texture it was composited from is gone
    bool wholePixels = false;  // this frame's draws land on whole pixels (see PlainDraw::Bounds)
    // This frame's and the last frame's looks; the keys of each sorted by hash.
    std::vector<SpriteRenderer::Look> sprites, previousSprites;
    std::vector<PlainDraw> overs, previousOvers;
    std::vector<Key> keys, previousKeys;
    std::vector<int> steady;            // this frame's, by index
    std::vector<char> chosen;           // whether each draw of this frame goes into the layer
    std::vector<char> kept;             // those of them the texture holds already
    std::vector<Footprint> footprints;  // this frame's, by index
    FootprintSet under;                 // those of the draws that stay out, so far in the frame
    // What the texture holds.
    std::vector<SpriteRenderer::Look> layeredSprites;
    std::vector<PlainDraw> layeredOver;
    SDL_Rect layerArea{};
    SDL_Color layerBackground{};
    long composited = 0;
    int layeredLast = 0;
    int waiting = 0;  // frames the texture served while holding other draws than those chosen
};

}  // namespace render
