#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "gameplay_framework/DataAssets.h"

// The rule by which ModifyValue combines a number v with a base value.
enum class AttributeValueType : std::int32_t {
    Add = 0,          // base + v
    Multiply = 1,     // base * v
    OneMultiply = 2,  // (v + 1) * base
    Toggle = 3,       // 1 if v > 0, else 0
    Overlap = 4,      // v replaces the base
    None = 5,         // the key's own rule
};

inline constexpr std::array<std::pair<std::string_view, AttributeValueType>, 6> kAttributeValueTypeNames{{
    {"Add", AttributeValueType::Add},
    {"Multiply", AttributeValueType::Multiply},
    {"OneMultiply", AttributeValueType::OneMultiply},
    {"Toggle", AttributeValueType::Toggle},
    {"Overlap", AttributeValueType::Overlap},
    {"None", AttributeValueType::None},
}};

// The identity of one attribute. Sets are keyed by the asset itself, never by `key`.
class AttributeKey : public DataAsset {
public:
    std::string key;
    AttributeValueType valueType = AttributeValueType::Add;
    float defaultValue = 0;
    // The attribute of the same set that caps this one; null when uncapped.
    const AttributeKey* maxValueKey = nullptr;
    std::string desc;

    // Fails when the maximum links loop back to this key: a set would follow them forever.
    void Read(const DataReader& reader) override;
};
