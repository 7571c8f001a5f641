#include "platform/physics/PhysicsModule.h"

namespace physics {
void RegisterComponents() {}
}  // namespace physics
