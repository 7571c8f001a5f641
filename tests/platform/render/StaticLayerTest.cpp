#include <SDL.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/PlainDraw.h"
#include "platform/render/Renderer.h"
#include "platform/render/SoftwareCopies.h"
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

// A picture with see-through and tinted pixels across it, as a UI panel has.
SDL_Texture* PanelTexture(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x)
            row[x] = SDL_MapRGBA(s->format, Uint8(x * 3), Uint8(y * 5), Uint8(x ^ y),
                                 Uint8((x * 7 + y * 3) % 256));
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(render::Renderer::Instance().Sdl(), s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// A large UI draw is taken as pieces on a grid of the output; drawn one after the other they
// give the pixels of the whole draw, whether it is a picture copied 1:1 at a sub-pixel place,
// scaled (from a copy made ahead), tinted and faded, clipped, or a rectangle filled.
TEST_F(StaticLayerTest, TheLayersPiecesOfALargeDrawGiveThePixelsOfTheWhole) {
    SDL_Renderer* sdl = render::Renderer::Instance().Sdl();
    SDL_Texture* panel = PanelTexture(300, 200);
    struct PieceCase {
        const char* what;
        bool fill;
        SDL_FRect dst;
        SDL_Color color;
        bool clipped;
    };
    const PieceCase cases[] = {
        {"1:1 at a sub-pixel place", false, {23.6f, 396.3f, 300, 200}, {255, 255, 255, 255}, false},
        {"scaled", false, {23, 732, 704, 254}, {255, 255, 255, 255}, false},
        {"tinted and faded", false, {-10.5f, 100.2f, 500.7f, 333.3f}, {200, 150, 255, 170}, false},
        {"clipped", false, {100, 800, 600, 400}, {255, 255, 255, 255}, true},
        {"filled", true, {0.4f, 0.6f, 750, 86.5f}, {20, 30, 40, 255}, false},
        {"filled see-through", true, {130.5f, 1000.5f, 400.2f, 200.9f}, {200, 30, 40, 120}, false},
    };
    for (const PieceCase& c : cases) {
        render::PlainDraw d;
        d.texture = c.fill ? nullptr : panel;
        d.dst = c.dst;
        d.color = c.color;
        d.clipped = c.clipped;
        d.clip = {150, 850, 333, 222};
        const auto background = [&] {
            SDL_RenderSetClipRect(sdl, nullptr);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            for (int y = 0; y < 1334; y += 7) {
                SDL_SetRenderDrawColor(sdl, Uint8(y % 256), Uint8(255 - y % 256), 90, 255);
                const SDL_Rect stripe{0, y, 750, 7};
                SDL_RenderFillRect(sdl, &stripe);
            }
            SDL_RenderSetClipRect(sdl, d.clipped ? &d.clip : nullptr);
        };
        background();
        d.Send(sdl);
        SDL_RenderFlush(sdl);
        const std::vector<Uint32> whole = Frame();
        const SDL_Rect landed = d.Landing(sdl);
        ASSERT_GT(landed.w * landed.h, render::StaticLayer::PiecesFrom) << c.what << ": lands 1:1, large";
        background();
        int pieces = 0;
        for (int y = 0; y < 1334; y += render::StaticLayer::PieceHeight) {
            for (int x = -render::StaticLayer::PieceWidth; x < 750; x += render::StaticLayer::PieceWidth) {
                render::PlainDraw piece = d;
                piece.isPiece = true;
                piece.piece = {x, y, render::StaticLayer::PieceWidth, render::StaticLayer::PieceHeight};
                piece.Send(sdl);
                ++pieces;
            }
        }
        SDL_RenderFlush(sdl);
        EXPECT_TRUE(Frame() == whole) << c.what << " (" << pieces << " pieces)";
    }
    SDL_RenderSetClipRect(sdl, nullptr);
    render::Renderer::Instance().ForgetTexture(panel);
    render::SoftwareCopies::Forget(panel);
    SDL_DestroyTexture(panel);
}

// A UI panel over the moving sprite: the pieces of the panel beside it go into the layer, those
// over it are drawn every frame, and the frame has the pixels of one drawn without the layer.
TEST_F(StaticLayerTest, APanelOverSomethingMovingIsHeldBesideIt) {
    SDL_Texture* panel = PanelTexture(300, 200);
    const int overlay = render::Renderer::Instance().AddOverlay(
        [panel](SDL_Renderer* sdl) {
            render::PlainDraw d;
            d.texture = panel;
            d.dst = {25.5f, 600.5f, 700, 300};
            if (auto* frame = render::Renderer::Instance().Collecting(sdl)) frame->push_back(d);
        },
        render::Renderer::OverlayDraws::Collected);
    for (int i = 0; i < render::StaticLayer::HoldFrames + 10; ++i)
        Step();
    const auto& held = Layer().LayeredOver();
    const long heldPieces = std::count_if(held.begin(), held.end(), [](const auto& d) { return d.isPiece; });
    EXPECT_GT(heldPieces, 10) << "the panel's pieces beside the moving sprite";
    EXPECT_LT(heldPieces, 36) << "not those over it (the panel has 6 x 6 pieces)";
    const std::vector<Uint32> layered = Frame();
    Layer().SetEnabled(false);
    render::Renderer::Instance().RenderFrame();
    EXPECT_TRUE(Frame() == layered) << "the frame drawn without the layer has the same pixels";
    Layer().SetEnabled(true);
    render::Renderer::Instance().RemoveOverlay(overlay);
    render::Renderer::Instance().ForgetTexture(panel);
    render::SoftwareCopies::Forget(panel);
    SDL_DestroyTexture(panel);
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
