#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "UiTest.h"
#include "platform/render/Renderer.h"
#include "ui/HowToPlayPanel.h"
#include "ui/UI_Bindings.h"

namespace {

// The game's window at shapes other than the design's: the UI is letterboxed with the world
// and a player's mouse reaches the widget under the pointer.
class WindowInputTest : public uitest::UiTest, public ::testing::WithParamInterface<SDL_Point> {};

// Expects window coordinates, not output pixels. SDL's mouse positions are whole numbers, so the
// fraction is cut off, a loss of less than one pixel.
SDL_Event Mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    return e;
}

TEST_P(WindowInputTest, AMouseTapInTheWindowReachesTheWidgetUnderIt) {
    render::Renderer& output = render::Renderer::Instance();
    ASSERT_TRUE(OpenOutput(false));
    SDL_SetWindowSize(output.Window(), GetParam().x, GetParam().y);
    HowToPlayPanel::CreateIfNull();
    // The frame runs at the new size before the viewport and the title's position are read.
    Frames(1);
    // Where the help panel's title lands in the window, from the design viewport.
    const SDL_Rect viewport = output.DesignViewport();
    const float scale = output.DesignScale();
    // The viewport is measured in whole pixels, and at a scale of 0.5 one pixel is 2 design units,
    // hence the tolerance.
    EXPECT_NEAR(static_cast<float>(viewport.w) / scale, 750, 2);
    auto* view = dynamic_cast<UI_HowToPlayPanel*>(HowToPlayPanel::Instance()->ContentPane());
    ASSERT_NE(view, nullptr);
    const gui::Vec2 title = view->GetChildAt(2)->LocalToGlobal({100, 30});
    // The title begins 45 design units from the left and the point lies 100 further in. With a
    // scale of 0.5 and no side bar that is (45 + 100) * 0.5 = 72.5 output pixels.
    EXPECT_NEAR(title.x, static_cast<float>(viewport.x) + (45 + 100) * scale, 1);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(output.Window(), &ww, &wh);
    // LocalToGlobal answers in output pixels but mouse events use window units. The factors are 1
    // where the two agree and 0.5 where the output has twice as many pixels as the window.
    const float kx = static_cast<float>(ww) / static_cast<float>(output.OutputWidth());
    const float ky = static_cast<float>(wh) / static_cast<float>(output.OutputHeight());
    // A tap on the letterbox bar outside the design reaches nothing: the help stays.
    if (viewport.x > 2) {
        // Only the x lies outside: the y is that of the title, which the later tap does hit. The
        // wide shape, 1000 by 667, is the one that leaves bars at the sides.
        gui::Stage::Instance().HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 1, title.y * ky));
        gui::Stage::Instance().HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 1, title.y * ky));
        Frames(1);
        EXPECT_TRUE(HowToPlayPanel::IsShown());
    }
    // Press and release arrive before the next frame, so a click shorter than a frame has to count
    // too.
    gui::Stage::Instance().HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, title.x * kx, title.y * ky));
    gui::Stage::Instance().HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, title.x * kx, title.y * ky));
    Frames(1);
    EXPECT_FALSE(HowToPlayPanel::IsShown()) << "the tap landed on the help page";
}

// One shape close to the design's, one too wide and one too tall, so the spare room falls at the
// sides in one case and above and below in another.
INSTANTIATE_TEST_SUITE_P(Shapes, WindowInputTest,
                         ::testing::Values(SDL_Point{405, 720}, SDL_Point{1000, 667}, SDL_Point{375, 900}));

}  // namespace
