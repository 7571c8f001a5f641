#include "platform/physics/Placement.h"

#include "platform/engine/SceneObject.h"

namespace physics {

engine::Vec2 Placement::Apply(engine::Vec2 local) const {
    engine::Vec2 scaled{local.x * scale.x, local.y * scale.y};
    if (rotation != 0)
        scaled = engine::Rotate(scaled, rotation);
    return position + scaled;
}

Placement Compose(const Placement& parent, engine::Vec3 localPosition, float localRotation,
                  engine::Vec3 localScale) {
    Placement child;
    // Rotating by zero degrees is exact, so skipping the trigonometry changes no result.
    child.position = parent.Apply(localPosition.XY());
    child.rotation = parent.rotation + localRotation;
    child.scale = {parent.scale.x * localScale.x, parent.scale.y * localScale.y};
    return child;
}

ChainReading ChainReader::Read(const engine::SceneObject& object, const engine::SceneObject* top,
                               Placement start) {
    ChainReading reading;
    std::uint64_t fingerprint = 0xcbf29ce484222325ULL;
    chain.clear();
    for (const engine::SceneObject* o = &object; o && o != top; o = o->Parent()) {
        chain.push_back(o);
        reading.active = reading.active && o->ActiveSelf() && !o->IsDestroying();
        fingerprint = (fingerprint ^ reinterpret_cast<std::uintptr_t>(o)) * 0x100000001b3ULL;
    }
    Placement placement = start;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const engine::SceneObject& o = **it;
        placement = Compose(placement, o.LocalPosition(), o.LocalRotation(), o.LocalScale());
    }
    reading.placement = placement;
    reading.fingerprint = fingerprint;
    return reading;
}

}  // namespace physics
