#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "framework/GameProcedure.h"
#include "framework/GameStates.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameDataSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/WeaponEntity.h"
#include "gameplay_framework/DataAssets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "support/TestSupport.h"
#include "support/game/GameTest.h"

namespace battletest {

// The real game booted into its main state (the real locator, data, scene with its "Bound"
// edges, and the procedure running GameTick every frame), with the battle emptied so that each
// test starts from a fresh wave with no mobs and no weapons.
class BootedBattle : public testsupport::GameTest {
protected:
    static constexpr float Frame60 = 1.0f / 60.0f;

    void SetUp() override {
        GameTest::SetUp();
        BootIntoMainGame();
        if (HasFatalFailure()) return;
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_NE(mgr, nullptr);
        ASSERT_NE(mgr->so, nullptr);
        cave = mgr->so->battleCaveDataSO;
        ASSERT_NE(cave, nullptr);
        // The main panel gives the world layout when the game starts; a layout of the same
        // shape stands in where it has not.
        if (!mgr->worldData) {
            mgr->worldData = std::make_unique<WorldData>();
            for (int i = 0; i < GameMainManager::MobSlots; ++i)
                mgr->worldData->mobSpawnPos[static_cast<std::size_t>(i)] = {
                    -2.6f + 1.3f * static_cast<float>(i), 3.2f, 0};
            mgr->worldData->shootPoint = {0, 1.0f, 0};
        }
        // Exactly one registration of the kill handler, whoever registered it before.
        mgr->UnregisterEvents();
        mgr->RegisterEvents();
        ClearBattle();
    }

    EventManager& Events() { return *GameLocator::Instance()->EventManager; }

    // No mobs, no weapons, a fresh wave at cave level 0, no money.
    void ClearBattle() {
        for (auto& slot : mgr->mobs) {
            if (slot.Get()) engine::Destroy(slot->Owner());
            slot.Reset();
        }
        for (auto& cell : mgr->weapons) {
            if (cell.Get()) engine::Destroy(cell->Owner());
            cell.Reset();
        }
        for (BulletEntity* bullet : engine::Engine::Instance().FindObjectsOfType<BulletEntity>(true))
            engine::Destroy(bullet->Owner());
        engine::Engine::Instance().FlushDestroyed();
        mgr->beatMobCount = 0;
        mgr->spawnMobCount = 0;
        mgr->spawnMobTimer = 0;
        mgr->hasSpawnBoss = false;
        mgr->mobBoss.Reset();
        mgr->bossTimer = 0;
        mgr->curCaveLevel = 0;
        mgr->killCount = 0;
        mgr->Money(0);
    }
    // The wave has spawned all its mobs and none is killed: nothing spawns, no boss comes.
    void BlockSpawns() {
        mgr->spawnMobCount = cave->numOfFightBoss;
        mgr->beatMobCount = 0;
    }

    void Frame(float dt = Frame60) { engine::Engine::Instance().Tick(dt); }

    // A mob of the shipped template with the given data, at `pos`; in `slot` when given.
    MobEntity& PlaceMob(engine::Vec3 pos, const MobInfo* info, int slot = -1) {
        engine::SceneObject* object = engine::Instantiate(*cave->prefabRoot);
        EXPECT_NE(object, nullptr);
        object->SetPosition(pos);
        MobEntity& mob = *object->GetComponent<MobEntity>();
        mob.SetInfo(info);
        if (slot >= 0) mgr->mobs[static_cast<std::size_t>(slot)] = &mob;
        return mob;
    }
    // A weapon of the shipped template in grid cell `cell`, as buying one makes it.
    WeaponEntity& PlaceWeapon(int cell, const WeaponInfo* info) {
        engine::SceneObject* object = engine::Instantiate(*mgr->so->weaponBuyDataSO->prefabRoot);
        EXPECT_NE(object, nullptr);
        WeaponEntity& weapon = *object->GetComponent<WeaponEntity>();
        weapon.SetInfo(info);
        mgr->weapons[static_cast<std::size_t>(cell)] = &weapon;
        return weapon;
    }
    // A bullet of `templ` at `from`, sent towards `to`, with the weapons' filter and hit
    // callback as if `weapon` had fired it.
    BulletEntity& PlaceBullet(engine::Vec3 from, engine::Vec3 to, float speed, WeaponEntity* weapon,
                              const engine::Template* templ = nullptr) {
        engine::SceneObject* object =
            engine::Instantiate(templ ? *templ : *mgr->so->weaponBuyDataSO->bulletRoot);
        EXPECT_NE(object, nullptr);
        BulletEntity& bullet = *object->GetComponent<BulletEntity>();
        object->SetPosition(from);
        bullet.bulletFilter = WeaponEntity::BulletFilter;
        bullet.bulletOnHit = WeaponEntity::BulletOnHit;
        if (weapon) bullet.data = engine::Handle<WeaponEntity>(weapon);
        bullet.MoveTowards(to, speed, 0);
        return bullet;
    }

    // Puts the enhancement at one bought level of the given value (level 0: not bought).
    void SetEnhancement(const EnhanceSO* asset, int level, float value) {
        auto fixture = std::make_unique<EnhanceSO>();
        fixture->saveKey = asset->saveKey;
        fixture->maxLevel = 1;
        fixture->levelInfo = {{1, 0, value}};
        auto& item = mgr->enhanceItems[asset->saveKey];
        if (!item) item = std::make_unique<EnhanceItem>();
        item->so = fixture.get();
        item->level = level;
        enhancements.push_back(std::move(fixture));
    }

    // Counts the raises of an event while the test runs.
    int& CountEvents(GameEventType type) {
        counters.push_back(std::make_unique<int>(0));
        int* counter = counters.back().get();
        Events().AddListener(type, EventManager::PlainListener::Keyed(counter, [counter] { ++*counter; }));
        return *counter;
    }

    GameMainManager* mgr = nullptr;
    const BattleCaveDataSO* cave = nullptr;

private:
    std::vector<std::unique_ptr<EnhanceSO>> enhancements;
    std::vector<std::unique_ptr<int>> counters;
};

}  // namespace battletest
