#pragma once

#include "platform/engine/Component.h"

struct ToolInfo;

// A digger dropped by a tool in a dig: a dynamic body that falls, bounces off the blocks and
// damages them until its durability is used up.
class ToolDigEntity : public engine::Component {
public:
    const ToolInfo* info = nullptr;
    int health = 0;       // durability left (base damage it can still deal)
    int damage = 0;       // the largest base damage of one hit
    int extraDamage = 0;  // added to every hit by the tool-damage enhancement

    void SetInfo(const ToolInfo* value);
    void OnCollisionEnter(const engine::Contact& contact) override;
};
