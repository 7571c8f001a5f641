#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

enum class Space { World, Self };

// An object's world placement, read once to place many of its children (the arithmetic of
// SceneObject::TransformPoint, which uses it).
struct WorldFrame {
    Vec3 origin;
    Vec3 scale;
    Turn turn;
    Vec3 TransformPoint(Vec3 local) const;
    WorldFrame Frame() const;
};

// An object of the scene: a name, a tag, an active flag, a placement in a parent/child
// hierarchy and a list of components. The engine owns every scene object; destroy it with
// Engine::Destroy, which removes it (and its children) at the end of the frame.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string objectName);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";

    // Active flag of this object alone, and together with all its parents.
    bool ActiveSelf() const { return active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value) {
        active = value;
        NoteChange();
    }

    // Placement relative to the parent (or the world, for a root object).
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p) {
        localPosition = p;
        NoteChange();
    }
    float LocalRotation() const { return localRotation; }  // degrees around z
    void SetLocalRotation(float degrees) {
        localRotation = degrees;
        NoteChange();
    }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) {
        localScale = s;
        NoteChange();
    }

    // World placement, derived through the parents.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    WorldFrame Frame() const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta, Space space = Space::Self);

    // Every change of an object's local placement, parent, active flag or destruction mark takes
    // the next number of one engine-wide count, and the object keeps the number of its latest
    // one. Whatever was derived from a chain of objects (a world placement, the activity through
    // the parents) still holds while no object on the chain has a number above the count read
    // when it was derived: the physics layer skips the colliders whose objects stayed put.
    static std::uint64_t ChangesSoFar() { return changeCount; }
    std::uint64_t LastChange() const { return lastChange; }
    // The number of the latest change of any of its children (or of a child that came or
    // went): siblings that stood still are known so without reading each of them.
    std::uint64_t LastChildChange() const { return lastChildChange; }

    SceneObject* Parent() const { return parent; }
    // Moves the object under `newParent` (or to the root when null); keeps the world placement
    // when `keepWorld` is set.
    void SetParent(SceneObject* newParent, bool keepWorld = true);
    const std::vector<SceneObject*>& Children() const { return children; }
    SceneObject* Root();
    // A descendant by a path of child names separated by '/'; null when there is none.
    SceneObject* Find(std::string_view path) const;

    // Creates a component, attaches it and runs its creation callback before returning.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->passes = Component::PassesOf<T>();
        T& ref = *component;
        Attach(std::move(component), true);
        return ref;
    }
    // Attaches a component; `awake` false leaves the creation callback to the caller (templates
    // read authored fields first).
    Component& Attach(std::unique_ptr<Component> component, bool awake);
    void RunAwake(Component& component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components) {
            if (auto* t = As<T>(*c); t && !c->destroying) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components) {
            if (auto* t = As<T>(*c); t && !c->destroying) found.push_back(t);
        }
        return found;
    }
    // The component as a T, or null. A final class is known by its exact type, a comparison
    // where a cast searches the component's class tree (the game asks for components every
    // frame).
    template <class T>
    static T* As(Component& c) {
        if constexpr (std::is_final_v<T>) {
            return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
        } else {
            return dynamic_cast<T*>(&c);
        }
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children) {
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Objects marked so (on their root) survive scene loads.
    void SetKeepAcrossLoads(bool keep) { keepAcrossLoads = keep; }
    bool KeepsAcrossLoads() const;
    // Destroy was called on this object or a parent; it goes at the end of the frame.
    bool IsDestroying() const { return destroying; }
    int SceneId() const { return sceneId; }

private:
    friend class Engine;
    friend class Component;
    // The components' `passes` take part from now on: the object joins the engine's list of
    // each pass it was not yet in.
    void JoinPasses(unsigned char passes);

    void NoteChange() {
        lastChange = ++changeCount;
        if (parent) parent->lastChildChange = lastChange;
    }

    static inline std::uint64_t changeCount = 0;
    bool active = true;
    bool keepAcrossLoads = false;
    bool destroying = false;
    // A component of this object is marked for destruction (until it is removed).
    bool componentsDestroying = false;
    int sceneId = 0;
    Vec3 localPosition;
    float localRotation = 0;
    Vec3 localScale = Vec3::One();
    // The passes any of the components attached so far take part in (kept when they go).
    unsigned char componentPasses = 0;
    // The object's place in the engine's creation order; 0 for one the engine does not hold.
    std::uint64_t serial = 0;
    // Beside `parent`: a walk up the chain checking for changes reads one line per object.
    std::uint64_t lastChange = ++changeCount;  // a new object is a change of its own
    SceneObject* parent = nullptr;
    std::uint64_t lastChildChange = 0;
    std::vector<SceneObject*> children;
    std::vector<std::unique_ptr<Component>> components;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace engine
