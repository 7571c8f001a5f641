#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

#include "framework/GameSystemComponent.h"
#include "platform/engine/Subscription.h"

enum class GameEventType : std::int32_t {
    OnToolMoved = 0,
    OnToolMerge = 1,
    OnToolAdded = 2,
    OnWeaponMoved = 3,
    OnWeaponMerge = 4,
    OnWeaponAdded = 5,
    OnEntityDeath = 6,
    OnEntityDeathCashPreAdd = 7,
    OnDigBlockDeath = 8,
    CurrencyChanged = 9,
    OnCaveChanged = 10,
    OnAchievementCompleted = 11,
};

namespace EventInfoes {
struct PreAddCashInfo {
    std::int32_t value = 0;
};
}  // namespace EventInfoes

// A callable with an identity: a receiver and one of its operations, or a free function.
// Two listeners are equal when both are the same, so a listener built later removes an equal
// one registered earlier.
template <class... Args>
class Listener {
public:
    Listener() = default;

    template <class T>
    static Listener Of(T* receiver, void (T::*method)(Args...)) {
        Listener l;
        l.receiver = receiver;
        l.methodType = typeid(method);
        static_assert(sizeof(method) <= sizeof(l.methodBytes));
        std::memcpy(l.methodBytes.data(), &method, sizeof(method));
        l.call = [receiver, method](Args... args) { (receiver->*method)(args...); };
        return l;
    }
    static Listener Of(void (*function)(Args...)) {
        Listener l;
        l.methodType = typeid(function);
        std::memcpy(l.methodBytes.data(), &function, sizeof(function));
        l.call = function;
        return l;
    }
    // A lambda or other callable identified by an explicit key object (removal passes the same key).
    static Listener Keyed(const void* key, std::function<void(Args...)> callable) {
        Listener l;
        l.receiver = key;
        l.call = std::move(callable);
        return l;
    }

    void operator()(Args... args) const { call(args...); }
    bool operator==(const Listener& other) const {
        return receiver == other.receiver && methodType == other.methodType &&
               methodBytes == other.methodBytes;
    }

private:
    const void* receiver = nullptr;
    std::type_index methodType = typeid(void);
    std::array<unsigned char, 16> methodBytes{};
    std::function<void(Args...)> call;
};

// The game's synchronous publish/subscribe hub.
class EventManager : public GameSystemComponent {
public:
    struct EventContext {
        std::any data;
        std::any sender;
        std::int32_t id = 0;
    };
    using ContextListener = Listener<EventContext&>;
    using PlainListener = Listener<>;

    struct EventHandler {
        std::int32_t id = 0;
        std::vector<ContextListener> actions;
        std::vector<PlainListener> actions2;
    };

    void OnInit() override {}

    EventHandler& GetEventHandler(GameEventType eventType);
    // Calls every listener of the type at once, context listeners first, each list in
    // registration order. A listener that throws ends this raise; the failure is logged.
    void RaiseEvent(GameEventType eventType, std::any data = {}, std::any sender = {});
    void AddListener(GameEventType eventType, ContextListener listener);
    void AddListener(GameEventType eventType, PlainListener listener);
    // Removes the last registration equal to `listener`; nothing when there is none.
    void RemoveListener(GameEventType eventType, const ContextListener& listener);
    void RemoveListener(GameEventType eventType, const PlainListener& listener);
    // AddListener with a subscription that removes this registration when it is destroyed or
    // reset; once the bus itself is gone, the removal does nothing.
    [[nodiscard]] engine::Subscription Subscribe(GameEventType eventType, ContextListener listener);
    [[nodiscard]] engine::Subscription Subscribe(GameEventType eventType, PlainListener listener);
    void ClearListener(GameEventType eventType);
    // Empties every handler of every type and forgets them (the type is not read).
    void ClearListeners(GameEventType eventType);

private:
    void InternalClearListener(EventHandler& handler);
    template <class L>
    engine::Subscription SubscribeTo(GameEventType eventType, L listener);

    // std::map keeps references to handlers stable while listeners add new event types.
    std::map<std::int32_t, EventHandler> event2handler;
};
