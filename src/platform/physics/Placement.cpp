#include "platform/physics/Placement.h"

#include <vector>

#include "platform/engine/SceneObject.h"

namespace physics {
namespace {
constexpr int ShallowDepth = 16;
}  // namespace

ChainReading ChainReader::Read(const engine::SceneObject& object, const engine::SceneObject* top,
                               Placement start) {
    // Collect the chain bottom-up, then compose it top-down. Hierarchies are shallow; a deep
    // one takes the slow path.
    const engine::SceneObject* shallow[ShallowDepth];
    std::vector<const engine::SceneObject*> deep;
    int count = 0;
    for (const engine::SceneObject* o = &object; o && o != top; o = o->Parent()) {
        if (count < ShallowDepth) {
            shallow[count] = o;
        } else {
            if (deep.empty()) deep.assign(shallow, shallow + ShallowDepth);
            deep.push_back(o);
        }
        ++count;
    }
    const engine::SceneObject* const* chain = deep.empty() ? shallow : deep.data();
    ChainReading reading{start, EmptyFingerprint, true};
    for (int i = count - 1; i >= 0; --i)
        reading = Extend(reading, *chain[i]);
    return reading;
}

}  // namespace physics
