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

bool Footprint::TurnedShapesTouch(const Footprint& other) const {
    // Each shape is its box and its turned rectangle together: apart when any part of one is
    // apart from any part of the other.
    const Oriented mine{centreX, centreY, halfWidth, halfHeight, cosine, sine};
    const Oriented theirs{other.centreX,    other.centreY, other.halfWidth,
                          other.halfHeight, other.cosine,  other.sine};
    if (turned && Separated(mine, OfBox(other.box))) return false;
    if (other.turned && Separated(OfBox(box), theirs)) return false;
    return !(turned && other.turned && Separated(mine, theirs));
}

void FootprintSet::Reserve(std::size_t count, int height) {
    const auto wanted = static_cast<std::size_t>(std::max(height, 1) / BandHeight + 1);
    all.reserve(count);
    if (bands.size() < wanted) bands.resize(wanted);
    perBand = std::max(perBand, count);
    for (auto& band : bands)
        band.reserve(perBand);
}

void FootprintSet::Clear() {
    all.clear();
    for (auto& band : bands)
        band.clear();
}

// The bands a footprint's rows fall in; rows above the output count in the first band, rows
// below it in the last, so that two footprints sharing a row share a band.
void FootprintSet::BandsOf(const Footprint& f, int& first, int& last) const {
    const int top = static_cast<int>(bands.size()) - 1;
    first = std::clamp(f.box.y / BandHeight, 0, top);
    last = std::clamp((f.box.y + f.box.h - 1) / BandHeight, 0, top);
}

void FootprintSet::Add(const Footprint& f) {
    if (f.IsEmpty()) return;
    if (bands.empty()) Reserve(64, BandHeight);
    const int index = static_cast<int>(all.size());
    all.push_back(f);
    int first = 0, last = 0;
    BandsOf(f, first, last);
    for (int b = first; b <= last; ++b)
        bands[static_cast<std::size_t>(b)].push_back(index);
}

bool FootprintSet::AnyTouches(const Footprint& f) const {
    if (f.IsEmpty() || all.empty()) return false;
    int first = 0, last = 0;
    BandsOf(f, first, last);
    for (int b = first; b <= last; ++b) {
        for (const int i : bands[static_cast<std::size_t>(b)]) {
            if (f.Touches(all[static_cast<std::size_t>(i)])) return true;
        }
    }
    return false;
}

}  // namespace render
