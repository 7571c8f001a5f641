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
    objects.push_back(std::move(object));
    if (parent) ref.SetParent(parent, false);
    return ref;
}

void Engine::MarkDestroyed(SceneObject& object) {
    object.destroying = true;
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
    destroyPending = true;
}

void Engine::QueueStart(Component& component) {
    pendingStart.emplace_back(&component);
}

void Engine::RunPendingStarts() {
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

template <class Fn>
void Engine::ForEachActiveComponent(Fn&& fn) {
    // Objects created during the pass are appended and wait for the next one.
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count && i < objects.size(); ++i) {
        SceneObject* o = objects[i].get();
        if (o->destroying || !o->ActiveInHierarchy()) continue;
        const std::size_t componentCount = o->components.size();
        for (std::size_t k = 0; k < componentCount && k < o->components.size(); ++k) {
            Component* c = o->components[k].get();
            if (c->started && c->enabled && !c->destroying && o->ActiveInHierarchy()) fn(*c);
        }
    }
}

void Engine::RunFixedStep() {
    RunPendingStarts();
    Time::inFixedStep = true;
    ForEachActiveComponent([](Component& c) { c.FixedUpdate(); });
    for (auto* s : std::vector<Subsystem*>(subsystems))
        s->FixedStep();
    Time::inFixedStep = false;
}

void Engine::RunUpdate() {
    RunPendingStarts();
    ForEachActiveComponent([](Component& c) { c.Update(); });
}

void Engine::Tick(float unscaledDelta) {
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
    for (auto* s : std::vector<Subsystem*>(subsystems))
        s->LateUpdate();
    for (auto* s : std::vector<Subsystem*>(subsystems))
        s->Render();
    FlushDestroyed();
}

void Engine::FlushDestroyed() {
    // OnDestroy callbacks may destroy more; repeat until nothing is marked.
    while (destroyPending) {
        destroyPending = false;
        std::vector<SceneObject*> doomed;
        for (auto& o : objects) {
            if (o->destroying) doomed.push_back(o.get());
        }
        // Components destroyed on their own, on objects that stay.
        for (auto& o : objects) {
            if (o->destroying) continue;
            for (auto& c : o->components) {
                if (c->destroying && c->awoken) {
                    c->awoken = false;
                    c->OnDestroy();
                }
            }
            std::erase_if(o->components, [](const std::unique_ptr<Component>& c) { return c->destroying; });
        }
        DestroyNow(std::move(doomed));
    }
}

void Engine::DestroyNow(std::vector<SceneObject*> doomed) {
    if (doomed.empty()) return;
    for (auto* o : doomed) {
        for (auto& c : o->components) {
            if (c->awoken) {
                c->awoken = false;
                c->OnDestroy();
            }
        }
    }
    for (auto* o : doomed) {
        if (o->parent && !o->parent->destroying) std::erase(o->parent->children, o);
    }
    std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o->destroying; });
}

void Engine::DispatchApplicationQuit() {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject* o = objects[i].get();
        if (o->destroying) continue;
        for (std::size_t k = 0; k < o->components.size(); ++k) {
            Component* c = o->components[k].get();
            if (!c->destroying && c->awoken) c->OnApplicationQuit();
        }
    }
}

void Engine::BeginNewScene() {
    for (auto* s : std::vector<Subsystem*>(subsystems))
        s->SceneUnloading();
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
    pendingStart.clear();
    fixedAccumulator = 0;
    ++activeScene;
    SceneManager::Reset();
    for (auto* s : std::vector<Subsystem*>(subsystems))
        s->EngineReset();
}

std::vector<SceneObject*> Engine::Objects() const {
    std::vector<SceneObject*> all;
    for (auto& o : objects) {
        if (!o->destroying) all.push_back(o.get());
    }
    return all;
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
