#include "audio/GameAudioModule.h"

#include "audio/SceneDefaultBGM.h"
#include "audio/SoundManager.h"
#include "platform/engine/ComponentRegistry.h"

namespace game::audio {

void RegisterComponents() {
    engine::ComponentRegistry::Register<SoundManager>("SoundManager");
    engine::ComponentRegistry::Register<SceneDefaultBGM>("SceneDefaultBGM");
}

}  // namespace game::audio
