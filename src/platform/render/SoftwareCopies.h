#pragma once

#include <SDL.h>

#include <cstddef>

namespace render {

// Parts of textures drawn ahead at the size, turn and mirroring they are shown with, for SDL's
// software renderer. Its scaled copy (smooth filtering) and its turning copy build temporary
// surfaces on every call, a few allocations and most of the cost of the draw; drawn from a
// copy made once by the same SDL calls, the same pixels come out of its plain 1:1 blit.
//
// The copies are kept by source texture, part, whole-pixel size, angle and mirroring, the
// least recently used going first beyond a bound. Whoever destroys a texture that may have been
// drawn through here calls Forget first, so that no copy outlives its source.
class SoftwareCopies {
public:
    // What to draw instead: `texture` 1:1 at `at` (whole pixels). Null when no copy applies or
    // can be made (not the software renderer, a 1:1 plain draw already, a render target or a
    // render scale in use): draw as before then.
    struct Use {
        SDL_Texture* texture = nullptr;
        SDL_FRect at{};
    };
    // `source` null: the whole texture. `angle` in degrees clockwise about the target's centre.
    // `modulated`: drawn with a colour or alpha other than white. Those draws of a picture that
    // does not change (a static texture) get copies of their own, a plain-sized one too: SDL
    // keeps a texture's modulation on its surface, and every change between plain and modulated
    // rebuilds the surface's blit (an allocation and a slower draw), as when one icon is drawn
    // fading and opaque in the same frame.
    static Use For(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_FRect& target, double angle, SDL_RendererFlip flip, bool modulated = false);
    // The texture is about to be destroyed: its copies go first, and the renderer forgets the
    // draws it keeps of it (Renderer::ForgetTexture).
    static void Forget(SDL_Texture* texture);
    // Destroys every copy (the renderer is about to close).
    static void Clear();
    // Copies kept and their pixels' bytes; for checks and measurements.
    static std::size_t Count();
    static std::size_t Bytes();
};

}  // namespace render
