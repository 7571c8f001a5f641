/*
 * Draws small scenes and checks single output pixels to pin down where sprites land, what covers
 * what, and what a screenshot holds. A test usually writes one-colour PNGs, adds the camera and
 * sprites, calls PixelAfterFrame once and then probes the same frame with Pixel. Changes to a
 * renderer or object show only after another frame is drawn. World positions turn into pixels as
 * (375 + 100x, 667 - 100y) while the camera is at the origin. Overlays and the on-demand mode are
 * state of the single Renderer instance, so the tests that set them also undo them.
 */
#include <SDL_image.h>

#include "RenderFixture.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace rendertest {
namespace {

using RendererTest = RenderTest;
// The background that AddMainCamera sets, so this colour means that no sprite covered the pixel.
constexpr Rgb Black{0, 0, 0};

// The headless output is the design: 750 x 1334 pixels, 100 pixels per world unit, the world
// origin at (375, 667).
TEST_F(RendererTest, HeadlessOutputIsTheDesign) {
    auto& r = render::Renderer::Instance();
    EXPECT_TRUE(r.IsHeadless());
    EXPECT_EQ(render::Screen::Width(), 750);
    EXPECT_EQ(render::Screen::Height(), 1334);
    const SDL_Rect v = r.DesignViewport();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.w, 750);
    EXPECT_EQ(v.h, 1334);
    EXPECT_FLOAT_EQ(r.DesignScale(), 1);
}

// The square spans x 425 to 525 and y 417 to 517. The red probes sit just inside two opposite
// corners and the black ones two pixels outside the left and right edges; the last probe, at the
// world origin, would be red if the position were ignored.
TEST_F(RendererTest, SpriteIsDrawnCentredOnItsWorldPosition) {
    WriteSprite("Mobs/m.png", 100, 100, Red);
    AddMainCamera();
    AddSprite("Mobs/m", {1, 2});
    // A 1 x 1 unit square centred at (475, 467).
    EXPECT_EQ(PixelAfterFrame(475, 467), Red);
    EXPECT_EQ(Pixel(426, 418), Red);
    EXPECT_EQ(Pixel(524, 516), Red);
    EXPECT_EQ(Pixel(423, 467), Black);
    EXPECT_EQ(Pixel(527, 467), Black);
    EXPECT_EQ(Pixel(375, 667), Black);
}

// Camera and sprite share a position, so the sprite appears in the middle of the output although
// it is away from the world origin.
TEST_F(RendererTest, CameraPositionMovesTheWorld) {
    WriteSprite("Mobs/m.png", 100, 100, Red);
    AddMainCamera({1, 2});
    AddSprite("Mobs/m", {1, 2});
    EXPECT_EQ(PixelAfterFrame(375, 667), Red);
}

// Red is created first but has the higher order, so it ends on top. Lowering it to -1 puts it
// under blue in the next frame, which shows that the order is not fixed when the sprite is added.
TEST_F(RendererTest, LowerSortingOrderIsDrawnFirst) {
    WriteSprite("a.png", 100, 100, Red);
    WriteSprite("b.png", 100, 100, Blue);
    AddMainCamera();
    auto& red = AddSprite("a", {0, 0}, 1);
    AddSprite("b", {0, 0}, 0);
    EXPECT_EQ(PixelAfterFrame(375, 667), Red);
    red.GetComponent<render::SpriteRenderer>()->sortingOrder = -1;
    EXPECT_EQ(PixelAfterFrame(375, 667), Blue);
}

// Both sprites have order 0, so the one created later covers the other. Sorting must therefore be
// stable.
TEST_F(RendererTest, EqualOrdersKeepCreationOrder) {
    WriteSprite("a.png", 100, 100, Red);
    WriteSprite("b.png", 100, 100, Blue);
    AddMainCamera();
    AddSprite("a", {0, 0});
    AddSprite("b", {0, 0});
    EXPECT_EQ(PixelAfterFrame(375, 667), Blue);
}

TEST_F(RendererTest, ScaleOfParentsSizesTheSprite) {
    WriteSprite("wide.png", 200, 100, Red);
    AddMainCamera();
    auto& parent = engine::Engine::Instance().CreateObject("parent");
    parent.SetLocalScale({0.5f, 2, 1});
    auto& child = AddSprite("wide", {0, 0});
    // With false the child keeps its own local scale of 1, so the parent's scale acts on it: 2 x 1
    // units become 1 x 2.
    child.SetParent(&parent, false);
    EXPECT_EQ(child.GetComponent<render::SpriteRenderer>()->WorldSize(), (engine::Vec2{1, 2}));
    EXPECT_EQ(PixelAfterFrame(375, 667 - 95), Red);  // 1 x 2 units: 100 x 200 pixels
    EXPECT_EQ(Pixel(375, 667 + 95), Red);
    // Half the scaled width is 50 pixels, so 55 is outside; unscaled, the sprite would reach 100
    // pixels from the centre.
    EXPECT_EQ(Pixel(375 + 55, 667), Black);
}

// The bar is 200 x 20 pixels. Turned by 90 degrees it reaches 100 pixels up and down but only 10
// sideways, so the probe above the centre is red and the one beside it is not.
TEST_F(RendererTest, RotationTurnsCounterClockwise) {
    WriteSprite("bar.png", 200, 20, Red);
    AddMainCamera();
    auto& bar = AddSprite("bar", {0, 0});
    bar.SetRotation(90);
    EXPECT_EQ(PixelAfterFrame(375, 667 - 90), Red);
    EXPECT_EQ(Pixel(375 + 90, 667), Black);
}

// One way to mirror the two-coloured picture; left is the colour expected in its left half after
// drawing.
struct FlipCase {
    const char* name;
    bool flipX;
    float scaleX;
    Rgb left;
};
// Googletest finds this by its name and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const FlipCase& c, std::ostream* out) {
    *out << c.name;
}

class FlipTest : public RenderTest, public ::testing::WithParamInterface<FlipCase> {};

// The flag and a negative x scale each swap the halves, and together they cancel out, so "both"
// shows red on the left like "plain". The probe at x 350 is the middle of the left half, which
// spans 325 to 375.
TEST_P(FlipTest, MirrorsByFlagOrNegativeScale) {
    WriteSprite("halves.png", 100, 100, Red, Green);
    AddMainCamera();
    auto& object = AddSprite("halves", {0, 0});
    object.GetComponent<render::SpriteRenderer>()->flipX = GetParam().flipX;
    object.SetLocalScale({GetParam().scaleX, 1, 1});
    EXPECT_EQ(PixelAfterFrame(375 - 25, 667), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlipTest,
                         ::testing::Values(FlipCase{"plain", false, 1, Red}, FlipCase{"flag", true, 1, Green},
                                           FlipCase{"negativeScale", false, -1, Green},
                                           FlipCase{"both", true, -1, Red}),
                         [](const auto& param) { return std::string(param.param.name); });

// The tint multiplies the texture, so white times (0, 1, 0) gives pure green. The object is active
// again before it is destroyed, so the final black is due to the destruction.
TEST_F(RendererTest, ColourTintsAndInactiveObjectsAreNotDrawn) {
    WriteSprite("white.png", 100, 100, Rgb{255, 255, 255});
    AddMainCamera();
    auto& object = AddSprite("white", {0, 0});
    object.GetComponent<render::SpriteRenderer>()->color = {0, 1, 0, 1};
    EXPECT_EQ(PixelAfterFrame(375, 667), Green);
    object.SetActive(false);
    EXPECT_EQ(PixelAfterFrame(375, 667), Black);
    object.SetActive(true);
    engine::Destroy(object);
    engine::Engine::Instance().FlushDestroyed();
    EXPECT_EQ(PixelAfterFrame(375, 667), Black);
}

// Removing the tag leaves a working camera that is no longer the main one. The overlay draws all
// the same, and once it is removed its corner turns black, so the frame is cleared even without a
// camera.
TEST_F(RendererTest, NoMainCameraDrawsNoWorldButTheOverlays) {
    WriteSprite("a.png", 100, 100, Red);
    auto& camera = AddMainCamera();
    camera.tag = "Untagged";
    AddSprite("a", {0, 0});
    EXPECT_EQ(render::Camera::Main(), nullptr);
    const int id = render::Renderer::Instance().AddOverlay([](SDL_Renderer* r) {
        SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
        const SDL_Rect box{0, 0, 10, 10};
        SDL_RenderFillRect(r, &box);
    });
    EXPECT_EQ(PixelAfterFrame(375, 667), Black);
    EXPECT_EQ(Pixel(5, 5), Blue);
    render::Renderer::Instance().RemoveOverlay(id);
    EXPECT_EQ(PixelAfterFrame(5, 5), Black);
}

TEST_F(RendererTest, OverlaysDrawOverTheWorldInTheOrderAdded) {
    WriteSprite("a.png", 100, 100, Red);
    AddMainCamera();
    AddSprite("a", {0, 0});
    auto fill = [](Uint8 g, Uint8 b) {
        return [g, b](SDL_Renderer* r) {
            SDL_SetRenderDrawColor(r, 0, g, b, 255);
            // Covers x 370 to 379 and y 662 to 671, so the centre probe hits both overlays, while
            // (375, 700) lies below the box but still on the sprite.
            const SDL_Rect box{370, 662, 10, 10};
            SDL_RenderFillRect(r, &box);
        };
    };
    const int first = render::Renderer::Instance().AddOverlay(fill(255, 0));
    const int second = render::Renderer::Instance().AddOverlay(fill(0, 255));
    EXPECT_EQ(PixelAfterFrame(375, 667), Blue);
    EXPECT_EQ(Pixel(375, 700), Red);
    render::Renderer::Instance().RemoveOverlay(first);
    render::Renderer::Instance().RemoveOverlay(second);
}

TEST_F(RendererTest, TheEngineFrameRendersThroughTheSubsystem) {
    WriteSprite("a.png", 100, 100, Red);
    AddMainCamera();
    AddSprite("a", {0, 0});
    Frames(1);
    // Pixel does not draw, so the red must come from the engine frame that Frames ran.
    EXPECT_EQ(Pixel(375, 667), Red);
}

TEST_F(RendererTest, HeadlessScreenshotIsTheFrameAsPng) {
    WriteSprite("a.png", 100, 100, Red);
    AddMainCamera();
    AddSprite("a", {-2, 0});
    Frames(1);
    const testsupport::TempDir out;
    // The "shots" folder does not exist yet, so saving has to create it.
    const auto file = out.Path() / "shots" / "frame.png";
    ASSERT_TRUE(render::Renderer::Instance().SaveScreenshot(file));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 750);
    EXPECT_EQ(png->h, 1334);
    EXPECT_EQ(PixelOf(png, 175, 667), Red);
    EXPECT_EQ(PixelOf(png, 375, 667), Black);
    SDL_FreeSurface(png);
}

TEST_F(RendererTest, ScreenshotThatCannotBeWrittenLogsTheFile) {
    Frames(1);
    WriteFile("blocker", "a file where a folder should be");
    const auto file = assets->Path() / "blocker" / "shot.png";
    // Capturing starts after the frame and the setup, so the count covers only what SaveScreenshot
    // logs.
    testsupport::LogCapture log;
    EXPECT_FALSE(render::Renderer::Instance().SaveScreenshot(file));
    EXPECT_EQ(log.Count(file.string()), 1);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// Headless runs that draw only for screenshots: frames leave the output alone, and a
// screenshot shows the state of the moment, not the last frame drawn.
TEST_F(RendererTest, OnDemandDrawingDrawsOnlyForAScreenshot) {
    WriteSprite("Mobs/m.png", 100, 100, Red);
    AddMainCamera();
    auto& renderer = render::Renderer::Instance();
    renderer.SetDrawOnDemand(true);
    AddSprite("Mobs/m", {0, 0});
    EXPECT_EQ(PixelAfterFrame(375, 667), Black) << "a frame on demand draws nothing";
    testsupport::TempDir folder;
    const auto file = folder.Path() / "shot.png";
    ASSERT_TRUE(renderer.SaveScreenshot(file));
    SDL_Surface* shot = IMG_Load(file.string().c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelOf(shot, 375, 667), Red);
    SDL_FreeSurface(shot);
    // Closing also ends the on-demand mode, so it cannot carry over into a later test. TearDown
    // then closes the renderer a second time.
    renderer.Close();
    EXPECT_FALSE(renderer.DrawsOnDemand()) << "the next opening draws every frame again";
}

// A clipped sprite is drawn only inside its world rectangle, partly when it straddles the edge.
TEST_F(RendererTest, AClippedSpriteIsDrawnOnlyInsideItsRectangle) {
    WriteSprite("Mobs/m.png", 100, 100, Red);
    AddMainCamera();
    auto& sprite = *AddSprite("Mobs/m", {0, 0}).GetComponent<render::SpriteRenderer>();
    // The rectangle spans x 0 to 2 and y -1 to 1, while the sprite spans -0.5 to 0.5. What remains
    // is x 0 to 0.5, pixels 375 to 425, so 400 is red and 350 is cut away.
    sprite.clipRect = engine::Rect{0, -1, 2, 2};  // the right half of the sprite
    EXPECT_EQ(PixelAfterFrame(400, 667), Red);
    EXPECT_EQ(Pixel(350, 667), Black);
    sprite.clipRect = engine::Rect{2, 2, 1, 1};  // nowhere near it
    EXPECT_EQ(PixelAfterFrame(400, 667), Black);
    sprite.clipRect.reset();
    EXPECT_EQ(PixelAfterFrame(350, 667), Red);
}

}  // namespace
}  // namespace rendertest
