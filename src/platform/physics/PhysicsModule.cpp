#include "platform/physics/PhysicsModule.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World.h"

namespace physics {

void RegisterComponents() {
    engine::ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
    engine::ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    engine::ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    engine::ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D");
    // The world joins the engine's frame the first time it is asked for.
    World::Instance();
}

}  // namespace physics
