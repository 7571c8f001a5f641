#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/Script.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Texture.h"
#include "platform/render/Renderer.h"
#include "support/game/GameTest.h"
#include "ui/GameBinder.h"

namespace uitest {

// An engine test with the real UI package "Game" loaded and bound, on an empty stage.
class UiTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(GameBinder::AddPackage());
        GameBinder::BindAll();
    }
    void TearDown() override {
        gui::Stage::Instance().Clear();
        if (outputOpened) {
            gui::Device::Release();  // the UI's textures go before their renderer
            render::Renderer::Instance().Close();
        }
        GameTest::TearDown();
    }
    // Opens the window or the headless frame, so that frames are drawn; closed at the end.
    bool OpenOutput(bool headless) {
        outputOpened = true;
        return render::Renderer::Instance().Open(headless);
    }
    // The boot scene: the locator, its system components and the start-up flow, up to the
    // main game with its main panel.
    void BootToMainGame() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
        for (int i = 0; i < 300 && !gui::Stage::Instance().FindWindow("GameMainPanel"); ++i)
            Frames(1);
        ASSERT_NE(gui::Stage::Instance().FindWindow("GameMainPanel"), nullptr);
    }
    // Plays a script through the stage's input, one frame per step, as the game's loop does.
    void Play(const std::string& text) {
        gui::Script script;
        const engine::Status parsed = gui::Script::Parse(text, "test.script", script);
        ASSERT_TRUE(parsed) << parsed.Message();
        gui::ScriptRunner runner(script);
        for (int i = 0; i < 5000 && !runner.Done(); ++i) {
            runner.BeforeFrame(1.0f / 60.0f);
            Frames(1);
        }
        ASSERT_FALSE(runner.Failed()) << runner.Error();
    }

private:
    bool outputOpened = false;
};

}  // namespace uitest
