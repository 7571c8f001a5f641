/*
 * Loads an item definition, delegating its attribute lists and triggers to the ReadList functions
 * of those types.
 */
#include "gameplay_framework/ItemModel.h"

void ItemModel::Read(const DataReader& reader) {
    token = reader.String("token");
    displayName = reader.String("displayName");
    icon = reader.String("icon");
    desc = reader.String("desc");
    maxStack = reader.Int("maxStack");
    shownInBag = reader.Bool("shownInBag");
    // The fallbacks passed here, Material and None, match the member initialisers in the class.
    type = reader.Enum("type", ItemType::Material, EnumNames<ItemType>(kItemTypeNames));
    slot = reader.Enum("slot", EquipmentSlot::None, EnumNames<EquipmentSlot>(kEquipmentSlotNames));
    levelUpItems = AttributeLevelUpItem::ReadList(reader, "levelUpItems");
    attributeItems = AttributeLevelUpItem::ReadList(reader, "attributeItems");
    gameTriggers = GameTrigger::ReadList(reader, "gameTriggers");
}
