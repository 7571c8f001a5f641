#pragma once

namespace game::gameplay_framework {
// Registers the component types of the gameplay framework folder (achievements, the bag, the
// entity modifiers) with the engine's registry.
void RegisterComponents();
// Registers its data-asset types (attribute keys, tags, achievements, events, triggers, damage
// types, unlock keys, items), by the names their files give in "assetType".
void RegisterDataAssets();
// Registers the kinds of the polymorphic records inside data assets, by the names their records
// give in "kind", one registry per record base.
void RegisterRecordKinds();
}  // namespace game::gameplay_framework
