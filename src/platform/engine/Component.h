#pragma once

#include <vector>

#include "platform/engine/Contact.h"
#include "platform/engine/Object.h"

namespace engine {

class SceneObject;
class FieldReader;

// Behaviour attached to a scene object. The engine calls the virtual callbacks; the object
// owns its components and they die with it.
class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& Owner() const { return *owner; }
    bool enabled = true;
    // Enabled and on an object that is active together with all its parents.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Reads the component's authored fields when it is created from a template or scene.
    virtual void Read(const FieldReader& /*fields*/) {}

    // Runs inside the creation (or the copy of a template) before it returns.
    virtual void Awake() {}
    // Runs once, before the component's first physics step or frame update.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(const Contact& /*contact*/) {}
    virtual void OnTriggerStay(const Contact& /*contact*/) {}
    virtual void OnCollisionEnter(const Contact& /*contact*/) {}
    // Runs when the component or its scene object is removed.
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    bool HasStarted() const { return started; }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner = nullptr;
    bool started = false;
    bool awoken = false;
    bool destroying = false;
};

}  // namespace engine
