/*
 * Checks the course of a battle in the booted game: spawning, waves, the boss fight, rewards,
 * target choice, play time and pausing. Each test starts from an emptied battle, advances it with
 * Frame, and reads or sets the manager's fields directly. A kill through TakeDamage pays and
 * counts at once, by way of the death event, while spawning and the change of wave wait for a
 * frame; the tests therefore kill first and step afterwards. The tables of the shipped game supply
 * intervals, wave size and boss time, so expectations are mostly written in terms of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "framework/GameUtils.h"
#include "gameplay/BattleTestSupport.h"

namespace {

using battletest::BootedBattle;

// Damage that stands for a certain kill, whatever health the mob or boss was given.
constexpr float Huge = 1e9f;

class BattleTest : public BootedBattle {
protected:
    // Marks a mob as counted (a new mob may take the memory of a removed one, so pointers
    // do not tell mobs apart); true the first time.
    static bool FirstSight(MobEntity& mob) {
        // The mark is the object's name, so it vanishes with the object and a new mob at the same
        // address starts unmarked. Marked mobs can no longer be told apart by name.
        if (mob.Owner().name == "counted") return false;
        mob.Owner().name = "counted";
        return true;
    }
    // The slot must lie between 0 and MobSlots - 1. The fixture makes sure that worldData exists.
    engine::Vec3 SpawnPos(int slot) const {
        return mgr->worldData->mobSpawnPos[static_cast<std::size_t>(slot)];
    }
    // Kills every live mob in the slots; returns how many.
    int KillAll() {
        int killed = 0;
        for (auto& slot : mgr->mobs) {
            // A killed mob can stay in its slot until its object is removed, so the dead are
            // skipped to keep them out of the count.
            if (MobEntity* mob = slot.Get(); mob && !mob->IsDead()) {
                mob->TakeDamage(Huge);
                ++killed;
            }
        }
        return killed;
    }
    // The boss of a wave whose mobs are all killed, spawned by the next frame.
    MobEntity& SpawnBossNow() {
        // Both counters at the wave's size mean that nothing is left to spawn and nothing left to
        // kill. The returned reference holds only while the boss's object lives; a test that
        // outlasts the boss needs a handle.
        mgr->spawnMobCount = cave->numOfFightBoss;
        mgr->beatMobCount = cave->numOfFightBoss;
        Frame();
        EXPECT_TRUE(mgr->hasSpawnBoss);
        return *mgr->mobBoss.Get();
    }
};

TEST_F(BattleTest, MobsSpawnIntoTheHighestFreeSlotAtLeastTheIntervalApartAndWaitWhileFiveLive) {
    Frame();
    ASSERT_NE(mgr->mobs[4].Get(), nullptr) << "the first mob comes in the first tick, into slot 4";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mgr->mobs[static_cast<std::size_t>(i)].Get(), nullptr);

    // The first mob is entered and marked by hand, since the loop below sees only the frames after
    // it.
    std::vector<int> slots{4};
    std::vector<float> times{Frame60};
    FirstSight(*mgr->mobs[4]);
    float t = Frame60;
    // The 8 s have to cover four spawn intervals, or the lower slots would not be filled by the
    // end.
    for (int f = 0; f < 8 * 60; ++f) {
        Frame();
        t += Frame60;
        for (int i = 0; i < GameMainManager::MobSlots; ++i) {
            MobEntity* mob = mgr->mobs[static_cast<std::size_t>(i)].Get();
            if (mob && FirstSight(*mob)) {
                slots.push_back(i);
                times.push_back(t);
            }
        }
    }
    EXPECT_EQ(slots, (std::vector<int>{4, 3, 2, 1, 0}));
    for (std::size_t i = 1; i < times.size(); ++i) {
        // A spawn can only fall on a frame, so a gap is the interval plus at most one frame; 0.001
        // s absorbs the rounding of the summed times.
        EXPECT_GE(times[i] - times[i - 1], cave->spawnItval - 1e-3f);
        EXPECT_LE(times[i] - times[i - 1], cave->spawnItval + Frame60 + 1e-3f);
    }
    // Each mob stands on its slot's column, up to 0.25 above or below it, and bobs around there.
    std::set<float> offsets;
    for (int i = 0; i < GameMainManager::MobSlots; ++i) {
        const MobEntity& mob = *mgr->mobs[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(mob.startPos.x, SpawnPos(i).x);
        EXPECT_LE(std::abs(mob.startPos.y - SpawnPos(i).y), 0.25f + 1e-5f);
        EXPECT_LE(std::abs(mob.Owner().Position().y - mob.startPos.y), 0.33f + 1e-5f);
        offsets.insert(mob.startPos.y - SpawnPos(i).y);
        EXPECT_EQ(mob.info, mgr->mobInfo());
    }
    EXPECT_GT(offsets.size(), 1u) << "the vertical offset is drawn for each mob";

    // Five alive: the countdown stands still.
    const float standing = mgr->spawnMobTimer;
    // The fifth spawn set the countdown back to the full interval, and it has not moved in the
    // frames since.
    EXPECT_FLOAT_EQ(standing, cave->spawnItval);
    for (int f = 0; f < 60; ++f)
        Frame();
    EXPECT_FLOAT_EQ(mgr->spawnMobTimer, standing);
    EXPECT_EQ(mgr->spawnMobCount, 5);

    // One killed: the countdown resumes and the freed slot is refilled when it runs out.
    MobEntity* killed = mgr->mobs[2].Get();
    killed->TakeDamage(Huge);
    float waited = 0;
    // The slot first holds the killed mob, then nothing, then the new one. The killed mob is
    // already marked, so FirstSight ends the wait only for the replacement.
    while (!mgr->mobs[2].Get() || !FirstSight(*mgr->mobs[2])) {
        // Keeps the loop from running forever if the slot is not refilled.
        ASSERT_LT(waited, 5.0f);
        Frame();
        waited += Frame60;
    }
    EXPECT_GE(waited, standing - 1e-3f);
    EXPECT_LE(waited, standing + Frame60 + 1e-3f);
    EXPECT_EQ(mgr->spawnMobCount, 6);
}

TEST_F(BattleTest, AWaveIsExactlyItsMobsThenTheBossComesTheTickAfterTheLastKill) {
    // With a wave of no mobs the loop below would not run and the counts would match without
    // proving anything.
    ASSERT_GT(cave->numOfFightBoss, 0);
    int spawned = 0;
    engine::Vec3 mobScale;
    for (int f = 0; f < 200 * 60 && mgr->killCount < cave->numOfFightBoss; ++f) {
        Frame();
        ASSERT_FALSE(mgr->hasSpawnBoss) << "no boss before the last kill";
        for (auto& slot : mgr->mobs) {
            if (MobEntity* mob = slot.Get(); mob && !mob->IsDead()) {
                spawned += FirstSight(*mob) ? 1 : 0;
                // Kept for the boss, which is expected at twice the scale of an ordinary mob.
                mobScale = mob->Owner().LocalScale();
            }
        }
        // Killing comes after the frame's checks, so the last kill ends the loop before another
        // frame can bring the boss.
        KillAll();
    }
    ASSERT_EQ(mgr->killCount, cave->numOfFightBoss);
    EXPECT_EQ(spawned, cave->numOfFightBoss);
    EXPECT_EQ(mgr->beatMobCount, cave->numOfFightBoss);
    EXPECT_FALSE(mgr->hasSpawnBoss);

    Frame();
    ASSERT_TRUE(mgr->hasSpawnBoss);
    MobEntity* boss = mgr->mobBoss.Get();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(mgr->mobs[2].Get(), boss);
    EXPECT_EQ(boss->info, mgr->bossInfo());
    EXPECT_EQ(boss->Owner().Position(), SpawnPos(2)) << "exactly on the slot, no random offset";
    EXPECT_EQ(boss->startPos, SpawnPos(2));
    EXPECT_EQ(boss->Owner().LocalScale(), mobScale * 2);
    // The frame that spawns the boss already takes its own length off the fight time.
    EXPECT_FLOAT_EQ(mgr->bossTimer, static_cast<float>(cave->fightBossTime) - Frame60);
    EXPECT_FLOAT_EQ(boss->attributeSet.HP().BaseValue(), static_cast<float>(mgr->bossInfo()->health));
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(mgr->mobs[static_cast<std::size_t>(i)].Get(), nullptr) << "no mob spawns during the fight";

    // The boss bobs around its slot like a mob: 2 s of game time is a quarter of a bob.
    for (int f = 0; f < 120; ++f)
        Frame();
    EXPECT_FLOAT_EQ(boss->Owner().Position().x, SpawnPos(2).x);
    EXPECT_NEAR(boss->Owner().Position().y - SpawnPos(2).y, 0.33f, 0.01f);
    EXPECT_EQ(spawned, cave->numOfFightBoss);
}

TEST_F(BattleTest, KillingTheBossPaysRaisesTheCaveLevelOnceAndStartsANewWave) {
    // Must be a reference: the fixture's listener raises the counter behind it, and a copy would
    // stay at 0.
    int& caveChanged = CountEvents(GameEventType::OnCaveChanged);
    MobEntity& boss = SpawnBossNow();
    const int cash = mgr->bossInfo()->cash;
    boss.TakeDamage(Huge);
    EXPECT_EQ(mgr->Money(), cash) << "the kill pays inside the hit";
    EXPECT_EQ(mgr->mobBoss.Get(), nullptr);
    // The hit pays, but the level waits for the next frame.
    EXPECT_EQ(mgr->curCaveLevel, 0);

    Frame();
    EXPECT_EQ(mgr->curCaveLevel, 1);
    EXPECT_EQ(caveChanged, 1);
    EXPECT_FALSE(mgr->hasSpawnBoss);
    EXPECT_EQ(mgr->beatMobCount, 0);
    EXPECT_EQ(mgr->spawnMobCount, 0);

    // The frame before closed the old wave and spawned nothing; this one spawns the first mob,
    // already with the data of cave level 1.
    Frame();
    ASSERT_NE(mgr->mobs[4].Get(), nullptr) << "the new wave's first mob comes at once";
    EXPECT_EQ(mgr->mobs[4]->info, GetInRangeRef(cave->mobInfoes, 1));
    // Two more seconds show that the finished fight is not counted or paid a second time.
    for (int f = 0; f < 120; ++f)
        Frame();
    EXPECT_EQ(caveChanged, 1);
    EXPECT_EQ(mgr->Money(), cash);
}

TEST_F(BattleTest, ABossThatOutlivesItsTimeGoesWithoutRewardAndTheWaveRestarts) {
    int& caveChanged = CountEvents(GameEventType::OnCaveChanged);
    int& deaths = CountEvents(GameEventType::OnEntityDeath);
    // A handle, because the boss is gone by the end and the test still asks whether it was
    // destroyed.
    engine::Handle<MobEntity> boss = &SpawnBossNow();
    float fought = Frame60;  // the spawn frame already counts
    const float limit = static_cast<float>(cave->fightBossTime);
    // Stops while one more half second would reach the limit. With a limit of 30 s, `fought` runs
    // 0.017, 0.517 and so on to 29.517; the frame after the loop brings it to 30.017 and ends the
    // fight.
    while (fought + 0.5f < limit - 1e-3f) {
        Frame(0.5f);
        fought += 0.5f;
        ASSERT_TRUE(mgr->hasSpawnBoss) << "after " << fought << " s";
        ASSERT_FALSE(boss.IsDestroyed());
    }
    Frame(0.5f);
    EXPECT_FALSE(mgr->hasSpawnBoss);
    EXPECT_TRUE(boss.IsDestroyed());
    EXPECT_EQ(mgr->Money(), 0);
    EXPECT_EQ(mgr->curCaveLevel, 0);
    EXPECT_EQ(caveChanged, 0);
    // The boss is removed without a death event, the event through which kills are paid.
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(mgr->beatMobCount, 0);
    EXPECT_EQ(mgr->spawnMobCount, 0);
    Frame();
    EXPECT_NE(mgr->mobs[4].Get(), nullptr) << "the wave starts again";
    EXPECT_EQ(mgr->mobs[4]->info, GetInRangeRef(cave->mobInfoes, 0));
}

TEST_F(BattleTest, ABossKilledInTheFrameItsTimeRunsOutIsALostFight) {
    int& caveChanged = CountEvents(GameEventType::OnCaveChanged);
    MobEntity& boss = SpawnBossNow();
    // Half a frame is left, so the time runs out in the very frame that would have counted the
    // kill as a win.
    mgr->bossTimer = Frame60 / 2;
    boss.TakeDamage(Huge);
    Frame();
    EXPECT_FALSE(mgr->hasSpawnBoss);
    EXPECT_EQ(mgr->curCaveLevel, 0);
    EXPECT_EQ(caveChanged, 0);
    EXPECT_EQ(mgr->beatMobCount, 0);
}

TEST_F(BattleTest, AKillPaysTheMobsCashPlusTheBoughtCashEnhancement) {
    struct Case {
        int level;
        float value;
        int paid;
    };
    // The bonus comes out in whole cash: 10 + 2.5 pays 13, 10 + 1.4 pays 11 and 10 + 0.49 pays 10.
    // Rounding halves to the even number would pay 12 in the second case and fail.
    const Case cases[] = {
        {0, 2.5f, 10},  // not bought: no bonus
        {1, 2.5f, 13},  // halves go up
        {1, 1.4f, 11},
        {1, 0.49f, 10},
    };
    // Worth 10 cash with 4 health, so a hit of 3 leaves 1 and the next hit of 1 kills.
    const MobInfo info{0, "mob_00", 10, 4};
    int kills = 0;
    for (const Case& c : cases) {
        SetEnhancement(mgr->so->enhanceDataSO->addCash, c.level, c.value);
        const int before = mgr->Money();
        // No frame runs in this loop, so the manager spawns nothing and the kill counters move
        // only through these mobs.
        MobEntity& mob = PlaceMob({1, 2, 0}, &info);
        mob.TakeDamage(3);
        EXPECT_EQ(mgr->Money(), before) << "a hit that leaves 1 HP pays nothing";
        mob.TakeDamage(1);
        ++kills;
        EXPECT_EQ(mgr->Money() - before, c.paid) << "level " << c.level << " value " << c.value;
        EXPECT_EQ(mgr->killCount, kills);
        EXPECT_EQ(mgr->beatMobCount, kills);
        EXPECT_TRUE(mob.Owner().IsDestroying());
        mob.TakeDamage(1);  // a dead mob takes no more hits
        EXPECT_EQ(mgr->Money() - before, c.paid);
    }
}

TEST_F(BattleTest, ADeathThatIsNotAMobsPaysNothing) {
    auto& object = engine::Engine::Instance().CreateObject("block");
    Entity* block = &object.AddComponent<Entity>();
    // Raised by hand, with and without the second argument; the handler has to pass over an entity
    // that is not a mob in both forms.
    Events().RaiseEvent(GameEventType::OnEntityDeath, block, block);
    Events().RaiseEvent(GameEventType::OnEntityDeath, block);
    EXPECT_EQ(mgr->Money(), 0);
    EXPECT_EQ(mgr->beatMobCount, 0);
    EXPECT_EQ(mgr->killCount, 0);
}

TEST_F(BattleTest, TargetsAreTheOccupiedSlotsChosenUniformly) {
    EXPECT_EQ(mgr->GetMobTarget(), nullptr);
    // Keeps the frame further down from spawning a third target.
    BlockSpawns();
    const MobInfo info{0, "mob_00", 1, 4};
    MobEntity& a = PlaceMob(SpawnPos(1), &info, 1);
    MobEntity& b = PlaceMob(SpawnPos(3), &info, 3);
    b.TakeDamage(Huge);  // killed this frame: still a target until its object is removed
    std::map<MobEntity*, int> picks;
    // For 2000 even draws the standard deviation is about 22, so the allowed 150 either way is
    // more than six of them and chance will hardly fail the test. An empty pick would show up as a
    // third key.
    for (int i = 0; i < 2000; ++i)
        ++picks[mgr->GetMobTarget()];
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_NEAR(picks[&a], 1000, 150);
    EXPECT_NEAR(picks[&b], 1000, 150);
    // Removes the killed mob's object and so empties slot 3, which leaves one target for every
    // draw.
    Frame();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(mgr->GetMobTarget(), &a);
}

// Play time counts whole seconds: at most one per frame, the rest carried to later frames.
TEST_F(BattleTest, PlayTimeCountsAtMostOneSecondPerFrame) {
    BlockSpawns();
    // Line up on a second: the carried part is then below one of these small frames.
    const int start = mgr->seconds;
    for (int i = 0; i < 2000 && mgr->seconds == start; ++i)
        Frame(0.001f);
    ASSERT_EQ(mgr->seconds, start + 1);
    const int aligned = mgr->seconds;
    for (int i = 0; i < 599; ++i)
        Frame(0.1f);
    EXPECT_EQ(mgr->seconds - aligned, 59) << "59.9 s show 59";
    EXPECT_EQ(mgr->PlaySecond(), mgr->seconds % 60);

    // Small frames again use up the missing 0.1 s, so the next part also starts just past a whole
    // second.
    for (int i = 0; i < 2000 && mgr->seconds == aligned + 59; ++i)
        Frame(0.001f);
    const int base = mgr->seconds;
    std::vector<int> counted;
    // The 2.5 s frame counts 1 and carries 1.5; the first empty frame counts 1 and carries 0.5;
    // the second counts none; the last 0.5 s completes the third second.
    for (float dt : {2.5f, 0.0f, 0.0f, 0.5f}) {
        const int before = mgr->seconds;
        Frame(dt);
        counted.push_back(mgr->seconds - before);
    }
    EXPECT_EQ(counted, (std::vector<int>{1, 1, 0, 1})) << "a 2.5 s frame counts one; the rest follows";
    EXPECT_EQ(mgr->seconds, base + 3);
}

TEST_F(BattleTest, PausedGameTimeFreezesTheBattle) {
    Frame();
    ASSERT_NE(mgr->mobs[4].Get(), nullptr);
    const MobEntity& mob = *mgr->mobs[4];
    const float timer = mgr->spawnMobTimer;
    const int seconds = mgr->seconds;
    const engine::Vec3 at = mob.Owner().Position();
    GameUtils::PauseGameTime(this);
    // Three seconds of frames, twice what the second spawn needs once time runs again, so a
    // countdown that ignored the pause would show.
    for (int f = 0; f < 180; ++f)
        Frame();
    EXPECT_FLOAT_EQ(mgr->spawnMobTimer, timer);
    EXPECT_EQ(mgr->seconds, seconds);
    EXPECT_EQ(mob.Owner().Position(), at);
    EXPECT_EQ(mgr->spawnMobCount, 1);
    GameUtils::ResumeGameTime(this);
    // These 1.5 s must cover the rest of one spawn interval but not a second one, since exactly
    // one more mob is expected.
    for (int f = 0; f < 90; ++f)
        Frame();
    EXPECT_EQ(mgr->spawnMobCount, 2);
}

}  // namespace
