#pragma once

#include <functional>
#include <utility>

namespace engine {

// A listener's registration that ends with its owner: destroying the subscription (or resetting
// it) removes the listener, so an object holding one cannot leave a listener behind that calls
// into it after it is gone. Move-only; an empty subscription removes nothing.
//
// The hub that hands it out decides what removal means; a hub that may go first makes the
// removal do nothing once it is gone (the game's event bus watches its own life for that).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> removal) : remove(std::move(removal)) {}
    Subscription(Subscription&& other) noexcept : remove(std::exchange(other.remove, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            remove = std::exchange(other.remove, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the listener now; nothing when it was removed already.
    void Reset() {
        if (auto undo = std::exchange(remove, nullptr)) undo();
    }
    bool Active() const { return static_cast<bool>(remove); }

private:
    std::function<void()> remove;
};

}  // namespace engine
