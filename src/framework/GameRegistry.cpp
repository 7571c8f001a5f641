/*
 * Registers the framework's own component types under their names, then calls one registration
 * function for each of the audio, gameplay, gameplay framework, UI and ads modules.
 */
#include "framework/GameRegistry.h"

#include "ads/AdsRegistry.h"
#include "audio/AudioRegistry.h"
#include "framework/EventManager.h"
#include "framework/GameInitor.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "framework/StateMachine.h"
#include "gameplay/GameplayRegistry.h"
#include "gameplay_framework/GameplayFrameworkRegistry.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/UiRegistry.h"

void RegisterGameComponents() {
    using engine::ComponentRegistry;
    // The name is a plain string, so renaming a class does not change it. GameSystemComponent has
    // no entry because it serves as a base with a protected constructor.
    ComponentRegistry::Register<GameInitor>("GameInitor");
    ComponentRegistry::Register<GameLocator>("GameLocator");
    ComponentRegistry::Register<EventManager>("EventManager");
    ComponentRegistry::Register<GameProcedure>("GameProcedure");
    ComponentRegistry::Register<StateMachineMono>("StateMachineMono");
    RegisterAudioComponents();
    RegisterGameplayComponents();
    RegisterGameplayFrameworkComponents();
    RegisterUiComponents();
    RegisterAdsComponents();
}
