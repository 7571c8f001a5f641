/*
 * Draws the basic widgets: shapes, images and loaders. Sizes are kept in layout units and turned
 * into output pixels by the draw context at the last moment. A plain rectangle is filled directly,
 * while other shapes are rasterized once and reused as a texture; images and loaders copy a region
 * of their texture, and draw nothing when it has no native texture.
 */
#include "platform/gui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/gui/Shapes.h"

namespace gui {

void DrawTextureBox(const DrawContext& context, const Texture& texture, Box dst, Color tint, float alpha) {
    SDL_Texture* native = texture.Native();
    if (!native) return;
    const SDL_Rect src = texture.RegionRect();
    context.canvas.DrawTexture(native, &src, context.ToOutput(dst), tint, alpha);
}

void Graph::Draw(const DrawContext& context) const {
    if (shape == ShapeType::Empty) return;
    const SDL_FRect r = context.ToOutput({0, 0, Width(), Height()});
    const float k = context.transform.sx;
    // Square corners and no outline need no picture, so this case skips the rasterizer and the
    // cache.
    const bool plain = shape == ShapeType::Rect && cornerRadius <= 0 && lineSize <= 0;
    if (plain) {
        context.canvas.FillRect(r, fillColor, context.alpha);
        return;
    }
    const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
    if (w <= 0 || h <= 0) return;
    // Radius and line are compared in tenths of an output pixel, so tiny scale changes do not
    // force a new picture: radius 4 at scale 1.5 is stored as 60. Position and inherited alpha are
    // left out because they are applied when the picture is drawn, so moving or fading a shape
    // reuses it.
    const PictureKey key{w,
                         h,
                         shape == ShapeType::Ellipse,
                         std::lround(cornerRadius * k * 10),
                         std::lround(lineSize * k * 10),
                         fillColor,
                         lineColor};
    // The native texture is checked too, so a picture that has lost it is made again even under an
    // unchanged key.
    if (!picture || !picture->Get() || !(key == pictureKey)) {
        // The old picture goes first. If rasterizing then fails, nothing is drawn, and the next
        // Draw tries again because `picture` is still null.
        picture.reset();
        if (SDL_Surface* s = RasterizeShape(w, h, shape == ShapeType::Ellipse, cornerRadius * k, lineSize * k,
                                            fillColor, lineColor)) {
            picture = Device::Upload(s);
            SDL_FreeSurface(s);
        }
        pictureKey = key;
    }
    // The rounded position and whole-pixel size match the picture's own pixels, so it is not
    // resampled. The tint is the default white since the colours are already in the picture.
    if (picture && picture->Get())
        context.canvas.DrawTexture(
            picture->Get(), nullptr,
            {std::round(r.x), std::round(r.y), static_cast<float>(w), static_cast<float>(h)}, Color{},
            context.alpha);
}

void Image::Draw(const DrawContext& context) const {
    if (!texture) {
        context.canvas.FillRect(context.ToOutput({0, 0, Width(), Height()}), color, context.alpha);
        return;
    }
    SDL_Texture* native = texture->Native();
    if (!native) return;
    const SDL_Rect src = texture->RegionRect();
    if (sliceLeft + sliceRight <= 0 && sliceTop + sliceBottom <= 0) {
        context.canvas.DrawTexture(native, &src, context.ToOutput({0, 0, Width(), Height()}), color,
                                   context.alpha);
        return;
    }
    // Nine slices: corners keep their size, edges stretch one way, the middle both ways.
    const float l = static_cast<float>(sliceLeft), t = static_cast<float>(sliceTop);
    const float r = static_cast<float>(sliceRight), b = static_cast<float>(sliceBottom);
    // Cuts of the box in layout units. Width 100 with borders of 8 gives 0, 8, 92, 100. At width
    // 10 the `max` gives 0, 8, 8, 10, so the middle column has no width instead of a negative one.
    const float xs[4] = {0, l, std::max(l, Width() - r), Width()};
    const float ys[4] = {0, t, std::max(t, Height() - b), Height()};
    // The matching cuts in texture pixels, offset by the region's corner because the picture may
    // be only part of its native texture.
    const int sx[4] = {src.x, src.x + sliceLeft, src.x + src.w - sliceRight, src.x + src.w};
    const int sy[4] = {src.y, src.y + sliceTop, src.y + src.h - sliceBottom, src.y + src.h};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const SDL_Rect part{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const Box box{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Slices that are empty in the source or the box are skipped, which also covers an
            // image with borders on one axis only.
            if (part.w <= 0 || part.h <= 0 || box.width <= 0 || box.height <= 0) continue;
            context.canvas.DrawTexture(native, &part, context.ToOutput(box), color, context.alpha);
        }
    }
}

void Loader::SetUrl(const std::string& newUrl) {
    url = newUrl;
    texture = url.empty() ? nullptr : Texture::FromFile(engine::Assets::Path(url));
}

void Loader::SetTexture(std::shared_ptr<Texture> t) {
    // Cleared so that Url does not keep naming a file that is no longer the one shown.
    url.clear();
    texture = std::move(t);
}

// Scale keeps the proportions by taking the smaller ratio: a 200x100 texture in a 100x100 box gets
// k = 0.5, becomes 100x50 and, centred, starts at y = 25. ScaleFree stretches to the whole box,
// and None keeps the texture's own size, which may overhang.
Box Loader::ContentBox() const {
    if (!texture) return {};
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    if (w <= 0 || h <= 0) return {};
    if (fill == FillType::ScaleFree) return {0, 0, Width(), Height()};
    if (fill == FillType::Scale) {
        const float k = std::min(Width() / w, Height() / h);
        w *= k;
        h *= k;
    }
    return AlignWithin(Size(), {w, h}, align, verticalAlign);
}

void Loader::Draw(const DrawContext& context) const {
    if (!texture) return;
    DrawTextureBox(context, *texture, ContentBox(), color, context.alpha);
}

}  // namespace gui
