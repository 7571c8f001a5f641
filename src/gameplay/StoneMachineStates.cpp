#include "gameplay/StoneMachineStates.h"

#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"

// Stub: the dig cycle is filled in next.

GameMainManager* GameMainState::mgr() const {
    return GameLocator::Instance()->GameMainManager.Get();
}
void GameMainState::ChangeState(const std::string& name, std::any stateData) {
    mgr()->stoneMachine->ChangeState(name, std::move(stateData), true);
}

namespace StoneMachineStates {
void ReadyState::OnEnter() {}
void ReadyState::OnUpdate(float) {}
void ReadyState::OnLeave() {}
void StartDig::OnEnter() {}
void StartDig::OnUpdate(float) {}
}  // namespace StoneMachineStates

void BuildBlockRows(GameMainManager&, int, int) {}
