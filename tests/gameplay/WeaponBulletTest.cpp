/*
 * Checks how bullets aim, fly, hit and end, and when weapons fire them. The aiming and template
 * checks need no battle; the rest place weapons, mobs and bullets in a booted battle and advance
 * it frame by frame. CountHits and WatchEnd put callbacks on a bullet that write to the fixture's
 * counters, so they have to be set before the frames that are to be observed. A bullet is
 * destroyed when it ends, so the tests follow it through a handle and read its last position and
 * lifetime from what the end callback copied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/BattleTestSupport.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Time.h"
#include "support/game/GameTest.h"

namespace {

using battletest::BootedBattle;

// Flight tests pass this as the frame length too, so bounds on where a bullet ends can be written
// in steps: at speed 1, three frames carry it 3 * Step.
constexpr float Step = engine::Time::FixedDeltaTime;

// Aiming needs no scene: the signed angle from straight up, positive to the left.
TEST(BulletAim, AngleFromStraightUpIsPositiveToTheLeft) {
    struct Case {
        engine::Vec2 d;
        float degrees;
    };
    // For {3, 4} the angle is atan(3/4) = 36.87 degrees, negative because the target lies to the
    // right. Straight down must come out as 180, not -180, and a vector without a usable direction
    // as 0.
    const Case cases[] = {
        {{0, 5}, 0},    {{3, 4}, -36.869898f}, {{-3, 4}, 36.869898f}, {{2, 0}, -90},    {{-2, 0}, 90},
        {{0, -1}, 180}, {{1, -1}, -135},       {{0, 0}, 0},           {{1e-16f, 0}, 0},  // too short to have
                                                                                         // a direction
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BulletEntity::AimAngle(c.d), c.degrees, 1e-3) << c.d.x << ", " << c.d.y;
}

class BulletTest : public testsupport::GameTest {};

TEST_F(BulletTest, MoveTowardsTurnsTheBulletAndItFliesAlongItsOwnUpAxis) {
    struct Case {
        engine::Vec3 target;
        float offset;
        float rotation;
    };
    // All start at {1, 1}: the target {4, 5} is {3, 4} away, hence -36.87, and {-2, 1} is straight
    // left, hence 90. The last target is straight up, so its 90 comes from the offset alone.
    const Case cases[] = {
        {{1, 6, 0}, 0, 0},
        {{4, 5, 0}, 0, -36.869898f},
        {{-2, 1, 0}, 0, 90},
        {{1, 6, 0}, 90, 90},  // the offset turns it further
    };
    for (const Case& c : cases) {
        auto& object = engine::Engine::Instance().CreateObject("bullet");
        object.SetPosition({1, 1, 0});
        auto& bullet = object.AddComponent<BulletEntity>();
        bullet.MoveTowards(c.target, 5, c.offset);
        EXPECT_NEAR(object.Rotation(), c.rotation, 1e-3);
        // The velocity stays on the bullet's own up axis whatever the target; only the object's
        // rotation carries the direction.
        EXPECT_EQ(bullet.velocity, (engine::Vec3{0, 5, 0}));
        // One whole second: the bullet moves 5 units and its lifetime drops from 10 to 9. In the
        // second case {0, 5} turned by -36.87 degrees is {3, 4}, so it lands on its target {4, 5}.
        bullet.Step(1);
        const engine::Vec2 flown = engine::Rotate({0, 5}, c.rotation);
        EXPECT_NEAR(object.Position().x, 1 + flown.x, 1e-4);
        EXPECT_NEAR(object.Position().y, 1 + flown.y, 1e-4);
        EXPECT_FLOAT_EQ(bullet.duration, 9);
        engine::Destroy(object);
    }
}

TEST_F(BulletTest, TheTemplateAuthorsPenetrationAndLifetime) {
    auto document = nlohmann::json::parse(engine::Assets::ReadText("templates/Bullet.json"));
    // Has to be built before the edits below, or it would carry the changed values as well.
    const auto shipped = engine::Template::FromJson(document, "templates/Bullet.json");
    // Relies on the bullet component being the first in the template. With another order this
    // would silently add the key to a different component, and the checks on the piercing bullet
    // would fail.
    document["components"][0]["remainPenetrate"] = 3;
    document["components"][0]["duration"] = 2.5;
    const auto authored = engine::Template::FromJson(document, "templates/Piercing.json");
    BulletEntity* plain = engine::Instantiate(*shipped)->GetComponent<BulletEntity>();
    BulletEntity* piercing = engine::Instantiate(*authored)->GetComponent<BulletEntity>();
    EXPECT_EQ(plain->remainPenetrate, 1);
    EXPECT_FLOAT_EQ(plain->duration, 10);
    EXPECT_EQ(piercing->remainPenetrate, 3);
    EXPECT_FLOAT_EQ(piercing->duration, 2.5f);
}

class WeaponBulletTest : public BootedBattle {
protected:
    engine::Vec3 SpawnPos(int slot) const {
        return mgr->worldData->mobSpawnPos[static_cast<std::size_t>(slot)];
    }
    // The cast only makes HP() callable on a const mob; nothing is changed through it.
    static float Hp(const MobEntity& mob) {
        return const_cast<MobEntity&>(mob).attributeSet.HP().BaseValue();
    }
    // The live bullets that `weapon` fired.
    static int BulletsOf(const WeaponEntity& weapon) {
        int n = 0;
        for (BulletEntity* b : engine::Engine::Instance().FindObjectsOfType<BulletEntity>()) {
            // The pointer form of any_cast gives null when data is empty or holds another type, so
            // bullets that carry no weapon handle are skipped instead of throwing.
            const auto* from = std::any_cast<engine::Handle<WeaponEntity>>(&b->data);
            n += (from && from->Get() == &weapon) ? 1 : 0;
        }
        return n;
    }
    // Runs physics-step frames until the bullet is gone (at most `seconds`).
    void FlyOut(const engine::Handle<BulletEntity>& bullet, float seconds = 3) {
        for (float t = 0; t < seconds && !bullet.IsDestroyed(); t += Step)
            Frame(Step);
    }
    // Counts the hits of a bullet per mob (by object name) and then lets the weapon's hit act.
    void CountHits(BulletEntity& bullet) {
        // This takes the place of the callback the bullet had, so it must call the weapon's hit
        // itself or no damage would be dealt. Hits are keyed by object name, so mobs that share a
        // name share a count.
        bullet.bulletOnHit = [this](BulletEntity& b, Entity& hit) {
            ++hits[hit.Owner().name];
            WeaponEntity::BulletOnHit(b, hit);
        };
    }
    void WatchEnd(BulletEntity& bullet) {
        // Position and lifetime are copied here because the bullet can't be read once it is
        // destroyed. Counting the ends shows a bullet that ends twice.
        bullet.bulletOnEnd = [this](BulletEntity& b) {
            ++ends;
            endPos = b.Owner().Position();
            endDuration = b.duration;
        };
    }

    const WeaponInfo gun{0, "weapon_00", "bullet_00", 5};
    // Worth 7 money when killed and starting with 1000 health, so the gun's 5 damage per hit never
    // kills it within a test.
    const MobInfo tough{0, "mob_00", 7, 1000};
    std::map<std::string, int> hits;
    int ends = 0;
    engine::Vec3 endPos;
    float endDuration = 0;
};

TEST_F(WeaponBulletTest, AWeaponFiresALittleOverTwoSecondsAfterItsLastBulletAndNeverTwoAtOnce) {
    BlockSpawns();
    MobEntity& mob = PlaceMob(SpawnPos(2), &tough, 2);
    WeaponEntity& weapon = PlaceWeapon(0, &gun);
    std::vector<float> fired, gone;
    bool inFlight = false;
    float t = 0;
    for (int f = 0; f < 12 * 60; ++f) {
        Frame();
        t += Frame60;
        ASSERT_LE(BulletsOf(weapon), 1) << "at " << t << " s";
        // The state is sampled once per frame, and a change from the last sample marks a shot or
        // an end. Both times can therefore be late by up to a frame.
        const bool now = weapon.Bullet() != nullptr;
        if (now && !inFlight) fired.push_back(t);
        if (!now && inFlight) gone.push_back(t);
        inFlight = now;
    }
    ASSERT_GE(fired.size(), 3u);
    EXPECT_GT(fired[0], 2.0f);
    EXPECT_LE(fired[0], 2.0f + 2 * Frame60 + 1e-4f);
    for (std::size_t i = 1; i < fired.size(); ++i) {
        // The wait runs from the end of the previous bullet, not from its firing. As only one
        // bullet flies at a time, gone[i - 1] always exists when shot i was seen.
        EXPECT_GT(fired[i] - gone[i - 1], 2.0f - Frame60) << "shot " << i;
        EXPECT_LE(fired[i] - gone[i - 1], 2.0f + 2 * Frame60 + 1e-4f) << "shot " << i;
    }
    // Each bullet that is gone must have hit once: after three, 1000 - 3 * 5 = 985. One still in
    // flight is not counted.
    EXPECT_FLOAT_EQ(Hp(mob), 1000.0f - 5.0f * static_cast<float>(gone.size()));
}

TEST_F(WeaponBulletTest, WithoutAMobAWeaponAsksAgainEveryHalfSecondAndFiresOnceOneIsThere) {
    BlockSpawns();
    WeaponEntity& weapon = PlaceWeapon(0, &gun);
    std::vector<float> retries;
    float t = 0;
    float lastDelay = weapon.delayTimer;
    for (int f = 0; f < 4 * 60; ++f) {
        Frame();
        t += Frame60;
        // The delay otherwise runs down, so a rise means the weapon found no mob and set a new
        // wait. Expected near 2.0, 2.5, 3.0 and 3.5 s.
        if (weapon.delayTimer > lastDelay) retries.push_back(t);
        lastDelay = weapon.delayTimer;
        ASSERT_EQ(weapon.Bullet(), nullptr);
    }
    ASSERT_GE(retries.size(), 3u);
    EXPECT_GT(retries[0], 2.0f);
    EXPECT_LE(retries[0], 2.0f + 2 * Frame60 + 1e-4f);
    for (std::size_t i = 1; i < retries.size(); ++i) {
        EXPECT_GE(retries[i] - retries[i - 1], 0.5f - 1e-4f);
        EXPECT_LE(retries[i] - retries[i - 1], 0.5f + Frame60 + 1e-4f);
    }
    EXPECT_GT(weapon.attackTimer, 4.0f - 1e-3f) << "the attack timer keeps running";

    PlaceMob(SpawnPos(1), &tough, 1);
    float waited = 0;
    while (!weapon.Bullet()) {
        // Also keeps the loop from running forever if the weapon never fires.
        ASSERT_LT(waited, 1.0f);
        Frame();
        waited += Frame60;
    }
    // The mob may appear just after a retry, so the longest wait is one full retry interval plus a
    // frame.
    EXPECT_LE(waited, 0.5f + Frame60 + 1e-4f);
    EXPECT_FLOAT_EQ(weapon.attackTimer, 0);
    // It starts around the shooting point, 0.1 to 0.2 away, turned towards the mob.
    const engine::Vec3 start = mgr->worldData->shootPoint;
    BulletEntity& bullet = *weapon.Bullet();
    const engine::Vec3 at = bullet.Owner().Position();
    const float spread = engine::Vec2{at.x - start.x, at.y - start.y}.Length();
    EXPECT_LE(spread, 0.2f + 1e-5f);
    EXPECT_EQ(at.z, start.z);
    EXPECT_FLOAT_EQ(bullet.velocity.y, mgr->so->weaponBuyDataSO->bulletSpeed);
}

// Whatever its speed, a bullet meets the mob in its path and the edge of the play field: the
// physics world follows its path between steps.
TEST_F(WeaponBulletTest, ABulletEndsAtTheFirstMobOnItsPathOrAtTheEdgeWhateverItsSpeed) {
    struct Case {
        float speed;
        engine::Vec3 target;
        bool mobInPath;
    };
    const Case cases[] = {
        {9, {0, 6, 0}, true},   {45, {0, 6, 0}, true},   {95, {0, 6, 0}, true},  {9, {0, 6, 0}, false},
        {95, {0, 6, 0}, false}, {45, {-6, 0, 0}, false}, {95, {6, 0, 0}, false}, {45, {6, 6, 0}, false},
    };
    BlockSpawns();
    WeaponEntity& weapon = PlaceWeapon(0, &gun);
    for (const Case& c : cases) {
        hits.clear();
        ends = 0;
        MobEntity* mob = c.mobInPath ? &PlaceMob({0, 3, 0}, &tough) : nullptr;
        if (mob) mob->Owner().name = "mob";
        BulletEntity& bullet = PlaceBullet({0, 0, 0}, c.target, c.speed, &weapon);
        CountHits(bullet);
        WatchEnd(bullet);
        // Taken before the flight, because the reference to the bullet dangles once it has ended.
        engine::Handle<BulletEntity> handle = &bullet;
        FlyOut(handle);
        const std::string label = "speed " + std::to_string(c.speed) + " towards " +
                                  std::to_string(c.target.x) + ", " + std::to_string(c.target.y);
        ASSERT_TRUE(handle.IsDestroyed()) << label;
        EXPECT_EQ(ends, 1) << label;
        EXPECT_GT(endDuration, 0) << label << ": ended by a contact, not by its lifetime";
        // A bullet may be seen to end up to one step of travel away from the contact, so the
        // tolerance grows with its speed.
        const float reach = c.speed * Step + 0.1f + 1e-3f;
        if (mob) {
            EXPECT_EQ(hits, (std::map<std::string, int>{{"mob", 1}})) << label;
            EXPECT_FLOAT_EQ(Hp(*mob), 995) << label;
            EXPECT_LE(endPos.y, 3 + 0.3f + reach) << label;
            engine::Destroy(mob->Owner());
        } else {
            EXPECT_TRUE(hits.empty()) << label << ": the edge is no hit";
            // Where the path leaves the field: |x| = 3.75 or y = 6.67.
            const float overX = std::abs(endPos.x) - 3.75f;
            // The larger overshoot belongs to the edge that was crossed. Towards {6, 6} the path
            // meets x = 3.75 while y is also 3.75, so overX is near 0, overY near -2.92, and the
            // maximum picks the side edge.
            const float overY = endPos.y - 6.67f;
            EXPECT_GE(std::max(overX, overY), -reach) << label;
            EXPECT_LE(std::max(overX, overY), reach) << label;
        }
        Frame(Step);
    }
}

TEST_F(WeaponBulletTest, TwoBulletsInOneStepKillAndPayOnce) {
    BlockSpawns();
    // Kept as a reference so that it shows events counted after this line; a copy would stay at
    // its first value.
    int& deaths = CountEvents(GameEventType::OnEntityDeath);
    WeaponEntity& weapon = PlaceWeapon(0, &gun);
    // Its 5 health is exactly one hit of the gun, so the first bullet kills and the second finds a
    // mob that is already dead.
    const MobInfo weak{0, "mob_00", 7, 5};
    MobEntity& mob = PlaceMob({0, 3, 0}, &weak);
    mob.Owner().name = "mob";
    // Same start, target and speed for both, so that they reach the mob in the same step.
    BulletEntity& first = PlaceBullet({0, 0, 0}, {0, 3, 0}, 9, &weapon);
    BulletEntity& second = PlaceBullet({0, 0, 0}, {0, 3, 0}, 9, &weapon);
    CountHits(first);
    CountHits(second);
    const engine::Handle<BulletEntity> bullets[] = {&first, &second};
    engine::Handle<MobEntity> target = &mob;
    for (float t = 0; t < 2 && !target.IsDestroyed(); t += Step)
        Frame(Step);
    ASSERT_TRUE(target.IsDestroyed());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(mgr->killCount, 1);
    EXPECT_EQ(mgr->Money(), 7);
    EXPECT_EQ(hits, (std::map<std::string, int>{{"mob", 1}}));
    // The other one flies on past the spot and ends at the edge.
    const engine::Handle<BulletEntity> survivor = bullets[0].IsDestroyed() ? bullets[1] : bullets[0];
    ASSERT_FALSE(survivor.IsDestroyed());
    EXPECT_TRUE(bullets[0].IsDestroyed() || bullets[1].IsDestroyed());
    FlyOut(survivor);
    EXPECT_TRUE(survivor.IsDestroyed());
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(mgr->Money(), 7);
}

TEST_F(WeaponBulletTest, APiercingBulletHitsThatManyDifferentMobsAndNoneTwice) {
    BlockSpawns();
    auto document = nlohmann::json::parse(engine::Assets::ReadText("templates/Bullet.json"));
    document["components"][0]["remainPenetrate"] = 3;
    const auto piercing = engine::Template::FromJson(document, "templates/Piercing.json");
    WeaponEntity& weapon = PlaceWeapon(0, &gun);
    std::map<std::string, MobEntity*> mobs;
    // The bullet passes the excluded mob without spending a hit, then hits a, b and c as its
    // three. It ends at c, so d behind it must stay untouched.
    for (auto [name, y] : {std::pair{"excluded", 0.6f}, {"a", 1.2f}, {"b", 2.2f}, {"c", 4.2f}, {"d", 5.2f}}) {
        MobEntity& mob = PlaceMob({0, y, 0}, &tough);
        mob.Owner().name = name;
        mobs[name] = &mob;
    }
    BulletEntity& bullet = PlaceBullet({0, 0, 0}, {0, 6, 0}, 9, &weapon, piercing.get());
    ASSERT_EQ(bullet.remainPenetrate, 3);
    bullet.AddException(*mobs["excluded"]);
    CountHits(bullet);
    engine::Handle<BulletEntity> handle = &bullet;
    bool moved = false;
    for (float t = 0; t < 3 && !handle.IsDestroyed(); t += Step) {
        Frame(Step);
        // Once past b, a steps into the path again, ahead of the bullet.
        if (!moved && !handle.IsDestroyed() && bullet.Owner().Position().y > 2.7f) {
            mobs["a"]->Owner().SetPosition({0, 3.2f, 0});
            moved = true;
        }
    }
    // Without the move, the single hit on a would say nothing about a second meeting.
    ASSERT_TRUE(moved);
    EXPECT_TRUE(handle.IsDestroyed());
    EXPECT_EQ(hits, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}}));
    EXPECT_FLOAT_EQ(Hp(*mobs["a"]), 995);
    EXPECT_FLOAT_EQ(Hp(*mobs["d"]), 1000);
    EXPECT_FLOAT_EQ(Hp(*mobs["excluded"]), 1000);
}

// The damage of a hit is the weapon's level at that moment plus the bought enhancement.
TEST_F(WeaponBulletTest, AHitDealsTheWeaponsDamagePlusTheBoughtDamageEnhancement) {
    struct Case {
        int level;
        float value;
        bool levelUpInFlight;
        float damage;
    };
    // A bought enhancement counts as whole damage, rounded: 1.4 adds 1, giving 5 + 1 = 6, and 2.5
    // adds 3, giving 8. At level 0 the value is ignored. In the last case it is 9 + 1 = 10.
    const Case cases[] = {
        {0, 1.4f, false, 5},  // not bought
        {1, 1.4f, false, 6},
        {1, 2.5f, false, 8},
        {1, 1.4f, true, 10},  // the weapon became level 1 (damage 9) while its bullet flew
    };
    const WeaponInfo stronger{1, "weapon_01", "bullet_01", 9};
    BlockSpawns();
    for (const Case& c : cases) {
        SetEnhancement(mgr->so->enhanceDataSO->addWeaponDamage, c.level, c.value);
        MobEntity& mob = PlaceMob(SpawnPos(2), &tough, 2);
        WeaponEntity& weapon = PlaceWeapon(0, &gun);
        bool levelled = false;
        // Stops at the first loss of health, so the difference below is the damage of a single
        // hit.
        for (int f = 0; f < 5 * 60 && Hp(mob) == 1000; ++f) {
            Frame();
            if (c.levelUpInFlight && !levelled && weapon.Bullet()) {
                weapon.SetInfo(&stronger);
                levelled = true;
            }
        }
        EXPECT_FLOAT_EQ(1000 - Hp(mob), c.damage) << "level " << c.level << " value " << c.value;
        engine::Destroy(mob.Owner());
        engine::Destroy(weapon.Owner());
        // Empties the slot of the destroyed weapon before the next case places a new one there.
        mgr->weapons[0].Reset();
        Frame();
    }
}

TEST_F(WeaponBulletTest, ABulletWhoseWeaponWasMergedAwayEndsAtTheNextMobWithoutDamage) {
    BlockSpawns();
    WeaponEntity& weapon = PlaceWeapon(0, &gun);
    MobEntity& mob = PlaceMob({0, 3, 0}, &tough);
    BulletEntity& bullet = PlaceBullet({0, 0, 0}, {0, 6, 0}, 9, &weapon);
    CountHits(bullet);
    WatchEnd(bullet);
    engine::Destroy(weapon.Owner());  // merged into another cell's weapon
    mgr->weapons[0].Reset();
    engine::Handle<BulletEntity> handle = &bullet;
    FlyOut(handle);
    EXPECT_TRUE(handle.IsDestroyed());
    // The hit callback itself must not run once the weapon is gone; the bullet just ends at the
    // mob.
    EXPECT_TRUE(hits.empty());
    EXPECT_FLOAT_EQ(Hp(mob), 1000);
    // The mob stands at 3 and the upper edge is at 6.67, so this bound tells the two ends apart.
    EXPECT_LE(endPos.y, 3 + 0.4f + 9 * Step + 1e-3f) << "it ended at the mob, not at the edge";
    EXPECT_EQ(mgr->Money(), 0);
}

TEST_F(WeaponBulletTest, ABulletEndsWhenItsLifetimeRunsOut) {
    BlockSpawns();
    BulletEntity& bullet = PlaceBullet({0, 0, 0}, {0, 6, 0}, 1, nullptr);
    // Half a step off a whole number, so rounding can't shift the end by a frame: half a step is
    // left after two frames, and the third uses it up.
    bullet.duration = 2.5f * Step;
    WatchEnd(bullet);
    engine::Handle<BulletEntity> handle = &bullet;
    Frame(Step);
    Frame(Step);
    EXPECT_FALSE(handle.IsDestroyed());
    Frame(Step);
    EXPECT_TRUE(handle.IsDestroyed());
    EXPECT_EQ(ends, 1);
    // The bullet still moves in the step in which its lifetime runs out, so it covers three steps,
    // not 2.5.
    EXPECT_NEAR(endPos.y, 3 * Step, 1e-5);
}

}  // namespace
