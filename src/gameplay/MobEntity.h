#pragma once

#include "gameplay/Entity.h"
#include "platform/engine/Math.h"

struct MobInfo;

// A mob or a boss in one of the five slots of the battle: bobs around its spawn point, takes
// hits, and dies when its hit points run out (raising OnEntityDeath, which pays the kill).
// The template carries a solid collider on the same object, which bullets' triggers detect.
class MobEntity final : public Entity {
public:
    const MobInfo* info = nullptr;
    engine::Vec3 startPos;
    float t = 0;  // bobbing phase

    // Gives the mob its data and full hit points, shows its sprite, and notes whether it is
    // the manager's boss.
    void SetInfo(const MobInfo* value);
    // One frame of bobbing.
    void DoTick(float delta);
    void TakeDamage(float damage) override;

    // Seconds a hit tints the mob, and the tint at the moment of the hit (it fades to none).
    static constexpr float HitFlashTime = 0.15f;
    static constexpr float HitFlashGreen = 0.35f;  // green and blue of the tint: a red flash
    float hitFlash = 0;                            // seconds of the flash still to show

private:
    // The sprite's tint for the flash still to show.
    void ShowHitFlash();
    bool raiseEvent = false;  // this is the boss: every hit refreshes the boss display
};
