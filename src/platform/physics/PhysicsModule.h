#pragma once

namespace physics {
// Registers the physics component types with the engine's registry ("Rigidbody2D",
// "BoxCollider2D", "CircleCollider2D", "EdgeCollider2D") and joins the physics world to the
// engine's frame.
void RegisterComponents();
}  // namespace physics
