#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeName.h"

// One live component of type T, created on first use on its own scene object (named after T)
// that survives scene loads.
template <class T>
class MonoSingleton : public engine::Component {
public:
    static T& Instance() {
        if (T* live = instance.Get(); live && !live->Owner().IsDestroying()) return *live;
        engine::SceneObject& object = engine::Engine::Instance().CreateObject(engine::TypeName<T>());
        object.SetKeepAcrossLoads(true);
        T& created = object.AddComponent<T>();
        instance = &created;
        return created;
    }

private:
    static inline engine::Handle<T> instance;
};
