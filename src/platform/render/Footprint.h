#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace render {

// The whole pixels around a rectangle of float edges, `margin` more on each side.
SDL_Rect Widened(const SDL_FRect& r, int margin);
// The whole pixels a renderer drawing the rectangle unscaled touches, whether it cuts position
// and size to integers (SDL's software renderer; a fill at least one pixel wide) or takes the
// pixels whose centres lie inside.
SDL_Rect WholePixels(const SDL_FRect& r);

// The output pixels a draw may change, as the backdrop layer compares draws: a rectangle of
// whole pixels and, for a turned draw, the turned rectangle within it (grown to hold every
// pixel the draw changes, so that the corners of its bounding rectangle, which a tilted sprite
// never reaches, do not count as touched).
struct Footprint {
    SDL_Rect box{0, 0, 0, 0};
    bool turned = false;
    float centreX = 0, centreY = 0, halfWidth = 0, halfHeight = 0;
    float cosine = 1, sine = 0;  // of the turn, clockwise on the output

    static Footprint Of(const SDL_Rect& box) { return Footprint{box}; }
    // `r` turned by `degrees` clockwise about its centre and grown by `margin` on each side;
    // the box is its bounds grown by `boxMargin`.
    static Footprint Turned(const SDL_FRect& r, float degrees, float margin, int boxMargin);
    bool IsEmpty() const { return box.w <= 0 || box.h <= 0; }
    // Within `area`: the box cut to it (the turned rectangle stays as it is).
    void Clip(const SDL_Rect& area);
    // Whether the two may change a pixel in common: false only when their shapes, closed, meet
    // at most along an edge (pixels are whole squares).
    bool Touches(const Footprint& other) const {
        if (IsEmpty() || other.IsEmpty() ||
            !(box.x < other.box.x + other.box.w && other.box.x < box.x + box.w &&
              box.y < other.box.y + other.box.h && other.box.y < box.y + box.h))
            return false;
        return (!turned && !other.turned) || TurnedShapesTouch(other);
    }

private:
    bool TurnedShapesTouch(const Footprint& other) const;
};

// The footprints of a frame's draws gathered so far, listed by the bands of output rows they
// cover: whether any of them touches another footprint costs the ones in its bands, not all.
class FootprintSet {
public:
    static constexpr int BandHeight = 64;
    // Room for `count` footprints over an output `height` pixels tall, made once.
    void Reserve(std::size_t count, int height);
    void Clear();
    void Add(const Footprint& f);
    bool AnyTouches(const Footprint& f) const;

private:
    void BandsOf(const Footprint& f, int& first, int& last) const;
    std::vector<Footprint> all;
    std::vector<std::vector<int>> bands;  // indices into `all`, by band
    std::size_t perBand = 0;
};

}  // namespace render
