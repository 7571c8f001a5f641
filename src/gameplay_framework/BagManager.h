#pragma once

#include <memory>
#include <vector>

#include "framework/EventManager.h"
#include "framework/GameSystemComponent.h"
#include "gameplay_framework/ItemModel.h"
#include "gameplay_framework/ItemObject.h"

// The player's items as stacks, in the order in which they were opened. Adding tops up the
// existing stacks of the kind before it opens new ones; removing takes from the stacks in
// order and drops emptied ones. Listeners of OnBagChanged are told once per frame at most,
// from the frame update of the bag's scene object, however many changes the frame made.
class BagManager : public GameSystemComponent {
public:
    using Listener = EventManager::PlainListener;

    // Listeners without arguments; removal takes the last registration equal to the given one.
    class ChangedEvent {
    public:
        void Add(Listener listener) { listeners.push_back(std::move(listener)); }
        void Remove(const Listener& listener);
        bool HasListeners() const { return !listeners.empty(); }
        // Calls a snapshot of the listeners in registration order.
        void Invoke() const;

    private:
        std::vector<Listener> listeners;
    };
    ChangedEvent OnBagChanged;

    // Adds a positive amount of a kind (an amount below 1 is logged and ignored).
    void AddItem(const ItemModel& model, int amount);
    // Opens a new stack at the end without looking at the maximum stack size.
    ItemObject& AddSingleItem(const ItemModel& model, int amount);
    // Removes a positive count of a kind, clamped to what the bag holds (a count below 1 is
    // logged and ignored).
    void RemoveItemCount(const ItemModel& model, int count);
    int GetItemCount(const ItemModel& model) const;
    // Snapshots: changing the lists changes nothing, the stacks are the bag's own.
    std::vector<ItemObject*> GetItemsByModel(const ItemModel& model) const;
    std::vector<ItemObject*> GetItemsByType(ItemType type) const;
    // Listeners are told at the next frame.
    void SetBagDirty() { bagDirty = true; }
    // Empties the bag without telling anyone (call SetBagDirty as well for that).
    void Clear() { items.clear(); }

    const std::vector<std::unique_ptr<ItemObject>>& Items() const { return items; }
    bool IsBagDirty() const { return bagDirty; }

    // The per-frame notice: clears the flag first, so a listener that changes the bag is told
    // again at the next frame. A failing listener is logged.
    void Update() override;

private:
    static int GetMaxStack(const ItemModel& model);

    std::vector<std::unique_ptr<ItemObject>> items;
    bool bagDirty = false;
};
