#pragma once

#include <memory>

namespace engine {

// Base of everything that lives in a scene and can be destroyed while others still refer to
// it. Each object carries a life token; weak handles watch the token to know it is gone.
class Object {
public:
    Object() : life(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<char> LifeToken() const { return life; }

private:
    friend class Engine;
    // Handles answer "destroyed" from here on, even while the memory is kept a little longer.
    void ExpireLife() { life.reset(); }

    std::shared_ptr<char> life;
};

// A weak reference to a scene object or component. It answers "destroyed" once its target
// has been removed (at the end of the frame in which it was destroyed), and never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) : ptr(target) {  // NOLINT: a handle is made wherever a pointer is
        if (target) life = target->LifeToken();
    }
    template <class U>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}  // NOLINT: upcast like a pointer

    T* Get() const { return (ptr && !life.expired()) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // Reads as the target for the moment it is used (null once destroyed), like the pointer it
    // stands for; keep the handle, not the pointer, across frames.
    operator T*() const { return Get(); }  // NOLINT: deliberately implicit
    // True when the handle is empty or its target has been removed.
    bool IsDestroyed() const { return Get() == nullptr; }
    void Reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }

private:
    T* ptr = nullptr;
    std::weak_ptr<char> life;
};

}  // namespace engine
