#pragma once

#include "gameplay_framework/Attributes.h"
#include "gameplay_framework/Tags.h"
#include "platform/engine/Component.h"

// Base of every entity (mobs, blocks, weapons, tools): it owns the entity's attributes and
// tags. Seam: the entities work fills in the lock sets, death, damage and timed movement.
class Entity : public engine::Component {
public:
    AttributeSet attributeSet;
    TagContainer tagContainer;
};
