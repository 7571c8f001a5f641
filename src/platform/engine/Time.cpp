/*
 * Puts the shared clocks back to zero and the rates to defaults.
 */
#include "platform/engine/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = fixedTime = 0;
    timeScale = 1;
    targetFrameRate = 60;
    frameCount = 0;
    inFixedStep = false;
}

}  // namespace engine
