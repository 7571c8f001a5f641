#pragma once

#include "framework/GameProcedure.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

// The boot component: the single entry point that builds the locator and starts the flow.
class GameInitor : public engine::Component {
public:
    static GameInitor* Instance() { return instance.Get(); }

    void Read(const engine::FieldReader& fields) override;
    void Awake() override;

    const engine::Template* gameLocatorPrefab = nullptr;

private:
    bool CreateLocator();

    static inline engine::Handle<GameInitor> instance;
    GameProcedure::GameState oneshotGameState = GameProcedure::GameState::GameMain;
};
