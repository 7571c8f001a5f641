/*
 * Pairs each component type with a string of its own, so renaming a class leaves its registered
 * name unchanged.
 */
#include "platform/render/RenderModule.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace render {
void RegisterComponents() {
    engine::ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    engine::ComponentRegistry::Register<Camera>("Camera");
}
}  // namespace render
