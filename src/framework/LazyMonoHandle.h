#pragma once

#include "platform/engine/Engine.h"

// A cached reference to the first active component of type T in the loaded scenes, looked up
// again whenever the cached one is empty or destroyed.
template <class T>
class LazyMonoHandle {
public:
    T* Value() {
        T* cached = value.Get();
        if (!cached || cached->Owner().IsDestroying()) {
            value = engine::FindObjectOfType<T>();
            cached = value.Get();
        }
        return cached;
    }
    operator T*() { return Value(); }  // NOLINT: converts to its value, like the reference it caches
    T* operator->() { return Value(); }

private:
    engine::Handle<T> value;
};
