#include "framework/GameInitor.h"

#include "framework/GameLocator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "ui/GameBinder.h"

void GameInitor::Read(const engine::FieldReader& fields) {
    gameLocatorPrefab = fields.TemplateRef("gameLocatorPrefab");
    if (!gameLocatorPrefab) fields.Fail("gameLocatorPrefab", "the boot component needs the locator template");
    const std::string state = fields.String("oneshotGameState", "GameMain");
    if (state == "GameMain") {
        oneshotGameState = GameProcedure::GameState::GameMain;
    } else if (state == "Quitting") {
        oneshotGameState = GameProcedure::GameState::Quitting;
    } else if (state == "Loading") {
        oneshotGameState = GameProcedure::GameState::Loading;
    } else {
        fields.Fail("oneshotGameState", "expected GameMain, Quitting or Loading");
    }
}

void GameInitor::Awake() {
    if (GameInitor* live = instance.Get(); live && !live->Owner().IsDestroying()) {
        engine::Destroy(Owner());
        return;
    }
    instance = this;
    Owner().SetKeepAcrossLoads(true);
    if (!GameBinder::AddPackage()) {
        // The loader named the file and the item; the game cannot show a screen without it.
        engine::Application::Quit(1);
        return;
    }
    GameBinder::BindAll();

    if (!CreateLocator()) return;
    engine::Time::SetTargetFrameRate(60);
    GameLocator::Instance()->GameProcedure->ChangeState(oneshotGameState);
}

// The locator copied from its template, with the system components it initialises, kept
// across loads. False when there is none; the fault is logged and the application quits.
bool GameInitor::CreateLocator() {
    engine::SceneObject* locator = engine::Instantiate(*gameLocatorPrefab);
    if (!locator) {
        // The copy logged what is wrong with the template; the game cannot start without it.
        engine::Application::Quit(1);
        return false;
    }
    if (!locator->GetComponentInChildren<GameLocator>()) {
        engine::Destroy(*locator);
        engine::Application::Fail(gameLocatorPrefab->File() +
                                  ": the locator template has no GameLocator component");
        return false;
    }
    locator->SetKeepAcrossLoads(true);
    return true;
}
