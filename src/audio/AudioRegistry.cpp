#include "audio/AudioRegistry.h"

#include "audio/SoundManager.h"
#include "platform/engine/ComponentRegistry.h"

void RegisterAudioComponents() { engine::ComponentRegistry::Register<SoundManager>("SoundManager"); }
