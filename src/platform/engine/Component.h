#pragma once

#include <type_traits>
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

    // The frame passes whose callback a component's class overrides. The engine's Update and
    // FixedUpdate passes visit only the components that take part (most of a scene's
    // components override neither); a component attached without its class known takes part
    // in both.
    //
    // A class whose FixedUpdate has nothing to do until something is asked of it names that
    // callback `static constexpr auto FixedUpdateOnDemand = &Class::FixedUpdate;` and calls
    // TakePart(FixedUpdatePass) once it has work: until then the pass does not visit it (nor a
    // subclass that keeps that FixedUpdate; one that overrides it again takes part at once).
    enum Pass : unsigned char {
        UpdatePass = 1,
        FixedUpdatePass = 2,
        EveryPass = UpdatePass | FixedUpdatePass
    };
    template <class T>
    static constexpr unsigned char PassesOf() {
        // A callback that T does not override is named as Component's own.
        unsigned char passes = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) passes |= UpdatePass;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            passes |= FixedUpdatePass;
        if constexpr (requires { T::FixedUpdateOnDemand; }) {
            if constexpr (std::is_same_v<decltype(&T::FixedUpdate),
                                         std::remove_const_t<decltype(T::FixedUpdateOnDemand)>>)
                passes &= static_cast<unsigned char>(~FixedUpdatePass);
        }
        return passes;
    }
    unsigned char Passes() const { return passes; }

protected:
    // From the next pass on, the engine visits this component in `pass` too (in its place in
    // creation order). A pass already running goes on without it.
    void TakePart(Pass pass);

private:
    friend class SceneObject;
    friend class Engine;
    friend class ComponentRegistry;
    SceneObject* owner = nullptr;
    unsigned char passes = EveryPass;
    bool started = false;
    bool awoken = false;
    bool destroying = false;
};

}  // namespace engine
