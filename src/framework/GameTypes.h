#pragma once

namespace game {
// Everything the game's templates, scenes and data assets can name: the component types of the
// platform libraries the game uses, then each game folder's component types, data-asset types
// and record kinds. Safe to call more than once.
//
// Each folder registers its own types in its module file (framework/FrameworkModule.cpp,
// gameplay/GameplayModule.cpp, gameplay_framework/GameplayFrameworkModule.cpp,
// audio/GameAudioModule.cpp, ads/AdsModule.cpp): a new type is one line there, next to the
// folder's other types; a component with ComponentRegistry::Register<T>("Name"), a data asset
// with KindRegistry<DataAsset>::Register<T>("Name"), a kind of polymorphic record with
// KindRegistry<Base>::Register<T>("Name").
void RegisterTypes();
}  // namespace game
