#include "framework/EventManager.h"

#include "platform/engine/Guarded.h"

namespace {
template <class L>
void RemoveLastEqual(std::vector<L>& list, const L& listener) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == listener) {
            list.erase(std::next(it).base());
            return;
        }
    }
}
}  // namespace

EventManager::EventHandler& EventManager::GetEventHandler(GameEventType eventType) {
    const auto id = static_cast<std::int32_t>(eventType);
    auto it = event2handler.find(id);
    if (it == event2handler.end()) it = event2handler.emplace(id, EventHandler{id, {}, {}}).first;
    return it->second;
}

void EventManager::RaiseEvent(GameEventType eventType, std::any data, std::any sender) {
    EventContext context{std::move(data), std::move(sender), static_cast<std::int32_t>(eventType)};
    // A listener that throws ends this raise: the listeners after it are not called.
    engine::Guarded("EventManager.RaiseEvent: a listener failed", [&] {
        // Each list is copied when its turn comes: changes made during delivery count from the
        // next read on (the plain list is read after every context listener has run).
        const auto actions = GetEventHandler(eventType).actions;
        for (auto& listener : actions)
            listener(context);
        const auto actions2 = GetEventHandler(eventType).actions2;
        for (auto& listener : actions2)
            listener();
    });
}

void EventManager::AddListener(GameEventType eventType, ContextListener listener) {
    GetEventHandler(eventType).actions.push_back(std::move(listener));
}

void EventManager::AddListener(GameEventType eventType, PlainListener listener) {
    GetEventHandler(eventType).actions2.push_back(std::move(listener));
}

void EventManager::RemoveListener(GameEventType eventType, const ContextListener& listener) {
    RemoveLastEqual(GetEventHandler(eventType).actions, listener);
}

void EventManager::RemoveListener(GameEventType eventType, const PlainListener& listener) {
    RemoveLastEqual(GetEventHandler(eventType).actions2, listener);
}

template <class L>
engine::Subscription EventManager::SubscribeTo(GameEventType eventType, L listener) {
    AddListener(eventType, listener);
    engine::Handle<EventManager> bus(this);
    return engine::Subscription([bus, eventType, listener = std::move(listener)] {
        if (EventManager* live = bus.Get()) live->RemoveListener(eventType, listener);
    });
}

engine::Subscription EventManager::Subscribe(GameEventType eventType, ContextListener listener) {
    return SubscribeTo(eventType, std::move(listener));
}

engine::Subscription EventManager::Subscribe(GameEventType eventType, PlainListener listener) {
    return SubscribeTo(eventType, std::move(listener));
}

void EventManager::ClearListener(GameEventType eventType) {
    InternalClearListener(GetEventHandler(eventType));
}

void EventManager::ClearListeners(GameEventType /*eventType*/) {
    for (auto& [id, handler] : event2handler)
        InternalClearListener(handler);
    event2handler.clear();
}

void EventManager::InternalClearListener(EventHandler& handler) {
    handler.actions.clear();
    handler.actions2.clear();
}
