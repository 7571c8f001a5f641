/*
 * Checks the price, value and flags that an EnhanceItem works out from its table and current
 * level, and that a table shorter than its maximum level is refused. The tables are written as
 * JSON into temporary assets and go through the real registry.
 */
#include <gtest/gtest.h>

#include "gameplay/EnhanceSO.h"
#include "gameplay_framework/DataTestSupport.h"
#include "support/game/GameTest.h"

namespace {

class EnhanceItemTest : public testsupport::GameTest {
protected:
    testsupport::TempAssets assets;
    const EnhanceSO& Load() {
        assets.Write("data/enhance/cash.json", R"({"assetType": "EnhanceSO", "saveKey": "addCash",
            "displayName": "金币加成", "desc": "d", "maxLevel": 3, "levelInfo": [
              {"level": 1, "price": 10, "value": 1.5}, {"level": 2, "price": 20, "value": 2.5},
              {"level": 3, "price": 40, "value": -2.5}]})");
        return assets.registry.Load<EnhanceSO>("data/enhance/cash.json");
    }
};

TEST_F(EnhanceItemTest, PriceIsTheNextLevelsAndValueTheCurrentOnesClamped) {
    const EnhanceSO& so = Load();
    struct Case {
        int level;
        int price;
        float value;
        int intValue;
        bool bought, max;
    };
    // Price reads the entry at index `level`, Value the one at `level` - 1, both held inside the
    // table. At level 2 that is index 2 (40) and index 1 (2.5). IntValue rounds halves towards the
    // greater number, so 2.5 gives 3 but -2.5 gives -2.
    const Case cases[] = {
        {0, 10, 1.5f, 2, false, false},  // nothing bought: the value lookup clamps to the first entry
        {1, 20, 1.5f, 2, true, false},
        {2, 40, 2.5f, 3, true, false},   // halves go up
        {3, 40, -2.5f, -2, true, true},  // at the top the price stays the last one
    };
    for (const Case& c : cases) {
        const EnhanceItem item{&so, c.level};
        EXPECT_EQ(item.Price(), c.price) << c.level;
        EXPECT_FLOAT_EQ(item.Value(), c.value) << c.level;
        EXPECT_EQ(item.IntValue(), c.intValue) << c.level;
        EXPECT_EQ(item.HasBought(), c.bought) << c.level;
        EXPECT_EQ(item.IsMax(), c.max) << c.level;
    }
}

TEST_F(EnhanceItemTest, TooFewLevelsForTheMaximumFailTheLoadNamingTheField) {
    // The maximum is 2 but only one entry is given. The error has to name both file and field, so
    // that whoever edits the data can find the place.
    assets.Write("data/enhance/short.json", R"({"assetType": "EnhanceSO", "saveKey": "x", "maxLevel": 2,
        "levelInfo": [{"level": 1, "price": 1, "value": 1}]})");
    const std::string error = assets.LoadError("data/enhance/short.json");
    EXPECT_NE(error.find("short.json"), std::string::npos) << error;
    EXPECT_NE(error.find("levelInfo"), std::string::npos) << error;
}

}  // namespace
