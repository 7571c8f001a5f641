#pragma once

namespace game::framework {
// Registers the component types of the framework folder (the start-up, the locator, the event
// bus, the procedure and the state machine) with the engine's registry.
void RegisterComponents();
}  // namespace game::framework
