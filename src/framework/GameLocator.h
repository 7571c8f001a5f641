#pragma once

#include <memory>

#include "gameplay_framework/PublicAttributes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class SoundManager;
class GameProcedure;
class BagManager;
class EventManager;
class GameMainManager;
class AchievementManager;

// A record with no members, published by the locator.
class GameEvents {};
// A class with no members and no users.
class EffectTags {};

// The service locator: one live instance that holds the system components of its template and
// initialises them in a fixed order.
class GameLocator : public engine::Component {
public:
    // The live locator, or null before the boot component has created one (or after it died).
    static GameLocator* Instance() { return instance.Get(); }
    static PublicAttributes* GetPublicAttributes();
    // The system components of the live locator, or null when there is no locator (before the
    // boot, after the engine was emptied, in tests without the game) or the component is gone.
    static ::GameMainManager* LiveMainManager() {
        GameLocator* live = Instance();
        return live ? live->GameMainManager.Get() : nullptr;
    }
    static ::EventManager* LiveEventManager() {
        GameLocator* live = Instance();
        return live ? live->EventManager.Get() : nullptr;
    }
    static GameEvents* GetGameEvents();

    void Read(const engine::FieldReader& fields) override;
    void Awake() override;
    // Runs the dispose order; nothing in the game calls it.
    void DoDispose() { OnDispose(); }

    // The system components, authored on the template; they live on its scene objects, so the
    // locator holds weak handles (a component destroyed on its own reads as empty, not dangling).
    engine::Handle<::SoundManager> SoundManager;
    engine::Handle<::GameProcedure> GameProcedure;
    engine::Handle<::BagManager> BagManager;
    engine::Handle<::EventManager> EventManager;
    engine::Handle<::GameMainManager> GameMainManager;
    engine::Handle<::AchievementManager> AchievementManager;

protected:
    void OnAwake();
    void OnDispose();

private:
    static inline engine::Handle<GameLocator> instance;
    PublicAttributes publicAttributes;
    GameEvents gameEvents;
};
