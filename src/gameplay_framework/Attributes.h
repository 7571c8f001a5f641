#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gameplay_framework/AttributeKey.h"

// One change of a final value. Values hold modifiers by reference: whoever adds one keeps it
// (alive and unmoved) in order to remove it later.
struct AttributeModifier {
    enum class ModifierType : std::int32_t { Add = 0, Multiply = 1, OneMultiply = 2, AddMultiply = 3 };

    // The attribute the modifier is meant for; nothing compares it with the value it is added to.
    const AttributeKey* key = nullptr;
    float value = 0;
    ModifierType modifierType = ModifierType::Add;
};

class AttributeSet;

// One attribute of a set: a base value that game code sets (capped by the maximum attribute
// when the key names one) and a final value, the base transformed by the modifiers, cached
// until the base or the modifier list changes.
class AttributeValue {
public:
    AttributeValue(const AttributeValue&) = delete;
    AttributeValue& operator=(const AttributeValue&) = delete;

    const AttributeKey& Key() const { return *key; }
    AttributeSet& Owner() const { return *owner; }

    // The base value, without any refresh.
    float BaseValue() const { return baseValue; }
    // Stores v, capped by the final value of the maximum attribute (created if the set lacks
    // it); there is no lower bound. Marks the final value for recomputation.
    void SetBaseValue(float v);
    bool IsToggle() const { return baseValue > 0; }
    // Not (base > 0): a NaN base counts as disabled.
    bool IsDisabled() const { return !(baseValue > 0); }
    // The base truncated toward zero (NaN gives 0, out-of-range values saturate).
    int IntValue() const;
    int IntFinalValue() const;
    bool HasMaxValue() const { return key->maxValueKey != nullptr; }
    // The maximum attribute of the set, created from its default if missing. Only when
    // HasMaxValue().
    AttributeValue& MaxValue() const;
    // 1 without a maximum; else final / the maximum's final, at most 1 (no lower bound).
    float Rate() const;
    float Finalvalue() const;
    operator float() const { return Finalvalue(); }  // NOLINT: an attribute reads as its number
    bool HasModifier() const { return !modifiers.empty(); }
    const std::vector<AttributeModifier*>& Modifiers() const { return modifiers; }
    bool IsFinalValueDirty() const { return finalValueDirty; }

    // Appends the modifier (duplicates count twice) and marks the final value.
    void AddModifier(AttributeModifier& modifier);
    // Removes the first occurrence of that very modifier; marks the final value only if one
    // was removed.
    void RemoveModifier(const AttributeModifier& modifier);
    // Recomputes the final value now: for a caller that changed a modifier in place.
    void ForceRefreshModifierValueNow() const;
    // Combines v with the base by `overlapType` (None: the key's own rule) and stores the
    // result through the capped setter. A type outside the enumeration throws
    // std::invalid_argument("不支持的数值操作类型！") and changes nothing.
    void ModifyValue(float value, AttributeValueType overlapType);

private:
    friend class AttributeSet;
    AttributeValue(const AttributeKey& valueKey, AttributeSet& set) : key(&valueKey), owner(&set) {}
    void RefreshIfDirty() const;

    const AttributeKey* key;
    AttributeSet* owner;  // the set that holds this value (not owned)
    float baseValue = 0;
    mutable float finalValue = 0;
    std::vector<AttributeModifier*> modifiers;
    mutable bool finalValueDirty = true;
};

// The attributes of one entity, keyed by the AttributeKey asset (identity). Values are created
// on first request and never removed; references to them stay valid for the set's life.
class AttributeSet {
public:
    using Dictionary = std::unordered_map<const AttributeKey*, std::unique_ptr<AttributeValue>>;

    AttributeSet() = default;
    AttributeSet(const AttributeSet&) = delete;
    AttributeSet& operator=(const AttributeSet&) = delete;

    const Dictionary& Attributes() const { return attributes; }
    // The value for the key; a missing one is created holding the key's default, set through
    // the capped setter (which creates the maximum first when it is missing too).
    AttributeValue& GetAttribute(const AttributeKey& key);
    void ModifyAttribute(const AttributeKey& key, float value, AttributeValueType overlapType);
    // The values for the HP and MaxHP keys of the locator's published PublicAttributes.
    AttributeValue& HP();
    AttributeValue& MaxHP();

private:
    Dictionary attributes;
};
