#pragma once

namespace physics {
// Registers the physics component types (bodies, colliders) with the engine's registry.
void RegisterComponents();
}  // namespace physics
