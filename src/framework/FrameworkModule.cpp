#include "framework/FrameworkModule.h"

#include "framework/EventManager.h"
#include "framework/GameInitor.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "framework/StateMachine.h"
#include "platform/engine/ComponentRegistry.h"

namespace game::framework {

void RegisterComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<GameInitor>("GameInitor");
    ComponentRegistry::Register<GameLocator>("GameLocator");
    ComponentRegistry::Register<EventManager>("EventManager");
    ComponentRegistry::Register<GameProcedure>("GameProcedure");
    ComponentRegistry::Register<StateMachineMono>("StateMachineMono");
}

}  // namespace game::framework
