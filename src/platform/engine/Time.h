#pragma once

namespace engine {

// Frame time as the game reads it. The engine's frame loop writes it; everyone else reads.
class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f;

    static float DeltaTime() { return deltaTime; }  // scaled by TimeScale
    static float UnscaledDeltaTime() { return unscaledDeltaTime; }
    static float TimeSinceStart() { return time; }  // scaled
    static float UnscaledTimeSinceStart() { return unscaledTime; }
    static float FixedTimeSinceStart() { return fixedTime; }
    static long FrameCount() { return frameCount; }
    // Inside a physics step DeltaTime reads the fixed step, as physics code expects.
    static bool InFixedStep() { return inFixedStep; }

    static float TimeScale() { return timeScale; }
    static void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
    static int TargetFrameRate() { return targetFrameRate; }
    static void SetTargetFrameRate(int fps) { targetFrameRate = fps; }

    static void Reset();

private:
    friend class Engine;
    static inline float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, fixedTime = 0;
    static inline float timeScale = 1;
    static inline int targetFrameRate = 60;
    static inline long frameCount = 0;
    static inline bool inFixedStep = false;
};

}  // namespace engine
