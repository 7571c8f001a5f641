/*
 * Checks that four shop enhancements cost their price and change play by their value. A parameter
 * pairs an enhancement with a function that measures one result of play; the test measures, buys
 * through the panel's buttons and measures again. The measuring functions work on new copies of
 * the prefabs and return a difference or a new object's figures, so the balance they start from
 * does not matter.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "UiTest.h"
#include "framework/GameLocator.h"
#include "gameplay/BulletEntity.h"
#include "gameplay/DigBlockEntity.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolDigEntity.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Template.h"

namespace {

// An enhancement bought in the shop, through its buttons, with exactly its price, and what it
// then changes in play, measured against the same play before the purchase: a kill pays more,
// a block pays more, a bullet hits harder, a digger hits harder.
struct Effect {
    const char* name;
    // A pointer to member, because the parameters are built before a game is booted; the test
    // applies it to the running game's data.
    const EnhanceSO* EnhanceSOData::*enhancement;  // which of the four
    // What the play gives (money paid, stone paid, hit points taken): measured by the test.
    std::function<int(GameMainManager&)> measure;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// bytes.
void PrintTo(const Effect& e, std::ostream* out) {
    *out << e.name;
}

engine::SceneObject& Copy(const engine::Template* source) {
    engine::SceneObject* object = engine::Instantiate(*source);
    EXPECT_NE(object, nullptr);
    return *object;
}

int MoneyForAKill(GameMainManager& mgr) {
    auto& mob = *Copy(mgr.so->battleCaveDataSO->prefabRoot).GetComponent<MobEntity>();
    mob.SetInfo(mgr.mobInfo());
    const int before = mgr.Money();
    // Far more than an ordinary mob's hit points, so one hit kills. The payment has to arrive
    // within this call to be counted.
    mob.TakeDamage(1e9f);
    return mgr.Money() - before;
}

int StoneForABlock(GameMainManager& mgr) {
    auto& block = *Copy(mgr.so->digDataSO->prefabRoot).GetComponent<DigBlockEntity>();
    block.SetInfo(&mgr.so->digDataSO->digBlockInfoes.front());
    const int before = mgr.Stone();
    block.TakeDamage(1e9f);
    return mgr.Stone() - before;
}

int DamageOfABulletHit(GameMainManager& mgr) {
    auto& mob = *Copy(mgr.so->battleCaveDataSO->prefabRoot).GetComponent<MobEntity>();
    mob.SetInfo(&mgr.so->battleCaveDataSO->bossInfoes.back());  // survives the hit
    auto& weapon = *Copy(mgr.so->weaponBuyDataSO->prefabRoot).GetComponent<WeaponEntity>();
    weapon.SetInfo(&mgr.so->weaponBuyDataSO->weaponInfoes.front());
    auto& bullet = *Copy(mgr.so->weaponBuyDataSO->bulletRoot).GetComponent<BulletEntity>();
    bullet.data = engine::Handle<WeaponEntity>(&weapon);
    const float before = mob.attributeSet.HP().BaseValue();
    // Delivers the hit directly, with no flight or collision, so the weapon handle must already be
    // in the bullet.
    WeaponEntity::BulletOnHit(bullet, mob);
    return static_cast<int>(before - mob.attributeSet.HP().BaseValue());
}

int ExtraDamageOfADigger(GameMainManager& mgr) {
    auto& digger = *Copy(mgr.so->digDataSO->toolPrefabRoot).GetComponent<ToolDigEntity>();
    digger.SetInfo(&mgr.so->toolBuyDataSO->toolInfoes.front());
    // No block is struck: the figures are read from a digger that has just been given its record.
    return digger.damage + digger.extraDamage;
}

class EnhancementEffectTest : public uitest::UiTest, public ::testing::WithParamInterface<Effect> {};

TEST_P(EnhancementEffectTest, BoughtWithExactlyItsPriceItLeavesNoStoneAndChangesPlayByItsValue) {
    BootToMainGame();
    GameMainManager& mgr = *GameLocator::Instance()->GameMainManager;
    const Effect& effect = GetParam();
    const EnhanceSOData& enhancements = *mgr.so->enhanceDataSO;
    const EnhanceSO* asset = enhancements.*effect.enhancement;
    // The position in soes is also the row to click in the panel's list.
    const auto found = std::find(enhancements.soes.begin(), enhancements.soes.end(), asset);
    ASSERT_NE(found, enhancements.soes.end());
    const auto listIndex = found - enhancements.soes.begin();
    EnhanceItem& item = *mgr.enhanceItems.at(asset->saveKey);
    ASSERT_EQ(item.level, 0);
    const int before = effect.measure(mgr);

    // The price is read at level 0, before the purchase can change it.
    mgr.Stone(item.Price());
    Play("click GameMainPanel/btnBuff\nframes 2\nclick EnhancePanel/lstItems/" + std::to_string(listIndex) +
         "\nframes 2\nclick EnhancePanel/btnSubmit\nframes 2\nclick EnhancePanel/btnCancel\nframes 2");
    EXPECT_EQ(mgr.Stone(), 0);
    ASSERT_EQ(item.level, 1);
    // With a value of 0 the last comparison would pass although play had not changed.
    ASSERT_GE(item.IntValue(), 1) << "the first level must be worth something in play";

    mgr.Stone(0);
    EXPECT_EQ(effect.measure(mgr), before + item.IntValue());
}

INSTANTIATE_TEST_SUITE_P(
    Enhancements, EnhancementEffectTest,
    ::testing::Values(Effect{"AKillPaysMore", &EnhanceSOData::addCash, MoneyForAKill},
                      Effect{"ABlockPaysMore", &EnhanceSOData::addStone, StoneForABlock},
                      Effect{"ABulletHitsHarder", &EnhanceSOData::addWeaponDamage, DamageOfABulletHit},
                      Effect{"ADiggerHitsHarder", &EnhanceSOData::addToolDamage, ExtraDamageOfADigger}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
