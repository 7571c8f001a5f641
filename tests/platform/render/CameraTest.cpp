/*
 * Checks how the render camera maps world units to output pixels, headless and in a window. The
 * tests place a camera with AddMainCamera, convert known points with WorldToScreen or
 * ScreenToWorld and compare the result with ExpectNear, which allows a thousandth of a pixel or
 * unit. The expected numbers start from the design output of 750 x 1334 pixels, where the camera's
 * position lands in the middle, at (375, 667).
 */
#include "RenderFixture.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace rendertest {
namespace {

using CameraTest = RenderTest;

void ExpectNear(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A camera without the tag is not picked, nor is a tagged one while inactive. The object is made
// active again before Destroy, so the last null comes from the destruction and not from the
// inactive state.
TEST_F(CameraTest, MainIsTheActiveCameraTaggedMainCamera) {
    EXPECT_EQ(render::Camera::Main(), nullptr);
    auto& other = engine::Engine::Instance().CreateObject("Other");
    other.AddComponent<render::Camera>();
    EXPECT_EQ(render::Camera::Main(), nullptr);
    auto& main = AddMainCamera();
    EXPECT_EQ(render::Camera::Main(), main.GetComponent<render::Camera>());
    main.SetActive(false);
    EXPECT_EQ(render::Camera::Main(), nullptr);
    main.SetActive(true);
    engine::Destroy(main);
    engine::Engine::Instance().FlushDestroyed();
    EXPECT_EQ(render::Camera::Main(), nullptr);
}

TEST_F(CameraTest, ConvertsBetweenWorldAndScreenWithYDown) {
    auto* camera = AddMainCamera({0.5f, -1}).GetComponent<render::Camera>();
    // The design area shows 7.5 x 13.34 units at 100 pixels each.
    ExpectNear(camera->WorldToScreen({0.5f, -1, 0}), {375, 667});
    ExpectNear(camera->WorldToScreen({0.5f - 3.75f, -1 + 6.67f, 0}), {0, 0});
    ExpectNear(camera->WorldToScreen({0.5f + 3.75f, -1 - 6.67f, 0}), {750, 1334});
    // Pixel (100, 200) lies 275 left of the centre and 467 above it, hence 2.75 units left and
    // 4.67 up from the camera.
    const engine::Vec3 world = camera->ScreenToWorld({100, 200});
    EXPECT_FLOAT_EQ(world.z, 0);
    ExpectNear(camera->WorldToScreen(world), {100, 200});
    ExpectNear(world.XY(), {0.5f - 2.75f, -1 + 4.67f});
}

// Screen y runs down while the viewport rectangle runs up, so the upper half starts at pixel y 0.
// The same 13.34 units now fit into 667 pixels, which gives 50 pixels per unit.
TEST_F(CameraTest, ViewportRectIsNormalisedFromTheLowerLeft) {
    auto* camera = AddMainCamera().GetComponent<render::Camera>();
    camera->SetViewportRect({0.5f, 0.5f, 0.5f, 0.5f});  // the upper-right quarter
    const SDL_FRect r = camera->PixelRect();
    EXPECT_FLOAT_EQ(r.x, 375);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.w, 375);
    EXPECT_FLOAT_EQ(r.h, 667);
    ExpectNear(camera->WorldToScreen({0, 0, 0}), {562.5f, 333.5f});
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 50);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeight) {
    auto* camera = AddMainCamera().GetComponent<render::Camera>();
    // The visible height becomes 6.67 units, so a unit takes 1334 / 6.67 = 200 pixels and (1, 1)
    // lands at (375 + 200, 667 - 200).
    camera->orthographicSize = 3.335f;
    ExpectNear(camera->WorldToScreen({1, 1, 0}), {575, 467});
}

// A window under the dummy video driver: a wide window letterboxes the design left and right,
// and the world follows the design viewport.
TEST_F(CameraTest, WindowLetterboxesTheDesignAndTheCameraFollows) {
    auto& r = render::Renderer::Instance();
    ASSERT_TRUE(r.Open(false));
    SDL_SetWindowSize(r.Window(), 1000, 667);
    ASSERT_EQ(r.OutputWidth(), 1000);
    ASSERT_EQ(r.OutputHeight(), 667);
    const SDL_Rect v = r.DesignViewport();
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.h, 667);
    // The height limits the scale to 667 / 1334 = 0.5, so the design is 375 wide and each bar
    // takes 312.5 pixels; the tolerance of 1 covers the rounding.
    EXPECT_NEAR(v.w, 375, 1);
    EXPECT_NEAR(v.x, 312, 1);
    EXPECT_FLOAT_EQ(r.DesignScale(), 0.5f);
    auto* camera = AddMainCamera().GetComponent<render::Camera>();
    ExpectNear(camera->WorldToScreen({0, 0, 0}), {v.x + v.w / 2.0f, 333.5f});
    EXPECT_NEAR(camera->PixelsPerUnit(), 50, 0.01f);
    const SDL_FPoint p = r.WindowToOutput(10, 20);  // no high-density display here
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 20);
}

}  // namespace
}  // namespace rendertest
