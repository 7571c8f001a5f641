/*
 * Builds item stacks; amount and level are stored as given, with no check against the model's
 * maxStack.
 */
#include "gameplay_framework/ItemObject.h"

#include "platform/engine/Log.h"

std::unique_ptr<ItemObject> ItemUtils::CreateItemObject(const ItemModel* model, int amount, int level) {
    if (!model) engine::Log::Error(" 传入的itemModel为null！");
    auto item = std::make_unique<ItemObject>();
    item->model = model;
    item->amount = amount;
    item->level = level;
    return item;
}
