#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "framework/StateMachine.h"
#include "platform/engine/SceneManager.h"

class GameMainManager;

namespace GameStates {

// A top-level state of the procedure; it may name a scene to load before it is entered.
class GameState : public State {
public:
    virtual std::optional<std::string> SceneName() const { return std::nullopt; }

protected:
    GameState() = default;
};

// The main game: starts the central manager, ticks it every frame, saves when left.
class GameMainState : public GameState {
public:
    std::optional<std::string> SceneName() const override { return "GameMainScene"; }
    void OnEnter() override;
    void OnUpdate(float delta) override;
    void OnLeave() override;

private:
    static ::GameMainManager* mgr();
};

}  // namespace GameStates

class QuittingState : public GameStates::GameState {};

// Every top-level change passes through here: the target's scene is loaded in the background
// while the loading panel shows the progress, then the target is entered.
class LoadingState : public GameStates::GameState {
public:
    struct LoadingStateParam {
        std::string nextStateName;
        std::any nextStateData;
    };

    void OnEnter() override;
    void OnUpdate(float delta) override;
    void OnLeave() override;

    // The bar's fraction for a load's progress: full from 0.9 on, when the scene has been read
    // and only its activation is left.
    static float BarFraction(float progress);
    // True while this state loads the state of that name for a request without data.
    bool LoadsWithoutData(const std::string& stateName) const {
        return param && param->nextStateName == stateName && !param->nextStateData.has_value();
    }

protected:
    std::optional<LoadingStateParam> param;

private:
    std::shared_ptr<engine::AsyncOperation> opera;
};
