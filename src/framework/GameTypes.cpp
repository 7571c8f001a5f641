#include "framework/GameTypes.h"

#include "ads/AdsModule.h"
#include "audio/GameAudioModule.h"
#include "framework/FrameworkModule.h"
#include "gameplay/GameplayModule.h"
#include "gameplay_framework/GameplayFrameworkModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/gui/GuiModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"

namespace game {

void RegisterTypes() {
    // The platform libraries register their own types (their tests use them without the game).
    physics::RegisterComponents();
    render::RegisterComponents();
    ::audio::RegisterComponents();
    gui::RegisterComponents();

    framework::RegisterComponents();
    gameplay::RegisterComponents();
    gameplay_framework::RegisterComponents();
    audio::RegisterComponents();
    ads::RegisterComponents();

    gameplay::RegisterDataAssets();
    gameplay_framework::RegisterDataAssets();
    gameplay_framework::RegisterRecordKinds();
}

}  // namespace game
