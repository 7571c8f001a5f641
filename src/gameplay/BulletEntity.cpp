#include "gameplay/BulletEntity.h"

#include "gameplay/Entity.h"
#include "platform/engine/Template.h"

// Stub: filled in next.

const BulletFilter BulletEntity::AlwaysFilter = [](BulletEntity&, Entity&) { return true; };

void BulletEntity::DoDestroy() {}
void BulletEntity::AddException(Entity&) {}
void BulletEntity::MoveTowards(engine::Vec3, float, float) {}
float BulletEntity::AimAngle(engine::Vec2) {
    return 0;
}
void BulletEntity::Read(const engine::FieldReader& fields) {
    remainPenetrate = fields.Int("remainPenetrate", 1);
    duration = fields.Float("duration", 10);
}
void BulletEntity::FixedUpdate() {}
void BulletEntity::Step(float) {}
void BulletEntity::OnTriggerEnter(const engine::Contact&) {}
void BulletEntity::OnDestroy() {}
bool BulletEntity::IsEnemyListed(const Entity&) const {
    return false;
}
