/*
 * Makes the audio components available in the component registry under the names given here.
 */
#include "audio/AudioRegistry.h"

#include "audio/SceneDefaultBGM.h"
#include "audio/SoundManager.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterAudioComponents() {
    engine::ComponentRegistry::Register<SoundManager>("SoundManager");
    engine::ComponentRegistry::Register<SceneDefaultBGM>("SceneDefaultBGM");
}
