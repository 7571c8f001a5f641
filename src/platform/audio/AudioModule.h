#pragma once

namespace audio {
// Registers the audio component types (audio source) with the engine's registry.
void RegisterComponents();
}  // namespace audio
