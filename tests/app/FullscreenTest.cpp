#include <gtest/gtest.h>

#include <SDL.h>

#include "app/GameApp.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/BackgroundMute.h"
#include "platform/engine/Application.h"
#include "platform/render/Fullscreen.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Settings.h"
#include "support/storage/StorageTest.h"

namespace {

// A window under SDL's dummy video driver, which records what the window is asked to be.
class FullscreenTest : public testsupport::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        ASSERT_TRUE(render::Renderer::Instance().Open(false));
    }
    void TearDown() override {
        render::Renderer::Instance().Close();
        StorageTest::TearDown();
    }
    static bool WindowIsFullscreen() {
        const Uint32 flags = SDL_GetWindowFlags(render::Renderer::Instance().Window());
        return (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    static SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return event;
    }
};

TEST_F(FullscreenTest, TheKeysToggleABorderlessFullscreenWindowKeptInTheSettings) {
    ASSERT_FALSE(WindowIsFullscreen());
    app::HandleEvent(Key(SDLK_F11));
    EXPECT_TRUE(WindowIsFullscreen()) << "F11 asks for the desktop's own mode, no mode change";
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat(render::Fullscreen::SettingKey), 1);
    app::HandleEvent(Key(SDLK_RETURN, KMOD_LALT));
    EXPECT_FALSE(WindowIsFullscreen()) << "Alt+Enter toggles back";
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat(render::Fullscreen::SettingKey), 0);
    app::HandleEvent(Key(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_TRUE(WindowIsFullscreen());

    // The next start opens fullscreen.
    render::Renderer::Instance().Close();
    ASSERT_TRUE(render::Renderer::Instance().Open(false));
    EXPECT_FALSE(WindowIsFullscreen());
    render::Fullscreen::ApplyChosen();
    EXPECT_TRUE(WindowIsFullscreen());
}

TEST_F(FullscreenTest, OnlyF11AndAltEnterToggle) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool toggles;
    };
    const Case cases[] = {
        {"F11", Key(SDLK_F11), true},
        {"Alt+Enter", Key(SDLK_RETURN, KMOD_LALT), true},
        {"AltGr+keypad Enter", Key(SDLK_KP_ENTER, KMOD_RALT), true},
        {"Enter alone", Key(SDLK_RETURN), false},
        {"Ctrl+Enter", Key(SDLK_RETURN, KMOD_LCTRL), false},
        {"F11 held down (repeats)", Key(SDLK_F11, KMOD_NONE, 1), false},
        {"Escape", Key(SDLK_ESCAPE), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render::Fullscreen::IsToggleKey(c.event.key), c.toggles) << c.name;
    }
}

// Letterboxed as any window: the design keeps its shape, centred in the whole display.
TEST_F(FullscreenTest, TheDesignIsLetterboxedInTheFullscreenWindow) {
    render::Fullscreen::Choose(true);
    render::Renderer& output = render::Renderer::Instance();
    const SDL_Rect view = output.DesignViewport();
    EXPECT_NEAR(static_cast<float>(view.w) / static_cast<float>(view.h), 750.0f / 1334.0f, 0.01f);
    EXPECT_NEAR(view.x * 2 + view.w, output.OutputWidth(), 1);
    EXPECT_NEAR(view.y * 2 + view.h, output.OutputHeight(), 1);
}

// With the switch on, losing the focus silences the output and gaining it brings it back; with
// it off (the default) the game is heard behind other windows.
TEST_F(FullscreenTest, MuteInTheBackgroundFollowsTheFocusOnlyWhenSwitchedOn) {
    audio::AudioSystem::EnsureOpen();
    audio::BackgroundMute::Install();
    engine::Application::FocusChanged(false);
    EXPECT_FALSE(audio::AudioSystem::IsMuted()) << "off by default";
    engine::Application::FocusChanged(true);
    audio::BackgroundMute::SetOn(true);
    engine::Application::FocusChanged(false);
    EXPECT_TRUE(audio::AudioSystem::IsMuted());
    engine::Application::FocusChanged(true);
    EXPECT_FALSE(audio::AudioSystem::IsMuted());
    engine::Application::FocusChanged(false);
    audio::BackgroundMute::SetOn(false);
    EXPECT_FALSE(audio::AudioSystem::IsMuted()) << "switched off in the background, the sound comes back";
    audio::BackgroundMute::Uninstall();
    audio::AudioSystem::Close();
}

}  // namespace
