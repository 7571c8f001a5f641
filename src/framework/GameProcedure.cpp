#include "framework/GameProcedure.h"

#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "platform/engine/Time.h"

std::string GameProcedure::NameOf(GameState gameState) {
    switch (gameState) {
        case GameState::GameMain:
            return "GameMain";
        case GameState::Quitting:
            return "Quitting";
        case GameState::Loading:
            return "Loading";
    }
    return std::to_string(static_cast<std::int32_t>(gameState));
}

void GameProcedure::InitStates() {
    machine.AddState("Quitting", *quitting);
    machine.AddState("Loading", *loading);
    InitParticleStates();
}

void GameProcedure::InitParticleStates() {
    machine.AddState("GameMain", *gameMain);
    ChangeState(GameState::GameMain);
}

void GameProcedure::ChangeState(GameState gameState, std::any data) {
    // The start asks for its first state twice (the procedure's own start, then the game's
    // start-up): a request for the very change under way is that change, not a second load.
    if (!data.has_value() && machine.CurState() == loading.get() &&
        loading->LoadsWithoutData(NameOf(gameState)))
        return;
    GameLocator::Instance()->SoundManager->ClearBGMContext();
    LoadingState::LoadingStateParam param{NameOf(gameState), std::move(data)};
    machine.ChangeState("Loading", param, true);
}

void GameProcedure::Update() {
    machine.Update(engine::Time::DeltaTime());
}

// Quitting goes straight to its state, not through loading; leaving the main game saves.
void GameProcedure::OnApplicationQuit() {
    machine.ChangeState("Quitting", {}, true);
}
