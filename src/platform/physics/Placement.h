#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class SceneObject;
}

namespace physics {

// A scene object's placement in the plane as the physics layer needs it: position, rotation
// (degrees around z) and the product of the scales. It is composed the same way the engine
// derives world transforms, so a placement read twice from an unchanged hierarchy compares equal
// bit for bit; the layer relies on that to tell code moves from its own write-backs.
struct Placement {
    engine::Vec2 position;
    float rotation = 0;
    engine::Vec2 scale{1, 1};

    bool operator==(const Placement&) const = default;
    // Maps a point given in the placed object's own axes.
    engine::Vec2 Apply(engine::Vec2 local) const;
};

// The chain of objects between a scene object and one of its ancestors, read in one pass:
// the placement relative to that ancestor, whether every object on the way is active and not
// being destroyed, and a fingerprint of the chain's identity (which objects, in which order),
// which changes when any object on it is moved to another parent.
struct ChainReading {
    Placement placement;
    std::uint64_t fingerprint = 0;
    bool active = true;
};

class ChainReader {
public:
    // Reads `object` up to `top` (exclusive; null reads up to the root). The placement starts
    // from `start`: the world origin for a root walk, or the ancestor's own scale for a walk
    // relative to an ancestor (whose position and rotation the body carries).
    ChainReading Read(const engine::SceneObject& object, const engine::SceneObject* top,
                      Placement start = {});

private:
    // Reused between calls so that reading a deep hierarchy allocates only the first time.
    std::vector<const engine::SceneObject*> chain;
};

// One step of the engine's transform rule: the child's placement from its parent's.
Placement Compose(const Placement& parent, engine::Vec3 localPosition, float localRotation,
                  engine::Vec3 localScale);

}  // namespace physics
