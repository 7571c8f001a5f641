/*
 * Enters AudioSource in the engine's component registry under the name "AudioSource".
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"

namespace audio {
void RegisterComponents() {
    engine::ComponentRegistry::Register<AudioSource>("AudioSource");
}
}  // namespace audio
