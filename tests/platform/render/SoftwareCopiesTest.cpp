#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SoftwareCopies.h"

namespace rendertest {
namespace {

using render::SoftwareCopies;

// Adds a 96 x 64 test texture to the open renderer. The texture belongs to that renderer, so it is
// created after the base SetUp and destroyed before the base TearDown closes it.
class SoftwareCopiesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        sdl = render::Renderer::Instance().Sdl();
        // A picture with colour and alpha changing across it, so that any resampling shows.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        // The first 8 columns are fully transparent and the rest have an alpha from 48 to 198, so
        // the background shows through and a blending difference would change the result too.
        for (int y = 0; y < s->h; ++y) {
            // The pitch counts bytes, so the row is located through a byte pointer before it is
            // treated as pixels.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                row[x] = SDL_MapRGBA(s->format, Uint8(x * 2), Uint8(y * 3), Uint8((x * y) % 256),
                                     Uint8(x < 8 ? 0 : 40 + (x + y) % 216));
        }
        texture = SDL_CreateTextureFromSurface(sdl, s);
        SDL_FreeSurface(s);
        ASSERT_NE(texture, nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    void TearDown() override {
        // The copies are dropped while their source still exists; after the destruction the
        // pointer would no longer name a valid texture.
        SoftwareCopies::Forget(texture);
        SDL_DestroyTexture(texture);
        RenderTest::TearDown();
    }
    // Returns the whole output, 750 x 1334 = 1,000,500 pixels, packed without gaps between rows,
    // so the pitch is exactly Width * 4 bytes.
    std::vector<Uint32> Frame() {
        std::vector<Uint32> pixels(static_cast<std::size_t>(Width * Height));
        SDL_RenderFlush(sdl);
        EXPECT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), Width * 4), 0);
        return pixels;
    }
    // Both drawings of a case must start from the same opaque colour, or the second would blend
    // over the first.
    void Background() {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 30, 60, 90, 255);
        SDL_RenderClear(sdl);
    }
    static constexpr int Width = render::Renderer::DesignWidth, Height = render::Renderer::DesignHeight;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* texture = nullptr;
};

struct DrawCase {
    const char* name;
    SDL_Rect part;  // w 0: the whole texture
    SDL_FRect target;
    double angle;
    SDL_RendererFlip flip;
    SDL_Color tint;
};

// What SDL's software renderer draws for a scaled or turned copy, the copy made ahead gives too.
TEST_F(SoftwareCopiesTest, DrawsTheSamePixelsAsTheScaledOrTurnedCopyOfSdl) {
    // Fractional positions and sizes are included because the rounding must match SDL's as well.
    // The "mirrored" case keeps the picture's own size, so the flip alone has to lead to a copy.
    const DrawCase cases[] = {
        {"smaller", {0, 0, 0, 0}, {100.6f, 200.2f, 80.4f, 53.9f}, 0, SDL_FLIP_NONE, {255, 255, 255, 255}},
        {"larger, tinted", {0, 0, 0, 0}, {10, 20, 150, 101}, 0, SDL_FLIP_NONE, {200, 120, 255, 128}},
        {"a part, smaller", {16, 8, 48, 40}, {300, 400, 37.5f, 31}, 0, SDL_FLIP_NONE, {255, 255, 255, 255}},
        {"turned", {0, 0, 0, 0}, {400, 500, 80, 53}, 7, SDL_FLIP_NONE, {255, 255, 255, 255}},
        {"turned back, scaled",
         {0, 0, 0, 0},
         {200.5f, 700.7f, 61.2f, 40.8f},
         -3,
         SDL_FLIP_NONE,
         {255, 255, 255, 200}},
        {"mirrored", {0, 0, 0, 0}, {500, 900, 96, 64}, 0, SDL_FLIP_HORIZONTAL, {255, 255, 255, 255}},
        {"turned far and mirrored",
         {8, 0, 80, 64},
         {100, 1000, 70, 56},
         135,
         SDL_FLIP_VERTICAL,
         {255, 255, 255, 255}},
    };
    for (const DrawCase& c : cases) {
        const SDL_Rect* part = c.part.w > 0 ? &c.part : nullptr;
        SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(texture, c.tint.a);
        Background();
        SDL_RenderCopyExF(sdl, texture, part, &c.target, c.angle, nullptr, c.flip);
        const std::vector<Uint32> bySdl = Frame();

        Background();
        const SoftwareCopies::Use copy = SoftwareCopies::For(sdl, texture, part, c.target, c.angle, c.flip);
        ASSERT_NE(copy.texture, nullptr) << c.name;
        // The caller sets the tint on the copy, as it would on the source. The source is already
        // tinted when For is called, so a copy that had taken over that tint would apply it twice
        // and differ.
        SDL_SetTextureColorMod(copy.texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(copy.texture, c.tint.a);
        // Scale, angle and flip are already in the copy, so it is drawn whole and unturned at the
        // place For returned.
        SDL_RenderCopyF(sdl, copy.texture, nullptr, &copy.at);
        const std::vector<Uint32> byCopy = Frame();

        std::size_t differing = 0;
        // The comparison is exact and covers the whole output, so a stray pixel outside the target
        // fails as well.
        for (std::size_t i = 0; i < bySdl.size(); ++i)
            differing += bySdl[i] != byCopy[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << c.name;
        // The source keeps the tint the caller gave it.
        Uint8 a = 0;
        SDL_GetTextureAlphaMod(texture, &a);
        EXPECT_EQ(a, c.tint.a) << c.name;
    }
}

TEST_F(SoftwareCopiesTest, ACopyIsMadeOnceAndGoesWithItsTexture) {
    const SDL_FRect smaller{10, 10, 48, 32};
    // A plain draw of the picture's own size needs no copy.
    EXPECT_EQ(SoftwareCopies::For(sdl, texture, nullptr, {10, 10, 96, 64}, 0, SDL_FLIP_NONE).texture,
              nullptr);
    const std::size_t before = SoftwareCopies::Count();
    SDL_Texture* first = SoftwareCopies::For(sdl, texture, nullptr, smaller, 0, SDL_FLIP_NONE).texture;
    ASSERT_NE(first, nullptr);
    // The same size elsewhere (sub-pixel moves included) reuses it; another size or turn does not.
    EXPECT_EQ(
        SoftwareCopies::For(sdl, texture, nullptr, {300.7f, 20.2f, 48.9f, 32.5f}, 0, SDL_FLIP_NONE).texture,
        first);
    EXPECT_EQ(SoftwareCopies::Count(), before + 1);
    EXPECT_NE(SoftwareCopies::For(sdl, texture, nullptr, smaller, 2, SDL_FLIP_NONE).texture, first);
    EXPECT_EQ(SoftwareCopies::Count(), before + 2);
    // A drawing into a render target (the backdrop layer) gets a copy too, and goes on drawing
    // into that target.
    SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    SDL_SetRenderTarget(sdl, target);
    EXPECT_NE(SoftwareCopies::For(sdl, texture, nullptr, {0, 0, 20, 20}, 0, SDL_FLIP_NONE).texture, nullptr);
    EXPECT_EQ(SDL_GetRenderTarget(sdl), target);
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_DestroyTexture(target);

    SoftwareCopies::Forget(texture);
    EXPECT_EQ(SoftwareCopies::Count(), before);
}

// Modulated draws have copies of their own (drawing one texture plain and modulated in turns
// would rebuild its surface's blit each time): the same pixels as SDL's direct draw, apart from
// the copies of plain draws, and none for a texture whose pixels may change.
TEST_F(SoftwareCopiesTest, ModulatedDrawsHaveTheirOwnCopiesWithTheSamePixels) {
    const DrawCase cases[] = {
        {"own size, faded", {0, 0, 0, 0}, {100.6f, 200.2f, 96, 64}, 0, SDL_FLIP_NONE, {255, 255, 255, 120}},
        {"own size, tinted", {16, 8, 48, 40}, {300, 400, 48, 40}, 0, SDL_FLIP_NONE, {200, 120, 255, 255}},
        {"smaller, faded", {0, 0, 0, 0}, {10, 20, 48, 32}, 0, SDL_FLIP_NONE, {255, 255, 255, 60}},
    };
    for (const DrawCase& c : cases) {
        const SDL_Rect* part = c.part.w > 0 ? &c.part : nullptr;
        SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(texture, c.tint.a);
        Background();
        SDL_RenderCopyF(sdl, texture, part, &c.target);
        const std::vector<Uint32> bySdl = Frame();

        Background();
        const SoftwareCopies::Use copy =
            SoftwareCopies::For(sdl, texture, part, c.target, 0, SDL_FLIP_NONE, true);
        ASSERT_NE(copy.texture, nullptr) << c.name;
        EXPECT_NE(copy.texture, SoftwareCopies::For(sdl, texture, part, c.target, 0, SDL_FLIP_NONE).texture)
            << c.name;
        SDL_SetTextureColorMod(copy.texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(copy.texture, c.tint.a);
        SDL_RenderCopyF(sdl, copy.texture, nullptr, &copy.at);
        EXPECT_EQ(Frame(), bySdl) << c.name;
    }
    SDL_Texture* changing =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    EXPECT_EQ(SoftwareCopies::For(sdl, changing, nullptr, {0, 0, 64, 64}, 0, SDL_FLIP_NONE, true).texture,
              nullptr);
    SDL_DestroyTexture(changing);
}

}  // namespace
}  // namespace rendertest
