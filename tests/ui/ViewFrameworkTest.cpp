/*
 * Exercises the view layer on a live stage: building, disposing and rebuilding a singleton panel,
 * the pictures cut from sprites, the step from widget points to world points, and the texts a
 * bound view shows. The probe panel writes each step of its creation into a journal shared by the
 * whole process, which the fixture empties so that a test can compare the full sequence. Deletion
 * and drawing happen as frames run, so several checks depend on whether they stand before or after
 * a call to Frames.
 */
#include <SDL.h>

#include <string>
#include <vector>

#include "UiTest.h"
#include "platform/engine/SceneObject.h"
#include "platform/gui/Font.h"
#include "platform/gui/Package.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextureAsset.h"
#include "ui/BaseView.h"
#include "ui/GuiUtils.h"
#include "ui/LoadingPanel.h"
#include "ui/UI_Bindings.h"

namespace {

// The static is built on first use and lives until the process ends, so entries outlast the panel
// and the test that wrote them.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// A panel that notes the steps of its creation.
class ProbePanel : public BaseView<ProbePanel, UI_LoadingPanel> {
public:
    ProbePanel() { Journal().push_back("constructor"); }
    UI_LoadingPanel* View() const { return view; }

protected:
    void OnInit() override {
        // The suffix is added only if the panel is already showing, which is how the journal
        // proves that showing comes before OnInit.
        Journal().push_back(std::string("show, then OnInit") + (IsShowing() ? " on stage" : ""));
        // The base call stands between the two entries because the second records what holds once
        // it has returned: a view that is also the content pane.
        BaseView::OnInit();
        Journal().push_back(view && ContentPane() == view ? "content set" : "no content");
        // A wrong size on purpose. The creation test expects the design size afterwards, which
        // holds only if the full-screen step runs after OnInit.
        SetSize(10, 10);
    }
};

class ViewFrameworkTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Without this, a test would find the steps of panels made by earlier tests in front of
        // its own.
        Journal().clear();
    }
};

TEST_F(ViewFrameworkTest, CreationRunsConstructorShowInitThenFullScreen) {
    // Asking must come before the first Instance call, which creates the panel.
    EXPECT_FALSE(ProbePanel::IsShown());
    ProbePanel* panel = ProbePanel::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"constructor", "show, then OnInit on stage", "content set"}));
    EXPECT_EQ(panel->Size(), gui::Vec2(gui::Stage::DesignWidth, gui::Stage::DesignHeight))
        << "full-screen last";
    EXPECT_EQ(panel->Position(), gui::Vec2(0, 0));
    EXPECT_EQ(ProbePanel::Instance(), panel) << "a second read returns the same panel";
    EXPECT_EQ(Journal().size(), 3u);
}

TEST_F(ViewFrameworkTest, InstanceAfterDisposeBuildsAFreshPanelAndRunsOnInitAgain) {
    ProbePanel* first = ProbePanel::Instance();
    // The handle, unlike the raw pointer, can still be asked about the panel after it has been
    // destroyed.
    engine::Handle<gui::Widget> firstHandle(first);
    UI_LoadingPanel* firstView = first->View();
    first->Dispose();
    EXPECT_FALSE(ProbePanel::IsShown()) << "disposed, though the instance is still the old panel";
    EXPECT_FALSE(first->IsShowing());
    Journal().clear();
    ProbePanel* second = ProbePanel::Instance();
    EXPECT_TRUE(ProbePanel::IsShown());
    // The old panel is not deleted until the frame ends, so the new one cannot have been given its
    // address and the comparison means something.
    EXPECT_NE(second, first);
    EXPECT_NE(second->View(), firstView);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"constructor", "show, then OnInit on stage", "content set"}));
    Frames(1);
    EXPECT_EQ(firstHandle.Get(), nullptr) << "the disposed panel is gone at the end of the frame";
    // The late deletion of the first panel must not reset the instance that replaced it.
    EXPECT_EQ(ProbePanel::Instance(), second);
}

TEST_F(ViewFrameworkTest, WithoutThePackageAPanelHasNoContent) {
    gui::Package::RemovePackage("Game");
    // Capturing starts before the first Instance call, so errors logged while the panels are
    // created are counted.
    testsupport::LogCapture log;
    ProbePanel* panel = ProbePanel::Instance();
    EXPECT_EQ(panel->View(), nullptr);
    EXPECT_EQ(panel->ContentPane(), nullptr);
    EXPECT_TRUE(ProbePanel::IsShown());
    LoadingPanel::Instance()->SetProg(0.5f);  // nothing to show it on; no crash
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(ViewFrameworkTest, LoadingPanelShowsTwoDecimalsOfPercent) {
    LoadingPanel* panel = LoadingPanel::Instance();
    auto* view = dynamic_cast<UI_LoadingPanel*>(panel->ContentPane());
    ASSERT_NE(view, nullptr);
    const std::string title = view->m_lblTitle->Text();
    // The values rise to 1 and then fall to 0, so the label has to follow each call, not just
    // grow. 0.123f has no exact binary form, and two decimals round it to 12.30.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "50.00%"}, {1, "100.00%"}, {0, "0.00%"}, {0.123f, "12.30%"}};
    for (const auto& [prog, shown] : cases) {
        panel->SetProg(prog);
        EXPECT_EQ(view->m_lblProg->Text(), shown);
    }
    EXPECT_EQ(view->m_lblTitle->Text(), title) << "the title keeps its authored text";
}

// Two sprites cut from one image.
class UiTextureTest : public ViewFrameworkTest {
protected:
    void SetUp() override {
        ViewFrameworkTest::SetUp();
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        image = render::TextureAsset::FromSurface(pixels, "test image");
        left = render::Sprite::FromRegion(image, {0, 0, 32, 32});
        // Placed off the top on purpose: rows 8 to 31 touch the bottom edge, so a rectangle
        // flipped vertically would start at 32 - 8 - 24 = 0 and the test would notice.
        right = render::Sprite::FromRegion(image, {32, 8, 32, 24});
    }
    std::shared_ptr<render::TextureAsset> image;
    std::shared_ptr<const render::Sprite> left, right;
};

TEST_F(UiTextureTest, OneUiTexturePerSpriteOverOneRootPerTexture) {
    EXPECT_EQ(GuiUtils::GetUiTexture(nullptr), nullptr);
    const auto a = GuiUtils::GetUiTexture(left);
    const auto b = GuiUtils::GetUiTexture(right);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Root(), b->Root()) << "one wrapped root for the image";
    EXPECT_EQ(GuiUtils::GetUiTexture(left), a) << "the same object for the same sprite";
    // The image is held by shared pointers outside the UI, so neither the root nor a region is
    // expected to destroy it.
    EXPECT_EQ(a->Root()->GetDestroyMethod(), gui::DestroyMethod::None);
    EXPECT_EQ(b->GetDestroyMethod(), gui::DestroyMethod::None);
    const SDL_Rect r = b->RegionRect();
    EXPECT_EQ(r.x, 32);
    EXPECT_EQ(r.y, 8) << "sprite rectangles are top-left based already";
    EXPECT_EQ(r.w, 32);
    EXPECT_EQ(r.h, 24);
    // A loader given null shows nothing.
    gui::Loader loader;
    loader.SetTexture(GuiUtils::GetUiTexture(nullptr));
    EXPECT_EQ(loader.GetTexture(), nullptr);
}

TEST_F(ViewFrameworkTest, LocalToWorldGivesTheCornerAndTheCentreOfAWidget) {
    auto panel = UI_GameMainPanel::CreateInstance();
    // The raw pointer is taken before the move; ownership then passes to the window and on to the
    // stage, which keeps the view alive for the checks.
    gui::Component* root = panel.get();
    auto window = std::make_unique<gui::Window>();
    window->SetContentPane(std::move(panel));
    gui::Stage::Instance().ShowWindow(std::move(window));
    auto* view = dynamic_cast<UI_GameMainPanel*>(root);
    ASSERT_NE(view, nullptr);
    // Index 7 is 1 * 6 + 1, six cells to a row. A cell away from the origin on both axes exposes
    // an offset that was dropped.
    gui::Widget& cell = *view->m_lstItem1->GetChildAt(7);  // column 1, row 1
    const gui::Vec2 corner = cell.LocalToRoot({0, 0});
    // A world unit is 100 layout units, the world origin is the middle of the screen and y points
    // up: layout (375, 667) gives (0, 0), layout (0, 0) gives (-3.75, 6.67).
    auto expectWorld = [](engine::Vec3 w, gui::Vec2 layout) {
        EXPECT_NEAR(w.x, layout.x / 100 - 3.75f, 1e-3);
        EXPECT_NEAR(w.y, 6.67f - layout.y / 100, 1e-3);
        EXPECT_EQ(w.z, 0);
    };
    // These two conversions run before the test creates its camera.
    expectWorld(GuiUtils::LocalToWorld(cell, {0, 0}), corner);
    expectWorld(GuiUtils::LocalToWorld(cell, {cell.Width() / 2, cell.Height() / 2}),
                corner + gui::Vec2(cell.Width() / 2, cell.Height() / 2));

    // Through the main camera (the game's way) the world point is the same.
    engine::SceneObject& cameraObject = engine::Engine::Instance().CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    // The camera stands back at z -10, yet expectWorld still demands a z of exactly 0.
    cameraObject.SetPosition({0, 0, -10});
    cameraObject.AddComponent<render::Camera>();
    ASSERT_NE(render::Camera::Main(), nullptr);
    const engine::Vec3 viaCamera = GuiUtils::LocalToWorld(*view->m_digGround, {0, 0});
    expectWorld(viaCamera, view->m_digGround->LocalToRoot({0, 0}));
}

TEST_F(ViewFrameworkTest, AFrameOfTheMainScreenThatChangesNothingRendersNoNewText) {
    ASSERT_TRUE(OpenOutput(true));
    const long before = gui::RenderedTextCount();
    BootToMainGame();
    Frames(3);
    // The counter is a running total, so only differences matter. The frames before this reading
    // let the new screen finish its first drawing; a text rendered again on every frame would
    // raise the total after the next one.
    const long settled = gui::RenderedTextCount();
    EXPECT_GT(settled, before) << "the screen's texts were drawn";
    Frames(1);
    EXPECT_EQ(gui::RenderedTextCount(), settled);
}

}  // namespace

#include "gameplay/EnhanceSO.h"

namespace {

class EnhanceItemViewTest : public uitest::UiTest {};

TEST_F(EnhanceItemViewTest, SetDataShowsNameAndLevelOfMaximum) {
    EnhanceSO so;
    so.displayName = "金币加成";
    so.maxLevel = 5;
    // The view keeps this pointer, so the item and its EnhanceSO are declared before the view and
    // outlive it.
    const EnhanceItem item{&so, 2};
    auto view = UI_EnhanceItemView::CreateInstance();
    ASSERT_NE(view, nullptr);
    view->SetData(&item);
    EXPECT_EQ(view->item, &item);
    EXPECT_EQ(view->m_lblName->Text(), "金币加成");
    EXPECT_EQ(view->m_lblNum->DisplayedText(), "2/5");
}

}  // namespace
