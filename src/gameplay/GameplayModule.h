#pragma once

namespace game::gameplay {
// Registers the component types of the gameplay folder (the central manager, the entities)
// with the engine's registry, by the names templates and scenes give in "type".
void RegisterComponents();
// Registers its data-asset types, by the names their files give in "assetType".
void RegisterDataAssets();
}  // namespace game::gameplay
