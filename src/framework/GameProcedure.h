#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/GameStates.h"
#include "framework/GameSystemComponent.h"
#include "framework/StateMachine.h"

// The top-level flow: loading, the main game and quitting.
class GameProcedure : public GameSystemComponent {
public:
    enum class GameState : std::int32_t { GameMain = 0, Quitting = 1000, Loading = 1001 };

    // The member name of a state ("GameMain"), or its decimal digits when it has none.
    static std::string NameOf(GameState gameState);

    State* CurrentState() const { return machine.CurState(); }
    void OnInit() override { InitStates(); }
    // Every change goes through the loading state, with the music requests cleared first.
    void ChangeState(GameState gameState, std::any data = {});

    void Update() override;
    void OnApplicationQuit() override;

    StateMachine machine;

protected:
    void InitStates();
    void InitParticleStates();

private:
    std::unique_ptr<QuittingState> quitting = std::make_unique<QuittingState>();
    std::unique_ptr<LoadingState> loading = std::make_unique<LoadingState>();
    std::unique_ptr<GameStates::GameMainState> gameMain = std::make_unique<GameStates::GameMainState>();
};
