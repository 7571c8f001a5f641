#include "gameplay/MobEntity.h"

// Stub: filled in next.

void MobEntity::SetInfo(const MobInfo* value) {
    info = value;
}
void MobEntity::DoTick(float) {}
void MobEntity::TakeDamage(float) {}
