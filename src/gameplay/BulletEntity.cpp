#include "gameplay/BulletEntity.h"

#include <algorithm>
#include <cmath>

#include "gameplay/Entity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace {
// The tag of the shapes that edge the play field.
constexpr const char* BoundTag = "Bound";
constexpr float DegreesPerRadian = 57.29578f;
constexpr float MinAimLength = 1e-15f;
}  // namespace

const BulletFilter BulletEntity::AlwaysFilter = [](BulletEntity&, Entity&) { return true; };

void BulletEntity::DoDestroy() {
    destroying = true;
    engine::Destroy(Owner());
}

void BulletEntity::AddException(Entity& entity) {
    if (!IsEnemyListed(entity)) enemyEntities.emplace_back(&entity);
}

bool BulletEntity::IsEnemyListed(const Entity& entity) const {
    return std::any_of(enemyEntities.begin(), enemyEntities.end(),
                       [&entity](const engine::Handle<Entity>& h) { return h.Get() == &entity; });
}

float BulletEntity::AimAngle(engine::Vec2 d) {
    const engine::Vec2 up{0, 1};
    const float denominator = std::sqrt((up.x * up.x + up.y * up.y) * (d.x * d.x + d.y * d.y));
    if (denominator < MinAimLength) return 0;
    const float cosine = std::clamp((up.x * d.x + up.y * d.y) / denominator, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * DegreesPerRadian;
    // Positive when the target lies to the left of straight up (or straight above or below).
    return (up.x * d.y - up.y * d.x >= 0) ? angle : -angle;
}

void BulletEntity::MoveTowards(engine::Vec3 position, float speed, float offsetAngle) {
    const engine::Vec3 from = Owner().Position();
    const float angle = AimAngle({position.x - from.x, position.y - from.y});
    Owner().SetRotation(angle + offsetAngle);
    velocity.y = speed;
}

void BulletEntity::Read(const engine::FieldReader& fields) {
    remainPenetrate = fields.Int("remainPenetrate", 1);
    duration = fields.Float("duration", 10);
}

void BulletEntity::FixedUpdate() {
    Step(engine::Time::FixedDeltaTime);
}

void BulletEntity::Step(float step) {
    // The physics world sweeps this path (the template's body is continuous), so a fast
    // bullet still meets what lies between its two positions.
    Owner().Translate(velocity * step, engine::Space::Self);
    duration -= step;
    if (duration <= 0) DoDestroy();
}

void BulletEntity::OnTriggerEnter(const engine::Contact& contact) {
    if (destroying || !contact.other) return;
    if (contact.other->tag == BoundTag) {
        DoDestroy();
        return;
    }
    Entity* entity = contact.other->GetComponent<Entity>();
    if (!entity) return;
    // The filter may end the bullet itself (the weapons' filter does when its weapon is gone).
    if (bulletFilter && !bulletFilter(*this, *entity)) return;
    if (IsEnemyListed(*entity) || entity->IsDead()) return;
    enemyEntities.emplace_back(entity);
    if (bulletOnHit) bulletOnHit(*this, *entity);
    hasHit = true;
    if (--remainPenetrate <= 0) DoDestroy();
}

void BulletEntity::OnDestroy() {
    if (bulletOnEnd) bulletOnEnd(*this);
}
