/*
 * Fixes the arithmetic and bookkeeping of attributes. An AttributeSet creates a value from its
 * key's default at the first request; the value keeps a base, which is capped when it is set, and
 * a final value worked out from its modifiers and cached behind a dirty flag. AttributeSetter and
 * EntityModifierCom change such sets through the same operations. Keys and modifiers are told
 * apart by address, so the tests declare the keys before the set that refers to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "gameplay/Entity.h"
#include "gameplay_framework/AttributeSetter.h"
#include "gameplay_framework/Attributes.h"
#include "gameplay_framework/EntityModifierCom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "support/game/GameTest.h"

namespace {

using Type = AttributeModifier::ModifierType;

// Keys made in code: a plain one, and HP capped by MaxHP.
struct Keys {
    // The set looks values up by the address of the key, so these members have to stay in place
    // for as long as a set uses them.
    AttributeKey plain;
    AttributeKey maxHP;
    AttributeKey hp;
    Keys() {
        plain.defaultValue = 10;
        maxHP.defaultValue = 20;
        hp.defaultValue = 50;  // above its maximum: the default is capped too
        // Points into this same object. A copied Keys would still be linked to the maximum of the
        // original.
        hp.maxValueKey = &maxHP;
    }
};

TEST(AttributeValueTest, FinalValueAppliesAdditiveModifiersBeforeEveryMultiplier) {
    Keys keys;
    AttributeSet set;
    AttributeValue& value = set.GetAttribute(keys.plain);  // base 10
    // The order in the list does not matter: additions act first, AddMultiply values share one
    // factor, Multiply and OneMultiply each multiply.
    AttributeModifier mul{nullptr, 2, Type::Multiply};
    // The two AddMultiply values are summed before they multiply: 1 + 0.25 + 0.25 = 1.5, not 1.25
    // * 1.25.
    AttributeModifier addMul1{nullptr, 0.25f, Type::AddMultiply};
    AttributeModifier add{nullptr, 5, Type::Add};
    // OneMultiply stands for a factor of one plus its value, here 1.5.
    AttributeModifier oneMul{nullptr, 0.5f, Type::OneMultiply};
    AttributeModifier addMul2{nullptr, 0.25f, Type::AddMultiply};
    // The kinds are mixed on purpose. Applied one after another in this order they would give ((10
    // * 2 * 1.25) + 5) * 1.5 * 1.25 = 56.25.
    for (auto* m : {&mul, &addMul1, &add, &oneMul, &addMul2})
        value.AddModifier(*m);

    EXPECT_FLOAT_EQ(value.Finalvalue(), 67.5f);  // (1 + 0.5) * 2 * 1.5 * (10 + 5)
    EXPECT_FLOAT_EQ(static_cast<float>(value), 67.5f);
    EXPECT_EQ(value.IntFinalValue(), 67);
    // Modifiers go into the final value alone; the base stays at 10.
    EXPECT_FLOAT_EQ(value.BaseValue(), 10);
}

TEST(AttributeValueTest, UnknownModifierTypeIsSkipped) {
    Keys keys;
    AttributeSet set;
    AttributeValue& value = set.GetAttribute(keys.plain);
    AttributeModifier odd{nullptr, 100, static_cast<Type>(42)};
    AttributeModifier add{nullptr, 1, Type::Add};
    value.AddModifier(odd);
    value.AddModifier(add);
    // 10 + 1: the unknown type gives neither a term nor a factor, and the modifier behind it still
    // counts.
    EXPECT_FLOAT_EQ(value.Finalvalue(), 11);
}

TEST(AttributeValueTest, FinalValueIsRecomputedOnlyAfterAChange) {
    Keys keys;
    AttributeSet set;
    AttributeValue& value = set.GetAttribute(keys.plain);
    AttributeModifier add{nullptr, 5, Type::Add};
    value.AddModifier(add);
    // Adding a modifier just sets the flag; the sum is worked out by the next read of the final
    // value.
    EXPECT_TRUE(value.IsFinalValueDirty());
    // Reads of the base never refresh.
    EXPECT_FLOAT_EQ(value.BaseValue(), 10);
    EXPECT_EQ(value.IntValue(), 10);
    EXPECT_TRUE(value.IsToggle());
    EXPECT_TRUE(value.IsFinalValueDirty());
    // This read computes 10 + 5 and clears the flag, so later reads return the cached number.
    EXPECT_FLOAT_EQ(value.Finalvalue(), 15);
    EXPECT_FALSE(value.IsFinalValueDirty());

    // A modifier changed in place is not noticed until something marks the value...
    add.value = 7;
    // The list refers to the modifier itself, but the cached 15 is returned because nothing set
    // the flag.
    EXPECT_FLOAT_EQ(value.Finalvalue(), 15);
    value.ForceRefreshModifierValueNow();
    EXPECT_FLOAT_EQ(value.Finalvalue(), 17);
    // ...or any other change does.
    add.value = 1;
    // Setting the same base again still marks the value, so the modifier's new amount is picked
    // up: 10 + 1.
    value.SetBaseValue(10);
    EXPECT_FLOAT_EQ(value.Finalvalue(), 11);
}

TEST(AttributeValueTest, ModifiersAreHeldByIdentityAndMayRepeat) {
    Keys keys;
    AttributeSet set;
    AttributeValue& value = set.GetAttribute(keys.plain);
    AttributeModifier add{nullptr, 5, Type::Add};
    AttributeModifier lookalike{nullptr, 5, Type::Add};
    value.AddModifier(add);
    // The same object is listed twice and counts twice: 10 + 5 + 5.
    value.AddModifier(add);
    EXPECT_FLOAT_EQ(value.Finalvalue(), 20);

    value.RemoveModifier(lookalike);  // equal fields, another object: not in the list
    // A removal that finds nothing must not mark the value, or it would cost a needless
    // recomputation.
    EXPECT_FALSE(value.IsFinalValueDirty());
    EXPECT_FLOAT_EQ(value.Finalvalue(), 20);

    // Takes out one entry per call, so the second one still adds its 5.
    value.RemoveModifier(add);
    EXPECT_TRUE(value.IsFinalValueDirty());
    EXPECT_FLOAT_EQ(value.Finalvalue(), 15);
    EXPECT_TRUE(value.HasModifier());
    value.RemoveModifier(add);
    EXPECT_FALSE(value.HasModifier());
    EXPECT_FLOAT_EQ(value.Finalvalue(), 10);
}

TEST(AttributeSetTest, AMissingAttributeIsCreatedFromItsDefaultTogetherWithItsMaximum) {
    Keys keys;
    AttributeSet set;
    // Setting the default of hp needs its cap, and asking for the cap creates maxHP in the same
    // set.
    AttributeValue& hp = set.GetAttribute(keys.hp);
    // The maximum was created from its own default on the way, and capped the default of 50.
    ASSERT_EQ(set.Attributes().size(), 2u);
    EXPECT_TRUE(set.Attributes().contains(&keys.maxHP));
    EXPECT_FLOAT_EQ(hp.BaseValue(), 20);
    // A second request finds the entry made by the first, at the same address, and does not make
    // another.
    EXPECT_EQ(&set.GetAttribute(keys.hp), &hp);
    EXPECT_EQ(&hp.MaxValue(), &set.GetAttribute(keys.maxHP));
    EXPECT_EQ(&hp.Key(), &keys.hp);
    EXPECT_EQ(&hp.Owner(), &set);
}

TEST(AttributeSetTest, MaxValueCreatesTheMaximumOnDemand) {
    Keys keys;
    // Without a linked maximum the default of 50 is taken as it is.
    keys.hp.maxValueKey = nullptr;
    AttributeSet set;
    AttributeValue& hp = set.GetAttribute(keys.hp);
    EXPECT_FLOAT_EQ(hp.BaseValue(), 50);
    // The value reads the link from its key when it needs it, so a change to the key after
    // creation takes effect.
    keys.hp.maxValueKey = &keys.maxHP;  // linked later: the maximum does not exist yet
    EXPECT_EQ(set.Attributes().size(), 1u);
    // Asking for the rate needs the maximum, which is what creates the second attribute.
    EXPECT_FLOAT_EQ(hp.Rate(), 1);  // 50 / 20, at most 1
    EXPECT_EQ(set.Attributes().size(), 2u);
    EXPECT_FLOAT_EQ(hp.MaxValue().BaseValue(), 20);
}

TEST(AttributeSetTest, TheCapAppliesOnlyWhenTheBaseIsSet) {
    Keys keys;
    AttributeSet set;
    AttributeValue& maxHP = set.GetAttribute(keys.maxHP);
    AttributeValue& hp = set.GetAttribute(keys.hp);
    hp.SetBaseValue(35);
    EXPECT_FLOAT_EQ(hp.BaseValue(), 20);
    hp.SetBaseValue(-5);  // no lower bound
    EXPECT_FLOAT_EQ(hp.BaseValue(), -5);
    // The rate is cut at 1 but not at 0: -5 / 20 = -0.25.
    EXPECT_FLOAT_EQ(hp.Rate(), -0.25f);

    hp.SetBaseValue(20);
    // Reads the final value to clear the flag. Otherwise the check below could not tell whether
    // lowering the maximum had marked hp.
    hp.Finalvalue();
    maxHP.SetBaseValue(10);  // lowering the maximum leaves the capped value as it is...
    EXPECT_FLOAT_EQ(hp.BaseValue(), 20);
    EXPECT_FALSE(hp.IsFinalValueDirty());
    EXPECT_FLOAT_EQ(hp.Finalvalue(), 20);  // and the final value is not capped either
    hp.SetBaseValue(hp.BaseValue());       // ...until its base is set again
    EXPECT_FLOAT_EQ(hp.BaseValue(), 10);

    // The cap reads the maximum's final value.
    AttributeModifier doubled{nullptr, 2, Type::Multiply};
    maxHP.AddModifier(doubled);
    // The maximum has a base of 10 and a final value of 10 * 2 = 20, so 100 is cut to 20 and not
    // to 10.
    hp.SetBaseValue(100);
    EXPECT_FLOAT_EQ(hp.BaseValue(), 20);
}

TEST(AttributeValueTest, IntegerViewsTruncateTowardZero) {
    Keys keys;
    AttributeSet set;
    AttributeValue& value = set.GetAttribute(keys.plain);
    // Casting NaN or a float outside the int range is undefined in C++, so these need rules of
    // their own: NaN becomes 0, and values too large or too small stop at the limits of int.
    // Ordinary values lose their fraction, so -2.9 becomes -2 and not -3.
    const struct {
        float base;
        int expected;
    } cases[] = {{2.9f, 2},
                 {-2.9f, -2},
                 {0.5f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
                 {-1e20f, std::numeric_limits<int>::min()}};
    for (auto& c : cases) {
        value.SetBaseValue(c.base);
        EXPECT_EQ(value.IntValue(), c.expected) << c.base;
        // There are no modifiers, so the final value equals the base and both views must agree.
        EXPECT_EQ(value.IntFinalValue(), c.expected) << c.base;
    }
    value.SetBaseValue(std::numeric_limits<float>::quiet_NaN());
    // Comparisons with NaN are false, so a plain test for "zero or less" would not report it as
    // disabled.
    EXPECT_TRUE(value.IsDisabled());
    EXPECT_FALSE(value.IsToggle());
}

TEST(AttributeValueTest, ModifyValueCombinesByEachRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The given rule wins; the key's own rule counts when None is given. OneMultiply scales by one
    // plus the value, 4 * (1 + 0.5) = 6. Toggle ignores the old base and writes 1 for a value
    // above zero, otherwise 0, also for NaN. Overlap replaces the base.
    const struct {
        AttributeValueType keyRule;
        AttributeValueType given;
        float base;
        float v;
        float expected;
    } cases[] = {
        {AttributeValueType::Add, AttributeValueType::Add, 4, 3, 7},
        {AttributeValueType::Add, AttributeValueType::Multiply, 4, 3, 12},
        {AttributeValueType::Add, AttributeValueType::OneMultiply, 4, 0.5f, 6},
        {AttributeValueType::Add, AttributeValueType::Toggle, 4, 0.5f, 1},
        {AttributeValueType::Add, AttributeValueType::Toggle, 4, 0, 0},
        {AttributeValueType::Add, AttributeValueType::Toggle, 4, -1, 0},
        {AttributeValueType::Add, AttributeValueType::Toggle, 4, nan, 0},
        {AttributeValueType::Add, AttributeValueType::Overlap, 4, -9, -9},
        {AttributeValueType::Multiply, AttributeValueType::None, 4, 3, 12},  // the key's own rule
        {AttributeValueType::Overlap, AttributeValueType::None, 4, 3, 3},
    };
    for (auto& c : cases) {
        AttributeKey key;
        key.valueType = c.keyRule;
        AttributeSet set;
        AttributeValue& value = set.GetAttribute(key);
        value.SetBaseValue(c.base);
        // Clears the flag, so that the dirty check at the end of the loop is due to ModifyValue
        // and not to SetBaseValue.
        value.Finalvalue();
        value.ModifyValue(c.v, c.given);
        EXPECT_FLOAT_EQ(value.BaseValue(), c.expected) << static_cast<int>(c.given) << " " << c.v;
        EXPECT_TRUE(value.IsFinalValueDirty());
    }
}

TEST(AttributeValueTest, ModifyValueGoesThroughTheCap) {
    Keys keys;
    AttributeSet set;
    AttributeValue& hp = set.GetAttribute(keys.hp);  // 20, capped by 20
    hp.SetBaseValue(5);
    // The sum of 5 + 100 = 105 is stored through the same cap as a direct set, which leaves 20.
    set.ModifyAttribute(keys.hp, 100, AttributeValueType::Add);
    EXPECT_FLOAT_EQ(hp.BaseValue(), 20);
}

TEST(AttributeValueTest, ModifyValueWithTheKeysRuleNoneLeavesTheBaseButMarksIt) {
    AttributeKey key;
    key.valueType = AttributeValueType::None;
    key.defaultValue = 4;
    AttributeSet set;
    AttributeValue& value = set.GetAttribute(key);
    value.Finalvalue();
    // None falls back to the key's rule, which is None as well, so no operation is left to run.
    // The value is marked all the same.
    value.ModifyValue(3, AttributeValueType::None);
    EXPECT_FLOAT_EQ(value.BaseValue(), 4);
    EXPECT_TRUE(value.IsFinalValueDirty());
}

TEST(AttributeValueTest, ModifyValueWithAnUnsupportedTypeFailsAndChangesNothing) {
    Keys keys;
    AttributeSet set;
    AttributeValue& value = set.GetAttribute(keys.plain);
    // Starts from a clear flag, to show that the failing call did not set it.
    value.Finalvalue();
    try {
        // The type is rejected before anything is written or marked, so a caller that catches the
        // error still has the old value.
        value.ModifyValue(3, static_cast<AttributeValueType>(9));
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "不支持的数值操作类型！");
    }
    EXPECT_FLOAT_EQ(value.BaseValue(), 10);
    EXPECT_FALSE(value.IsFinalValueDirty());
}

TEST(AttributeValueTest, RateHasNoLowerBound) {
    Keys keys;
    AttributeSet set;
    // A key without a maximum has nothing to be measured against and reports a full rate.
    EXPECT_FLOAT_EQ(set.GetAttribute(keys.plain).Rate(), 1);
    AttributeValue& hp = set.GetAttribute(keys.hp);
    hp.SetBaseValue(10);
    EXPECT_FLOAT_EQ(hp.Rate(), 0.5f);
    AttributeModifier boost{nullptr, 20, Type::Add};  // final 30 over a maximum of 20
    hp.AddModifier(boost);
    // The rate uses the final value, 30 / 20 = 1.5, cut to 1. Taken from the base it would still
    // be 0.5.
    EXPECT_FLOAT_EQ(hp.Rate(), 1);
}

TEST(AttributeSetterTest, AppliesBaseValuesInArrayOrderThroughTheCap) {
    Keys keys;
    AttributeSet set;
    // With the maximum raised to 80 first, 70 fits under it.
    AttributeSetter maxFirst{{{&keys.maxHP, 80}, {&keys.hp, 70}}};
    maxFirst.Apply(set);
    EXPECT_FLOAT_EQ(set.GetAttribute(keys.hp).BaseValue(), 70);

    AttributeSet other;
    AttributeSetter hpFirst{{{&keys.hp, 70}, {&keys.maxHP, 80}}};  // the maximum comes too late
    // Setting hp first creates the maximum from its default of 20 and cuts 70 to 20. Raising the
    // maximum to 80 afterwards does not bring the lost 50 back.
    hpFirst.Apply(other);
    EXPECT_FLOAT_EQ(other.GetAttribute(keys.hp).BaseValue(), 20);
}

// The component acts from the engine's frame loop, so these tests need the game fixture and call
// Frames to let it run.
class EntityModifierComTest : public testsupport::GameTest {};

TEST_F(EntityModifierComTest, AppliesItsItemsOnceBeforeTheFirstFrameWhenTheRollSucceeds) {
    Keys keys;
    auto& object = engine::Engine::Instance().CreateObject("Mob");
    Entity& entity = object.AddComponent<Entity>();
    auto& modifier = object.AddComponent<EntityModifierCom>();
    modifier.chance = 1.5f;  // always
    modifier.attributeLevelUpItems = {{&keys.plain, AttributeValueType::Add, 5},
                                      {&keys.plain, AttributeValueType::Multiply, 2}};
    // Several frames show that the items are applied once: (10 + 5) * 2 = 30, while a second pass
    // would give (30 + 5) * 2 = 70.
    Frames(3);
    EXPECT_FLOAT_EQ(entity.attributeSet.GetAttribute(keys.plain).BaseValue(), 30);
}

TEST_F(EntityModifierComTest, NeverAppliesWithChanceZero) {
    Keys keys;
    auto& object = engine::Engine::Instance().CreateObject("Mob");
    Entity& entity = object.AddComponent<Entity>();
    auto& modifier = object.AddComponent<EntityModifierCom>();
    // The chance keeps its default here. Had the roll succeeded, Overlap would have replaced the
    // base with 99.
    modifier.attributeLevelUpItems = {{&keys.plain, AttributeValueType::Overlap, 99}};
    Frames(1);
    EXPECT_FLOAT_EQ(entity.attributeSet.GetAttribute(keys.plain).BaseValue(), 10);
}

TEST_F(EntityModifierComTest, AnUnsupportedRuleEndsThePassAndIsLogged) {
    Keys keys;
    testsupport::LogCapture log;
    auto& object = engine::Engine::Instance().CreateObject("Mob");
    Entity& entity = object.AddComponent<Entity>();
    auto& modifier = object.AddComponent<EntityModifierCom>();
    modifier.chance = 2;
    // The first item stays applied, 10 + 5 = 15, because nothing is rolled back. The second throws
    // and ends the pass, so the 100 is not added. The error ends up in the log and does not leave
    // the frame.
    modifier.attributeLevelUpItems = {{&keys.plain, AttributeValueType::Add, 5},
                                      {&keys.plain, static_cast<AttributeValueType>(7), 1},
                                      {&keys.plain, AttributeValueType::Add, 100}};
    Frames(1);
    EXPECT_FLOAT_EQ(entity.attributeSet.GetAttribute(keys.plain).BaseValue(), 15);
    EXPECT_EQ(log.Count("不支持的数值操作类型！"), 1);
}

TEST_F(EntityModifierComTest, ReadsItsItemsFromATemplateAndRefusesAKeyThatDoesNotExist) {
    // Builds the same one-component template around the given key path. The name passed last is
    // the one that error messages report.
    auto make = [](const char* key) {
        return engine::Template::FromJson(
            nlohmann::json::parse(std::string(R"({"name": "Mob", "components": [{"type": "EntityModifierCom",
                "chance": 0.25, "attributeLevelUpItems": [{"key": ")") +
                                  key + R"(", "overlapType": "Overlap", "value": 3}]}]})"),
            "templates/Mob.json");
    };
    auto good = make("data/attributes/Damage.json");
    engine::SceneObject* object = engine::Instantiate(*good);
    ASSERT_NE(object, nullptr);
    auto* modifier = object->GetComponent<EntityModifierCom>();
    EXPECT_FLOAT_EQ(modifier->chance, 0.25f);
    ASSERT_EQ(modifier->attributeLevelUpItems.size(), 1u);
    // The path in the JSON has been resolved to the key asset itself.
    EXPECT_EQ(modifier->attributeLevelUpItems[0].key->key, "Damage");
    EXPECT_EQ(modifier->attributeLevelUpItems[0].overlapType, AttributeValueType::Overlap);

    testsupport::LogCapture log;
    auto bad = make("data/attributes/Armour.json");
    // The key is looked up when the template is instantiated, not when it is parsed. A missing
    // asset gives no object at all, rather than a component holding a null key.
    EXPECT_EQ(engine::Instantiate(*bad), nullptr);
    EXPECT_EQ(
        log.Count("templates/Mob.json: component EntityModifierCom, field 'attributeLevelUpItems[0].key': "
                  "no data asset 'data/attributes/Armour.json'"),
        1);
}

}  // namespace
