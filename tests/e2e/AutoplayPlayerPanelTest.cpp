// --autoplay beside a player: the built-in player presses only what its own gestures opened, and
// while the player has a panel or dialog open it does nothing. The whole game runs in this
// process with the autoplayer; at one frame the player acts (the Escape key through SDL's event
// queue, which the frame loop reads; or a panel opened as its button opens it), and later closes
// what they opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "support/TestSupport.h"
#include "ui/DialogPanel.h"
#include "ui/HowToPlayPanel.h"
#include "ui/SettingPanel.h"

namespace {

constexpr long Frames = 1500;
constexpr long PlayerActs = 600;  // the autoplayer has been buying for ten seconds by then
constexpr long PlayerCloses = 1000;

struct PlayerPanel {
    const char* name;
    std::function<void()> open;
    std::function<bool()> isShown;
    std::function<void()> close;
};

void PrintTo(const PlayerPanel& c, std::ostream* out) {
    *out << c.name;
}

void PressEscape() {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
}

// What the autoplayer's gestures change: the units of both grids (money and stone flow on while
// a panel that does not pause the game is open).
std::vector<long> GameState() {
    std::vector<long> state;
    GameMainManager* mgr = GameLocator::LiveMainManager();
    if (!mgr) return state;
    const auto levels = [&state](const auto& cells) {
        for (const auto& cell : cells)
            state.push_back(cell.Get() && cell.Get()->info ? cell.Get()->info->level : -1);
    };
    levels(mgr->weapons);
    levels(mgr->tools);
    return state;
}

class AutoplayBesideAPlayer : public ::testing::TestWithParam<PlayerPanel> {};

TEST_P(AutoplayBesideAPlayer, LeavesThePlayersPanelAloneUntilItIsClosed) {
    const PlayerPanel& c = GetParam();
    testsupport::TempDir data;
    engine::Log::SetStderrEnabled(false);
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.frames = Frames;
    options.dataDir = data.Path();
    long frame = 0;
    bool openThroughout = true, unchangedWhileOpen = true;
    std::vector<long> whenOpened, afterClosing;
    const int code = app::RunGame(options, [&] {
        ++frame;
        if (frame == PlayerActs) c.open();
        // Time for a gesture under way to end (a drag takes eight frames); then the panel must
        // stay, and nothing be bought or merged.
        if (frame == PlayerActs + 10) whenOpened = GameState();
        if (frame > PlayerActs + 10 && frame < PlayerCloses) {
            openThroughout = openThroughout && c.isShown();
            unchangedWhileOpen = unchangedWhileOpen && GameState() == whenOpened;
        }
        if (frame == PlayerCloses) c.close();
        if (frame == Frames) afterClosing = GameState();
    });
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frame, Frames) << "the game quit at frame " << frame;
    EXPECT_TRUE(openThroughout) << "the autoplayer closed the player's panel";
    EXPECT_TRUE(unchangedWhileOpen) << "the autoplayer played while the player's panel was open";
    EXPECT_NE(afterClosing, whenOpened) << "once it is closed, the autoplayer plays on";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, AutoplayBesideAPlayer,
    ::testing::Values(
        // Escape asks whether to quit, as the quit button does.
        PlayerPanel{"QuitQuestion", PressEscape, [] { return DialogPanel::IsShown(); },
                    [] { DialogPanel::Instance()->Dispose(); }},
        PlayerPanel{"Settings", [] { SettingPanel::CreateIfNull(); }, [] { return SettingPanel::IsShown(); },
                    [] { SettingPanel::Instance()->Dispose(); }},
        PlayerPanel{"Help", [] { HowToPlayPanel::CreateIfNull(); }, [] { return HowToPlayPanel::IsShown(); },
                    [] { HowToPlayPanel::Instance()->Dispose(); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
