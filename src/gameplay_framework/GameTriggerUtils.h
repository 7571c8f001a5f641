#pragma once

#include <cstdint>

#include "framework/GameMathUtils.h"
#include "gameplay_framework/Attributes.h"

class Entity;

enum class TargetSelectorEnum : std::int32_t {
    Attacker = 0,
    Victim = 1,
    Player = 2,
    Wall = 3,
    LatestEnemyEntity = 4,
    None = 99,
};
enum class ValueSelectorEnum : std::int32_t { Score = 0 };
// Declared for content; no operation uses them.
enum class ReleaseBulletType : std::int32_t { A = 0, B = 1, C = 2, D = 3, None = 99 };
enum class ReleaseMethodType : std::int32_t { Normal = 0, Row = 1 };
enum class EntityType : std::int32_t { Enemy = 0, Wall = 1 };

// Target and value selectors for condition kinds. No selector designates anything yet: what
// each one means is for the first condition kinds that need them to settle.
class GameTriggerUtils {
public:
    // The entity a selector designates: none, for every selector.
    static Entity* GetTarget(TargetSelectorEnum targetSelectorEnum);
    // The attribute of the designated entity: none while GetTarget designates nobody.
    static AttributeValue* GetValueFrom(const AttributeKey& key, TargetSelectorEnum targetSelectorEnum);
    // The comparison of GameMathUtils::DoNumericCompare (an operation outside 0..4 is false).
    static bool ValueOperation(float left, float right, NumericOpeartion operation);
    // 0 for every selector.
    static float GetValue(ValueSelectorEnum selector);
};
