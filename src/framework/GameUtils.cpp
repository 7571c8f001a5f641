/*
 * Combines a set of pause holders with a stored scale into the engine's time scale, and fits a
 * viewport to the design aspect. Pausing and resuming edit the set, then reapply the result. The
 * stored scale survives a pause.
 */
#include "framework/GameUtils.h"

#include "platform/engine/Time.h"

LockValue& GameUtils::TimeLock() {
    static LockValue timeLock;
    return timeLock;
}

void GameUtils::PauseGameTime(const void* key) {
    TimeLock().AddLock(key);
    InternalSetTimeScale();
}

void GameUtils::ResumeGameTime(const void* key) {
    TimeLock().RemoveLock(key);
    InternalSetTimeScale();
}

void GameUtils::ResumeGameTime() {
    TimeLock().RemoveAllLock();
    InternalSetTimeScale();
}

bool GameUtils::IsGameTimePausing() {
    return TimeLock().IsLock();
}

void GameUtils::SetTimeScale(float value) {
    timeScale = value;
    // While paused the value is only stored; the resume that empties the set applies it.
    if (!TimeLock().IsLock()) engine::Time::SetTimeScale(value);
}

void GameUtils::InternalSetTimeScale() {
    engine::Time::SetTimeScale(TimeLock().IsLock() ? 0.0f : timeScale);
}

engine::Rect GameUtils::ClipRect(engine::Rect r, int screenWidth, int screenHeight) {
    const float a = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float k = 0.5622189f;
    if (a > k) {
        // A square screen has a = 1, so f is about 0.438: a full viewport then starts at x 0.219
        // and is 0.562 wide.
        const float f = (a - k) / a;
        r.x += f * 0.5f;
        r.width -= f;
    } else {
        const float f = (k - a) / k;
        r.y += f * 0.5f;
        r.height -= f;
    }
    return r;
}
