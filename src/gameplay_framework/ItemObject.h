#pragma once

#include <any>
#include <cstdint>
#include <memory>

class ItemModel;

// One stack of items of one kind.
class ItemObject {
public:
    const ItemModel* model = nullptr;
    int amount = 0;
    int level = 0;
    // A free slot for whoever owns the stack; the bag never reads or writes it. Store a
    // pointer (or shared_ptr) to share one object between a stack and its clones.
    std::any data;

    // The same model, amount, level and data.
    std::unique_ptr<ItemObject> Clone() const { return std::make_unique<ItemObject>(*this); }
};

class ItemUtils {
public:
    // A new stack, in no bag. Without a model it logs " 传入的itemModel为null！" and still
    // returns the stack.
    static std::unique_ptr<ItemObject> CreateItemObject(const ItemModel* model, int amount, int level);
};
