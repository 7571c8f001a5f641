#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Footprint.h"
#include "platform/render/PlainDraw.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace rendertest {
namespace {

using render::Footprint;

constexpr int Width = render::Renderer::DesignWidth, Height = render::Renderer::DesignHeight;
constexpr SDL_Rect Output{0, 0, Width, Height};

// Draws with `draw` over a plain background and lists the pixels that changed.
std::vector<SDL_Point> ChangedBy(const std::function<void(SDL_Renderer*)>& draw) {
    SDL_Renderer* sdl = render::Renderer::Instance().Sdl();
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 30, 60, 90, 255);
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderClear(sdl);
    draw(sdl);
    SDL_RenderFlush(sdl);
    std::vector<Uint32> pixels(static_cast<std::size_t>(Width * Height));
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), Width * 4);
    std::vector<SDL_Point> changed;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if ((pixels[static_cast<std::size_t>(y * Width + x)] & 0xFFFFFF) != 0x1E3C5A)
                changed.push_back({x, y});
    return changed;
}

// The changed pixels the footprint does not hold.
int Outside(const std::vector<SDL_Point>& changed, const Footprint& footprint) {
    int outside = 0;
    for (const SDL_Point& p : changed)
        outside += footprint.Touches(Footprint::Of({p.x, p.y, 1, 1})) ? 0 : 1;
    return outside;
}

struct SpriteCase {
    const char* what;
    engine::Vec2 at;  // world units; sub-pixel offsets on purpose
    float rotation;   // degrees, counter-clockwise in the world
    engine::Vec3 scale;
};

using FootprintTest = RenderTest;

// The backdrop layer keeps a draw apart from those it does not touch by these shapes: every pixel
// a sprite changes (drawn the way a frame draws it, from a copy made ahead when turned or scaled)
// lies within its footprint, the one that knows SDL's software renderer cuts edges to whole
// pixels and the one for any renderer.
TEST_F(FootprintTest, ASpriteChangesNoPixelOutsideItsFootprint) {
    WriteSprite("tile.png", 80, 80, Red, Green);
    const render::Camera& camera = *AddMainCamera().GetComponent<render::Camera>();
    engine::SceneObject& object = AddSprite("tile.png", {0, 0});
    const auto* sprite = object.GetComponent<render::SpriteRenderer>();
    const SpriteCase cases[] = {
        {"plain, whole pixels", {0, 0}, 0, {1, 1, 1}},
        {"plain, sub-pixel place", {0.0137f, -0.0261f}, 0, {1, 1, 1}},
        {"scaled down, sub-pixel", {-0.41f, 0.333f}, 0, {0.73f, 0.61f, 1}},
        {"tilted a little", {0.0071f, 0.0113f}, 3, {1, 1, 1}},
        {"tilted back", {1.17f, -0.59f}, -12, {1, 1, 1}},
        {"turned 28 degrees", {-0.2f, 0.9f}, 28, {1.1f, 1.1f, 1}},
        {"turned 45 degrees, scaled", {0.537f, 0.219f}, 45, {0.87f, 1.3f, 1}},
        {"turned a quarter", {0.3f, 0.3f}, 90, {1, 1, 1}},
        {"turned far", {-0.77f, -1.01f}, 137, {0.9f, 0.9f, 1}},
        {"mirrored", {0.0191f, 0.4f}, 0, {-1, 1, 1}},
        {"mirrored and turned", {0.61f, -0.0347f}, -33, {1, -0.8f, 1}},
    };
    for (const SpriteCase& c : cases) {
        object.SetPosition({c.at.x, c.at.y, 0});
        object.SetRotation(c.rotation);
        object.SetLocalScale(c.scale);
        const render::SpriteRenderer::Look look = sprite->LookThrough(camera);
        const std::vector<SDL_Point> changed = ChangedBy([&](SDL_Renderer*) { sprite->Draw(camera); });
        ASSERT_FALSE(changed.empty()) << c.what;
        for (const bool wholePixels : {true, false})
            EXPECT_EQ(
                Outside(changed, render::SpriteRenderer::FootprintOf(look, camera, Output, wholePixels)), 0)
                << c.what << (wholePixels ? ", cut to whole pixels" : ", any renderer");
    }
}

// The same for the UI's draws: a picture copied or scaled into a rectangle of sub-pixel edges, and
// a rectangle filled (opaque and see-through, down to less than a pixel wide).
TEST_F(FootprintTest, AUiDrawChangesNoPixelOutsideItsBounds) {
    WriteSprite("icon.png", 64, 48, Blue, Green);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 200, 10, 255));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(render::Renderer::Instance().Sdl(), s);
    SDL_FreeSurface(s);
    ASSERT_NE(texture, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    struct UiCase {
        const char* what;
        bool fill;
        SDL_FRect dst;
        SDL_Color color;
    };
    const UiCase cases[] = {
        {"copy, whole pixels", false, {100, 200, 64, 48}, {255, 255, 255, 255}},
        {"copy, sub-pixel edges", false, {100.6f, 200.3f, 64, 48}, {255, 255, 255, 255}},
        {"copy scaled, sub-pixel", false, {300.4f, 500.8f, 41.7f, 30.2f}, {255, 255, 255, 255}},
        {"copy faded", false, {10.5f, 900.5f, 96.5f, 72.25f}, {255, 255, 255, 128}},
        {"fill", true, {0.5f, 0.5f, 749.2f, 85.7f}, {20, 20, 20, 255}},
        {"fill see-through", true, {222.9f, 682.1f, 302.3f, 40.6f}, {200, 10, 10, 100}},
        {"fill thinner than a pixel", true, {400.7f, 300.2f, 0.4f, 0.6f}, {255, 255, 255, 255}},
    };
    for (const UiCase& c : cases) {
        render::PlainDraw d;
        d.texture = c.fill ? nullptr : texture;
        d.dst = c.dst;
        d.color = c.color;
        const std::vector<SDL_Point> changed = ChangedBy([&](SDL_Renderer* sdl) { d.Send(sdl); });
        ASSERT_FALSE(changed.empty()) << c.what;
        for (const bool wholePixels : {true, false})
            EXPECT_EQ(Outside(changed, Footprint::Of(d.Bounds(wholePixels))), 0)
                << c.what << (wholePixels ? ", cut to whole pixels" : ", any renderer");
    }
    render::Renderer::Instance().ForgetTexture(texture);
    SDL_DestroyTexture(texture);
}

// Shapes that only abut, or whose bounding rectangles overlap only where a turned one does not
// reach, touch no pixel in common.
TEST(FootprintShapes, TouchOnlyWhereTheyShareAPixel) {
    const Footprint box = Footprint::Of({538, 652, 196, 80});
    struct TouchCase {
        const char* what;
        Footprint other;
        bool touches;
    };
    const TouchCase cases[] = {
        {"a box abutting on the left", Footprint::Of({438, 652, 100, 80}), false},
        {"a box abutting above", Footprint::Of({538, 396, 196, 256}), false},
        {"a box one pixel into it", Footprint::Of({438, 652, 101, 80}), true},
        {"a tilted square whose bounds reach its corner",
         Footprint::Turned({446.5f, 725.5f, 80, 80}, 28, 5, 6), false},
        {"the same square moved in", Footprint::Turned({476.5f, 705.5f, 80, 80}, 28, 5, 6), true},
        {"a turned square well inside", Footprint::Turned({600, 660, 40, 40}, 45, 5, 6), true},
        {"a turned square far away", Footprint::Turned({100, 100, 40, 40}, 45, 5, 6), false},
    };
    for (const TouchCase& c : cases) {
        EXPECT_EQ(box.Touches(c.other), c.touches) << c.what;
        EXPECT_EQ(c.other.Touches(box), c.touches) << c.what << ", the other way round";
    }
    const Footprint a = Footprint::Turned({100, 100, 80, 20}, 45, 2, 3);
    const Footprint b = Footprint::Turned({150, 40, 80, 20}, 45, 2, 3);
    EXPECT_TRUE(a.box.x < b.box.x + b.box.w && b.box.x < a.box.x + a.box.w) << "bounds overlap";
    EXPECT_FALSE(a.Touches(b)) << "two parallel turned bars side by side";
    EXPECT_TRUE(a.Touches(Footprint::Turned({110, 95, 80, 20}, -45, 2, 3))) << "crossing bars";
}

}  // namespace
}  // namespace rendertest
