#include "platform/render/StaticLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine/Log.h"

namespace render {
namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

void Fill(SDL_Renderer* renderer, const SDL_Rect& area, SDL_Color colour) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, &area);
}

// Draws a frame usually has at most: the buffers are made this large once, so that a frame
// allocates nothing for them (a busier frame grows them once).
constexpr std::size_t UsualSprites = 512;
constexpr std::size_t UsualOvers = 1024;

// ---- hashing a look: equal looks hash equal (a float's bits: -0 and 0 only ever miss) ----

std::size_t Mix(std::size_t h, std::uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

std::uint64_t Bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::uint64_t Bits(const void* p) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

std::size_t HashOf(const SpriteRenderer::Look& l) {
    std::size_t h = Mix(1, Bits(l.sprite));
    h = Mix(h, Bits(l.texture));
    for (float f : {l.x, l.y, l.width, l.height, l.angle})
        h = Mix(h, Bits(f));
    return Mix(Mix(h, static_cast<std::uint64_t>(l.flip)), l.tint);
}

std::size_t HashOf(const PlainDraw& d) {
    std::size_t h = Mix(2, Bits(d.texture));
    for (float f : {d.dst.x, d.dst.y, d.dst.w, d.dst.h})
        h = Mix(h, Bits(f));
    if (!d.wholeTexture)
        h = Mix(Mix(h, static_cast<std::uint32_t>(d.src.x)), static_cast<std::uint32_t>(d.src.y));
    if (d.isPiece)
        h = Mix(Mix(h, static_cast<std::uint32_t>(d.piece.x)), static_cast<std::uint32_t>(d.piece.y));
    return Mix(h, Uint32(d.color.r) << 24 | Uint32(d.color.g) << 16 | Uint32(d.color.b) << 8 | d.color.a);
}

// SDL's software renderer, unscaled: it places every draw on the whole pixels of its
// destination cut to integers, so draws that only abut touch no pixel of each other.
bool CutsToWholePixels(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
           scaleX == 1 && scaleY == 1;
}

// Floor division: grid cells for negative coordinates too.
int CellOf(int v, int size) {
    return v >= 0 ? v / size : -((-v + size - 1) / size);
}

// Sets the clip a kept draw was made under, when it is not the one set already.
void ClipFor(SDL_Renderer* renderer, const PlainDraw& d, bool& set, SDL_Rect& current) {
    if (set && d.clipped == (current.w >= 0) && (!d.clipped || Same(d.clip, current))) return;
    SDL_RenderSetClipRect(renderer, d.clipped ? &d.clip : nullptr);
    set = true;
    current = d.clipped ? d.clip : SDL_Rect{0, 0, -1, -1};
}

}  // namespace

StaticLayer::StaticLayer() {
    for (auto* looks : {&sprites, &previousSprites, &layeredSprites})
        looks->reserve(UsualSprites);
    for (auto* draws : {&overs, &previousOvers, &layeredOver})
        draws->reserve(UsualOvers);
    keys.reserve(UsualSprites + UsualOvers);
    previousKeys.reserve(UsualSprites + UsualOvers);
    steady.reserve(UsualSprites + UsualOvers);
    chosen.reserve(UsualSprites + UsualOvers);
    kept.reserve(UsualSprites + UsualOvers);
    under.Reserve(UsualSprites + UsualOvers, 2048);
    footprints.reserve(UsualSprites + UsualOvers);
}

void StaticLayer::Release() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    owner = nullptr;
    failed = false;
    for (auto* looks : {&sprites, &previousSprites, &layeredSprites})
        looks->clear();
    for (auto* draws : {&overs, &previousOvers, &layeredOver})
        draws->clear();
    keys.clear();
    previousKeys.clear();
}

void StaticLayer::SetEnabled(bool on) {
    // The texture keeps what it holds: switched on again, the layer goes on where it was.
    enabled = on;
}

void StaticLayer::Forget(SDL_Texture* gone) {
    if (!gone) return;
    const std::size_t spriteCount = previousSprites.size();
    for (Key& key : previousKeys) {
        const auto index = static_cast<std::size_t>(key.index);
        const SDL_Texture* drawn =
            index < spriteCount ? previousSprites[index].texture : previousOvers[index - spriteCount].texture;
        if (drawn == gone) key.taken = true;
    }
    const auto from = [gone](const auto& look) { return look.texture == gone; };
    if (std::any_of(layeredSprites.begin(), layeredSprites.end(), from) ||
        std::any_of(layeredOver.begin(), layeredOver.end(), from))
        stale = true;
}

// A texture of the output's size on this renderer, made when missing or of another size.
bool StaticLayer::Fits(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
    if (texture && owner == renderer && w == width && h == height) return true;
    if (texture && owner == renderer) SDL_DestroyTexture(texture);
    texture = nullptr;
    stale = true;
    if (failed && owner == renderer) return false;
    owner = renderer;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        failed = true;
        engine::Log::Info(std::string("backdrops drawn every frame (no texture to draw into: ") +
                          SDL_GetError() + ")");
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    width = w;
    height = h;
    return true;
}

void StaticLayer::TakeLooks(SDL_Renderer* renderer, const Camera& camera,
                            const std::vector<const SpriteRenderer*>& order,
                            const std::vector<PlainDraw>& over) {
    sprites.clear();
    for (const SpriteRenderer* sprite : order)
        sprites.push_back(sprite->LookThrough(camera));
    overs.clear();
    for (const PlainDraw& d : over)
        AddInPieces(renderer, d);
    keys.clear();
    for (std::size_t i = 0; i < sprites.size(); ++i)
        keys.push_back({HashOf(sprites[i]), static_cast<int>(i), 0, false});
    for (std::size_t i = 0; i < overs.size(); ++i)
        keys.push_back({HashOf(overs[i]), static_cast<int>(sprites.size() + i), 0, false});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
    });
}

// A large draw that lands 1:1 on whole pixels becomes its pieces on a grid of the output: the
// layer can then hold the pieces that nothing moving lies under (the part of a grid's panel
// beside the falling diggers) and draw only the others. Drawn one after the other, in place of
// the whole, the pieces give the same pixels: a 1:1 copy or a fill sets each pixel by itself.
void StaticLayer::AddInPieces(SDL_Renderer* renderer, const PlainDraw& d) {
    SDL_Rect landed = wholePixels ? d.Landing(renderer) : SDL_Rect{0, 0, 0, 0};
    if (d.clipped && !SDL_IntersectRect(&landed, &d.clip, &landed)) landed = {0, 0, 0, 0};
    if (landed.w <= 0 || landed.h <= 0 || landed.w * landed.h < PiecesFrom) {
        overs.push_back(d);
        return;
    }
    const int firstX = CellOf(landed.x, PieceWidth), lastX = CellOf(landed.x + landed.w - 1, PieceWidth);
    const int firstY = CellOf(landed.y, PieceHeight), lastY = CellOf(landed.y + landed.h - 1, PieceHeight);
    for (int gy = firstY; gy <= lastY; ++gy) {
        for (int gx = firstX; gx <= lastX; ++gx) {
            PlainDraw piece = d;
            piece.isPiece = true;
            const SDL_Rect cell{gx * PieceWidth, gy * PieceHeight, PieceWidth, PieceHeight};
            SDL_IntersectRect(&cell, &landed, &piece.piece);
            overs.push_back(piece);
        }
    }
}

bool StaticLayer::SameLook(int index, int previousIndex) const {
    const auto i = static_cast<std::size_t>(index), p = static_cast<std::size_t>(previousIndex);
    const std::size_t spriteCount = sprites.size(), previousSpriteCount = previousSprites.size();
    if (i < spriteCount) return p < previousSpriteCount && sprites[i] == previousSprites[p];
    return p >= previousSpriteCount && overs[i - spriteCount] == previousOvers[p - previousSpriteCount];
}

// How long each draw of this frame has looked the same: one more than the draw of the last
// frame with the same look (each of those found once), none for a draw not seen then. Both
// frames' keys are sorted by hash, so one walk over the two finds them.
void StaticLayer::MatchPrevious() {
    steady.assign(keys.size(), 0);
    std::size_t p = 0;
    for (const Key& key : keys) {
        while (p < previousKeys.size() && previousKeys[p].hash < key.hash)
            ++p;
        for (std::size_t q = p; q < previousKeys.size() && previousKeys[q].hash == key.hash; ++q) {
            Key& before = previousKeys[q];
            if (before.taken || !SameLook(key.index, before.index)) continue;
            before.taken = true;
            steady[static_cast<std::size_t>(key.index)] = std::min(before.steady + 1, HoldFrames);
            break;
        }
    }
}

Footprint StaticLayer::FootprintOf(const Camera& camera, const SDL_Rect& area, std::size_t index) const {
    const std::size_t spriteCount = sprites.size();
    if (index < spriteCount) return SpriteRenderer::FootprintOf(sprites[index], camera, area, wholePixels);
    return Footprint::Of(overs[index - spriteCount].Bounds(wholePixels));
}

// Which draws go into the layer, in the frame's order: one that has held still long enough,
// whose pixels no draw before it that stays out touches (and, from the UI, that lies within
// the area the layer's copy covers). One that something in the way kept out starts holding
// again.
void StaticLayer::Choose(const Camera& camera, const SDL_Rect& area) {
    const std::size_t spriteCount = sprites.size(), count = keys.size();
    chosen.assign(count, 0);
    under.Clear();
    footprints.clear();

    for (std::size_t i = 0; i < count; ++i) {
        const bool sprite = i < spriteCount;
        footprints.push_back(FootprintOf(camera, area, i));
        const Footprint& footprint = footprints.back();
        if (footprint.IsEmpty()) continue;  // it changes no pixel: neither in the layer nor in the way
        const bool held = steady[i] >= HoldFrames && (sprite || Inside(footprint.box, area));
        const bool clear = !under.AnyTouches(footprint);
        if (held && clear) {
            chosen[i] = 1;
            continue;
        }
        under.Add(footprint);
        if (held) steady[i] = 0;
    }
    for (Key& key : keys)
        key.steady = steady[static_cast<std::size_t>(key.index)];
}

// Whether the texture holds what this frame chose.
bool StaticLayer::HoldsAsChosen(const SDL_Rect& area, SDL_Color background) const {
    if (stale || !Same(area, layerArea) || !Same(background, layerBackground)) return false;
    const std::size_t spriteCount = sprites.size();
    std::size_t s = 0, o = 0;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (!chosen[i]) continue;
        if (i < spriteCount) {
            if (s >= layeredSprites.size() || !(layeredSprites[s] == sprites[i])) return false;
            ++s;
        } else {
            if (o >= layeredOver.size() || !(layeredOver[o] == overs[i - spriteCount])) return false;
            ++o;
        }
    }
    return s == layeredSprites.size() && o == layeredOver.size();
}

void StaticLayer::DrawDirect(SDL_Renderer* renderer, const std::vector<PlainDraw>& draws, std::size_t from) {
    bool set = false;
    SDL_Rect current{};
    for (std::size_t i = from; i < draws.size(); ++i) {
        ClipFor(renderer, draws[i], set, current);
        draws[i].Send(renderer);
    }
}

// The background and the chosen draws, into the texture.
void StaticLayer::Composite(SDL_Renderer* renderer, const Camera& camera,
                            const std::vector<const SpriteRenderer*>& order) {
    SDL_SetRenderTarget(renderer, texture);
    Fill(renderer, layerArea, layerBackground);
    SDL_RenderSetClipRect(renderer, &layerArea);
    layeredSprites.clear();
    layeredOver.clear();
    const std::size_t spriteCount = order.size();
    for (std::size_t i = 0; i < spriteCount; ++i) {
        if (!chosen[i]) continue;
        order[i]->Draw(camera);
        layeredSprites.push_back(sprites[i]);
    }
    bool set = false;
    SDL_Rect current{};
    for (std::size_t i = spriteCount; i < chosen.size(); ++i) {
        if (!chosen[i]) continue;
        const PlainDraw& d = overs[i - spriteCount];
        ClipFor(renderer, d, set, current);
        d.Send(renderer);
        layeredOver.push_back(d);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    stale = false;
    ++composited;
}

// The draws that are not in the layer, in their order.
void StaticLayer::DrawRest(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& area,
                           const std::vector<const SpriteRenderer*>& order) const {
    SDL_RenderSetClipRect(renderer, &area);
    const std::size_t spriteCount = order.size();
    for (std::size_t i = 0; i < spriteCount; ++i) {
        if (!chosen[i]) order[i]->Draw(camera);
    }
    bool set = false;
    SDL_Rect current{};
    for (std::size_t i = spriteCount; i < chosen.size(); ++i) {
        if (chosen[i]) continue;
        ClipFor(renderer, overs[i - spriteCount], set, current);
        overs[i - spriteCount].Send(renderer);
    }
}

// Whether the texture, as it is, still serves this frame: the draws it holds are all in the frame
// in the same order and look, and none of them lies under a draw before it that the texture does
// not hold. Marks them in `kept`.
bool StaticLayer::StillServes(const SDL_Rect& area, SDL_Color background) {
    if (stale || (layeredSprites.empty() && layeredOver.empty()) || !Same(area, layerArea) ||
        !Same(background, layerBackground))
        return false;
    const std::size_t spriteCount = sprites.size(), count = keys.size();
    kept.assign(count, 0);
    std::size_t s = 0, o = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i < spriteCount) {
            if (s < layeredSprites.size() && layeredSprites[s] == sprites[i]) kept[i] = 1, ++s;
        } else if (o < layeredOver.size() && layeredOver[o] == overs[i - spriteCount]) {
            kept[i] = 1, ++o;
        }
    }
    if (s != layeredSprites.size() || o != layeredOver.size()) return false;
    under.Clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Footprint& footprint = footprints[i];
        if (footprint.IsEmpty()) continue;
        if (kept[i] && under.AnyTouches(footprint)) return false;
        if (!kept[i]) under.Add(footprint);
    }
    return true;
}

void StaticLayer::Draw(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& area,
                       SDL_Color background, const std::vector<const SpriteRenderer*>& order,
                       const std::vector<PlainDraw>& over) {
    wholePixels = CutsToWholePixels(renderer);
    TakeLooks(renderer, camera, order, over);
    MatchPrevious();
    Choose(camera, area);
    const bool wanted = std::find(chosen.begin(), chosen.end(), 1) != chosen.end();
    const bool held = !layeredSprites.empty() || !layeredOver.empty();
    bool layer = enabled && (wanted || held) && Fits(renderer);
    if (layer) {
        if (wanted && HoldsAsChosen(area, background)) {
            waiting = 0;
        } else if (waiting < HoldFrames && StillServes(area, background)) {
            // What holds still now differs from what the texture holds, but the texture still
            // gives the frame's pixels: draws that joined only wait (HoldFrames at most) for the
            // next composite, rather than compositing whenever one joins.
            chosen.swap(kept);
            ++waiting;
        } else if (wanted) {
            layerArea = area;
            layerBackground = background;
            Composite(renderer, camera, order);
            waiting = 0;
        } else {
            layer = false;
        }
    }
    if (layer) {
        SDL_RenderCopy(renderer, texture, &area, &area);
        layeredLast = static_cast<int>(std::count(chosen.begin(), chosen.end(), 1));
    } else {
        std::fill(chosen.begin(), chosen.end(), 0);
        Fill(renderer, area, background);
        layeredLast = 0;
    }
    DrawRest(renderer, camera, area, order);
    // This frame's looks, to find again in the next one.
    sprites.swap(previousSprites);
    overs.swap(previousOvers);
    keys.swap(previousKeys);
}

}  // namespace render
