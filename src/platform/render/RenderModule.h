#pragma once

namespace render {
// Registers the render component types (sprite renderer, camera) with the engine's registry.
void RegisterComponents();
}  // namespace render
