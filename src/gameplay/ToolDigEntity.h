#pragma once

#include "platform/engine/Component.h"

struct ToolInfo;
class DigBlockEntity;

// A digger dropped by a tool in a dig: a dynamic body that falls, bounces off the blocks and
// damages them until its durability is used up.
//
// Every dig must end, yet the physics reports a contact only when it begins, and a digger
// wears only by the hits it deals. So, counted in game time:
// - a digger that has come to rest (slower than RestSpeed for RestLimit seconds) digs the live
//   block it rests on as a fresh contact would (a contact that began long ago, or one the
//   rising column keeps pressed), and is worn out when it rests on no block (on a wall's edge,
//   wedged, on a stranded digger);
// - a digger that has fallen below the screen, or has dealt no hit for NoHitLimit seconds
//   however it moves, is worn out.
class ToolDigEntity final : public engine::Component {
public:
    static constexpr float RestSpeed = 0.5f;          // world units per second
    static constexpr float RestLimit = 1.0f;          // seconds at rest before it digs or is worn out
    static constexpr float NoHitLimit = 60.0f;        // seconds without a hit before it is worn out
    static constexpr float BelowScreenMargin = 1.0f;  // world units below the screen's bottom

    const ToolInfo* info = nullptr;
    int health = 0;       // durability left (base damage it can still deal)
    int damage = 0;       // the largest base damage of one hit
    int extraDamage = 0;  // added to every hit by the tool-damage enhancement

    void SetInfo(const ToolInfo* value);
    void OnCollisionEnter(const engine::Contact& contact) override;
    // Counts the time at rest and since the last hit, and applies the rules above.
    void FixedUpdate() override;

    // Diggers worn out by the rules above rather than by their hits, and hits dealt to a
    // block a digger rested on, since the start (for tests and reports).
    static int StrandedCount() { return strandedCount; }
    static int RestingHitCount() { return restingHitCount; }

private:
    // A hit on a live block: throw up, tilt, damage the block, wear.
    void Hit(DigBlockEntity& block);
    // The live block that the digger touches, if any.
    DigBlockEntity* TouchedBlock() const;
    void WearOut();

    float restTime = 0;
    float noHitTime = 0;
    static inline int strandedCount = 0;
    static inline int restingHitCount = 0;
};
