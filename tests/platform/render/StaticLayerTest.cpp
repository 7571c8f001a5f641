#include <SDL.h>

#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticLayer.h"

namespace rendertest {
namespace {

constexpr Rgb Black{0, 0, 0};
using Object = engine::SceneObject;

// The whole 750 x 1334 frame as it stands.
std::vector<Uint32> Frame() {
    std::vector<Uint32> pixels(750 * 1334);
    SDL_RenderReadPixels(render::Renderer::Instance().Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                         750 * 4);
    return pixels;
}

// A backdrop (two halves, below everything), a second backdrop over part of it and a sprite
// that moves every frame above them.
class StaticLayerTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        WriteSprite("back.png", 400, 400, Red, Blue);
        WriteSprite("band.png", 300, 60, Blue);
        WriteSprite("mover.png", 40, 40, Green);
        AddMainCamera();
        back = &AddSprite("back.png", {0, 0}, -20);
        band = &AddSprite("band.png", {0, 1}, -10);
        mover = &AddSprite("mover.png", {-1, -1}, 0);
    }
    void Step() {
        moverX += 0.05f;
        mover->SetPosition({moverX, -1, 0});
        render::Renderer::Instance().RenderFrame();
    }
    render::StaticLayer& Layer() { return render::Renderer::Instance().Backdrop(); }
    engine::SceneObject* back = nullptr;
    engine::SceneObject* band = nullptr;
    engine::SceneObject* mover = nullptr;
    float moverX = -1;
};

TEST_F(StaticLayerTest, UnchangedBackdropsAreCompositedOnceAndTheFrameIsTheSame) {
    for (int i = 0; i < render::StaticLayer::HoldFrames + 10; ++i)
        Step();
    EXPECT_EQ(Layer().Composited(), 1) << "composited once, when the backdrops first held still";
    EXPECT_EQ(Layer().Layered(), 2) << "the two backdrops; the moving sprite is drawn on top";
    const std::vector<Uint32> layered = Frame();
    EXPECT_EQ(Pixel(375 + int(moverX * 100), 767), Green) << "the moving sprite where it is now";
    Layer().SetEnabled(false);
    render::Renderer::Instance().RenderFrame();
    EXPECT_TRUE(Frame() == layered) << "the frame drawn without the layer has the same pixels";
    Layer().SetEnabled(true);
}

struct ChangeCase {
    const char* what;
    std::function<void(engine::SceneObject& back, engine::SceneObject& band)> change;
    int x, y;  // an output pixel that shows the change
    Rgb after;
    // Compositions until it holds still again: one, or two when the layer kept the sprites
    // before the changed one meanwhile (the changed one then joins at the next composite, which
    // waits up to HoldFrames once it held still).
    int composites;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.what;
}

class LayerChangeTest : public StaticLayerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LayerChangeTest, AChangedBackdropIsCompositedAgain) {
    for (int i = 0; i < render::StaticLayer::HoldFrames + 5; ++i)
        Step();
    const long before = Layer().Composited();
    ASSERT_EQ(before, 1) << "the layer held the two backdrops";
    GetParam().change(*back, *band);
    Step();
    EXPECT_EQ(Pixel(GetParam().x, GetParam().y), GetParam().after) << "shown in the frame of the change";
    for (int i = 0; i < 2 * render::StaticLayer::HoldFrames + 5; ++i)
        Step();
    EXPECT_EQ(Pixel(GetParam().x, GetParam().y), GetParam().after);
    EXPECT_EQ(Layer().Composited(), before + GetParam().composites) << "composited again once it held still";
}

INSTANTIATE_TEST_SUITE_P(Changes, LayerChangeTest,
                         ::testing::Values(ChangeCase{"the backdrop moves",
                                                      [](Object& b, Object&) {
                                                          b.SetPosition({1, 0, 0});
                                                      },
                                                      200, 667, Black, 1},
                                           ChangeCase{"the backdrop is tinted",
                                                      [](Object& b, Object&) {
                                                          b.GetComponent<render::SpriteRenderer>()->color =
                                                              render::Color::Black();
                                                      },
                                                      200, 667, Black, 1},
                                           ChangeCase{"the band is hidden",
                                                      [](Object&, Object& n) { n.SetActive(false); }, 300,
                                                      567, Red, 1},
                                           ChangeCase{"the band is mirrored",
                                                      [](Object&, Object& n) {
                                                          n.SetLocalScale({-1, 1, 1});
                                                      },
                                                      300, 567, Blue, 2}));

}  // namespace
}  // namespace rendertest
