#include "framework/GameLocator.h"
#include "framework/GameUtils.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "ui/GameMainPanel.h"

namespace {
constexpr int BossSlot = 2;
constexpr float SpawnJitter = 0.25f;  // mobs spawn up to this far above or below their slot

GameMainPanel& Panel() {
    return *GameMainPanel::Instance();
}

// A copy of the mob template, or null (logged) when the template does not make a mob.
MobEntity* CreateMob(const BattleCaveDataSO& cave) {
    engine::SceneObject* object = cave.prefabRoot ? engine::Instantiate(*cave.prefabRoot) : nullptr;
    MobEntity* mob = object ? object->GetComponent<MobEntity>() : nullptr;
    if (!mob) {
        engine::Log::Error("怪物模板缺少 MobEntity，无法生成怪物");
        if (object) engine::Destroy(*object);
    }
    return mob;
}

// Copies the mob template into `slot`, a little above or below the slot's position.
void SpawnMob(GameMainManager& mgr, int slot, float dt) {
    const BattleCaveDataSO& cave = *mgr.so->battleCaveDataSO;
    mgr.spawnMobTimer = cave.spawnItval;
    MobEntity* mob = CreateMob(cave);
    if (!mob) return;
    ++mgr.spawnMobCount;
    mgr.mobs[static_cast<std::size_t>(slot)] = mob;
    const float jitter = engine::Random::Range(-SpawnJitter, SpawnJitter);
    mob->Owner().SetPosition(mgr.worldData->mobSpawnPos[static_cast<std::size_t>(slot)] +
                             engine::Vec3{0, jitter, 0});
    mob->SetInfo(mgr.mobInfo());
    mob->DoTick(dt);
}

// The boss of the cave level, exactly on the middle slot and twice a mob's size.
void SpawnBoss(GameMainManager& mgr) {
    MobEntity* boss = CreateMob(*mgr.so->battleCaveDataSO);
    if (!boss) return;
    mgr.hasSpawnBoss = true;
    mgr.bossTimer = static_cast<float>(mgr.so->battleCaveDataSO->fightBossTime);
    mgr.mobs[BossSlot] = boss;
    mgr.mobBoss = boss;  // before SetInfo, so that the mob knows it is the boss
    boss->Owner().SetPosition(mgr.worldData->mobSpawnPos[BossSlot]);
    boss->SetInfo(mgr.bossInfo());
    boss->Owner().SetLocalScale(boss->Owner().LocalScale() * 2);
    Panel().UpdateCaveInfo();
}

// Either way a fight ends, a fresh wave starts with the next frame.
void StartNewWave(GameMainManager& mgr) {
    mgr.hasSpawnBoss = false;
    mgr.spawnMobTimer = 0;
    mgr.beatMobCount = 0;
    mgr.spawnMobCount = 0;
}

void RunBossFight(GameMainManager& mgr, float dt) {
    mgr.bossTimer -= dt;
    Panel().UpdateBossTimer();
    // Time is checked first: a boss that dies in the frame its countdown runs out is lost.
    if (mgr.bossTimer <= 0) {
        StartNewWave(mgr);
        Panel().UpdateCaveInfo();
        Panel().ShowBossFightLost();
        if (MobEntity* boss = mgr.mobBoss.Get()) {
            boss->attributeSet.HP().SetBaseValue(0);
            engine::Destroy(boss->Owner());
        }
        return;
    }
    MobEntity* boss = mgr.mobBoss.Get();
    if (!boss || boss->IsDead()) {
        StartNewWave(mgr);
        ++mgr.curCaveLevel;
        Panel().UpdateCaveInfo();
        Panel().ShowBossFightWon();
        if (EventManager* bus = GameLocator::LiveEventManager())
            bus->RaiseEvent(GameEventType::OnCaveChanged);
    }
}
}  // namespace

void GameMainManager::GameTick() {
    // Scaled time: 0 while game time is paused, so every timer below stands still.
    const float dt = engine::Time::DeltaTime();

    // Play time, at most one second per frame; the rest carries over.
    secondTimer += dt;
    if (secondTimer > 1) {
        secondTimer -= 1;
        ++seconds;
        Panel().UpdateTimer();
    }
    TickAutosave(dt);

    // Nothing to run before a game has been started (no data or world layout yet).
    if (!so || !so->battleCaveDataSO || !worldData) return;
    const BattleCaveDataSO& cave = *so->battleCaveDataSO;
    earnings.Tick(dt);

    // The countdown stands still while five mobs of the wave are alive.
    if (spawnMobCount < beatMobCount + MobSlots) spawnMobTimer -= dt;
    bool spawnAllowed = spawnMobCount < cave.numOfFightBoss && spawnMobTimer <= 0;
    for (int i = MobSlots - 1; i >= 0; --i) {
        MobEntity* mob = mobs[static_cast<std::size_t>(i)].Get();
        if (mob && !mob->IsDead()) {
            mob->DoTick(dt);
        } else if (spawnAllowed) {
            spawnAllowed = false;  // one spawn per frame, into the highest free slot
            SpawnMob(*this, i, dt);
        }
    }

    if (beatMobCount >= cave.numOfFightBoss && !hasSpawnBoss) SpawnBoss(*this);
    if (hasSpawnBoss) RunBossFight(*this, dt);

    for (auto& cell : weapons) {
        if (WeaponEntity* weapon = cell.Get()) weapon->DoTick(dt);
    }
    if (stoneMachine) stoneMachine->Update(dt);
}

MobEntity* GameMainManager::GetMobTarget() {
    availableMobs.clear();
    for (auto& slot : mobs) {
        // A mob killed earlier in this frame still counts until its object is removed.
        if (MobEntity* mob = slot.Get()) availableMobs.push_back(mob);
    }
    return GameUtils::Roll(availableMobs);
}

void GameMainManager::__OnEntityDeath(EventManager::EventContext& ctx) {
    Entity* const* sender = std::any_cast<Entity*>(&ctx.sender);
    auto* mob = sender ? dynamic_cast<MobEntity*>(*sender) : nullptr;
    if (!mob) return;
    if (mobBoss.Get() == mob) mobBoss.Reset();  // the next tick sees the fight as won
    ++beatMobCount;
    ++killCount;

    int cash = mob->info ? mob->info->cash : 0;
    if (so && so->enhanceDataSO) {
        const EnhanceItem* bonus = so->enhanceDataSO->AddCashItem();
        if (bonus && bonus->HasBought()) cash += bonus->IntValue();
    }
    Money(Money() + cash);
    earnings.Earned(cash, 0);
    Panel().AddResourceTip(GameMainPanel::ResourceType::Money, cash, mob->Owner().Position());
    Panel().UpdateCaveInfo();
}
