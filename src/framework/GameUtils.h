#pragma once

#include <cstddef>
#include <vector>

#include "framework/LockValue.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

// Game-time pause by holder, the design-aspect viewport and forgiving table accessors.
class GameUtils {
public:
    // Game time is the engine's global time scale: 0 while any holder pauses.
    static void PauseGameTime(const void* key);
    static void ResumeGameTime(const void* key);
    static void ResumeGameTime();
    static bool IsGameTimePausing();
    // The scale that applies whenever nobody pauses.
    static void SetTimeScale(float value);

    // The camera's normalised viewport narrowed so that the visible area keeps the design
    // aspect ratio 750 : 1334, relative to the current rectangle.
    static engine::Rect ClipRect(engine::Rect current, int screenWidth, int screenHeight);
    template <class Camera>
    static void SetCameraClipRect(Camera& camera, int screenWidth, int screenHeight) {
        camera.SetViewportRect(ClipRect(camera.ViewportRect(), screenWidth, screenHeight));
    }

    // A uniformly random element, or the default when the list is empty.
    template <class T>
    static T Roll(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    // The element at `index`, or the default when `index` is not below the length. A negative
    // index is outside the contract, as for direct indexing (it fails the bounds check).
    template <class T>
    static T SafeGet(const std::vector<T>& list, int index) {
        if (index < static_cast<int>(list.size())) return list.at(static_cast<std::size_t>(index));
        return T{};
    }
    // The element at `index` clamped into the list; the default when the list is empty.
    template <class T>
    static T GetInRange(const std::vector<T>& list, int index) {
        if (list.empty()) return T{};
        const int last = static_cast<int>(list.size()) - 1;
        return list[static_cast<std::size_t>(index < 0 ? 0 : (index > last ? last : index))];
    }

private:
    static void InternalSetTimeScale();
    static LockValue& TimeLock();
    static inline float timeScale = 1;
};
