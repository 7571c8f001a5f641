/*
 * Loads authored attribute changes and base values, and writes the base values into an
 * AttributeSet, which creates the attributes it lacks.
 */
#include "gameplay_framework/AttributeSetter.h"

#include "gameplay_framework/DataAssets.h"

void AttributeLevelUpItem::Read(const DataReader& reader) {
    // Only the address is kept, so the key asset must outlive the item.
    key = &reader.RequiredAsset<AttributeKey>("key");
    overlapType = reader.Enum("overlapType", AttributeValueType::None,
                              EnumNames<AttributeValueType>(kAttributeValueTypeNames));
    value = reader.Float("value");
}

std::vector<AttributeLevelUpItem> AttributeLevelUpItem::ReadList(const DataReader& reader,
                                                                 std::string_view field) {
    std::vector<AttributeLevelUpItem> items;
    reader.ForEach(field, [&items](const DataReader& entry) { items.emplace_back().Read(entry); });
    return items;
}

void AttributeSetter::Apply(AttributeSet& set) const {
    // With MaxHP at 100 as the cap, HP 150 listed before MaxHP 200 is stored as 100 and stays
    // there; listed after, it keeps 150.
    for (const AttributeSetItem& item : attributes)
        set.GetAttribute(*item.key).SetBaseValue(item.value);
}

void AttributeSetter::Read(const DataReader& reader, std::string_view field) {
    // A second read replaces the list instead of extending it.
    attributes.clear();
    reader.Child(field, [this](const DataReader& setter) {
        setter.ForEach("attributes", [this](const DataReader& entry) {
            attributes.push_back({&entry.RequiredAsset<AttributeKey>("key"), entry.Float("value")});
        });
    });
}
