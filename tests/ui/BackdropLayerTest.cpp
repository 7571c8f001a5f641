#include <SDL.h>

#include <vector>

#include "UiTest.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticLayer.h"

namespace {

std::vector<Uint32> Frame() {
    std::vector<Uint32> pixels(render::Renderer::DesignWidth * render::Renderer::DesignHeight);
    SDL_RenderReadPixels(render::Renderer::Instance().Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                         render::Renderer::DesignWidth * 4);
    return pixels;
}

// The real main screen, drawn every frame: its backdrops go into the layer, and the frame is the
// same pixel for pixel as one drawn without it.
using BackdropLayerTest = uitest::UiTest;

TEST_F(BackdropLayerTest, TheMainScreenHasTheSamePixelsWithTheLayer) {
    ASSERT_TRUE(OpenOutput(true));
    BootToMainGame();
    render::StaticLayer& layer = render::Renderer::Instance().Backdrop();
    Frames(10 * 60);  // battles, digs and floating amounts under way
    const long composited = layer.Composited();
    Frames(60);
    EXPECT_GE(layer.Layered(), 3) << "the cave's backdrops";
    EXPECT_LE(layer.Composited() - composited, 2) << "a second of play composites the layer at most twice";
    for (int i = 0; i < 3; ++i) {
        Frames(37);
        const std::vector<Uint32> withLayer = Frame();
        layer.SetEnabled(false);
        render::Renderer::Instance().RenderFrame();
        const std::vector<Uint32> without = Frame();
        layer.SetEnabled(true);
        render::Renderer::Instance().RenderFrame();
        long differing = 0;
        for (std::size_t p = 0; p < withLayer.size(); ++p)
            differing += withLayer[p] != without[p];
        EXPECT_EQ(differing, 0) << "pixels that differ, sample " << i;
    }
}

}  // namespace
