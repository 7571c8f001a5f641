#pragma once

namespace game::audio {
// Registers the component types of the game's sound folder (the sound manager, a scene's
// default music) with the engine's registry.
void RegisterComponents();
}  // namespace game::audio
