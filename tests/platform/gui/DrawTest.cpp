/*
 * Exercises the route from a widget's own coordinates to pixels: conversions through parents,
 * pivot, scale, output mapping and world space, then texture regions, real draws read back from an
 * offscreen renderer, and the switch counts that batching changes. The stage tests share the one
 * Stage instance, so they build on the fixture's reset and 1:1 mapping. The last test needs no
 * stage and reads rasterized surfaces directly.
 */
#include <SDL.h>

#include <memory>

#include "GuiTest.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Shapes.h"
#include "platform/gui/Texture.h"
#include "support/gui/Offscreen.h"

using gui::Vec2;

namespace {

class DrawTest : public guitest::GuiTest {};

TEST_F(DrawTest, ConversionsFollowPositionPivotScaleAndTheOutputMapping) {
    gui::Component& content = ShowContent();
    auto& box = Add<gui::Component>(content, "box", 100, 200, 200, 100);
    auto& child = Add<gui::Graph>(box, "child", 10, 20, 50, 50);
    EXPECT_EQ(child.LocalToRoot({0, 0}), Vec2(110, 220));
    box.SetPivot(0.5f, 0.5f);
    box.SetScale(2, 2);  // around the centre (200, 250)
    // Scaling keeps the pivot fixed: x is 200 + (0 - 100) * 2 = 0 and y is 250 + (0 - 50) * 2 =
    // 150.
    EXPECT_EQ(box.LocalToRoot({0, 0}), Vec2(0, 150));
    // The child's origin (10, 20) goes through the parent's scale too: 200 + (10 - 100) * 2 = 20
    // and 250 + (20 - 50) * 2 = 190.
    EXPECT_EQ(child.LocalToRoot({0, 0}), Vec2(20, 190));
    EXPECT_EQ(child.RootToLocal({20, 190}), Vec2(0, 0));
    EXPECT_EQ(child.TransformPoint({0, 0}, &box), Vec2(10, 20));

    // A letterboxed output: the design at half size, 30 pixels from the left.
    gui::Stage::Instance().SetOutput({30, 0, 375, 667}, 0.5f);
    // Global is root times the output scale plus the output's offset: 30 + 20 * 0.5 = 40 and 190 *
    // 0.5 = 95.
    EXPECT_EQ(child.LocalToGlobal({0, 0}), Vec2(40, 95));
    EXPECT_EQ(child.GlobalToLocal({40, 95}), Vec2(0, 0));
    // One output pixel past the child's corner, so the hit test has to undo both the output
    // mapping and the box's scale to find it.
    EXPECT_EQ(gui::Stage::Instance().HitTest({41, 96}), &child);
}

TEST_F(DrawTest, TheWorldMapsOntoTheDesignWithoutACamera) {
    gui::Stage& stage = gui::Stage::Instance();
    // With no camera, world (0, 0) is the middle of the design, one unit is 100 pixels and world y
    // points up.
    const engine::Vec3 centre = stage.GlobalToWorld({375, 667});
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    const engine::Vec3 topLeft = stage.GlobalToWorld({0, 0});
    EXPECT_NEAR(topLeft.x, -3.75f, 1e-4);
    EXPECT_NEAR(topLeft.y, 6.67f, 1e-4);
    // 375 + 1 * 100 = 475, and y flips: 667 + 2 * 100 = 867.
    const Vec2 back = stage.WorldToGlobal({1, -2, 0});
    EXPECT_NEAR(back.x, 475, 1e-3);
    EXPECT_NEAR(back.y, 867, 1e-3);
    // A container's own coordinates, both ways (floating texts are placed so).
    gui::Component& content = ShowContent();
    auto& container = Add<gui::Component>(content, "container", 100, 200, 300, 300);
    // The global point (475, 867) less the container's position (100, 200). The result lies
    // outside the 300 x 300 container, so conversions must not clamp to its size.
    const Vec2 local = container.WorldToLocal({1, -2, 0});
    EXPECT_NEAR(local.x, 375, 1e-3);
    EXPECT_NEAR(local.y, 667, 1e-3);
    const engine::Vec3 world = container.LocalToWorld(local);
    EXPECT_NEAR(world.x, 1, 1e-4);
    EXPECT_NEAR(world.y, -2, 1e-4);
}

TEST_F(DrawTest, RegionsOfOneTextureShareItsRoot) {
    // A null SDL texture is enough here, because only the rectangles and the root link are
    // checked.
    auto root = gui::Texture::Wrap(nullptr, 256, 128, gui::DestroyMethod::None);
    auto a = gui::Texture::Region(root, {0, 0, 64, 64}, false, gui::DestroyMethod::None);
    auto b = gui::Texture::Region(root, {64, 0, 64, 64}, false, gui::DestroyMethod::None);
    EXPECT_EQ(a->Root(), root);
    EXPECT_EQ(b->Root(), root);
    EXPECT_EQ(b->RegionRect().x, 64);
    // A region cut from a region is stored relative to the root, not its parent: 64 + 8 = 72.
    auto nested = gui::Texture::Region(b, {8, 8, 16, 16}, false, gui::DestroyMethod::None);
    EXPECT_EQ(nested->Root(), root);
    EXPECT_EQ(nested->RegionRect().x, 72);
}

TEST_F(DrawTest, ShapesAndLoadersDrawWhereTheyAre) {
    testsupport::Offscreen screen(750, 1334);
    screen.Clear(0, 0, 0);
    gui::Component& content = ShowContent();
    auto& red = Add<gui::Graph>(content, "red", 100, 100, 50, 50);
    red.shape = gui::ShapeType::Rect;
    red.fillColor = {255, 0, 0, 255};
    auto& icon = Add<gui::Loader>(content, "icon", 300, 300, 64, 64);
    icon.SetUrl("sprites/ui/coin.png");
    ASSERT_NE(icon.GetTexture(), nullptr);
    gui::Stage::Instance().Draw(screen.Renderer());
    EXPECT_EQ(screen.PixelAt(125, 125).r, 255);
    // The square ends at x = 150, so this pixel must keep the black of the clear.
    EXPECT_EQ(screen.PixelAt(160, 125).r, 0);
    // The loader's centre is (332, 332); the sample is taken 10 pixels above it.
    const SDL_Color coin = screen.PixelAt(332, 332 - 10);
    EXPECT_GT(coin.r, 150) << "the coin's gold";
    icon.SetUrl("");
    EXPECT_EQ(icon.GetTexture(), nullptr) << "the empty URL clears the loader";
}

// Many small items of two textures, interleaved: batching groups them by texture.
TEST_F(DrawTest, BatchingGroupsTheDrawsOfAContainerByTexture) {
    testsupport::Offscreen screen(750, 1334);
    gui::Device::Attach(screen.Renderer());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t1 = SDL_CreateTextureFromSurface(screen.Renderer(), s);
    SDL_Texture* t2 = SDL_CreateTextureFromSurface(screen.Renderer(), s);
    SDL_FreeSurface(s);
    auto tex1 = gui::Texture::Wrap(t1, 8, 8, gui::DestroyMethod::None);
    auto tex2 = gui::Texture::Wrap(t2, 8, 8, gui::DestroyMethod::None);
    gui::Component& content = ShowContent();
    auto& container = Add<gui::Component>(content, "container", 0, 0, 750, 1334);
    // Odd and even items take different textures, so drawing in child order changes texture
    // between every two neighbours: 39 switches for 40 items. Grouped, there are 20 draws of one
    // texture, a single switch, then 20 of the other.
    for (int i = 0; i < 40; ++i) {
        auto& l = Add<gui::Loader>(container, "l", static_cast<float>(i * 10), 0, 8, 8);
        l.SetTexture(i % 2 ? tex1 : tex2);
    }
    gui::Stage::Instance().Draw(screen.Renderer());
    // The counter describes the latest draw, so it is read before drawing again.
    const int unbatched = gui::Stage::Instance().LastTextureSwitches();
    container.SetBatchingEnabled(true);
    gui::Stage::Instance().Draw(screen.Renderer());
    const int batched = gui::Stage::Instance().LastTextureSwitches();
    EXPECT_EQ(unbatched, 39);
    EXPECT_EQ(batched, 1);
    EXPECT_EQ(gui::Stage::Instance().LastDrawCalls(), 40) << "every item is still drawn";
    // The wrappers use DestroyMethod::None, which leaves these textures to the test. They go after
    // the last draw, since the loaders on the stage still refer to them.
    SDL_DestroyTexture(t1);
    SDL_DestroyTexture(t2);
}

TEST_F(DrawTest, DisposedWidgetsLiveUntilTheEndOfTheFrame) {
    gui::Component& content = ShowContent();
    auto& button = Add<gui::Button>(content, "button", 0, 0, 100, 100);
    engine::Handle<gui::Widget> handle(&button);
    // The button is disposed from inside its own click dispatch; freeing it at once would destroy
    // the handler that is still running.
    button.onClick.Add([&button] { button.Dispose(); });
    Tap({50, 50});
    EXPECT_EQ(content.NumChildren(), 0);
    EXPECT_NE(handle.Get(), nullptr) << "still alive while its handler may run";
    // A zero time step is enough to release disposed widgets.
    gui::Stage::Instance().Update(0);
    EXPECT_EQ(handle.Get(), nullptr);
}

}  // namespace

namespace {

// Reads one pixel of a surface with four bytes per pixel. Rows are stepped by pitch, which may
// exceed width * 4, and the channels are decoded through the surface's format. Coordinates are not
// checked, so they must lie inside the surface.
SDL_Color At(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    SDL_memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    SDL_Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

TEST(Shapes, RoundedRectanglesHaveSmoothCornersAndAnOutline) {
    SDL_Surface* s = gui::RasterizeShape(100, 60, false, 20, 4, {255, 0, 0, 255}, {0, 0, 255, 255});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At(s, 0, 0).a, 0) << "outside the rounded corner";
    EXPECT_EQ(At(s, 50, 30).r, 255) << "the fill inside";
    EXPECT_EQ(At(s, 50, 1).b, 255) << "the outline along the edge";
    // The pixel is about 19 away from the corner's centre (20, 20), just within the radius of 20,
    // so some colour must reach it.
    const SDL_Color edge = At(s, 6, 6);  // on the corner's curve: partly covered
    EXPECT_GT(edge.a, 0);
    SDL_FreeSurface(s);
    SDL_Surface* e = gui::RasterizeShape(40, 40, true, 0, 0, {0, 255, 0, 128}, {});
    EXPECT_EQ(At(e, 20, 20).a, 128);
    // About 26 from the centre of a circle of radius 20, hence fully transparent.
    EXPECT_EQ(At(e, 1, 1).a, 0);
    SDL_FreeSurface(e);
    // A shape without area gives null instead of an empty surface.
    EXPECT_EQ(gui::RasterizeShape(0, 10, false, 0, 0, {}, {}), nullptr);
}

}  // namespace
