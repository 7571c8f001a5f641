#pragma once

#include "platform/audio/AudioClip.h"

// One background-music request: a clip (may be none), whether it loops, and its priority
// (higher wins).
struct BGMContext {
    audio::AudioClipPtr clip;
    bool loop = false;
    int priority = 0;
};
