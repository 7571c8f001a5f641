#pragma once

#include <vector>

#include "gameplay_framework/AttributeSetter.h"
#include "platform/engine/Component.h"

// Applies authored attribute changes to the entity on its scene object, with a chance, once
// before the object's first frame. Template fields: "chance" (0 to 1) and
// "attributeLevelUpItems" (an array of {"key", "overlapType", "value"}).
class EntityModifierCom : public engine::Component {
public:
    float chance = 0;
    std::vector<AttributeLevelUpItem> attributeLevelUpItems;

    void Read(const engine::FieldReader& fields) override;
    // One roll decides for the whole list. A rule outside the enumeration ends the pass with
    // an exception line in the log; items before it stay applied.
    void Start() override;
};
