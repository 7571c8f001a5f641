/*
 * Computes attribute numbers from a stored base and a list of modifiers. SetBaseValue caps the
 * base by another attribute of the same set; a change to the base or the list marks the final
 * value dirty, and the next read recomputes it. AttributeSet creates values on request, so looking
 * up a cap can add an entry to the set. A modifier edited in place marks nothing and needs
 * ForceRefreshModifierValueNow.
 */
#include "gameplay_framework/Attributes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "gameplay_framework/PublicAttributes.h"

namespace {
// Truncation toward zero that stays defined for NaN, infinities and out-of-range values.
int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    // As a float the int maximum rounds up to 2147483648, so >= catches each large value that the
    // cast below could not represent.
    if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

// ---- AttributeValue ----

void AttributeValue::SetBaseValue(float v) {
    baseValue = v;
    if (key->maxValueKey) {
        // The cap applies only at this moment: lowering the maximum later leaves this base alone
        // until it is set again. A NaN maximum caps nothing, since the comparison is false.
        const float m = MaxValue().Finalvalue();
        baseValue = m < v ? m : v;
    }
    finalValueDirty = true;
}

int AttributeValue::IntValue() const {
    return TruncateToInt(baseValue);
}

int AttributeValue::IntFinalValue() const {
    return TruncateToInt(Finalvalue());
}

AttributeValue& AttributeValue::MaxValue() const {
    return owner->GetAttribute(*key->maxValueKey);
}

float AttributeValue::Rate() const {
    if (!HasMaxValue()) return 1;
    // Modifiers can lift the final value above the maximum, hence the limit of 1. A zero maximum
    // gives 1 for a positive value (infinity) and for zero (NaN), as neither is below 1.
    const float rate = Finalvalue() / MaxValue().Finalvalue();
    return rate < 1 ? rate : 1;
}

float AttributeValue::Finalvalue() const {
    RefreshIfDirty();
    return finalValue;
}

void AttributeValue::AddModifier(AttributeModifier& modifier) {
    finalValueDirty = true;
    modifiers.push_back(&modifier);
}

void AttributeValue::RemoveModifier(const AttributeModifier& modifier) {
    // Compares addresses, so an equal copy of the modifier is not found.
    auto it = std::find(modifiers.begin(), modifiers.end(), &modifier);
    if (it == modifiers.end()) return;
    modifiers.erase(it);
    finalValueDirty = true;
}

void AttributeValue::RefreshIfDirty() const {
    if (finalValueDirty) ForceRefreshModifierValueNow();
}

void AttributeValue::ForceRefreshModifierValueNow() const {
    using Type = AttributeModifier::ModifierType;
    finalValueDirty = false;
    finalValue = baseValue;
    float a = 1;
    float b = 1;
    for (const AttributeModifier* modifier : modifiers) {
        switch (modifier->modifierType) {
            case Type::Add:
                finalValue = finalValue + modifier->value;
                break;
            case Type::Multiply:
                b = b * modifier->value;
                break;
            case Type::OneMultiply:
                b = b * (modifier->value + 1);
                break;
            case Type::AddMultiply:
                a = a + modifier->value;
                break;
            default:  // a type outside the enumeration is skipped
                break;
        }
    }
    // Sums and products are gathered apart, so list order matters only for float rounding. Base 10
    // with Add 5, Multiply 2, OneMultiply 0.5 and AddMultiply 0.25 gives a = 1.25, b = 3 and 15 *
    // 3.75 = 56.25.
    finalValue = (a * b) * finalValue;
}

void AttributeValue::ModifyValue(float value, AttributeValueType overlapType) {
    if (overlapType == AttributeValueType::None) overlapType = key->valueType;
    // Works from the base, not the final value: base 80 with Add 50 under a maximum of 100 stores
    // 100.
    float next = baseValue;
    switch (overlapType) {
        case AttributeValueType::Add:
            next = baseValue + value;
            break;
        case AttributeValueType::Multiply:
            next = baseValue * value;
            break;
        case AttributeValueType::OneMultiply:
            next = (value + 1) * baseValue;
            break;
        case AttributeValueType::Toggle:
            next = value > 0 ? 1.0f : 0.0f;  // NaN gives 0
            break;
        case AttributeValueType::Overlap:
            next = value;
            break;
        case AttributeValueType::None:  // the key's own rule is None as well: the base stays
            finalValueDirty = true;
            return;
        default:
            throw std::invalid_argument("不支持的数值操作类型！");
    }
    SetBaseValue(next);
    finalValueDirty = true;
}

// ---- AttributeSet ----

AttributeValue& AttributeSet::GetAttribute(const AttributeKey& key) {
    if (auto it = attributes.find(&key); it != attributes.end()) return *it->second;
    std::unique_ptr<AttributeValue> created(new AttributeValue(key, *this));
    // The default goes through the capped setter before the value is stored; the maximum is
    // created here if the set lacks it.
    created->SetBaseValue(key.defaultValue);
    // Refers to the heap object, so it survives the move below and later rehashing.
    AttributeValue& value = *created;
    attributes.emplace(&key, std::move(created));
    return value;
}

void AttributeSet::ModifyAttribute(const AttributeKey& key, float value, AttributeValueType overlapType) {
    GetAttribute(key).ModifyValue(value, overlapType);
}

AttributeValue& AttributeSet::HP() {
    return GetAttribute(PublicAttributes::HPKey());
}

AttributeValue& AttributeSet::MaxHP() {
    return GetAttribute(PublicAttributes::MaxHPKey());
}
