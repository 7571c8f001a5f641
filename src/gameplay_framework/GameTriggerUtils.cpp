/*
 * Lookup and comparison helpers; GetValueFrom builds on GetTarget, so a null target becomes a null
 * attribute.
 */
#include "gameplay_framework/GameTriggerUtils.h"

#include "gameplay/Entity.h"

Entity* GameTriggerUtils::GetTarget(TargetSelectorEnum /*targetSelectorEnum*/) {
    return nullptr;
}

AttributeValue* GameTriggerUtils::GetValueFrom(const AttributeKey& key,
                                               TargetSelectorEnum targetSelectorEnum) {
    Entity* target = GetTarget(targetSelectorEnum);
    // Returns the address of the attribute itself, not a copy; callers must check for null before
    // using it.
    return target ? &target->attributeSet.GetAttribute(key) : nullptr;
}

bool GameTriggerUtils::ValueOperation(float left, float right, NumericOpeartion operation) {
    return GameMathUtils::DoNumericCompare(left, right, operation);
}

float GameTriggerUtils::GetValue(ValueSelectorEnum /*selector*/) {
    return 0;
}
