#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

#include "app/GameApp.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Application.h"
#include "platform/gui/DragDrop.h"
#include "platform/render/Renderer.h"
#include "ui/DialogPanel.h"
#include "ui/GameMainPanel.h"
#include "ui/UiTest.h"

namespace {

// What drives the pointer. SDL 2 reports a pen as the mouse (a tablet) or as the fingers of a
// touch device of its own (a pen on a touch screen); the second touch device here is that pen.
enum class Device { Mouse, Touch, Pen };
enum class Phase { Down, Move, Up };

const char* Name(Device d) {
    switch (d) {
        case Device::Mouse:
            return "mouse";
        case Device::Touch:
            return "touch";
        default:
            return "pen";
    }
}

// The real main screen in a window (SDL's dummy video driver) of a given size, driven through
// the SDL events the frame loop hands the stage.
class WindowGameTest : public uitest::UiTest {
protected:
    void OpenWindow(SDL_Point size) {
        ASSERT_TRUE(OpenOutput(false));
        SDL_SetWindowSize(render::Renderer::Instance().Window(), size.x, size.y);
        BootToMainGame();
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_NE(mgr, nullptr);
        view = dynamic_cast<UI_GameMainPanel*>(GameMainPanel::Instance()->ContentPane());
        ASSERT_NE(view, nullptr);
    }

    // An event at a point of the output (pixels), in the coordinates SDL gives that device.
    static SDL_Event EventAt(Device device, Phase phase, gui::Vec2 output, Uint32 mouseWhich = 0,
                             SDL_TouchID touchDevice = 0) {
        render::Renderer& r = render::Renderer::Instance();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(r.Window(), &ww, &wh);
        SDL_Event e{};
        if (device == Device::Mouse) {
            const int x =
                static_cast<int>(output.x * static_cast<float>(ww) / static_cast<float>(r.OutputWidth()));
            const int y =
                static_cast<int>(output.y * static_cast<float>(wh) / static_cast<float>(r.OutputHeight()));
            if (phase == Phase::Move) {
                e.type = SDL_MOUSEMOTION;
                e.motion.which = mouseWhich;
                e.motion.state = SDL_BUTTON_LMASK;
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.type = phase == Phase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.which = mouseWhich;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
            }
            return e;
        }
        e.type = phase == Phase::Down   ? SDL_FINGERDOWN
                 : phase == Phase::Move ? SDL_FINGERMOTION
                                        : SDL_FINGERUP;
        e.tfinger.touchId = touchDevice != 0 ? touchDevice : (device == Device::Touch ? 1 : 2);
        e.tfinger.fingerId = 0;  // both devices number their first finger alike
        e.tfinger.x = output.x / static_cast<float>(r.OutputWidth());
        e.tfinger.y = output.y / static_cast<float>(r.OutputHeight());
        return e;
    }
    static void Send(const SDL_Event& e) { app::HandleEvent(e); }
    static void Send(Device device, Phase phase, gui::Vec2 at) { Send(EventAt(device, phase, at)); }

    void Tap(Device device, const gui::Widget& w) {
        const gui::Vec2 at = gui::ScriptRunner::CentreOf(w);
        Send(device, Phase::Down, at);
        Frames(1);
        Send(device, Phase::Up, at);
        Frames(1);
    }
    // Presses on `from` and moves, over a few frames, onto `to`; not released.
    void DragOnto(Device device, const gui::Widget& from, const gui::Widget& to) {
        const gui::Vec2 a = gui::ScriptRunner::CentreOf(from), b = gui::ScriptRunner::CentreOf(to);
        Send(device, Phase::Down, a);
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            Send(device, Phase::Move, {a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4});
            Frames(1);
        }
    }

    gui::Widget& WeaponCell(int slot) const { return *view->m_lstItem0->GetChildAt(slot); }
    int WeaponCount() const {
        int n = 0;
        for (const auto& w : mgr->weapons)
            n += w.Get() ? 1 : 0;
        return n;
    }
    // The levels of the weapon grid, -1 for an empty slot.
    std::vector<int> WeaponLevels() const {
        std::vector<int> levels;
        for (const auto& w : mgr->weapons)
            levels.push_back(w.Get() && w->info ? w->info->level : -1);
        return levels;
    }
    // Buys weapons (level 0, free at first) until two are on the grid; their slots.
    std::pair<int, int> TwoEqualWeapons(Device device) {
        for (int i = 0; i < 4 && WeaponCount() < 2; ++i)
            Tap(device, *view->m_btnBuy0);
        std::vector<int> filled;
        for (int i = 0; i < GameMainManager::GridSize; ++i)
            if (mgr->weapons[static_cast<std::size_t>(i)].Get()) filled.push_back(i);
        EXPECT_EQ(filled.size(), 2u) << "two purchases through the buy button";
        if (filled.size() < 2) return {0, 1};
        EXPECT_EQ(WeaponLevels()[filled[0]], WeaponLevels()[filled[1]]);
        return {filled[0], filled[1]};
    }

    GameMainManager* mgr = nullptr;
    UI_GameMainPanel* view = nullptr;
};

class PointerThroughLetterboxTest : public WindowGameTest,
                                    public ::testing::WithParamInterface<std::tuple<SDL_Point, Device>> {};

TEST_P(PointerThroughLetterboxTest, ClicksBuyAndADragMergesOnTheCellsUnderThePointer) {
    const auto [size, device] = GetParam();
    OpenWindow(size);
    const auto [kept, moved] = TwoEqualWeapons(device);
    const int level = WeaponLevels()[kept];
    DragOnto(device, WeaponCell(moved), WeaponCell(kept));
    EXPECT_TRUE(gui::DragDropManager::Instance().IsDragging());
    Send(device, Phase::Up, gui::ScriptRunner::CentreOf(WeaponCell(kept)));
    Frames(1);
    EXPECT_FALSE(gui::DragDropManager::Instance().IsDragging());
    EXPECT_EQ(WeaponLevels()[kept], level + 1) << Name(device) << ": merged on the cell it was dropped on";
    EXPECT_EQ(WeaponLevels()[moved], -1);
    EXPECT_EQ(WeaponCount(), 1) << "no click bought anything on the way";
}

INSTANTIATE_TEST_SUITE_P(ShapesAndDevices, PointerThroughLetterboxTest,
                         ::testing::Combine(::testing::Values(SDL_Point{405, 720}, SDL_Point{1600, 900},
                                                              SDL_Point{375, 900}),
                                            ::testing::Values(Device::Mouse, Device::Touch, Device::Pen)));

using TapTest = WindowGameTest;

// SDL makes mouse events of touches (and, when asked, touches of the mouse); a tap must stay one
// click whatever arrives with it.
TEST_F(TapTest, ATapIsOneClickWithTheEventsSdlMakesOfIt) {
    OpenWindow({405, 720});
    const gui::Vec2 at = gui::ScriptRunner::CentreOf(*view->m_btnBuy0);
    SDL_Event fromTouchDown = EventAt(Device::Mouse, Phase::Down, at, SDL_TOUCH_MOUSEID);
    SDL_Event fromTouchUp = EventAt(Device::Mouse, Phase::Up, at, SDL_TOUCH_MOUSEID);
    Send(Device::Touch, Phase::Down, at);
    Send(fromTouchDown);
    Frames(1);
    Send(Device::Touch, Phase::Up, at);
    Send(fromTouchUp);
    Frames(1);
    EXPECT_EQ(WeaponCount(), 1) << "a finger with SDL's mouse events buys once";
    SDL_Event fromMouseDown = EventAt(Device::Touch, Phase::Down, at, 0, SDL_MOUSE_TOUCHID);
    SDL_Event fromMouseUp = EventAt(Device::Touch, Phase::Up, at, 0, SDL_MOUSE_TOUCHID);
    Send(Device::Mouse, Phase::Down, at);
    Send(fromMouseDown);
    Frames(1);
    Send(Device::Mouse, Phase::Up, at);
    Send(fromMouseUp);
    Frames(1);
    EXPECT_EQ(WeaponCount(), 2) << "a mouse click with SDL's touches of it buys once";
}

// How a drag can end where the game does not see a release over it.
struct OutsideCase {
    const char* what;
    Device device;
    std::function<void()> release;
};

class DragOutsideTest : public WindowGameTest, public ::testing::WithParamInterface<OutsideCase> {};

SDL_Event MouseUpAt(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

int WindowHeight() {
    int w = 0, h = 0;
    SDL_GetWindowSize(render::Renderer::Instance().Window(), &w, &h);
    return h;
}

TEST_P(DragOutsideTest, TheDragIsCancelledAndTheUnitStaysInItsCell) {
    const OutsideCase& c = GetParam();
    OpenWindow({1600, 900});
    const auto [kept, moved] = TwoEqualWeapons(c.device);
    const std::vector<int> before = WeaponLevels();
    // Over the other cell: a drop there would merge.
    DragOnto(c.device, WeaponCell(moved), WeaponCell(kept));
    ASSERT_TRUE(gui::DragDropManager::Instance().IsDragging());
    c.release();
    Frames(1);
    EXPECT_FALSE(gui::DragDropManager::Instance().IsDragging()) << c.what;
    EXPECT_EQ(WeaponLevels(), before) << c.what << ": nothing merged, nothing moved";
    // The release the game could not see arrives late, over the other cell: it drops nothing.
    Send(c.device, Phase::Up, gui::ScriptRunner::CentreOf(WeaponCell(kept)));
    Frames(1);
    EXPECT_EQ(WeaponLevels(), before) << c.what;
    // The next gestures work as ever: a tap buys, a drag merges.
    Tap(c.device, *view->m_btnBuy0);
    EXPECT_EQ(WeaponCount(), 3) << c.what;
    DragOnto(c.device, WeaponCell(moved), WeaponCell(kept));
    Send(c.device, Phase::Up, gui::ScriptRunner::CentreOf(WeaponCell(kept)));
    Frames(1);
    EXPECT_EQ(WeaponLevels()[kept], before[kept] + 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Releases, DragOutsideTest,
    ::testing::Values(OutsideCase{"mouse released left of the window", Device::Mouse,
                                  [] { app::HandleEvent(MouseUpAt(-30, 400)); }},
                      OutsideCase{"mouse released below the window", Device::Mouse,
                                  [] { app::HandleEvent(MouseUpAt(800, WindowHeight() + 40)); }},
                      OutsideCase{"mouse released unseen: it comes back with no button down", Device::Mouse,
                                  [] { app::HandleEvent(WindowEvent(SDL_WINDOWEVENT_ENTER)); }},
                      OutsideCase{"finger lifted past the edge of the window", Device::Touch,
                                  [] {
                                      SDL_Event e{};
                                      e.type = SDL_FINGERUP;
                                      e.tfinger.touchId = 1;
                                      e.tfinger.x = 1.05f;
                                      e.tfinger.y = 0.5f;
                                      app::HandleEvent(e);
                                  }},
                      OutsideCase{"the window loses the focus mid-drag", Device::Pen,
                                  [] { app::HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)); }}));

using KeysAndFocusTest = WindowGameTest;

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.repeat = repeat;
    return e;
}

TEST_F(KeysAndFocusTest, EscapeSavesAndAsksAsTheQuitButtonDoes) {
    OpenWindow({405, 720});
    const std::filesystem::path profile = GameMainManager::ProfilePath();
    std::filesystem::remove(profile);
    Send(Key(SDLK_a));
    Send(Key(SDLK_ESCAPE, 1));  // a held key's repeats are not presses
    Frames(1);
    EXPECT_FALSE(DialogPanel::IsShown());
    EXPECT_FALSE(std::filesystem::exists(profile));
    Send(Key(SDLK_ESCAPE));
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(profile)) << "saved before asking";
    ASSERT_TRUE(DialogPanel::IsShown());
    auto* dialog = dynamic_cast<UI_DialogPanel*>(DialogPanel::Instance()->ContentPane());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_lblContent->Text(), "游戏已保存！\n需要退出游戏吗？");
    Tap(Device::Mouse, *dialog->m_btnCancel);
    EXPECT_FALSE(DialogPanel::IsShown());
    EXPECT_FALSE(engine::Application::IsQuitRequested()) << "cancel plays on";
    Send(Key(SDLK_ESCAPE));
    Frames(1);
    dialog = dynamic_cast<UI_DialogPanel*>(DialogPanel::Instance()->ContentPane());
    ASSERT_NE(dialog, nullptr);
    Tap(Device::Mouse, *dialog->m_btnSubmit);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(KeysAndFocusTest, TheGamePlaysOnWithoutTheFocus) {
    OpenWindow({405, 720});
    std::vector<bool> told;
    engine::Application::AddFocusListener([&told](bool focused) { told.push_back(focused); });
    const int seconds = mgr->seconds;
    testsupport::LogCapture log;
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(log.Count("保存存档 "), 1) << "switching away saves the game";
    Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Frames(3 * 60);
    EXPECT_GE(mgr->seconds, seconds + 2) << "play time goes on in the background";
    EXPECT_FALSE(DialogPanel::IsShown());
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

}  // namespace

namespace {

// What the window shows, told by the window events the frame loop hands on.
using WindowDrawingTest = WindowGameTest;

TEST_F(WindowDrawingTest, AHiddenWindowShowsNoFramesWhilePlayTimeGoesOn) {
    OpenWindow({405, 720});
    render::Renderer& output = render::Renderer::Instance();
    for (const Uint8 hide : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        const int seconds = mgr->seconds;
        const long shown = output.PresentedFrames();
        Send(WindowEvent(hide));
        Frames(3 * 60);
        EXPECT_EQ(output.PresentedFrames(), shown) << "event " << int(hide);
        EXPECT_GE(mgr->seconds, seconds + 2) << "play time goes on unseen";
        Send(WindowEvent(hide == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED
                                                           : SDL_WINDOWEVENT_SHOWN));
        Frames(2);
        EXPECT_EQ(output.PresentedFrames(), shown + 2) << "shown again, every frame is drawn";
    }
    // A screenshot of a hidden window still has the current picture.
    Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "hidden-window.png";
    ASSERT_TRUE(output.SaveScreenshot(file));
    SDL_Surface* picture = IMG_Load(file.string().c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, render::Renderer::DesignWidth);
    SDL_FreeSurface(picture);
}

struct UnfocusedCase {
    int setting;    // "unfocusedFrameRate"
    long mostIn2s;  // frames shown in two seconds of 60 frames without the focus
};

void PrintTo(const UnfocusedCase& c, std::ostream* out) {
    *out << "unfocusedFrameRate " << c.setting;
}

class UnfocusedRateTest : public WindowGameTest, public ::testing::WithParamInterface<UnfocusedCase> {};

TEST_P(UnfocusedRateTest, AnUnfocusedWindowShowsAtMostTheSetRate) {
    OpenWindow({405, 720});
    render::Renderer& output = render::Renderer::Instance();
    output.SetUnfocusedFrameRate(GetParam().setting);
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    long shown = output.PresentedFrames();
    Frames(2 * 60);
    shown = output.PresentedFrames() - shown;
    EXPECT_LE(shown, GetParam().mostIn2s);
    EXPECT_GE(shown, GetParam().mostIn2s - 1) << "no fewer than the rate either";
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    shown = output.PresentedFrames();
    Frames(10);
    EXPECT_EQ(output.PresentedFrames(), shown + 10) << "focused again, every frame";
}

INSTANTIATE_TEST_SUITE_P(Rates, UnfocusedRateTest,
                         ::testing::Values(UnfocusedCase{30, 60}, UnfocusedCase{20, 40}, UnfocusedCase{1, 2},
                                           UnfocusedCase{60, 120}, UnfocusedCase{144, 120}));

}  // namespace
