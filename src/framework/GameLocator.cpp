/*
 * Fills the locator's handles from its template, publishes the live instance and starts the
 * systems. Read must come before Awake, because Awake dereferences the handles that Read sets. The
 * static getters go through the same instance handle and give null when it is empty.
 */
#include "framework/GameLocator.h"

#include "audio/SoundManager.h"
#include "framework/EventManager.h"
#include "framework/GameProcedure.h"
#include "gameplay/GameMainManager.h"
#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/BagManager.h"
#include "platform/engine/Template.h"

PublicAttributes* GameLocator::GetPublicAttributes() {
    GameLocator* live = Instance();
    return live ? &live->publicAttributes : nullptr;
}

GameEvents* GameLocator::GetGameEvents() {
    GameLocator* live = Instance();
    return live ? &live->gameEvents : nullptr;
}

namespace {
template <class T>
T* RequiredSystem(const engine::FieldReader& fields, const char* key) {
    T* found = fields.ComponentRef<T>(key);
    if (!found) fields.Fail(key, "the locator needs this system component");
    return found;
}
}  // namespace

void GameLocator::Read(const engine::FieldReader& fields) {
    SoundManager = RequiredSystem<::SoundManager>(fields, "SoundManager");
    GameProcedure = RequiredSystem<::GameProcedure>(fields, "GameProcedure");
    BagManager = RequiredSystem<::BagManager>(fields, "BagManager");
    EventManager = RequiredSystem<::EventManager>(fields, "EventManager");
    GameMainManager = RequiredSystem<::GameMainManager>(fields, "GameMainManager");
    AchievementManager = RequiredSystem<::AchievementManager>(fields, "AchievementManager");
    publicAttributes.Read(fields);
}

void GameLocator::Awake() {
    // Only the single boot component creates a locator, so an older one is simply replaced.
    instance = this;
    // Has to follow the assignment above: GameProcedure's OnInit requests a state change, which
    // looks up the locator through Instance().
    OnAwake();
}

void GameLocator::OnAwake() {
    EventManager->OnInit();
    SoundManager->OnInit();
    // Its ChangeState calls SoundManager at once, so the sound manager is initialised before it.
    GameProcedure->OnInit();
    AchievementManager->OnInit();
    GameMainManager->OnInit();
}

void GameLocator::OnDispose() {
    // The exact reverse of OnAwake, so a system is torn down before those initialised ahead of it.
    GameMainManager->OnDestroy();
    AchievementManager->OnDestroy();
    GameProcedure->OnDestroy();
    SoundManager->OnDestroy();
    EventManager->OnDestroy();
}
