#include "platform/render/Footprint.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// A rectangle turned about its centre, its axes (cosine, sine) and (-sine, cosine).
struct Oriented {
    float x, y, halfW, halfH, cosine, sine;
};

Oriented OfBox(const SDL_Rect& b) {
    return {static_cast<float>(b.x) + static_cast<float>(b.w) * 0.5f,
            static_cast<float>(b.y) + static_cast<float>(b.h) * 0.5f,
            static_cast<float>(b.w) * 0.5f,
            static_cast<float>(b.h) * 0.5f,
            1,
            0};
}

// Half the extent of the rectangle projected on the unit axis (ax, ay).
float Reach(const Oriented& r, float ax, float ay) {
    return r.halfW * std::fabs(r.cosine * ax + r.sine * ay) +
           r.halfH * std::fabs(-r.sine * ax + r.cosine * ay);
}

bool SeparatedOn(const Oriented& a, const Oriented& b, float ax, float ay) {
    const float apart = std::fabs((b.x - a.x) * ax + (b.y - a.y) * ay);
    return apart >= Reach(a, ax, ay) + Reach(b, ax, ay);
}

// Two convex rectangles are apart when some axis of either separates them.
bool Separated(const Oriented& a, const Oriented& b) {
    return SeparatedOn(a, b, a.cosine, a.sine) || SeparatedOn(a, b, -a.sine, a.cosine) ||
           SeparatedOn(a, b, b.cosine, b.sine) || SeparatedOn(a, b, -b.sine, b.cosine);
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

SDL_Rect Widened(const SDL_FRect& r, int margin) {
    const int left = static_cast<int>(std::floor(r.x)) - margin;
    const int top = static_cast<int>(std::floor(r.y)) - margin;
    const int right = static_cast<int>(std::ceil(r.x + r.w)) + margin;
    const int bottom = static_cast<int>(std::ceil(r.y + r.h)) + margin;
    return {left, top, right - left, bottom - top};
}

SDL_Rect WholePixels(const SDL_FRect& r) {
    const auto span = [](float from, float size, int& begin, int& end) {
        const int cut = static_cast<int>(from);
        begin = std::min(cut, static_cast<int>(std::floor(from)));
        end = std::max(cut + std::max(static_cast<int>(size), 1), static_cast<int>(std::ceil(from + size)));
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    span(r.x, r.w, left, right);
    span(r.y, r.h, top, bottom);
    return {left, top, right - left, bottom - top};
}

Footprint Footprint::Turned(const SDL_FRect& r, float degrees, float margin, int boxMargin) {
    const double radians = static_cast<double>(degrees) * M_PI / 180.0;
    Footprint f;
    f.turned = true;
    f.cosine = static_cast<float>(std::cos(radians));
    f.sine = static_cast<float>(std::sin(radians));
    f.centreX = r.x + r.w * 0.5f;
    f.centreY = r.y + r.h * 0.5f;
    f.halfWidth = r.w * 0.5f + margin;
    f.halfHeight = r.h * 0.5f + margin;
    const float c = std::fabs(f.cosine), s = std::fabs(f.sine);
    const float boundsW = r.w * c + r.h * s, boundsH = r.w * s + r.h * c;
    f.box = Widened({f.centreX - boundsW * 0.5f, f.centreY - boundsH * 0.5f, boundsW, boundsH}, boxMargin);
    return f;
}

void Footprint::Clip(const SDL_Rect& area) {
    if (!SDL_IntersectRect(&box, &area, &box)) box = {0, 0, 0, 0};
}

bool Footprint::Touches(const Footprint& other) const {
    if (IsEmpty() || other.IsEmpty() || !Overlap(box, other.box)) return false;
    if (!turned && !other.turned) return true;
    // Each shape is its box and its turned rectangle together: apart when any part of one is
    // apart from any part of the other.
    const Oriented mine{centreX, centreY, halfWidth, halfHeight, cosine, sine};
    const Oriented theirs{other.centreX,    other.centreY, other.halfWidth,
                          other.halfHeight, other.cosine,  other.sine};
    if (turned && Separated(mine, OfBox(other.box))) return false;
    if (other.turned && Separated(OfBox(box), theirs)) return false;
    return !(turned && other.turned && Separated(mine, theirs));
}

}  // namespace render
