#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// A part of the platform that takes part in every frame (physics, UI, rendering, audio).
// Modules register themselves with the engine; the engine calls them in the frame's order.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After the components' physics callbacks, once per physics step (physics: world step and
    // contact dispatch).
    virtual void FixedStep() {}
    // After the components' frame updates (UI: windows, transitions, tips).
    virtual void LateUpdate() {}
    virtual void Render() {}
    // The current scene's objects are about to go; a new scene follows.
    virtual void SceneUnloading() {}
    virtual void SceneLoaded() {}
    // The engine is being emptied (shutdown or test reset); drop everything that was kept.
    virtual void EngineReset() {}
};

// The copies that a pass iterates over (so that what the pass changes waits for the next one),
// kept from frame to frame so that a frame allocates nothing: one buffer per nesting level, as
// a pass may run inside another. A lease takes the next level's buffer, empty, for its scope.
template <class T>
class SnapshotPool {
public:
    std::vector<T>& Acquire() {
        if (depth == buffers.size()) buffers.push_back(std::make_unique<std::vector<T>>());
        std::vector<T>& buffer = *buffers[depth++];
        buffer.clear();
        return buffer;
    }
    void Release() { buffers[--depth]->clear(); }

private:
    std::vector<std::unique_ptr<std::vector<T>>> buffers;
    std::size_t depth = 0;
};

template <class T>
class SnapshotLease {
public:
    explicit SnapshotLease(SnapshotPool<T>& from) : pool(from), buffer(from.Acquire()) {}
    ~SnapshotLease() { pool.Release(); }
    SnapshotLease(const SnapshotLease&) = delete;
    SnapshotLease& operator=(const SnapshotLease&) = delete;
    std::vector<T>* operator->() const { return &buffer; }
    std::vector<T>& operator*() const { return buffer; }

private:
    SnapshotPool<T>& pool;
    std::vector<T>& buffer;
};

// Owns every scene object and runs the frame. One per process, reached through Instance().
class Engine {
public:
    static Engine& Instance();

    // Creates an empty scene object in the active scene (or under `parent`).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Scene objects created since the start of the process (benchmarks tell frames that spawn
    // something from steady ones).
    std::uint64_t ObjectsCreated() const { return objectsCreated; }
    std::uint64_t ObjectsRemoved() const { return objectsRemoved; }
    // Marks the object and its children; they are removed at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // Runs one frame of `unscaledDelta` seconds: scene loads, physics steps, frame updates,
    // late updates, rendering, end-of-frame destruction.
    void Tick(float unscaledDelta);
    // Removes the objects marked for destruction now (the end-of-frame step).
    void FlushDestroyed();
    // Calls every component's application-quit callback.
    void DispatchApplicationQuit();
    // Destroys every object, kept ones too, and forgets the scenes; the engine is as new.
    void Reset();

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects) {
            if (o->destroying || (!includeInactive && !o->ActiveInHierarchy())) continue;
            for (auto& c : o->components) {
                if (auto* t = SceneObject::As<T>(*c); t && !c->destroying && (includeInactive || c->enabled))
                    return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (auto& o : objects) {
            if (o->destroying || (!includeInactive && !o->ActiveInHierarchy())) continue;
            for (auto& c : o->components) {
                if (auto* t = SceneObject::As<T>(*c); t && !c->destroying && (includeInactive || c->enabled))
                    found.push_back(t);
            }
        }
        return found;
    }
    // Every live scene object in creation order (roots and children alike).
    std::vector<SceneObject*> Objects() const;
    // Objects and components destroyed but still held; 0 between frames, when every destroyed
    // object is gone (long runs check it).
    std::size_t DestroyedButKept() const;
    SceneObject* FindObject(std::string_view name) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;

    void AddSubsystem(Subsystem& subsystem);
    // Over a copy: a subsystem may join or leave while the others run.
    template <class Fn>
    void ForEachSubsystem(Fn&& fn) {
        SnapshotLease<Subsystem*> copy(subsystemSnapshots);
        copy->assign(subsystems.begin(), subsystems.end());
        for (auto* s : *copy)
            fn(*s);
    }
    void RemoveSubsystem(Subsystem& subsystem);

    // The scene that newly created objects belong to.
    int ActiveSceneId() const { return activeScene; }
    // Removes every object that is not kept across loads and starts a new scene id.
    void BeginNewScene();

    // Called by SceneObject when a component is attached.
    void QueueStart(Component& component);
    // Called by SceneObject when its components first take part in `passes` (Component::Pass).
    void JoinPasses(SceneObject& object, unsigned char passes);

    // Runs the frame's update callbacks; public so tests can drive single phases.
    void RunFixedStep();
    void RunUpdate();

    // Held while engine callbacks run. Objects removed meanwhile keep their memory until the
    // outermost pass ends, so a callback that loads a scene or flushes removals cannot free an
    // object that the engine (or the callback itself) is still using.
    class CallbackPass {
    public:
        explicit CallbackPass(Engine& owner) : engine(owner) { ++engine.passDepth; }
        ~CallbackPass() {
            if (--engine.passDepth == 0) engine.ReleaseBuried();
        }
        CallbackPass(const CallbackPass&) = delete;
        CallbackPass& operator=(const CallbackPass&) = delete;

    private:
        Engine& engine;
    };

private:
    Engine() = default;
    void RunPendingStarts();
    void MarkDestroyed(SceneObject& object);
    bool RunDestroyCallbacks();
    void MarkChildrenOfDestroyed();
    void RemoveDestroyed();
    void SortMarked();
    void Bury(std::unique_ptr<SceneObject> object);
    void Bury(std::unique_ptr<Component> component);
    void ReleaseBuried();
    // Every component of the live objects, as the pass begins, into `out`.
    void ComponentSnapshot(std::vector<Component*>& out) const;
    // Those of them that take part in `pass` (a Component::Pass).
    void ComponentSnapshot(std::vector<Component*>& out, unsigned char pass) const;
    template <class Fn>
    void ForEachActiveComponent(unsigned char pass, Fn&& fn);

    std::vector<std::unique_ptr<SceneObject>> objects;
    // For the Update and the FixedUpdate pass: the live objects that have a component taking
    // part in it, in creation order (the passes walk these, not the whole scene).
    static constexpr int PassCount = 2;
    std::vector<SceneObject*> passObjects[PassCount];
    std::uint64_t objectsCreated = 0;
    std::uint64_t objectsRemoved = 0;
    std::vector<Handle<Component>> pendingStart;
    std::vector<Subsystem*> subsystems;
    SnapshotPool<Subsystem*> subsystemSnapshots;
    SnapshotPool<Component*> componentSnapshots;
    // Removed while callbacks were running: their handles already answer "destroyed", and the
    // memory goes when the outermost pass has returned (the running callback may be theirs).
    std::vector<std::unique_ptr<SceneObject>> buriedObjects;
    std::vector<std::unique_ptr<Component>> buriedComponents;
    // The lists being released, and the buffer of the destroy callbacks' list (kept so that a
    // frame that removes objects allocates no lists).
    std::vector<std::unique_ptr<SceneObject>> releasedObjects;
    std::vector<std::unique_ptr<Component>> releasedComponents;
    std::vector<Handle<Component>> dyingBuffer;
    bool releasing = false;
    int passDepth = 0;
    bool flushing = false;
    float fixedAccumulator = 0;
    int activeScene = 1;
    bool destroyPending = false;
    // Some object is marked for destruction (the passes that look for them skip the scene
    // otherwise); objects with a component marked say so themselves.
    bool objectsDestroying = false;
    // The objects marked for destruction and those with a component marked, since the last
    // removal (in no order, some more than once): the end of the frame looks at these only.
    std::vector<SceneObject*> marked;
};

// Shorthands for the calls the game makes everywhere.
inline void Destroy(SceneObject& object) {
    Engine::Instance().Destroy(object);
}
inline void Destroy(Component& component) {
    Engine::Instance().Destroy(component);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Instance().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
