#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {
// More physics steps than this in one frame would only fall further behind (a long stall).
constexpr int MaxStepsPerFrame = 8;
}  // namespace

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *object;
    ref.sceneId = activeScene;
    ref.serial = ++objectsCreated;
    objects.push_back(std::move(object));
    if (parent) ref.SetParent(parent, false);
    return ref;
}

void Engine::MarkDestroyed(SceneObject& object) {
    object.destroying = true;
    object.NoteChange();
    objectsDestroying = true;
    if (object.serial != 0) marked.push_back(&object);
    for (auto* child : object.children)
        MarkDestroyed(*child);
}

void Engine::Destroy(SceneObject& object) {
    if (object.destroying) return;
    MarkDestroyed(object);
    destroyPending = true;
}

void Engine::Destroy(Component& component) {
    component.destroying = true;
    if (SceneObject* owner = component.owner) {
        owner->componentsDestroying = true;
        // An object that goes (or has gone) takes its components along; it is listed already.
        if (owner->serial != 0 && !owner->destroying) marked.push_back(owner);
    }
    destroyPending = true;
}

void Engine::QueueStart(Component& component) {
    pendingStart.emplace_back(&component);
}

void Engine::RunPendingStarts() {
    CallbackPass pass(*this);
    // Start may create more components; those start in the same pass.
    for (std::size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i].Get();
        if (!c || c->destroying) continue;
        if (!c->IsActiveAndEnabled()) continue;  // starts once it is active
        c->started = true;
        c->Start();
    }
    std::erase_if(pendingStart, [](const Handle<Component>& h) {
        Component* c = h.Get();
        return !c || c->started || c->destroying;
    });
}

// Every component of the live objects, as the pass begins: what is created during the pass
// waits for the next one.
void Engine::ComponentSnapshot(std::vector<Component*>& out) const {
    for (auto& o : objects) {
        if (o->destroying) continue;
        for (auto& c : o->components)
            out.push_back(c.get());
    }
}

void Engine::JoinPasses(SceneObject& object, unsigned char passes) {
    for (int i = 0; i < PassCount; ++i) {
        if (!(passes & (1 << i))) continue;
        // In creation order, as `objects` holds them; most join as they are made, at the end.
        std::vector<SceneObject*>& list = passObjects[i];
        auto at = list.end();
        if (!list.empty() && list.back()->serial > object.serial)
            at = std::upper_bound(
                list.begin(), list.end(), object.serial,
                [](std::uint64_t serial, const SceneObject* o) { return serial < o->serial; });
        list.insert(at, &object);
    }
}

void Engine::ComponentSnapshot(std::vector<Component*>& out, unsigned char pass) const {
    const int index = pass == Component::UpdatePass ? 0 : 1;
    for (SceneObject* o : passObjects[index]) {
        if (o->destroying) continue;
        for (auto& c : o->components) {
            if (c->passes & pass) out.push_back(c.get());
        }
    }
}

template <class Fn>
void Engine::ForEachActiveComponent(unsigned char pass, Fn&& fn) {
    CallbackPass callbacks(*this);
    SnapshotLease<Component*> snapshot(componentSnapshots);
    ComponentSnapshot(*snapshot, pass);
    for (Component* c : *snapshot) {
        // Checked at its turn: an earlier callback may have destroyed or deactivated it.
        if (c->started && c->enabled && !c->destroying && !c->owner->destroying &&
            c->owner->ActiveInHierarchy())
            fn(*c);
    }
}

void Engine::RunFixedStep() {
    CallbackPass pass(*this);
    RunPendingStarts();
    Time::inFixedStep = true;
    ForEachActiveComponent(Component::FixedUpdatePass, [](Component& c) { c.FixedUpdate(); });
    ForEachSubsystem([](Subsystem& s) { s.FixedStep(); });
    Time::inFixedStep = false;
}

void Engine::RunUpdate() {
    RunPendingStarts();
    ForEachActiveComponent(Component::UpdatePass, [](Component& c) { c.Update(); });
}

void Engine::Tick(float unscaledDelta) {
    CallbackPass pass(*this);
    Time::unscaledDeltaTime = unscaledDelta;
    Time::deltaTime = unscaledDelta * Time::timeScale;
    Time::unscaledTime += unscaledDelta;
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    SceneManager::AdvanceLoads();

    fixedAccumulator += Time::deltaTime;
    int steps = 0;
    // A small tolerance keeps 1/60 s frames from drifting around the 0.02 s step boundary.
    while (fixedAccumulator + 1e-6f >= Time::FixedDeltaTime && steps < MaxStepsPerFrame) {
        fixedAccumulator -= Time::FixedDeltaTime;
        Time::fixedTime += Time::FixedDeltaTime;
        const float frameDelta = Time::deltaTime;
        Time::deltaTime = Time::FixedDeltaTime;
        RunFixedStep();
        Time::deltaTime = frameDelta;
        ++steps;
    }
    if (steps == MaxStepsPerFrame) fixedAccumulator = 0;

    RunUpdate();
    ForEachSubsystem([](Subsystem& s) { s.LateUpdate(); });
    ForEachSubsystem([](Subsystem& s) { s.Render(); });
    FlushDestroyed();
}

void Engine::FlushDestroyed() {
    // A scene load or flush from inside an OnDestroy only marks; this loop removes what it marked.
    if (flushing) return;
    CallbackPass pass(*this);
    flushing = true;
    while (destroyPending) {
        destroyPending = false;
        const bool called = RunDestroyCallbacks();
        MarkChildrenOfDestroyed();
        // Whatever the callbacks destroyed, made or attached is looked at again: nothing goes
        // before its OnDestroy has run.
        if (called || destroyPending) {
            destroyPending = true;
        } else {
            RemoveDestroyed();
        }
    }
    flushing = false;
}

// OnDestroy once for every component that goes, alone or with its object. The callbacks may
// create, destroy or load more; only the components collected here are called in this round.
// True when any callback ran.
bool Engine::RunDestroyCallbacks() {
    std::vector<Handle<Component>> dying = std::move(dyingBuffer);  // its room is kept
    dying.clear();
    SortMarked();
    for (SceneObject* o : marked) {
        for (auto& c : o->components) {
            if (c->awoken && (c->destroying || o->destroying)) dying.emplace_back(c.get());
        }
    }
    for (auto& handle : dying) {
        Component* c = handle.Get();
        if (!c || !c->awoken) continue;
        c->awoken = false;
        c->OnDestroy();
    }
    const bool called = !dying.empty();
    dying.clear();
    dyingBuffer = std::move(dying);
    return called;
}

// A child placed under an object after that object's Destroy call goes with it.
void Engine::MarkChildrenOfDestroyed() {
    if (!objectsDestroying) return;
    // Those marked here join the list with their children already marked.
    const std::size_t count = marked.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!marked[i]->destroying) continue;
        for (std::size_t k = 0; k < marked[i]->children.size(); ++k) {
            SceneObject& child = *marked[i]->children[k];
            if (child.destroying || child.serial == 0) continue;
            MarkDestroyed(child);
            destroyPending = true;
        }
    }
}

void Engine::SortMarked() {
    // In creation order, the order of `objects`; an object marked twice once.
    std::sort(marked.begin(), marked.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->serial < b->serial; });
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
}

void Engine::RemoveDestroyed() {
    SortMarked();
    for (SceneObject* o : marked) {
        if (o->destroying) {
            if (o->parent && !o->parent->destroying) std::erase(o->parent->children, o);
            continue;
        }
        if (!o->componentsDestroying) continue;
        o->componentsDestroying = false;
        for (auto& c : o->components) {
            if (c->destroying) Bury(std::move(c));
        }
        std::erase(o->components, nullptr);
    }
    if (!objectsDestroying) {
        marked.clear();
        return;
    }
    objectsDestroying = false;
    for (auto& list : passObjects)
        std::erase_if(list, [](const SceneObject* o) { return o->destroying; });
    // `objects` is in creation order too: each marked object is found by its serial.
    auto from = objects.begin();
    for (SceneObject* o : marked) {
        if (!o->destroying) continue;
        from = std::lower_bound(from, objects.end(), o->serial,
                                [](const std::unique_ptr<SceneObject>& held, std::uint64_t serial) {
                                    return held->serial < serial;
                                });
        if (from == objects.end() || from->get() != o) continue;
        Bury(std::move(*from));
        ++from;
        ++objectsRemoved;
    }
    marked.clear();
    std::erase(objects, nullptr);
}

void Engine::Bury(std::unique_ptr<SceneObject> object) {
    object->ExpireLife();
    for (auto& c : object->components)
        c->ExpireLife();
    buriedObjects.push_back(std::move(object));
}

void Engine::Bury(std::unique_ptr<Component> component) {
    component->ExpireLife();
    buriedComponents.push_back(std::move(component));
}

void Engine::ReleaseBuried() {
    // A destructor that ends a pass of its own leaves what it buried for the next release.
    if (releasing) return;
    releasing = true;
    // Taken out first: a destructor that touches the engine finds consistent lists. The
    // lists trade places with emptied ones, so that their room is kept from frame to frame.
    std::swap(buriedComponents, releasedComponents);
    std::swap(buriedObjects, releasedObjects);
    releasedComponents.clear();
    releasedObjects.clear();
    releasing = false;
}

void Engine::DispatchApplicationQuit() {
    CallbackPass pass(*this);
    SnapshotLease<Component*> snapshot(componentSnapshots);
    ComponentSnapshot(*snapshot);
    for (Component* c : *snapshot) {
        if (!c->destroying && !c->owner->destroying && c->awoken) c->OnApplicationQuit();
    }
}

void Engine::BeginNewScene() {
    ForEachSubsystem([](Subsystem& s) { s.SceneUnloading(); });
    for (auto& o : objects) {
        if (!o->KeepsAcrossLoads() && !o->destroying) MarkDestroyed(*o);
    }
    destroyPending = true;
    FlushDestroyed();
    ++activeScene;
}

void Engine::Reset() {
    for (auto& o : objects)
        MarkDestroyed(*o);
    destroyPending = true;
    FlushDestroyed();
    objects.clear();
    marked.clear();
    for (auto& list : passObjects)
        list.clear();
    pendingStart.clear();
    fixedAccumulator = 0;
    ++activeScene;
    SceneManager::Reset();
    ForEachSubsystem([](Subsystem& s) { s.EngineReset(); });
}

std::vector<SceneObject*> Engine::Objects() const {
    std::vector<SceneObject*> all;
    for (auto& o : objects) {
        if (!o->destroying) all.push_back(o.get());
    }
    return all;
}

std::size_t Engine::DestroyedButKept() const {
    std::size_t kept = buriedObjects.size() + buriedComponents.size();
    for (auto& o : objects) {
        if (o->destroying) ++kept;
        for (auto& c : o->components)
            kept += c->destroying;
    }
    return kept;
}

SceneObject* Engine::FindObject(std::string_view name) const {
    for (auto& o : objects) {
        if (!o->destroying && o->name == name) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (auto& o : objects) {
        if (!o->destroying && o->tag == tag) found.push_back(o.get());
    }
    return found;
}

void Engine::AddSubsystem(Subsystem& subsystem) {
    if (std::find(subsystems.begin(), subsystems.end(), &subsystem) == subsystems.end())
        subsystems.push_back(&subsystem);
}

void Engine::RemoveSubsystem(Subsystem& subsystem) {
    std::erase(subsystems, &subsystem);
}

}  // namespace engine
