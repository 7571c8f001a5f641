/*
 * Checks how a single dig block gets its kind, takes damage and pays out, and how the kind of a
 * block is chosen from its row. The first fixture instantiates blocks under the manager's column
 * root and records death events from the bus, so a test can compare the event, the stone balance
 * and the broken-block count after a hit. The second fixture swaps in a small hand-made table of
 * kinds and weights and samples the manager's choice many times, since that choice is random.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "DigTestSupport.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"

namespace digtest {
namespace {

class DigBlockTest : public DigTest {
protected:
    // Builds a block from the shipped prefab under the column root. With a null info the kind
    // stays unset, so SetInfo must follow before hit points mean anything.
    DigBlockEntity& Block(const DigBlockInfo* info, engine::Vec3 at = {0, 2, 0}) {
        engine::SceneObject* object = engine::Instantiate(*mgr->so->digDataSO->prefabRoot, mgr->digBlockRoot);
        EXPECT_NE(object, nullptr);
        object->SetPosition(at);
        auto& block = *object->GetComponent<DigBlockEntity>();
        if (info) block.SetInfo(info);
        return block;
    }
    // Notes every block death raised on the bus.
    void Listen() {
        GameLocator::Instance()->EventManager->AddListener(
            GameEventType::OnDigBlockDeath,
            EventManager::ContextListener::Keyed(this, [this](EventManager::EventContext& ctx) {
                // The pointer form of any_cast gives null instead of throwing when the payload has
                // another type, so a wrong payload is still counted but shows up as a null entry.
                Entity* const* e = std::any_cast<Entity*>(&ctx.data);
                deaths.push_back(e ? *e : nullptr);
                senders.push_back(ctx.sender.has_value());
            }));
    }
    // Creates the item if the manager has none and then forces its level, so level 0 also undoes
    // an earlier purchase. The manager's map owns the item that is returned.
    EnhanceItem& StoneEnhancement(int level) {
        const EnhanceSO* so = mgr->so->enhanceDataSO->addStone;
        auto& item = mgr->enhanceItems[so->saveKey];
        if (!item) item = std::make_unique<EnhanceItem>(EnhanceItem{so, 0});
        item->level = level;
        return *item;
    }
    const std::vector<DigBlockInfo>& Kinds() const { return mgr->so->digDataSO->digBlockInfoes; }

    std::vector<Entity*> deaths;
    std::vector<bool> senders;
};

TEST_F(DigBlockTest, SetInfoGivesFullHitPointsAndTheSizeOfOneBlock) {
    const DigBlockInfo& kind = Kinds()[2];
    DigBlockEntity& block = Block(&kind);
    EXPECT_EQ(block.info, &kind);
    EXPECT_EQ(block.attributeSet.MaxHP().BaseValue(), static_cast<float>(kind.health));
    EXPECT_EQ(block.attributeSet.HP().BaseValue(), static_cast<float>(kind.health));
    const float w = mgr->worldData->wunit;
    EXPECT_EQ(block.GetComponent<physics::BoxCollider2D>()->Size(), (engine::Vec2{w, w}));
    EXPECT_EQ(block.GetComponent<physics::Rigidbody2D>(), nullptr) << "it joins the column's one body";
}

TEST_F(DigBlockTest, ABrokenBlockRaisesItsDeathOncePaysStoneAndGoes) {
    Listen();
    struct Case {
        const char* name;
        int enhancementLevel;
    };
    for (const Case c : {Case{"WithoutTheStoneEnhancement", 0}, Case{"WithItBought", 3}}) {
        SCOPED_TRACE(c.name);
        deaths.clear();
        const EnhanceItem& stoneItem = StoneEnhancement(c.enhancementLevel);
        const DigBlockInfo& kind = Kinds()[1];
        DigBlockEntity& block = Block(&kind);
        // Stone and the broken count carry over from one case to the next, so the checks compare
        // against these starting values.
        const int stone = mgr->Stone();
        const int broken = mgr->blocksBroken;

        // Leaves exactly one hit point, the last value at which the block must still live and pay
        // nothing.
        block.TakeDamage(static_cast<float>(kind.health - 1));
        EXPECT_FALSE(block.IsDead());
        EXPECT_TRUE(deaths.empty());
        EXPECT_EQ(mgr->Stone(), stone);

        // Overshoots the one point left, so death must not depend on landing on exactly zero.
        block.TakeDamage(5);
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0], static_cast<Entity*>(&block));
        EXPECT_FALSE(senders[0]) << "no sender";
        // Death only marks the object for destruction, which is why the block can still be read
        // and hit again below.
        EXPECT_TRUE(block.Owner().IsDestroying());
        const int reward = kind.reward + (c.enhancementLevel > 0 ? stoneItem.IntValue() : 0);
        EXPECT_EQ(mgr->Stone(), stone + reward);
        EXPECT_EQ(mgr->blocksBroken, broken + 1);

        block.TakeDamage(5);  // already broken: nothing more
        EXPECT_EQ(deaths.size(), 1u);
        EXPECT_EQ(mgr->Stone(), stone + reward);
        // Lets the marked block leave the scene before the next case builds its own.
        Frames(1);
    }
}

TEST_F(DigBlockTest, AHandPlacedBlockTakesItsKindFromItsIndexBeforeItsFirstFrame) {
    const std::string source =
        R"({"name": "Placed", "components": [{"type": "DigBlockEntity", "infoIndex": 3},
        {"type": "BoxCollider2D"}]})";
    // The template sets only an index; the pointer into the kinds table stays null until the first
    // frame resolves it.
    const auto placed = engine::Template::FromJson(nlohmann::json::parse(source), "test/Placed.json");
    engine::SceneObject* object = engine::Instantiate(*placed, mgr->digBlockRoot);
    ASSERT_NE(object, nullptr);
    auto& block = *object->GetComponent<DigBlockEntity>();
    EXPECT_EQ(block.info, nullptr);
    Frames(1);
    EXPECT_EQ(block.info, &Kinds()[3]);
    EXPECT_EQ(block.attributeSet.HP().BaseValue(), static_cast<float>(Kinds()[3].health));

    // An index past the table is reported and leaves the block without a kind.
    testsupport::LogCapture log;
    const std::string beyond =
        R"({"name": "Beyond", "components": [{"type": "DigBlockEntity", "infoIndex": 99}]})";
    const auto bad = engine::Template::FromJson(nlohmann::json::parse(beyond), "test/Beyond.json");
    auto& lost = *engine::Instantiate(*bad, mgr->digBlockRoot)->GetComponent<DigBlockEntity>();
    Frames(1);
    EXPECT_EQ(lost.info, nullptr);
    EXPECT_EQ(log.Count("99"), 1);
}

class BlockChoiceTest : public DigTest {
protected:
    // The base set-up must run first, because the override copies the shipped data it finds there
    // and points the manager at the copy.
    void SetUp() override {
        DigTest::SetUp();
        DigDataSO& dig = Override().dig;
        dig.digBlockInfoes = {{"a", "block_0", 1, 1}, {"b", "block_1", 2, 2}, {"c", "block_2", 3, 3}};
        // Each entry is a height and one weight per kind. Row 4 skips height 2 and stops at 10,
        // giving kinds 1 and 2 at 3 to 1.
        dig.digBlockPriorities = {{2, {1, 0, 0}}, {10, {0, 3, 1}}, {20, {0, 0, 0}}, {30, {0, 0, 5}}};
    }
    // Turns the returned pointer into an index by subtraction, which holds only while it points
    // into the table the manager currently uses; null becomes -1.
    int KindOf(int row) const {
        const DigBlockInfo* info = mgr->GetDigBlockInfo(row);
        const auto& kinds = mgr->so->digDataSO->digBlockInfoes;
        return info ? static_cast<int>(info - kinds.data()) : -1;
    }
};

TEST_F(BlockChoiceTest, TheWeightsOfTheFirstEntryBelowTheRowDecide) {
    // With weights 3 and 1, 4000 draws should give about 3000 and 1000. The standard deviation is
    // about 27, so a tolerance of 150 leaves random failures very unlikely.
    constexpr int Draws = 4000;
    std::map<int, int> row4;
    for (int i = 0; i < Draws; ++i)
        ++row4[KindOf(4)];
    EXPECT_EQ(row4.count(0), 0u) << "weight 0 never comes";
    EXPECT_NEAR(row4[1], Draws * 3 / 4, 150);
    EXPECT_NEAR(row4[2], Draws / 4, 150);

    struct Case {
        int row;
        int kind;  // the one kind that can come
    };
    // Rows 0 and 1 fall under height 2, rows 20 and 29 under height 30, and row 500 lies past
    // every entry, so the last one applies.
    for (const Case c :
         {Case{0, 0}, Case{1, 0}, Case{15, 0}, Case{19, 0}, Case{20, 2}, Case{29, 2}, Case{500, 2}})
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(KindOf(c.row), c.kind) << "row " << c.row;  // 15, 19: all weights 0, the first kind
    // Row 2 is no longer under the first entry (its height is not above the row).
    std::map<int, int> row2;
    // If height 2 still covered row 2, every draw would be kind 0, the only one with weight there.
    for (int i = 0; i < 200; ++i)
        ++row2[KindOf(2)];
    EXPECT_EQ(row2.count(0), 0u);
}

}  // namespace
}  // namespace digtest
