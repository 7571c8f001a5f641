/*
 * Drives the step from one top-level state to the next. LoadingState takes the target's name and
 * data from its parameter on entry, starts the target's scene load, polls it on update and then
 * switches the machine to the target. GameMainState forwards enter, update and leave to the main
 * manager. Both reach their collaborators through the live locator, which must exist first.
 */
#include "framework/GameStates.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/Log.h"
#include "ui/LoadingPanel.h"

namespace GameStates {

::GameMainManager* GameMainState::mgr() {
    return GameLocator::Instance()->GameMainManager.Get();
}

void GameMainState::OnEnter() {
    engine::Log::Info("进入主游戏状态");
    mgr()->StartGame();  // shows the main panel: the world layout is taken from it
}

void GameMainState::OnUpdate(float /*delta*/) {
    mgr()->GameTick();
}

void GameMainState::OnLeave() {
    mgr()->EndGame();
}

}  // namespace GameStates

namespace {
StateMachine& ProcedureMachine() {
    return GameLocator::Instance()->GameProcedure->machine;
}
}  // namespace

void LoadingState::OnEnter() {
    // The pointer form of any_cast yields null for empty or differently typed data instead of
    // throwing.
    const auto* given = std::any_cast<LoadingStateParam>(&data);
    param = given ? std::optional<LoadingStateParam>(*given) : std::nullopt;
    if (!param) {
        // Only the procedure's ChangeState enters this state, always with a parameter.
        engine::Log::Error("加载状态缺少参数，无法继续");
        return;
    }
    engine::Log::Info("加载场景，进入 " + param->nextStateName + " 状态");
    auto* target = dynamic_cast<GameStates::GameState*>(ProcedureMachine().GetState(param->nextStateName));
    if (!target) {
        engine::Log::Error("没有找到name='" + param->nextStateName + "'的状态！");
        return;
    }
    const auto scene = target->SceneName();
    if (!scene) {
        ProcedureMachine().ChangeState(param->nextStateName, param->nextStateData, true);
        return;
    }
    opera = engine::SceneManager::LoadSceneAsync(*scene);
}

void LoadingState::OnUpdate(float /*delta*/) {
    if (!param || !opera) return;
    LoadingPanel* panel = LoadingPanel::Instance();
    const float p = opera->progress;
    panel->SetProg(BarFraction(p));
    // Tests the raw progress, not the bar's fraction: the bar is full from 0.9 on, but the target
    // waits for 1.
    if (p >= 1.0f) ProcedureMachine().ChangeState(param->nextStateName, param->nextStateData, true);
}

float LoadingState::BarFraction(float progress) {
    // Progress 0.45 gives 0.5; 0.95 gives about 1.06, which the clamp cuts to 1.
    return std::min(std::max(progress / 0.9f, 0.0f), 1.0f);
}

void LoadingState::OnLeave() {
    if (LoadingPanel::IsShown()) LoadingPanel::Instance()->Dispose();
    GameLocator::Instance()->SoundManager->ClearBGMContext();
}
