#include "gameplay/DigBlockEntity.h"

#include "platform/engine/Template.h"

// Stub: filled in next.

void DigBlockEntity::Read(const engine::FieldReader& fields) {
    infoIndex = fields.Int("infoIndex", -1);
}
void DigBlockEntity::Start() {}
void DigBlockEntity::SetInfo(const DigBlockInfo* value) {
    info = value;
}
void DigBlockEntity::TakeDamage(float) {}
