#pragma once

#include <vector>

#include "gameplay_framework/Attributes.h"

class DataReader;

// One authored change of one attribute: ModifyValue(value, overlapType) on the key's value.
struct AttributeLevelUpItem {
    const AttributeKey* key = nullptr;
    AttributeValueType overlapType = AttributeValueType::None;  // None: the key's own rule
    float value = 0;

    // Reads {"key": path, "overlapType": name, "value": number}; the key is required.
    void Read(const DataReader& reader);
    // Reads an array of items (empty when the field is absent).
    static std::vector<AttributeLevelUpItem> ReadList(const DataReader& reader, std::string_view field);
};

// Authored base values for a set, applied in array order.
struct AttributeSetter {
    struct AttributeSetItem {
        const AttributeKey* key = nullptr;
        float value = 0;
    };
    std::vector<AttributeSetItem> attributes;

    // Sets each item's base value through the capped setter. Where one item caps another, the
    // maximum must come first.
    void Apply(AttributeSet& set) const;
    void Read(const DataReader& reader, std::string_view field);
};
