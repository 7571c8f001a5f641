#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "UiTest.h"
#include "framework/GameLocator.h"
#include "framework/GameUtils.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "gameplay/WorldData.h"
#include "platform/engine/Application.h"
#include "platform/gui/DragDrop.h"
#include "ui/DialogPanel.h"
#include "ui/GameMainPanel.h"
#include "ui/TipsPanel.h"

namespace {

// The main screen of the real game, booted in-process, with level tables of the test's own in
// place of the shipped ones, so that prices and experience are told apart. Game time stands
// still: the gameplay does not move while the panel is examined.
class GameMainPanelTest : public uitest::UiTest {
protected:
    // The game is booted first because the manager, the shipped tables and the panel are taken
    // from the running game. The panel is not refreshed here, so a test must do that before it
    // relies on the numbers of the new tables.
    void SetUp() override {
        UiTest::SetUp();
        BootToMainGame();
        GameUtils::PauseGameTime(this);
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_NE(mgr, nullptr);
        ASSERT_NE(mgr->so, nullptr);
        // Kept before InstallTables replaces it: InstallTables copies from it and TearDown puts it
        // back.
        shipped = mgr->so;
        InstallTables();
        panel = GameMainPanel::Instance();
        view = dynamic_cast<UI_GameMainPanel*>(panel->ContentPane());
        ASSERT_NE(view, nullptr);
    }
    // GoogleTest runs this even after an ASSERT in SetUp has failed, when mgr may still be null.
    // Units are destroyed first, since their info points into the tables; then the slots are
    // emptied and the manager's table and buy records go back to shipped ones.
    void TearDown() override {
        // Nothing of the game may keep pointing into this fixture's tables.
        if (mgr) {
            for (auto& w : mgr->weapons)
                if (WeaponEntity* unit = w.Get()) engine::Destroy(unit->Owner());
            for (auto& t : mgr->tools)
                if (ToolEntity* unit = t.Get()) engine::Destroy(unit->Owner());
            mgr->weapons = {};
            mgr->tools = {};
            mgr->so = shipped;
            mgr->weaponBuyInfo = &shipped->weaponBuyDataSO->weaponBuyInfos.front();
            mgr->toolBuyInfo = &shipped->toolBuyDataSO->toolBuyInfoes.front();
        }
        GameUtils::ResumeGameTime();
        UiTest::TearDown();
    }

    // Eight unit levels; six buy levels whose costs, experience and thresholds all differ. The
    // cost of buy level 0 is 2^28, beyond the currency cap, and a few doublings leave the range of an int.
    void InstallTables() {
        // The fields are the level, the experience needed to move on, the cost and the experience
        // a purchase gives. Record 2, for example, needs 100, costs 14 and gives 13.
        const std::vector<WeaponBuyInfo> buys = {
            {0, 3, 1 << 28, 11}, {1, 4, 10, 12},   {2, 100, 14, 13},
            {3, 100, 32, 14},    {4, 100, 73, 15}, {5, 8, 168, 16},
        };
        // Prefabs and bullet speed stay the shipped ones, so a purchase can still build a real
        // unit; the records with the numbers are replaced.
        weaponData.prefabRoot = shipped->weaponBuyDataSO->prefabRoot;
        weaponData.bulletRoot = shipped->weaponBuyDataSO->bulletRoot;
        weaponData.bulletSpeed = shipped->weaponBuyDataSO->bulletSpeed;
        weaponData.weaponBuyInfos = buys;
        toolData.prefabRoot = shipped->toolBuyDataSO->prefabRoot;
        toolData.toolBuyInfoes = buys;
        // Level equals index, so weaponInfoes[n] is the record of level n and 7 is the top level.
        // The tests count on this when they compare record addresses.
        for (int level = 0; level < 8; ++level) {
            weaponData.weaponInfoes.push_back({level, "no_such_weapon", "no_such_bullet", 1});
            toolData.toolInfoes.push_back({level, "no_such_tool", "no_such_digger", 5, 1});
        }
        data.battleCaveDataSO = shipped->battleCaveDataSO;
        data.digDataSO = shipped->digDataSO;
        data.enhanceDataSO = shipped->enhanceDataSO;
        data.gTargetSO = shipped->gTargetSO;
        data.soundCatalogs = shipped->soundCatalogs;
        data.weaponBuyDataSO = &weaponData;
        data.toolBuyDataSO = &toolData;
        // Installed once the vectors are filled: the manager and the units point at their
        // elements, and a later push_back could move those.
        mgr->so = &data;
        mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[0];
        mgr->toolBuyInfo = &toolData.toolBuyInfoes[0];
        mgr->weaponBuyExp = mgr->toolBuyExp = 0;
    }

    // Puts units of the given levels into the slots of one grid, emptying the rest.
    void PlaceWeapons(const std::map<int, int>& levelBySlot) {
        // The map goes from slot to level: {{0, 3}, {4, 2}} puts a level 3 unit in slot 0 and a
        // level 2 unit in slot 4. Levels must lie in 0 to 7, the range of the tables.
        for (int i = 0; i < GameMainManager::GridSize; ++i) {
            auto& slot = mgr->weapons[static_cast<std::size_t>(i)];
            // Clearing the slot drops just the handle; the object would live on in the engine, so
            // it is destroyed as well.
            if (WeaponEntity* old = slot.Get()) engine::Destroy(old->Owner());
            slot = nullptr;
            if (auto it = levelBySlot.find(i); it != levelBySlot.end()) {
                // A bare object with the component, not a copy of the prefab. Setting info is
                // enough for the panel to read a level and a record.
                auto& unit = engine::Engine::Instance().CreateObject("weapon").AddComponent<WeaponEntity>();
                unit.info = &weaponData.weaponInfoes[static_cast<std::size_t>(it->second)];
                slot = &unit;
            }
        }
    }
    // The same steps for diggers, written out because the slots, the component and the records
    // have other types.
    void PlaceTools(const std::map<int, int>& levelBySlot) {
        for (int i = 0; i < GameMainManager::GridSize; ++i) {
            auto& slot = mgr->tools[static_cast<std::size_t>(i)];
            if (ToolEntity* old = slot.Get()) engine::Destroy(old->Owner());
            slot = nullptr;
            if (auto it = levelBySlot.find(i); it != levelBySlot.end()) {
                auto& unit = engine::Engine::Instance().CreateObject("tool").AddComponent<ToolEntity>();
                unit.info = &toolData.toolInfoes[static_cast<std::size_t>(it->second)];
                slot = &unit;
            }
        }
    }

    // The texts of the tips on screen.
    static std::vector<std::string> ShownTips() {
        std::vector<std::string> shown;
        // With no tip layer up there is nothing to walk through, and the list comes back empty.
        if (!TipsPanel::IsShown()) return shown;
        TipsPanel* layer = TipsPanel::Instance();
        // The cast skips children of the layer that are not single-text tips.
        for (int i = 0; i < layer->NumChildren(); ++i)
            if (auto* tip = dynamic_cast<UI_SingleTextTip*>(layer->GetChildAt(i)))
                shown.push_back(tip->m_title->Text());
        return shown;
    }

    GameMainManager* mgr = nullptr;
    // Not owned. It is the source of the parts that InstallTables shares and the value that
    // TearDown restores.
    const GameDataSO* shipped = nullptr;
    // Owned by the fixture and pointed at by the manager while a test runs; data in turn points at
    // the two tables below.
    GameDataSO data;
    WeaponBuyDataSO weaponData;
    ToolBuyDataSO toolData;
    GameMainPanel* panel = nullptr;
    UI_GameMainPanel* view = nullptr;
};

// One grid and the level-up offer expected from it. The same case is played once with weapons and
// once with diggers.
struct LevelUpCase {
    const char* what;
    int buyLevel;
    std::map<int, int> levelBySlot;
    int chosenSlot;    // -1: the button is cleared
    int price;         // when chosen
    int buyInfoLevel;  // the buy record whose experience the level-up gives
    const char* priceText;
};

const std::vector<LevelUpCase>& LevelUpCases() {
    static const std::vector<LevelUpCase> cases = {
        {"levels 3, 2, 2 in slots 0, 4, 9: the first of the lowest",
         2,
         {{0, 3}, {4, 2}, {9, 2}},
         4,
         14,
         2,
         "14"},
        {"one level past the buy level costs the buy at the unit's level", 2, {{5, 2}}, 5, 14, 2, "14"},
        {"below the buy level it costs the buy at the unit's own level", 5, {{1, 1}}, 1, 10, 1, "10"},
        {"d = 2: twice the current buy cost", 2, {{7, 3}}, 7, 28, 3, "28"},
        {"d = 3: four times", 2, {{7, 4}}, 7, 56, 4, "56"},
        {"a unit past the last buy record takes the last one's experience", 2, {{0, 6}}, 0, 224, 5, "224"},
        {"twice 2^28 fits an int but is beyond the currency cap: it cannot be paid",
         0,
         {{0, 2}},
         -1,
         0,
         0,
         ""},
        {"2^28 at the unit's own level is beyond the currency cap", 0, {{0, 0}}, -1, 0, 0, ""},
        {"a price beyond an int cannot be paid", 0, {{0, 3}}, -1, 0, 0, ""},
        {"the lowest unit at the top level", 2, {{2, 7}, {3, 7}}, -1, 0, 0, ""},
        {"an empty grid", 2, {}, -1, 0, 0, ""},
    };
    return cases;
}

// The cases run on one panel in turn, so a case without a choice also shows that the offer of the
// case before it has been cleared.
TEST_F(GameMainPanelTest, TheLevelUpButtonChoosesTheLowestUnitAndPricesItFromTheBuyLevel) {
    for (const LevelUpCase& c : LevelUpCases()) {
        SCOPED_TRACE(c.what);
        // Weapon side.
        mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[static_cast<std::size_t>(c.buyLevel)];
        PlaceWeapons(c.levelBySlot);
        panel->RefreshWeapon();
        const bool chosen = c.chosenSlot >= 0;
        EXPECT_EQ(view->m_btnLevelUp0->Enabled(), chosen);
        EXPECT_EQ(view->m_lblLevelUp0->Visible(), chosen);
        if (chosen) {
            EXPECT_EQ(panel->weaponToLevelUp.Get(),
                      mgr->weapons[static_cast<std::size_t>(c.chosenSlot)].Get());
            EXPECT_EQ(panel->weaponPrize, c.price);
            // Compared by address, so it must be the table's own entry. Level 6 lies past the last
            // record, which makes entry 5 the expected one.
            EXPECT_EQ(panel->weaponBuyInfo,
                      &weaponData.weaponBuyInfos[static_cast<std::size_t>(c.buyInfoLevel)]);
            EXPECT_EQ(view->m_lblLevelUp0->m_text->Text(), c.priceText);
        } else {
            EXPECT_EQ(panel->weaponToLevelUp.Get(), nullptr);
            EXPECT_EQ(panel->weaponBuyInfo, nullptr);
            EXPECT_EQ(panel->weaponPrize, 0);
        }
        // Digger side, the same tables.
        mgr->toolBuyInfo = &toolData.toolBuyInfoes[static_cast<std::size_t>(c.buyLevel)];
        PlaceTools(c.levelBySlot);
        panel->RefreshTool();
        EXPECT_EQ(view->m_btnLevelUp1->Enabled(), chosen);
        EXPECT_EQ(view->m_lblLevelUp1->Visible(), chosen);
        if (chosen) {
            EXPECT_EQ(panel->toolToLevelUp.Get(), mgr->tools[static_cast<std::size_t>(c.chosenSlot)].Get());
            EXPECT_EQ(panel->toolPrize, c.price);
            EXPECT_EQ(panel->toolBuyInfo, &toolData.toolBuyInfoes[static_cast<std::size_t>(c.buyInfoLevel)]);
            EXPECT_EQ(view->m_lblLevelUp1->m_text->Text(), c.priceText);
        } else {
            EXPECT_EQ(panel->toolToLevelUp.Get(), nullptr);
        }
    }
}

// The two sides stand at different buy levels, which shows that a label reads its own side: record
// 0 costs 2^28 and record 3 costs 32.
TEST_F(GameMainPanelTest, TheBuyPriceLabelsShowTheCurrentBuyCostGrouped) {
    mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[0];
    mgr->toolBuyInfo = &toolData.toolBuyInfoes[3];
    panel->Refresh();
    EXPECT_EQ(view->m_lblBuy0->m_text->Text(), "268,435,456");
    EXPECT_EQ(view->m_lblBuy1->m_text->Text(), "32");
}

TEST_F(GameMainPanelTest, APaidLevelUpGivesTheExperienceOfTheBuyRecordAtTheUnitsLevel) {
    // Buy level 2 (its experience 13); the unit is at level 3, whose buy record gives 14.
    mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[2];
    mgr->toolBuyInfo = &toolData.toolBuyInfoes[2];
    PlaceWeapons({{6, 3}});
    PlaceTools({{6, 3}});
    // A level 3 unit at buy level 2 has d = 2, so both prices are 14 * 2.
    panel->Refresh();
    ASSERT_EQ(panel->weaponPrize, 28);
    ASSERT_EQ(panel->toolPrize, 28);

    // One short of the price: a message, and nothing changes.
    mgr->Stone(27);
    mgr->Money(27);
    // Button 0 spends stone on the weapon and button 1 spends money on the digger; both clicks are
    // refused here.
    Play("click GameMainPanel/btnLevelUp0\nclick GameMainPanel/btnLevelUp1\nframes 1");
    EXPECT_EQ(mgr->Stone(), 27);
    EXPECT_EQ(mgr->Money(), 27);
    EXPECT_EQ(mgr->weaponBuyExp, 0);
    EXPECT_EQ(mgr->toolBuyExp, 0);
    EXPECT_EQ(mgr->weapons[6]->info->level, 3);
    // The message is searched for instead of comparing the whole list, because the digger's
    // refusal can leave a tip too.
    const auto tips = ShownTips();
    EXPECT_NE(std::find(tips.begin(), tips.end(), "石料不够！"), tips.end());

    // Exactly the price: paid, the unit's experience, one level up.
    mgr->Stone(28);
    mgr->Money(28);
    Play("click GameMainPanel/btnLevelUp0\nclick GameMainPanel/btnLevelUp1\nframes 1");
    EXPECT_EQ(mgr->Stone(), 0);
    EXPECT_EQ(mgr->Money(), 0);
    // 14 is what record 3 gives; the record of the buy level would have given 13. It stays under
    // the 100 that record 2 needs, so the buy level does not move.
    EXPECT_EQ(mgr->weaponBuyExp, 14);
    EXPECT_EQ(mgr->toolBuyExp, 14);
    EXPECT_EQ(mgr->weaponBuyInfo, &weaponData.weaponBuyInfos[2]);
    EXPECT_EQ(mgr->weapons[6]->info->level, 4);
    EXPECT_EQ(mgr->tools[6]->info->level, 4);
    EXPECT_EQ(view->m_barExp0->m_lblExp->DisplayedText(), "14/100");
    // At level 4 the unit has d = 3, so the next price is 14 * 4.
    EXPECT_EQ(panel->weaponPrize, 56) << "the grid was redrawn and the next level priced";
}

// A digger is paid for in money, so its refusal names another currency than the weapon's. The
// price is 14, the cost at level 2, against a balance of 0.
TEST_F(GameMainPanelTest, TheDiggerLevelUpSaysItsOwnMessage) {
    mgr->toolBuyInfo = &toolData.toolBuyInfoes[2];
    PlaceTools({{0, 2}});
    panel->RefreshTool();
    mgr->Money(0);
    Play("click GameMainPanel/btnLevelUp1\nframes 1");
    const auto tips = ShownTips();
    EXPECT_NE(std::find(tips.begin(), tips.end(), "金币不够！"), tips.end());
    EXPECT_EQ(mgr->tools[0]->info->level, 2);
}

// Both sides gain the experience of their current buy record. At level 2, 50 + 13 = 63 stays under
// 100. At level 0, 0 + 11 passes the 3 needed: level 1 starts from 0, and the surplus of 8, which
// would also pass the 4 of level 1, is not carried over. At level 5, 16 passes 8 but no further
// record exists, so the level stays and the count restarts.
TEST_F(GameMainPanelTest, ExperienceMovesTheBuyLevelOnOneStepAtATime) {
    struct Case {
        const char* what;
        int buyLevel, exp;
        int expectLevel, expectExp;
        const char* levelText;
        const char* expText;
    };
    const Case cases[] = {
        {"below the threshold the experience adds up", 2, 50, 2, 63, "购买等级 Lv.2", "63/100"},
        {"reaching the threshold moves on one level and drops the surplus", 0, 0, 1, 0, "购买等级 Lv.1",
         "0/4"},
        {"at the last record it starts again from 0", 5, 0, 5, 0, "购买等级 Lv.5", "0/8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[static_cast<std::size_t>(c.buyLevel)];
        mgr->weaponBuyExp = c.exp;
        mgr->toolBuyInfo = &toolData.toolBuyInfoes[static_cast<std::size_t>(c.buyLevel)];
        mgr->toolBuyExp = c.exp;
        panel->AddWeaponExp(false);
        panel->AddToolExp(false);
        EXPECT_EQ(mgr->weaponBuyInfo->level, c.expectLevel);
        EXPECT_EQ(mgr->weaponBuyExp, c.expectExp);
        EXPECT_EQ(mgr->toolBuyInfo->level, c.expectLevel);
        EXPECT_EQ(mgr->toolBuyExp, c.expectExp);
        for (UI_ExpBar* bar : {view->m_barExp0, view->m_barExp1}) {
            EXPECT_EQ(bar->m_lblLevel->DisplayedText(), c.levelText);
            EXPECT_EQ(bar->m_lblExp->DisplayedText(), c.expText);
            EXPECT_EQ(bar->Value(), static_cast<float>(c.expectExp));
            // The digger's bar can be checked against the weapon record because both sides have
            // equal tables and stand at the same level.
            EXPECT_EQ(bar->Max(), static_cast<float>(mgr->weaponBuyInfo->nextLevelNum));
        }
    }
}

TEST_F(GameMainPanelTest, BuyingNeedsThePriceAndExactlyThePriceLeavesNothing) {
    mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[2];  // costs 14 stone, gives 13
    mgr->toolBuyInfo = &toolData.toolBuyInfoes[2];
    // Slots 0 and 2 are taken so that the gap at 1 tests the search order. The digger grid is
    // empty, so its unit must land in slot 0.
    PlaceWeapons({{0, 5}, {2, 5}});
    PlaceTools({});
    panel->Refresh();

    // One short of the cost of 14, so the click has to be refused for the price and not for lack
    // of room.
    mgr->Stone(13);
    mgr->Money(13);
    Play("click GameMainPanel/btnBuy0\nframes 1");
    EXPECT_EQ(mgr->weapons[1].Get(), nullptr);
    EXPECT_EQ(mgr->Stone(), 13);
    auto tips = ShownTips();
    EXPECT_NE(std::find(tips.begin(), tips.end(), "石料不足！"), tips.end());

    mgr->Stone(14);
    mgr->Money(14);
    Play("click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy1\nframes 1");
    ASSERT_NE(mgr->weapons[1].Get(), nullptr) << "the first empty cell";
    // A bought unit gets the level of the buy record, here 2.
    EXPECT_EQ(mgr->weapons[1]->info, &weaponData.weaponInfoes[2]);
    ASSERT_NE(mgr->tools[0].Get(), nullptr);
    EXPECT_EQ(mgr->tools[0]->info, &toolData.toolInfoes[2]);
    EXPECT_EQ(mgr->Stone(), 0) << "exactly the price leaves nothing";
    EXPECT_EQ(mgr->Money(), 0);
    EXPECT_EQ(mgr->weaponBuyExp, 13);
    EXPECT_EQ(mgr->toolBuyExp, 13);
    // The new unit is on screen at once.
    auto* cell = dynamic_cast<UI_NormalItemView*>(view->m_lstItem0->GetChildAt(1));
    ASSERT_NE(cell, nullptr);
    // Given a pointer, any_cast returns null for a wrong type, which the next check reports. The
    // form used on record below throws instead.
    const auto* shown = std::any_cast<GameMainPanel::CellData>(&cell->data);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::any_cast<const WeaponInfo*>(shown->record), &weaponData.weaponInfoes[2]);
}

TEST_F(GameMainPanelTest, APurchaseThatMovesTheBuyLevelShowsTheNewPriceAtOnce) {
    // Buy level 1 costs 10 and gives 12 experience of the 4 it needs: one purchase moves it on.
    mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[1];
    mgr->toolBuyInfo = &toolData.toolBuyInfoes[1];
    PlaceWeapons({});
    PlaceTools({});
    panel->Refresh();
    EXPECT_EQ(view->m_lblBuy0->m_text->Text(), "10");
    mgr->Stone(10);
    mgr->Money(10);
    // No refresh is called after this script, so the new prices can be on the labels only if the
    // purchase itself redraws them.
    Play("click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy1\nframes 1");
    ASSERT_EQ(mgr->weaponBuyInfo, &weaponData.weaponBuyInfos[2]);
    ASSERT_EQ(mgr->toolBuyInfo, &toolData.toolBuyInfoes[2]);
    EXPECT_EQ(view->m_lblBuy0->m_text->Text(), "14") << "what the next purchase costs";
    EXPECT_EQ(view->m_lblBuy1->m_text->Text(), "14");
}

TEST_F(GameMainPanelTest, BuyingIntoAFullGridSaysSoAndPaysNothing) {
    std::map<int, int> full;
    for (int i = 0; i < GameMainManager::GridSize; ++i)
        full[i] = 1;
    mgr->weaponBuyInfo = &weaponData.weaponBuyInfos[2];
    mgr->toolBuyInfo = &toolData.toolBuyInfoes[2];
    PlaceWeapons(full);
    PlaceTools(full);
    panel->Refresh();
    // 100 covers the cost of 14 on both sides, which leaves the full grid as the reason for the
    // refusal.
    mgr->Stone(100);
    mgr->Money(100);
    Play("click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy1\nframes 1");
    EXPECT_EQ(mgr->Stone(), 100);
    EXPECT_EQ(mgr->Money(), 100);
    EXPECT_EQ(mgr->weaponBuyExp, 0);
    EXPECT_EQ(mgr->toolBuyExp, 0);
    // The whole list is compared: the two refused clicks must leave a single tip, and a second
    // copy of the message would fail the test.
    EXPECT_EQ(ShownTips(), std::vector<std::string>{"空间已满！"});
}

TEST_F(GameMainPanelTest, CellsCarryTheirSlotAndRecordAndAMissingSpriteShowsNoIcon) {
    PlaceWeapons({{3, 2}});
    PlaceTools({{13, 4}});
    panel->Refresh();
    auto cellOf = [](gui::List* list, int i) {
        return dynamic_cast<UI_NormalItemView*>(list->GetChildAt(i));
    };
    // The grid is 6 cells wide and index = y * 6 + x, so 8 is x 2, y 1 and 13 is x 1, y 2. The
    // record is a void pointer so that weapon and digger records fit one table; null stands for an
    // empty slot.
    struct Expect {
        gui::List* list;
        int index, x, y;
        const void* record;
    };
    const Expect expected[] = {
        {view->m_lstItem0, 3, 3, 0, &weaponData.weaponInfoes[2]},
        {view->m_lstItem0, 8, 2, 1, nullptr},
        {view->m_lstItem1, 13, 1, 2, &toolData.toolInfoes[4]},
        {view->m_lstItem1, 0, 0, 0, nullptr},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.index);
        UI_NormalItemView* cell = cellOf(e.list, e.index);
        ASSERT_NE(cell, nullptr);
        const auto* triple = std::any_cast<GameMainPanel::CellData>(&cell->data);
        ASSERT_NE(triple, nullptr);
        EXPECT_EQ(triple->x, e.x);
        EXPECT_EQ(triple->y, e.y);
        // An empty cell still carries its position, but its record holds no value at all, not a
        // null pointer.
        if (!e.record) {
            EXPECT_FALSE(triple->record.has_value());
        } else if (e.list == view->m_lstItem0) {
            // The cast has to name the exact type that was stored, a pointer to a const record;
            // another type would throw.
            EXPECT_EQ(std::any_cast<const WeaponInfo*>(triple->record), e.record);
        } else {
            EXPECT_EQ(std::any_cast<const ToolInfo*>(triple->record), e.record);
        }
        // The sprites of these records do not exist: the icon stays empty.
        EXPECT_EQ(cell->m_imgIcon->GetTexture(), nullptr);
    }
}

TEST_F(GameMainPanelTest, AUnitWithItsShippedSpriteShowsIt) {
    // The fixture's records name sprites that do not exist, so this test goes back to the shipped
    // tables. The buy records are switched with them, or the manager would mix records of two
    // sets.
    mgr->so = shipped;
    mgr->weaponBuyInfo = &shipped->weaponBuyDataSO->weaponBuyInfos.front();
    mgr->toolBuyInfo = &shipped->toolBuyDataSO->toolBuyInfoes.front();
    auto& weapon = engine::Engine::Instance().CreateObject("weapon").AddComponent<WeaponEntity>();
    weapon.info = &shipped->weaponBuyDataSO->weaponInfoes.front();
    mgr->weapons[0] = &weapon;
    auto& tool = engine::Engine::Instance().CreateObject("tool").AddComponent<ToolEntity>();
    tool.info = &shipped->toolBuyDataSO->toolInfoes.front();
    mgr->tools[0] = &tool;
    panel->Refresh();
    auto* weaponCell = dynamic_cast<UI_NormalItemView*>(view->m_lstItem0->GetChildAt(0));
    auto* toolCell = dynamic_cast<UI_NormalItemView*>(view->m_lstItem1->GetChildAt(0));
    ASSERT_TRUE(weaponCell && toolCell);
    EXPECT_NE(weaponCell->m_imgIcon->GetTexture(), nullptr) << "Sprites/Weapons/" << weapon.info->spriteUrl;
    EXPECT_NE(toolCell->m_imgIcon->GetTexture(), nullptr) << "Sprites/Tools/" << tool.info->spriteUrl;
    // Emptied, the cell clears its icon.
    engine::Destroy(weapon.Owner());
    // The slot is cleared by hand so that the refresh finds it empty. The digger stays in its
    // slot, where TearDown destroys it.
    mgr->weapons[0] = nullptr;
    panel->RefreshWeapon();
    EXPECT_EQ(weaponCell->m_imgIcon->GetTexture(), nullptr);
}

TEST_F(GameMainPanelTest, TheWorldPositionsAreThePlaceholdersOfTheLayout) {
    // Computed here through the design mapping (100 layout units per world unit, centred),
    // which the main camera matches.
    auto world = [](const gui::Widget& w, gui::Vec2 p) { return gui::Stage::RootToWorld(w.LocalToRoot(p)); };
    // Both sides of the comparison come from float arithmetic, hence the tolerance on x and y; z
    // has to be exactly 0.
    auto expectNear = [](engine::Vec3 got, engine::Vec3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
        EXPECT_EQ(got.z, 0);
    };
    WorldData data2;
    // The panel fills data2 from the places of its widgets, and the checks below work the same
    // points out again from those widgets.
    panel->InjectData(data2);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const gui::Widget* mob = view->GetChild("pMob_" + std::to_string(i));
        ASSERT_NE(mob, nullptr);
        expectNear(data2.mobSpawnPos[static_cast<std::size_t>(i)], world(*mob, {0, 0}));
    }
    for (int i = 0; i < GameMainManager::GridSize; ++i) {
        SCOPED_TRACE(i);
        const gui::Widget& cell = *view->m_lstItem1->GetChildAt(i);
        // A digger's position is the centre of its cell, while a mob's above is the origin of its
        // placeholder.
        expectNear(data2.toolEntSpawnPos[static_cast<std::size_t>(i)],
                   world(cell, {cell.Width() / 2, cell.Height() / 2}));
    }
    // Cells of one row are one pitch apart, rows below each other.
    EXPECT_NEAR(data2.toolEntSpawnPos[0].y, data2.toolEntSpawnPos[5].y, 1e-4);
    // A row holds 6 cells, so 0 and 5 share a height and 6 starts the next row. World y grows
    // upwards, which gives the lower row the smaller y.
    EXPECT_GT(data2.toolEntSpawnPos[1].x, data2.toolEntSpawnPos[0].x);
    EXPECT_LT(data2.toolEntSpawnPos[6].y, data2.toolEntSpawnPos[0].y);
    expectNear(data2.blockSpawnPos, world(*view->m_digGround, {0, 0}));
    // The size of the block stays in layout units, unlike the positions, which are in world units.
    EXPECT_EQ(data2.blockWidth, view->m_digGround->Width());
    EXPECT_EQ(data2.blockHeight, view->m_digGround->Height());
    EXPECT_NEAR(data2.wunit, view->m_digGround->Width() / 600, 1e-5);
    expectNear(data2.shootPoint, world(*view->m_pShootPoint, {0, 0}));
}

TEST_F(GameMainPanelTest, TheHeadsUpTextsShowTheManagersNumbers) {
    mgr->seconds = 3725;
    panel->UpdateTimer();
    EXPECT_EQ(view->m_lblPlayTime->DisplayedText(), "01:02:05");
    mgr->seconds = 0;
    panel->UpdateTimer();
    EXPECT_EQ(view->m_lblPlayTime->DisplayedText(), "00:00:00");

    panel->SetDepthText(3.14159f);
    EXPECT_EQ(view->m_lblDepth->DisplayedText(), "深度 3.14");
    panel->SetDepthText(12.0f);
    EXPECT_EQ(view->m_lblDepth->DisplayedText(), "深度 12.00");
    // Rounded as printf's "%.2f" rounds the number the float holds: exact halves to even,
    // halves that are not exact the way their binary value lies.
    const struct {
        float depth;
        const char* shown;
    } depths[] = {{0.125f, "0.12"}, {0.375f, "0.38"},   {2.675f, "2.67"},           {1.005f, "1.00"},
                  {0.0f, "0.00"},   {-0.001f, "-0.00"}, {123456.789f, "123456.79"}, {99.995f, "100.00"}};
    for (const auto& d : depths) {
        panel->SetDepthText(d.depth);
        EXPECT_EQ(view->m_lblDepth->DisplayedText(), std::string("深度 ") + d.shown) << d.depth;
    }

    panel->SetMoney(1234567);
    panel->SetStone(-1500);
    EXPECT_EQ(view->m_lblRes0->DisplayedText(), "1,234,567");
    EXPECT_EQ(view->m_lblRes1->DisplayedText(), "-1,500");
    // Every change of a currency redraws both.
    mgr->Money(5000);
    mgr->Stone(10000000);
    EXPECT_EQ(view->m_lblRes0->DisplayedText(), "5,000");
    EXPECT_EQ(view->m_lblRes1->DisplayedText(), "9,999,999");

    panel->ToggleStoneReady(true);
    EXPECT_EQ(view->m_cStoneReady->SelectedIndex(), 1);
    EXPECT_TRUE(view->m_lblStoneReady->IsDisplayed());
    panel->ToggleStoneReady(false);
    EXPECT_EQ(view->m_cStoneReady->SelectedIndex(), 0);
    EXPECT_FALSE(view->m_lblStoneReady->IsDisplayed());
}

TEST_F(GameMainPanelTest, TheBossBoxShowsHealthOnlyWhileTheBossExists) {
    UI_CaveInfoCom& info = *view->m_caveInfoCom;
    EXPECT_EQ(info.m_barTimer->Max(), static_cast<float>(shipped->battleCaveDataSO->fightBossTime));
    auto& boss = engine::Engine::Instance().CreateObject("boss").AddComponent<MobEntity>();
    boss.attributeSet.MaxHP().SetBaseValue(50);
    // Rounding would turn 20.7 into 21, so the 20 expected below tells truncation from rounding.
    boss.attributeSet.HP().SetBaseValue(20.7f);
    mgr->curCaveLevel = 3;
    mgr->beatMobCount = 7;
    mgr->bossTimer = 12.5f;
    mgr->mobBoss = &boss;
    // The loop destroys the boss and never makes another, so the case without a boss has to stay
    // last.
    struct Case {
        const char* what;
        bool fight;
        bool bossAlive;
        int page;
    };
    const Case cases[] = {
        {"a boss fight with its boss", true, true, 1},
        {"a boss that is not fighting", false, true, 0},
        {"a fight whose boss is gone", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bossAlive && mgr->mobBoss.Get()) {
            engine::Destroy(boss.Owner());
            // A frame is run so that the destruction has taken effect before the handle is checked
            // for null.
            Frames(1);
            ASSERT_EQ(mgr->mobBoss.Get(), nullptr);
            // Set again because a frame of the game has run since the first time, and the text
            // checked below counts on 7.
            mgr->beatMobCount = 7;
        }
        mgr->hasSpawnBoss = c.fight;
        panel->UpdateCaveInfo();
        EXPECT_EQ(view->m_lblCaveLevel->Text(), "3");
        EXPECT_EQ(info.m_cStatus->SelectedIndex(), c.page);
        EXPECT_EQ(info.m_barHealth->IsDisplayed(), c.page == 1);
        if (c.page == 1) {
            EXPECT_EQ(info.m_barHealth->Max(), 50);
            EXPECT_EQ(info.m_barHealth->Value(), 20) << "truncated";
        } else {
            EXPECT_EQ(info.m_lblNum->DisplayedText(), "7/20");
            EXPECT_TRUE(info.m_lblNum->IsDisplayed());
        }
    }
    mgr->hasSpawnBoss = false;
    // The timer bar follows bossTimer even while no boss fight is on.
    panel->UpdateBossTimer();
    EXPECT_EQ(info.m_barTimer->Value(), 12.5f);
}

TEST_F(GameMainPanelTest, AFloatingAmountRisesWhereItWasEarnedWithItsCurrencysIcon) {
    gui::Component& container = *view->m_conRes;
    const int before = container.NumChildren();
    // A mob in the battle area and a block in the dig ground.
    panel->AddResourceTip(GameMainPanel::ResourceType::Stone, 12345, {1.5f, -4.0f, 0});
    panel->AddResourceTip(GameMainPanel::ResourceType::Money, 7, {0, 4.5f, 0});
    ASSERT_EQ(container.NumChildren(), before + 2);
    auto* stone = dynamic_cast<UI_ResFloatText*>(container.GetChildAt(before));
    auto* money = dynamic_cast<UI_ResFloatText*>(container.GetChildAt(before + 1));
    ASSERT_TRUE(stone && money);
    EXPECT_EQ(stone->m_cResType->SelectedIndex(), 1);
    EXPECT_EQ(money->m_cResType->SelectedIndex(), 0);
    EXPECT_EQ(stone->m_text->Text(), "12345") << "no separators";
    EXPECT_EQ(money->m_text->Text(), "7");
    // The world's origin is the middle of the screen; 1 world unit is 100 layout units.
    EXPECT_NEAR(money->X(), 375, 0.5);
    EXPECT_NEAR(money->Y(), 667 - 450, 0.5);
    EXPECT_NEAR(stone->X(), 375 + 150, 0.5);
    EXPECT_NEAR(stone->Y(), 667 + 400, 0.5);
    EXPECT_TRUE(stone->m_t0->IsPlaying());
    // They go when their transition ends, game time paused or not.
    Frames(static_cast<int>(stone->m_t0->Duration() * 60) + 2);
    EXPECT_EQ(container.NumChildren(), before) << "both are gone";
}

// Blocks of one column break a few frames apart at nearly one place: an amount that would start
// over a rising one of its kind is added to it, and anything else rises on its own.
TEST_F(GameMainPanelTest, AnAmountThatWouldStartOverARisingOneOfItsKindIsAddedToIt) {
    using Type = GameMainPanel::ResourceType;
    struct Earned {
        Type type;
        int value;
        engine::Vec3 at;
    };
    struct Case {
        const char* what;
        Earned first, second;
        int framesBetween;
        std::vector<std::string> shown;  // the texts left rising, in the layer's order
    };
    const engine::Vec3 block{0.5f, -5.0f, 0};
    const Case cases[] = {
        {"two blocks at once", {Type::Stone, 30, block}, {Type::Stone, 31, block}, 0, {"61"}},
        {"a few frames apart", {Type::Stone, 30, block}, {Type::Stone, 31, {0.6f, -5.1f, 0}}, 6, {"61"}},
        {"once the first rose clear", {Type::Stone, 30, block}, {Type::Stone, 31, block}, 45, {"30", "31"}},
        {"another column", {Type::Stone, 30, block}, {Type::Stone, 31, {2.5f, -5.0f, 0}}, 0, {"30", "31"}},
        {"a mob's money and a block's stone",
         {Type::Money, 7, block},
         {Type::Stone, 31, block},
         0,
         {"7", "31"}},
        {"capped as the currencies", {Type::Stone, 9999990, block}, {Type::Stone, 31, block}, 0, {"9999999"}},
    };
    gui::Component& container = *view->m_conRes;
    const int before = container.NumChildren();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->AddResourceTip(c.first.type, c.first.value, c.first.at);
        Frames(c.framesBetween);
        panel->AddResourceTip(c.second.type, c.second.value, c.second.at);
        std::vector<std::string> shown;
        for (int i = before; i < container.NumChildren(); ++i) {
            const auto* tip = dynamic_cast<UI_ResFloatText*>(container.GetChildAt(i));
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->m_t0->IsPlaying());
            shown.push_back(tip->m_text->Text());
        }
        EXPECT_EQ(shown, c.shown);
        Frames(60);
        ASSERT_EQ(container.NumChildren(), before) << "all have risen and gone";
    }
}

// What a floating amount shows: its place, page and text, and each child's place, size, fade
// and visibility.
std::string Describe(const UI_ResFloatText& tip) {
    std::string d = std::to_string(tip.X()) + "," + std::to_string(tip.Y()) + " page " +
                    std::to_string(tip.m_cResType->SelectedIndex()) + " '" + tip.m_text->Text() + "'" +
                    (tip.m_t0->IsPlaying() ? " rising" : "");
    for (int i = 0; i < tip.NumChildren(); ++i) {
        const gui::Widget& c = *tip.GetChildAt(i);
        d += " | " + c.name + " " + std::to_string(c.X()) + "," + std::to_string(c.Y()) + " x" +
             std::to_string(c.Scale().x) + "," + std::to_string(c.Scale().y) + " a" +
             std::to_string(c.Alpha()) + (c.Visible() ? "" : " hidden") + (c.IsDisplayed() ? " shown" : "");
    }
    return d;
}

// Amounts earned after others have risen look, from their start and through their rise, as
// the first ones did (risen ones are used again).
TEST_F(GameMainPanelTest, AFloatingAmountEarnedLaterRisesAsTheFirstDid) {
    gui::Component& container = *view->m_conRes;
    const int before = container.NumChildren();
    const auto earn = [&] {
        panel->AddResourceTip(GameMainPanel::ResourceType::Stone, 12, {1.5f, -4.0f, 0});
        panel->AddResourceTip(GameMainPanel::ResourceType::Money, 345, {0, 4.5f, 0});
        EXPECT_EQ(container.NumChildren(), before + 2);
    };
    const auto looks = [&] {
        std::vector<std::string> d;
        for (int i = before; i < container.NumChildren(); ++i)
            d.push_back(Describe(*dynamic_cast<UI_ResFloatText*>(container.GetChildAt(i))));
        return d;
    };
    std::vector<std::vector<std::string>> first, later;
    for (auto* seen : {&first, &later}) {
        earn();
        const auto& tip = *dynamic_cast<UI_ResFloatText*>(container.GetChildAt(before));
        const int riseFrames = static_cast<int>(tip.m_t0->Duration() * 60) + 2;
        for (int frame = 0; frame < riseFrames && container.NumChildren() > before; frame += 10) {
            seen->push_back(looks());
            Frames(10);
        }
        ASSERT_EQ(container.NumChildren(), before) << "both are gone";
    }
    EXPECT_EQ(later, first);
    ASSERT_GE(first.size(), 3u);
    EXPECT_NE(first[0], first[2]) << "they rise";
}

// Amounts earned at the edges of their areas stay inside them over their whole rise: money
// clear of the heads-up bar and the cave information beside the mobs, stone clear of the depth
// readout at the bottom of the dig ground.
TEST_F(GameMainPanelTest, AFloatingAmountStaysInsideItsAreaWhileItRises) {
    struct Case {
        const char* where;
        GameMainPanel::ResourceType type;
        engine::Vec3 earnedAt;
        const char* area;
    };
    const Case cases[] = {
        {"right edge of the screen", GameMainPanel::ResourceType::Money, {3.7f, 4.5f, 0}, "pResArea0"},
        {"left edge, at the kills box", GameMainPanel::ResourceType::Money, {-3.5f, 5.5f, 0}, "pResArea0"},
        {"under the heads-up bar", GameMainPanel::ResourceType::Money, {0, 6.4f, 0}, "pResArea0"},
        {"on the weapon buttons", GameMainPanel::ResourceType::Money, {0, 3.3f, 0}, "pResArea0"},
        {"on the depth readout", GameMainPanel::ResourceType::Stone, {3.4f, -6.5f, 0}, "pResArea1"},
        {"on the digger grid", GameMainPanel::ResourceType::Stone, {0, -3.0f, 0}, "pResArea1"},
    };
    gui::Component& container = *view->m_conRes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const gui::Widget* area = view->GetChild(c.area);
        ASSERT_NE(area, nullptr);
        const gui::Vec2 areaAt = area->LocalToRoot({0, 0});
        panel->AddResourceTip(c.type, 9999999, c.earnedAt);
        auto* tip = dynamic_cast<UI_ResFloatText*>(container.GetChildAt(container.NumChildren() - 1));
        ASSERT_NE(tip, nullptr);
        const gui::Box text = tip->m_text->TextBox(1.0f);
        const gui::Vec2 at = tip->LocalToRoot({0, 0});
        const float rise = 70;  // the package's transition lifts the amount this far
        EXPECT_GE(at.x, areaAt.x - 0.5f);
        EXPECT_LE(at.x + tip->m_text->X() + text.x + text.width, areaAt.x + area->Width() + 0.5f);
        EXPECT_GE(at.y - rise, areaAt.y - 0.5f);
        EXPECT_LE(at.y + tip->Height(), areaAt.y + area->Height() + 0.5f);
    }
    // The two areas keep clear of what the amounts must not cover.
    const auto rootBox = [](const gui::Widget& w) {
        const gui::Vec2 at = w.LocalToRoot({0, 0});
        return gui::Box{at.x, at.y, w.Width(), w.Height()};
    };
    const auto overlap = [](const gui::Box& a, const gui::Box& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const gui::Box money = rootBox(*view->GetChild("pResArea0")),
                   stone = rootBox(*view->GetChild("pResArea1"));
    const std::vector<const gui::Widget*> keptClear{view->GetChild("hudBg"),  view->m_caveInfoCom,
                                                    view->GetChild("caveBg"), view->m_lblPlayTime,
                                                    view->m_btnBuy0,          view->m_btnLevelUp0};
    for (const gui::Widget* covered : keptClear) {
        ASSERT_NE(covered, nullptr);
        EXPECT_FALSE(overlap(money, rootBox(*covered))) << covered->name;
    }
    EXPECT_FALSE(overlap(stone, rootBox(*view->m_lblDepth))) << "the depth readout";
}

TEST_F(GameMainPanelTest, TheQuitButtonSavesThenAsksAndOnlySubmitQuits) {
    const std::filesystem::path profile = GameMainManager::ProfilePath();
    // Removed first, so that finding the file later proves that this click wrote it. Removing a
    // file that is not there is no error.
    std::filesystem::remove(profile);
    Play("click GameMainPanel/btnQuit\nframes 1");
    EXPECT_TRUE(std::filesystem::exists(profile)) << "saved before asking: " << profile;
    ASSERT_TRUE(DialogPanel::IsShown());
    auto* dialog = dynamic_cast<UI_DialogPanel*>(DialogPanel::Instance()->ContentPane());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_title->Text(), "提示");
    EXPECT_EQ(dialog->m_lblContent->Text(), "游戏已保存！\n需要退出游戏吗？");
    EXPECT_TRUE(dialog->m_btnCancel->IsDisplayed());
    Play("click DialogPanel/btnCancel\nframes 1");
    EXPECT_FALSE(DialogPanel::IsShown());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // Cancel has closed the first dialog, so the button must open a new one before submit can be
    // clicked. The script ends on that click and the request is read straight after it.
    Play("click GameMainPanel/btnQuit\nframes 1\nclick DialogPanel/btnSubmit");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(GameMainPanelTest, TheQuitButtonSaysSoWhenTheGameCouldNotBeSaved) {
    const std::filesystem::path profile = GameMainManager::ProfilePath();
    std::filesystem::remove(profile);
    // A directory under the profile's name makes the save fail without any change of permissions.
    std::filesystem::create_directory(profile);  // nothing can replace it
    Play("click GameMainPanel/btnQuit\nframes 1");
    ASSERT_TRUE(DialogPanel::IsShown());
    auto* dialog = dynamic_cast<UI_DialogPanel*>(DialogPanel::Instance()->ContentPane());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_lblContent->Text(), "游戏未能保存！\n需要退出游戏吗？");
    // The directory is empty, so a plain remove is enough to free the name again.
    std::filesystem::remove(profile);
}

}  // namespace

namespace {

TEST_F(GameMainPanelTest, ATouchOnACellStartsADragThatLooksLikeItsIconAndCarriesItsTriple) {
    PlaceWeapons({{7, 2}});
    panel->Refresh();
    auto* cell = dynamic_cast<UI_NormalItemView*>(view->m_lstItem0->GetChildAt(7));
    ASSERT_NE(cell, nullptr);
    gui::Loader& agent = gui::DragDropManager::Instance().DragAgent();
    cell->m_imgIcon->fill = gui::FillType::ScaleFree;  // a look the agent does not have by default
    gui::Stage& stage = gui::Stage::Instance();
    const gui::Vec2 centre = gui::ScriptRunner::CentreOf(*cell);
    // Direct pointer events take the place of a script so that the state between press and release
    // can be examined.
    stage.PointerDown(centre);
    ASSERT_TRUE(gui::DragDropManager::Instance().IsDragging()) << "no hold, no movement needed";
    // The icon has no texture, as the fixture's sprites do not exist, so size, fill and alignment
    // are what the agent is compared by.
    EXPECT_EQ(agent.Size(), cell->m_imgIcon->Size());
    EXPECT_EQ(agent.fill, gui::FillType::ScaleFree);
    EXPECT_EQ(agent.align, cell->m_imgIcon->align);
    EXPECT_EQ(agent.verticalAlign, cell->m_imgIcon->verticalAlign);
    const auto* carried =
        std::any_cast<GameMainPanel::CellData>(&gui::DragDropManager::Instance().DragData());
    ASSERT_NE(carried, nullptr);
    // Slot 7 is one full row of 6 plus 1, which makes x 1 and y 1.
    EXPECT_EQ(carried->x, 1);
    EXPECT_EQ(carried->y, 1);
    EXPECT_EQ(std::any_cast<const WeaponInfo*>(carried->record), &weaponData.weaponInfoes[2]);
    // Released over no cell: the agent goes and nothing else happens.
    stage.PointerMove({5, 5});
    stage.PointerUp({5, 5});
    EXPECT_FALSE(gui::DragDropManager::Instance().IsDragging());
    // The unit is still in its slot with the same record: a drag that ends over no cell moves
    // nothing.
    EXPECT_EQ(mgr->weapons[7]->info, &weaponData.weaponInfoes[2]);
    // An empty cell starts a drag too, with no record.
    stage.PointerDown(gui::ScriptRunner::CentreOf(*view->m_lstItem1->GetChildAt(0)));
    ASSERT_TRUE(gui::DragDropManager::Instance().IsDragging());
    // Fetched again because the data now belongs to a new drag; the pointer from the first one
    // must not be used any more.
    carried = std::any_cast<GameMainPanel::CellData>(&gui::DragDropManager::Instance().DragData());
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(carried->record.has_value());
    // Ends the second drag, since the manager is shared and would otherwise still be dragging when
    // the test is over.
    stage.PointerUp({5, 5});
}

}  // namespace
