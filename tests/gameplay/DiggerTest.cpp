/*
 * Checks what happens when a digger meets a block, and when a digger gives up. The first three
 * tests pass a contact straight to OnCollisionEnter and read damage, wear, bounce and tilt right
 * after the call. The rest run whole frames of the engine and wait for the digger to strike or to
 * be worn out. Diggers and blocks both come from the templates in the manager's dig data, with
 * durability, damage and hit points chosen by each test. Tests that outlive their digger watch it
 * through an engine::Handle, which can tell that the object is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "DigTestSupport.h"
#include "framework/GameMathUtils.h"
#include "platform/engine/Template.h"

namespace digtest {
namespace {

// Keeps its body moving to and fro, one second each way, never resting.
class Shaker : public engine::Component {
public:
    void FixedUpdate() override {
        // Steps 0 to 49 give 1, steps 50 to 99 give -1, and step 100 starts over.
        const float speed = (step++ / 50) % 2 == 0 ? 1.0f : -1.0f;
        GetComponent<physics::Rigidbody2D>()->SetVelocity({speed, 0});
    }
    int step = 0;
};

// A digger from the shipped template and blocks of chosen hit points under the column root.
class DiggerTest : public DigTest {
protected:
    // Failures are reported with EXPECT because ASSERT needs a function that returns void, and
    // this one returns a reference.
    ToolDigEntity& Digger(const ToolInfo& info, engine::Vec3 at) {
        engine::SceneObject* object = engine::Instantiate(*mgr->so->digDataSO->toolPrefabRoot);
        EXPECT_NE(object, nullptr);
        object->SetPosition(at);
        auto& digger = *object->GetComponent<ToolDigEntity>();
        digger.SetInfo(&info);
        return digger;
    }
    // The block hangs under mgr->digBlockRoot, while a digger gets no parent.
    DigBlockEntity& Block(int hp, engine::Vec3 at) {
        kinds.push_back(std::make_unique<DigBlockInfo>(DigBlockInfo{"test", "block_0", hp, 1}));
        engine::SceneObject* object = engine::Instantiate(*mgr->so->digDataSO->prefabRoot, mgr->digBlockRoot);
        EXPECT_NE(object, nullptr);
        object->SetPosition(at);
        auto& block = *object->GetComponent<DigBlockEntity>();
        block.SetInfo(kinds.back().get());
        return block;
    }
    // Only `other` is filled in. The handler runs inside this call, without a physics step, so its
    // effects can be read on the next line.
    static void Touch(ToolDigEntity& digger, engine::SceneObject& other) {
        engine::Contact contact;
        contact.other = &other;
        digger.OnCollisionEnter(contact);
    }
    static physics::Rigidbody2D& BodyOf(ToolDigEntity& d) { return *d.GetComponent<physics::Rigidbody2D>(); }

    // Owns the block kinds. Each sits behind its own pointer, so the address given to SetInfo
    // stays valid when a later Block call makes the vector grow.
    std::vector<std::unique_ptr<DigBlockInfo>> kinds;
};

TEST_F(DiggerTest, AHitDealsTheLeastOfDamageDurabilityAndBlockPointsPlusTheEnhancement) {
    struct Case {
        const char* name;
        int damage, health, blockHp;
        float enhancement;  // value of the tool-damage enhancement
        int enhancementLevel;
        int blockHpAfter;  // <= 0: broken
        int healthAfter;
    };
    // The hit is the least of damage (at least 1), durability and block points; the digger wears
    // by it, and the block loses it plus the enhancement. Third case: the least of 3, 10 and 8 is
    // 3, so the block keeps 8 - 3 - 2 = 3 and the digger 10 - 3 = 7.
    const Case cases[] = {
        {"BreaksAWeakBlockAndWearsByWhatItHad", 3, 10, 2, 0, 0, -1, 8},
        {"DamageZeroDealsOne", 0, 10, 5, 0, 0, 4, 9},
        {"EnhancementAddsToTheBlockNotToTheWear", 3, 10, 8, 2, 1, 3, 7},
        {"EnhancementNotBoughtAddsNothing", 3, 10, 8, 2, 0, 5, 7},
        {"LastDurabilityLimitsTheHit", 5, 2, 8, 0, 0, 6, 0},
        {"EnhancementBreaksWhatTheBaseHitWouldNot", 3, 10, 4, 2, 1, -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the digger is made, because extraDamage is checked before the first hit.
        SetToolDamageEnhancement(c.enhancement, c.enhancementLevel);
        const ToolInfo info{0, "tool_00", "digger_00", c.health, c.damage};
        ToolDigEntity& digger = Digger(info, {0, 3, 0});
        DigBlockEntity& block = Block(c.blockHp, {0, 2, 0});
        // The manager's count runs on from case to case, so only the difference is compared.
        const int brokenBefore = mgr->blocksBroken;
        EXPECT_EQ(digger.damage, std::max(c.damage, 1));
        EXPECT_EQ(digger.extraDamage, c.enhancementLevel > 0 ? static_cast<int>(c.enhancement) : 0);

        Touch(digger, block.Owner());
        EXPECT_EQ(digger.health, c.healthAfter);
        EXPECT_EQ(digger.Owner().IsDestroying(), c.healthAfter <= 0);
        if (c.blockHpAfter > 0) {
            EXPECT_EQ(block.attributeSet.HP().BaseValue(), static_cast<float>(c.blockHpAfter));
            EXPECT_FALSE(block.Owner().IsDestroying());
        } else {
            EXPECT_TRUE(block.IsDead());
            EXPECT_TRUE(block.Owner().IsDestroying());
            EXPECT_EQ(mgr->blocksBroken, brokenBefore + 1);
        }
        Frames(1);  // the broken and the worn out go
    }
}

TEST_F(DiggerTest, ContactsWithoutALiveBlockDoNothingAndAWornDiggerGoesOnAnyContact) {
    const ToolInfo info{0, "tool_00", "digger_00", 10, 3};
    ToolDigEntity& digger = Digger(info, {0, 3, 0});
    // A hit would raise the vertical speed from -2 to 5, so finding {1, -2} unchanged shows that
    // no bounce took place.
    BodyOf(digger).SetVelocity({1, -2});
    auto& wall = engine::Engine::Instance().CreateObject("Wall");
    Touch(digger, wall);
    DigBlockEntity& dead = Block(2, {0, 2, 0});
    dead.attributeSet.HP().SetBaseValue(0);  // broken earlier in this physics step
    Touch(digger, dead.Owner());
    EXPECT_EQ(digger.health, 10);
    EXPECT_EQ(BodyOf(digger).Velocity(), (engine::Vec2{1, -2}));
    EXPECT_EQ(digger.Owner().Rotation(), 0);
    EXPECT_FALSE(digger.Owner().IsDestroying());

    digger.health = 0;
    Touch(digger, wall);
    EXPECT_TRUE(digger.Owner().IsDestroying());
}

TEST_F(DiggerTest, EveryHitThrowsTheDiggerUpAtFiveOrMoreAndTiltsItByAFewDegrees) {
    // Each hit costs both sides 1 point, so 300 hits leave digger and block far from their end.
    const ToolInfo info{0, "tool_00", "digger_00", 100000, 1};
    ToolDigEntity& digger = Digger(info, {0, 3, 0});
    DigBlockEntity& block = Block(100000, {0, 2, 0});
    std::set<int> tilts;
    // Falling, level, just under 5, above 5 and falling fast: the vertical speeds after the hit
    // are 5, 5, 5, 7 and 5.
    const engine::Vec2 incoming[] = {{0.5f, -3}, {-1.5f, 0}, {0, 4.9f}, {2, 7}, {0, -20}};
    for (int i = 0; i < 300; ++i) {
        const engine::Vec2 v = incoming[i % 5];
        BodyOf(digger).SetVelocity(v);
        const float before = digger.Owner().Rotation();
        Touch(digger, block.Owner());
        const engine::Vec2 after = BodyOf(digger).Velocity();
        ASSERT_EQ(after.x, v.x) << "the horizontal speed is kept";
        ASSERT_EQ(after.y, std::max(v.y, 5.0f));
        const float tilt = digger.Owner().Rotation() - before;
        ASSERT_NEAR(tilt, std::round(tilt), 1e-3) << "whole degrees";
        // Rounded before the cast, since the difference of two float rotations may read 1.9999,
        // which a bare cast would turn into 1.
        tilts.insert(static_cast<int>(std::round(tilt)));
    }
    // From -5 to 4 there are ten whole degrees, 0 among them, and 300 hits are enough to expect
    // each of them at least once.
    EXPECT_EQ(*tilts.begin(), -5);
    EXPECT_EQ(*tilts.rbegin(), 4);
    EXPECT_EQ(tilts.size(), 10u);
}

// The rules that end a dig whose diggers can dig no more, in the real physics.
TEST_F(DiggerTest, ADiggerRestingOnNoBlockIsWornOutSoonAfterItComesToRest) {
    // The ledge has a collider but no DigBlockEntity, so landing on it costs no durability.
    auto& ledge = engine::Engine::Instance().CreateObject("Ledge");
    ledge.SetPosition({0, 2, 0});
    ledge.AddComponent<physics::BoxCollider2D>().SetSize({2, 0.2f});
    const ToolInfo info{0, "tool_00", "digger_00", 50, 3};
    engine::Handle<ToolDigEntity> digger = &Digger(info, {0, 3, 0});
    // A static count that outlives single tests, hence the reading beforehand.
    const int strandedBefore = ToolDigEntity::StrandedCount();
    // It falls, bounces to rest on the ledge, and keeps its durability: nothing to dig.
    const int frames = FramesUntil([&] { return digger.IsDestroyed(); }, 60 * 10);
    ASSERT_TRUE(digger.IsDestroyed());
    // The rest time alone sets the lower bound; the upper bound of 4 seconds also holds the fall
    // and the bounces.
    EXPECT_GE(frames, static_cast<int>(60 * ToolDigEntity::RestLimit));
    EXPECT_LE(frames, 60 * 4);
    EXPECT_EQ(ToolDigEntity::StrandedCount(), strandedBefore + 1);
}

TEST_F(DiggerTest, ADiggerWhoseContactWithABlockPersistsDigsItAgainOnceAtRest) {
    const ToolInfo info{0, "tool_00", "digger_00", 50, 3};
    DigBlockEntity& block = Block(100, {0, 2, 0});
    // Upper face of the block: its centre plus half its height.
    const float top = 2 + mgr->worldData->hunit / 2;
    // Dropped onto the block with its reports switched off, so the contact begins unseen.
    ToolDigEntity& digger = Digger(info, {0, top + 0.5f, 0});
    digger.enabled = false;
    Frames(60);
    ASSERT_FALSE(digger.Owner().IsDestroying());
    ASSERT_EQ(block.attributeSet.HP().BaseValue(), 100);
    digger.enabled = true;
    const int restingBefore = ToolDigEntity::RestingHitCount();
    // The contact is already under way, so no new one begins. The points can only drop through the
    // rule for resting diggers: 100 - 3 = 97, and the durability 50 - 3 = 47.
    FramesUntil([&] { return block.attributeSet.HP().BaseValue() < 100; }, 60 * 3);
    EXPECT_EQ(block.attributeSet.HP().BaseValue(), 97);
    EXPECT_EQ(digger.health, 47);
    EXPECT_EQ(ToolDigEntity::RestingHitCount(), restingBefore + 1);
    // Below the usual 5, which leaves room for gravity to slow the digger before the frame ends.
    EXPECT_GE(BodyOf(digger).Velocity().y, 4.0f) << "thrown up like any hit";
}

TEST_F(DiggerTest, ADiggerBelowTheScreenIsWornOutAtOnce) {
    const ToolInfo info{0, "tool_00", "digger_00", 50, 3};
    engine::Handle<ToolDigEntity> digger = &Digger(info, {0, GameMathUtils::gameYBottom - 1.5f, 0});
    Frames(1);
    EXPECT_TRUE(digger.IsDestroyed());
}

TEST_F(DiggerTest, ADiggerThatKeepsMovingWithoutAHitIsWornOutAfterTheLimit) {
    const ToolInfo info{0, "tool_00", "digger_00", 50, 3};
    ToolDigEntity& made = Digger(info, {0, 2, 0});
    // Without gravity the digger neither falls off the screen nor lands, and the Shaker keeps it
    // from resting, so only the limit on time without a hit can end it.
    BodyOf(made).SetGravityScale(0);
    made.Owner().AddComponent<Shaker>();
    engine::Handle<ToolDigEntity> digger = &made;
    // The 70 seconds only stop a failing run; they have to stay above NoHitLimit.
    const int frames = FramesUntil([&] { return digger.IsDestroyed(); }, static_cast<int>(60 * 70));
    ASSERT_TRUE(digger.IsDestroyed());
    EXPECT_NEAR(frames / 60.0, ToolDigEntity::NoHitLimit, 0.1);
}

}  // namespace
}  // namespace digtest
