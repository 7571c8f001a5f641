#include "platform/audio/AudioModule.h"

namespace audio {
void RegisterComponents() {}
}  // namespace audio
