#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace engine {

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroying && owner && !owner->IsDestroying() && owner->ActiveInHierarchy();
}

void Component::TakePart(Pass pass) {
    passes |= pass;
    if (owner) owner->JoinPasses(passes);
}

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent) {
        if (!o->active) return false;
    }
    return true;
}

Vec3 SceneObject::Position() const {
    if (!parent) return localPosition;
    return parent->TransformPoint(localPosition);
}

Vec3 WorldFrame::TransformPoint(Vec3 local) const {
    const Vec2 scaled{local.x * scale.x, local.y * scale.y};
    const Vec2 rotated = turn.Apply(scaled);
    return {origin.x + rotated.x, origin.y + rotated.y, origin.z + local.z * scale.z};
}

WorldFrame SceneObject::Frame() const {
    return {Position(), LossyScale(), Turn(Rotation())};
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    return Frame().TransformPoint(local);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    const Vec3 origin = Position();
    const Vec3 s = LossyScale();
    const Vec2 unrotated = Rotate(Vec2{world.x - origin.x, world.y - origin.y}, -Rotation());
    // An axis scaled to 0 has no inverse; its local coordinate comes out as 0 instead of infinity
    // or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, s.x), safeDiv(unrotated.y, s.y), safeDiv(world.z - origin.z, s.z)};
}

void SceneObject::SetPosition(Vec3 world) {
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
    NoteChange();
}

float SceneObject::Rotation() const {
    return parent ? parent->Rotation() + localRotation : localRotation;
}

void SceneObject::SetRotation(float degrees) {
    localRotation = parent ? degrees - parent->Rotation() : degrees;
    NoteChange();
}

Vec3 SceneObject::LossyScale() const {
    if (!parent) return localScale;
    const Vec3 p = parent->LossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

void SceneObject::Translate(Vec3 delta, Space space) {
    if (space == Space::Self) {
        // A move in the object's own space is turned by its world rotation but not scaled, so its
        // length stays in world units.
        const Vec2 d = Rotate(delta.XY(), Rotation());
        delta = {d.x, d.y, delta.z};
    }
    SetPosition(Position() + delta);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent || newParent == this) return;
    for (SceneObject* p = newParent; p; p = p->parent) {
        if (p == this) return;  // would make a cycle
    }
    const Vec3 worldPos = Position();
    const float worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    if (parent) std::erase(parent->children, this);
    NoteChange();  // the old parent's children changed
    parent = newParent;
    NoteChange();
    if (parent) {
        parent->children.push_back(this);
        sceneId = parent->Root()->sceneId;
    }
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        NoteChange();
    }
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent)
        o = o->parent;
    return o;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts and "." stay on the current object, so "Arm//Hand" equals "Arm/Hand", and an
        // empty path gives the object itself.
        if (part.empty() || part == ".") continue;
        const SceneObject* next = nullptr;
        for (auto* child : current->children) {
            if (child->name == part && !child->destroying) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

bool SceneObject::KeepsAcrossLoads() const {
    const SceneObject* o = this;
    while (o->parent)
        o = o->parent;
    return o->keepAcrossLoads;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, bool awake) {
    component->owner = this;
    JoinPasses(component->passes);
    Component& ref = *component;
    components.push_back(std::move(component));
    Engine::Instance().QueueStart(ref);
    if (awake) RunAwake(ref);
    return ref;
}

void SceneObject::JoinPasses(unsigned char passes) {
    if (const unsigned char joined = passes & ~componentPasses; joined) {
        componentPasses |= joined;
        if (serial != 0) Engine::Instance().JoinPasses(*this, joined);
    }
}

void SceneObject::RunAwake(Component& component) {
    if (component.awoken) return;
    // Set before the call, so a callback that leads back here does not run a second time.
    component.awoken = true;
    component.Awake();
}

}  // namespace engine
