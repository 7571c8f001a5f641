#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gameplay_framework/AttributeSetter.h"
#include "gameplay_framework/DataAssets.h"
#include "gameplay_framework/GameTrigger.h"

enum class ItemType : std::int32_t { Material = 0, Equipment = 1, Affix = 2 };
enum class EquipmentSlot : std::int32_t {
    None = 0,
    Weapon = 1,
    Decoration = 2,
    Hat = 3,
    Shoe = 4,
    Clothing = 5,
    Common = 99,
};

inline constexpr std::array<std::pair<std::string_view, ItemType>, 3> kItemTypeNames{{
    {"Material", ItemType::Material},
    {"Equipment", ItemType::Equipment},
    {"Affix", ItemType::Affix},
}};
inline constexpr std::array<std::pair<std::string_view, EquipmentSlot>, 7> kEquipmentSlotNames{{
    {"None", EquipmentSlot::None},
    {"Weapon", EquipmentSlot::Weapon},
    {"Decoration", EquipmentSlot::Decoration},
    {"Hat", EquipmentSlot::Hat},
    {"Shoe", EquipmentSlot::Shoe},
    {"Clothing", EquipmentSlot::Clothing},
    {"Common", EquipmentSlot::Common},
}};

// One kind of item. The bag works with the asset itself, never with `token`.
class ItemModel : public DataAsset {
public:
    std::string token;
    std::string displayName;
    std::string icon;  // sprite path
    std::string desc;
    // The most items one stack holds; 0 or less means unlimited.
    int maxStack = 0;
    bool shownInBag = false;
    ItemType type = ItemType::Material;
    EquipmentSlot slot = EquipmentSlot::None;
    // Carried for content; no operation applies them yet.
    std::vector<AttributeLevelUpItem> levelUpItems;
    std::vector<AttributeLevelUpItem> attributeItems;
    std::vector<std::unique_ptr<GameTrigger>> gameTriggers;

    void Read(const DataReader& reader) override;
};
