#include "app/GameComponents.h"

#include "framework/GameRegistry.h"
#include "platform/audio/AudioModule.h"
#include "platform/gui/GuiModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"

namespace app {

void RegisterAllComponents() {
    physics::RegisterComponents();
    render::RegisterComponents();
    audio::RegisterComponents();
    gui::RegisterComponents();
    RegisterGameComponents();
}

}  // namespace app
