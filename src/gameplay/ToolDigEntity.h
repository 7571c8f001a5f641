#pragma once

#include "platform/engine/Component.h"

struct ToolInfo;

// A digger dropped by a tool in a dig: a dynamic body that falls, bounces off the blocks and
// damages them until its durability is used up.
//
// Every dig must end, and a digger only wears on the hits it deals; so a digger that can no
// longer reach a block is worn out: one that has dealt no hit for IdleLimit seconds of game
// time (wedged on a wall, balanced between blocks or on another digger, resting on a contact
// that began long ago), or that has fallen below the screen.
class ToolDigEntity : public engine::Component {
public:
    // Game seconds without a hit after which a digger is worn out. A digger that bounces on a
    // block hits it about once a second (each hit throws it up at 5 or more).
    static constexpr float IdleLimit = 3.0f;
    // How far below the bottom of the screen a digger may fall before it is worn out.
    static constexpr float BelowScreenMargin = 1.0f;

    const ToolInfo* info = nullptr;
    int health = 0;       // durability left (base damage it can still deal)
    int damage = 0;       // the largest base damage of one hit
    int extraDamage = 0;  // added to every hit by the tool-damage enhancement

    void SetInfo(const ToolInfo* value);
    void OnCollisionEnter(const engine::Contact& contact) override;
    // Counts the time since the last hit and wears out a digger that cannot dig any more.
    void FixedUpdate() override;

    // Game seconds since the digger last hit a block (or since it was dropped).
    float IdleTime() const { return idleTime; }
    // Diggers worn out by the rule above rather than by their hits, since the start (for
    // tests and reports).
    static int StrandedCount() { return strandedCount; }

private:
    void WearOut();

    float idleTime = 0;
    static inline int strandedCount = 0;
};
