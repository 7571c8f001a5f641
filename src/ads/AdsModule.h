#pragma once

namespace game::ads {
// Registers the component types of the game's advertising folder (the rewarded-video manager)
// with the engine's registry.
void RegisterComponents();
}  // namespace game::ads
