#pragma once

namespace app {
// The one place where the program learns its types: registers every component type, data-asset
// type and record kind of the platform and of the game, so templates, scenes and data assets
// can name them. Safe to call more than once.
//
// A new game type is one line in the list of its kind in GameComponents.cpp (and its header's
// include): a component with ComponentRegistry::Register<T>("Name"), a data asset with
// KindRegistry<DataAsset>::Register<T>("Name"), a kind of polymorphic record with
// KindRegistry<Base>::Register<T>("Name"). Game folders keep no registration of their own.
void RegisterAllComponents();
}  // namespace app
