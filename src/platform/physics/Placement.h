#pragma once

#include <cstdint>
#include <cstring>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace physics {

// A scene object's placement in the plane as the physics layer needs it: position, rotation
// (degrees around z) and the product of the scales. It is composed the same way the engine
// derives world transforms, so a placement read twice from an unchanged hierarchy compares equal
// bit for bit; the layer relies on that to tell code moves from its own write-backs.
struct Placement {
    engine::Vec2 position;
    float rotation = 0;
    engine::Vec2 scale{1, 1};

    // Bit for bit: the layer compares placements it computed itself, from the same inputs,
    // to see whether anything moved (a 0 that turns into -0 counts as a move, harmlessly).
    // (Five words compared in line: this runs for every collider on every step.)
    bool operator==(const Placement& other) const {
        static_assert(sizeof(Placement) == 5 * sizeof(std::uint32_t), "no padding between the floats");
        std::uint32_t a[5], b[5];
        std::memcpy(a, this, sizeof a);
        std::memcpy(b, &other, sizeof b);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3]) | (a[4] ^ b[4])) == 0;
    }
    // Maps a point given in the placed object's own axes.
    engine::Vec2 Apply(engine::Vec2 local) const {
        engine::Vec2 scaled{local.x * scale.x, local.y * scale.y};
        // Rotating by zero degrees is exact, so skipping the trigonometry changes no result.
        if (rotation != 0) scaled = engine::Rotate(scaled, rotation);
        return position + scaled;
    }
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
    // The fingerprint of a chain without objects (an object read up to itself).
    static constexpr std::uint64_t EmptyFingerprint = 0xcbf29ce484222325ULL;

    // Reads `object` up to `top` (exclusive; null reads up to the root). The placement starts
    // from `start`: the world origin for a root walk, or the ancestor's own scale for a walk
    // relative to an ancestor (whose position and rotation the body carries).
    ChainReading Read(const engine::SceneObject& object, const engine::SceneObject* top,
                      Placement start = {});
    // The same, for a whole chain up to the root, reusing the reading of the previous call's
    // parent when the object shares it (the blocks of one column). Valid only while no
    // transform changes: call BeginPass before each pass over the scene.
    [[gnu::always_inline]] ChainReading ReadInPass(const engine::SceneObject& object) {
        const engine::SceneObject* parent = object.Parent();
        if (!parent) return Extend(ChainReading{{}, EmptyFingerprint, true}, object);
        if (parent != passParent) {
            passParentReading = Read(*parent, nullptr);
            passParent = parent;
        }
        return Extend(passParentReading, object);
    }
    void BeginPass() { passParent = nullptr; }

    // One more object below a reading: the engine's transform rule, the activity and the
    // fingerprint, in one step.
    [[gnu::always_inline]] static ChainReading Extend(const ChainReading& parent,
                                                      const engine::SceneObject& o) {
        ChainReading r;
        const engine::Vec3 local = o.LocalPosition();
        const engine::Vec3 scale = o.LocalScale();
        r.placement.position = parent.placement.Apply(local.XY());
        r.placement.rotation = parent.placement.rotation + o.LocalRotation();
        r.placement.scale = {parent.placement.scale.x * scale.x, parent.placement.scale.y * scale.y};
        r.active = parent.active && o.ActiveSelf() && !o.IsDestroying();
        r.fingerprint = (parent.fingerprint ^ reinterpret_cast<std::uintptr_t>(&o)) * 0x100000001b3ULL;
        return r;
    }

private:
    const engine::SceneObject* passParent = nullptr;
    ChainReading passParentReading;
};

}  // namespace physics
