#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "UiTest.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/StoneMachineStates.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticLayer.h"
#include "ui/GameMainPanel.h"

namespace {

std::vector<Uint32> Frame() {
    std::vector<Uint32> pixels(render::Renderer::DesignWidth * render::Renderer::DesignHeight);
    SDL_RenderReadPixels(render::Renderer::Instance().Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                         render::Renderer::DesignWidth * 4);
    return pixels;
}

long Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    long differing = 0;
    for (std::size_t p = 0; p < a.size(); ++p)
        differing += a[p] != b[p];
    return differing;
}

render::StaticLayer& Layer() {
    return render::Renderer::Instance().Backdrop();
}

// The frame as it stands (drawn with the layer) against the same state drawn without it: the
// pixels that differ.
long DifferingWithoutLayer() {
    const std::vector<Uint32> withLayer = Frame();
    Layer().SetEnabled(false);
    render::Renderer::Instance().RenderFrame();
    const std::vector<Uint32> without = Frame();
    Layer().SetEnabled(true);
    return Differing(withLayer, without);
}

// A widget's rectangle on the output.
SDL_FRect OnOutput(const gui::Widget& w) {
    const gui::Vec2 a = w.LocalToGlobal({0, 0}), b = w.LocalToGlobal({w.Width(), w.Height()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

bool Contains(const SDL_FRect& outer, const SDL_FRect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// The layer holds a draw at least `wide` pixels wide that covers the widget: the panel or bar
// behind it, whole or as every one of its pieces over the widget (a large draw is held piece by
// piece, see StaticLayer::PiecesFrom).
bool HeldBehind(const gui::Widget& w, float wide) {
    const SDL_FRect area = OnOutput(w);
    const auto& held = Layer().LayeredOver();
    if (Layer().Layered() == 0) return false;
    for (const render::PlainDraw& d : held) {
        if (d.dst.w < wide || !Contains(d.dst, area)) continue;
        if (!d.isPiece) return true;
        // The widget's pixels within the draw, and those of them its held pieces cover.
        const SDL_Rect landed{int(d.dst.x), int(d.dst.y), int(d.dst.w), int(d.dst.h)};
        const SDL_Rect widget{int(std::lround(area.x)), int(std::lround(area.y)), int(std::lround(area.w)),
                              int(std::lround(area.h))};
        SDL_Rect needed{};
        if (!SDL_IntersectRect(&landed, &widget, &needed)) continue;
        long covered = 0;
        for (const render::PlainDraw& p : held) {
            SDL_Rect part{};
            if (p.isPiece && p.texture == d.texture && p.dst.x == d.dst.x && p.dst.y == d.dst.y &&
                SDL_IntersectRect(&p.piece, &needed, &part))
                covered += long(part.w) * part.h;
        }
        if (covered == long(needed.w) * needed.h) return true;
    }
    return false;
}

// The layer holds a draw of the widget itself: one centred within it and no larger (a text's
// picture may reach past its field by its outline).
bool HeldWithin(const gui::Widget& w) {
    const SDL_FRect area = OnOutput(w);
    const auto& held = Layer().LayeredOver();
    return Layer().Layered() > 0 && std::any_of(held.begin(), held.end(), [&](const render::PlainDraw& d) {
               const float cx = d.dst.x + d.dst.w / 2, cy = d.dst.y + d.dst.h / 2;
               return cx > area.x && cx < area.x + area.w && cy > area.y && cy < area.y + area.h &&
                      d.dst.w * d.dst.h <= 2 * area.w * area.h;
           });
}

// The real main screen, drawn every frame: its backdrops go into the layer, and the frame is the
// same pixel for pixel as one drawn without it.
using BackdropLayerTest = uitest::UiTest;

TEST_F(BackdropLayerTest, TheMainScreenHasTheSamePixelsWithTheLayer) {
    ASSERT_TRUE(OpenOutput(true));
    BootToMainGame();
    Frames(10 * 60);  // battles, digs and floating amounts under way
    const long composited = Layer().Composited();
    Frames(60);
    EXPECT_GE(Layer().Layered(), 3) << "the cave's backdrops";
    EXPECT_LE(Layer().Composited() - composited, 4)
        << "a second of play composites the layer a few times at most";
    for (int i = 0; i < 3; ++i) {
        Frames(37);
        EXPECT_EQ(DifferingWithoutLayer(), 0) << "pixels that differ, sample " << i;
    }
}

// The busy game of the benchmarks (both grids full of high-level units, a deep cave), played
// until its diggers fall: the grids' panels and the bar at the top go into the layer over the
// backdrops, and nothing moving is drawn in the wrong order against them.
class BusyBackdropLayerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(CAVE_BENCH_FIXTURE) / "busy" / "profile.txt",
                                   dataDir->Path() / "profile.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(OpenOutput(true));
        // Only the frames the test looks at are drawn until the diggers fall.
        render::Renderer::Instance().SetDrawOnDemand(true);
        BootToMainGame();
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_NE(mgr, nullptr);
        view = dynamic_cast<UI_GameMainPanel*>(GameMainPanel::Instance()->ContentPane());
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < 90 * 60 && Diggers() < GameMainManager::GridSize; ++i)
            Frames(1);
        ASSERT_EQ(Diggers(), GameMainManager::GridSize) << "every digger falls";
        render::Renderer::Instance().SetDrawOnDemand(false);
    }
    int Diggers() const {
        if (mgr->stoneMachine->CurState() != mgr->startDig.get()) return 0;
        return static_cast<int>(mgr->startDig->DiggerCount());
    }
    // Draws one frame and tells whether a world sprite that moved since the last frame lies
    // over the widget's rectangle on the output (a falling digger under the digger grid).
    bool FrameWithMovingOver(const gui::Widget& w) {
        Frames(1);
        const SDL_FRect area = OnOutput(w);
        const render::Camera* camera = render::Camera::Main();
        std::vector<std::pair<const render::SpriteRenderer*, render::SpriteRenderer::Look>> looks;
        bool over = false;
        for (const render::SpriteRenderer* sprite : render::SpriteRenderer::InDrawingOrder()) {
            if (!camera || !sprite->IsActiveAndEnabled()) continue;
            const render::SpriteRenderer::Look look = sprite->LookThrough(*camera);
            looks.emplace_back(sprite, look);
            const auto before = std::find_if(lastLooks.begin(), lastLooks.end(),
                                             [sprite](const auto& seen) { return seen.first == sprite; });
            const bool moved = before == lastLooks.end() || !(before->second == look);
            over = over || (moved && look.x < area.x + area.w && area.x < look.x + look.width &&
                            look.y < area.y + area.h && area.y < look.y + look.height);
        }
        lastLooks = std::move(looks);
        return over;
    }
    std::vector<std::pair<const render::SpriteRenderer*, render::SpriteRenderer::Look>> lastLooks;
    GameMainManager* mgr = nullptr;
    UI_GameMainPanel* view = nullptr;
};

TEST_F(BusyBackdropLayerTest, ItsFramesHaveTheSamePixelsAsFramesDrawnWithoutTheLayer) {
    Frames(2 * render::StaticLayer::HoldFrames);
    int under = 0, weaponPanelHeld = 0, barHeld = 0;
    const long composited = Layer().Composited();
    constexpr int Sampled = 240;
    for (int i = 0; i < Sampled; ++i) {
        const bool moving = FrameWithMovingOver(*view->m_lstItem1);
        // A digger falling under the digger grid's panel keeps the panel out of the layer.
        if (moving) {
            ++under;
            EXPECT_FALSE(HeldBehind(*view->m_lstItem1, 600)) << "frame " << i;
        }
        weaponPanelHeld += HeldBehind(*view->m_lstItem0, 600);
        barHeld += HeldBehind(*view->m_lblRes0, render::Renderer::DesignWidth - 1);
        ASSERT_EQ(DifferingWithoutLayer(), 0) << "pixels that differ, frame " << i;
    }
    EXPECT_GT(under, 0) << "frames in which a digger fell under the digger grid's panel";
    EXPECT_GT(weaponPanelHeld, Sampled / 2) << "frames with the weapon grid's panel in the layer";
    EXPECT_GT(barHeld, Sampled / 2) << "frames with the bar at the top in the layer";
    EXPECT_LT(Layer().Composited() - composited, Sampled / 4) << "composites";
}

// Between two digs nothing moves under the grids: the bar and both panels are in the layer.
TEST_F(BusyBackdropLayerTest, TheBarAndBothGridPanelsAreInTheLayerOnASteadyFrame) {
    render::Renderer::Instance().SetDrawOnDemand(true);
    for (int i = 0; i < 120 * 60 && Diggers() > 0; ++i)
        Frames(1);
    ASSERT_EQ(Diggers(), 0) << "the dig ends";
    render::Renderer::Instance().SetDrawOnDemand(false);
    int steady = 0;
    for (int i = 0; i < 4 * render::StaticLayer::HoldFrames; ++i) {
        const bool moving = FrameWithMovingOver(*view->m_lstItem0) || FrameWithMovingOver(*view->m_lstItem1);
        steady = moving ? 0 : steady + 1;
        if (steady > 2 * render::StaticLayer::HoldFrames) break;
    }
    ASSERT_GT(steady, 2 * render::StaticLayer::HoldFrames) << "frames with nothing moving under the grids";
    EXPECT_TRUE(HeldBehind(*view->m_lblRes0, render::Renderer::DesignWidth - 1)) << "the bar at the top";
    EXPECT_TRUE(HeldBehind(*view->m_lstItem0, 600)) << "the weapon grid's panel";
    EXPECT_TRUE(HeldBehind(*view->m_lstItem1, 600)) << "the digger grid's panel";
    EXPECT_GE(static_cast<std::size_t>(Layer().Layered()), Layer().LayeredOver().size() + 3)
        << "the cave's backdrops under them";
    EXPECT_EQ(DifferingWithoutLayer(), 0);
}

struct WidgetChange {
    const char* what;
    std::function<gui::Widget&(UI_GameMainPanel&)> widget;
    std::function<void(gui::Widget&)> change;
};

void PrintTo(const WidgetChange& c, std::ostream* out) {
    *out << c.what;
}

class CachedWidgetChangeTest : public BusyBackdropLayerTest,
                               public ::testing::WithParamInterface<WidgetChange> {};

TEST_P(CachedWidgetChangeTest, AChangedWidgetOfTheLayerIsCompositedAgain) {
    gui::Widget& widget = GetParam().widget(*view);
    for (int i = 0; i < 4 * render::StaticLayer::HoldFrames && !HeldWithin(widget); ++i)
        Frames(1);
    ASSERT_TRUE(HeldWithin(widget)) << "the widget is in the layer";
    const std::vector<Uint32> before = Frame();
    const long composited = Layer().Composited();
    GetParam().change(widget);
    render::Renderer::Instance().RenderFrame();
    EXPECT_GT(Differing(Frame(), before), 0) << "the frame shows the change";
    EXPECT_EQ(Layer().Composited(), composited + 1) << "composited again in the frame of the change";
    EXPECT_EQ(DifferingWithoutLayer(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CachedWidgetChangeTest,
    ::testing::Values(WidgetChange{"a text changes",
                                   [](UI_GameMainPanel& v) -> gui::Widget& { return *v.m_lblBuy0->m_text; },
                                   [](gui::Widget& w) { dynamic_cast<gui::TextField&>(w).SetText("9999"); }},
                      WidgetChange{"a button is veiled",
                                   [](UI_GameMainPanel& v) -> gui::Widget& { return *v.m_btnHelp; },
                                   [](gui::Widget& w) { w.SetAlpha(0.4f); }}));

}  // namespace
