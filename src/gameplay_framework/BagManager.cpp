/*
 * Keeps a bag as a list of stacks, each holding an amount of one item model. AddItem tops up
 * existing stacks before opening new ones, and RemoveItemCount drains them in list order. Changes
 * only set bagDirty; Update then notifies the listeners once, however many changes came before it.
 */
#include "gameplay_framework/BagManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine/Guarded.h"
#include "platform/engine/Log.h"

void BagManager::ChangedEvent::Remove(const Listener& listener) {
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (*it == listener) {
            // base() of a reverse iterator points one element further on, so next is needed to
            // erase the match itself, the latest one added.
            listeners.erase(std::next(it).base());
            return;
        }
    }
}

void BagManager::ChangedEvent::Invoke() const {
    // The copy keeps this loop valid when a listener adds or removes listeners; one removed midway
    // is still called this round.
    const auto snapshot = listeners;
    for (auto& listener : snapshot)
        listener();
}

int BagManager::GetMaxStack(const ItemModel& model) {
    return model.maxStack <= 0 ? std::numeric_limits<std::int32_t>::max() : model.maxStack;
}

void BagManager::AddItem(const ItemModel& model, int amount) {
    if (amount < 1) {
        engine::Log::Error("BagManager.AddItem: the amount must be positive, got " + std::to_string(amount));
        return;
    }
    bagDirty = true;
    const int max = GetMaxStack(model);
    for (auto& stack : items) {
        if (stack->model != &model) continue;
        // Wide arithmetic: a stack opened with a negative amount must not overflow the room.
        const std::int64_t room = std::int64_t{max} - stack->amount;
        if (room < 1) continue;
        if (amount <= room) {
            stack->amount += amount;
            return;
        }
        // Here room is below amount, so the cast fits and at least 1 is left over.
        amount -= static_cast<int>(room);
        stack->amount = max;
    }
    // With a limit of 10, adding 25 to a stack of 7 fills it with 3, opens two stacks of 10 and
    // leaves 2 for the last. The strict > keeps an exact multiple from ending in an empty stack.
    while (amount > max) {
        AddSingleItem(model, max);
        amount -= max;
    }
    AddSingleItem(model, amount);
}

ItemObject& BagManager::AddSingleItem(const ItemModel& model, int amount) {
    items.push_back(ItemUtils::CreateItemObject(&model, amount, 0));
    bagDirty = true;
    return *items.back();
}

void BagManager::RemoveItemCount(const ItemModel& model, int count) {
    if (count < 1) {
        engine::Log::Error("BagManager.RemoveItemCount: the count must be positive, got " +
                           std::to_string(count));
        return;
    }
    // Removing 15 from stacks of 10, 10 and 2 leaves 5 and 2. A count above what the bag holds
    // empties the model's stacks without reporting the shortfall.
    for (ItemObject* stack : GetItemsByModel(model)) {
        if (stack->amount >= count) {
            stack->amount -= count;
            break;
        }
        count -= stack->amount;
        stack->amount = 0;
    }
    // Erased only now, because the loop above works on raw pointers to the stacks.
    std::erase_if(items, [&model](const std::unique_ptr<ItemObject>& stack) {
        return stack->model == &model && stack->amount <= 0;
    });
    bagDirty = true;
}

int BagManager::GetItemCount(const ItemModel& model) const {
    // Summed wide and saturated: many full unlimited stacks would overflow 32 bits.
    std::int64_t total = 0;
    for (auto& stack : items) {
        if (stack->model == &model) total += stack->amount;
    }
    return static_cast<int>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

std::vector<ItemObject*> BagManager::GetItemsByModel(const ItemModel& model) const {
    std::vector<ItemObject*> found;
    for (auto& stack : items) {
        if (stack->model == &model) found.push_back(stack.get());
    }
    return found;
}

std::vector<ItemObject*> BagManager::GetItemsByType(ItemType type) const {
    std::vector<ItemObject*> found;
    for (auto& stack : items) {
        if (stack->model && stack->model->type == type) found.push_back(stack.get());
    }
    return found;
}

void BagManager::Update() {
    if (!bagDirty) return;
    // Cleared before the callbacks, so a change made by a listener is reported on the next Update.
    // With no listeners the change is dropped, not kept for later ones.
    bagDirty = false;
    if (!OnBagChanged.HasListeners()) return;
    engine::Guarded("BagManager.OnBagChanged: a listener failed", [this] { OnBagChanged.Invoke(); });
}
