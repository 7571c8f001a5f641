#pragma once

namespace app {
// Registers every component type of the platform and the game, so templates and scenes can
// name them. Safe to call more than once.
void RegisterAllComponents();
}  // namespace app
