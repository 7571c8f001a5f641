#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTest.h"
#include "framework/GameLocator.h"
#include "framework/GameUtils.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/ModelCom.h"
#include "gameplay/WeaponEntity.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/PlayRecorder.h"
#include "platform/gui/DragDrop.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/GameMainPanel.h"
#include "ui/GuiUtils.h"
#include "ui/TipsPanel.h"

// What the main screen of the real game (shipped data, real package, scripted clicks and
// drags) shows and plays in answer to the player: prices out of reach, the drag's preview,
// the level badges, the pops and kicks, the hit flash and the sounds.
namespace {

// The pages of a cell's drag controller.
constexpr int NoLook = 0, MergeLook = 1, SwapLook = 2, SourceLook = 3;

class ActionFeedbackTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        audio::AudioSystem::Open(true);
        recorder = std::make_unique<audiotest::PlayRecorder>();
        BootToMainGame();
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_NE(mgr, nullptr);
        ASSERT_NE(mgr->so, nullptr);
        view = dynamic_cast<UI_GameMainPanel*>(GameMainPanel::Instance()->ContentPane());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        gui::DragDropManager::Instance().Cancel();
        recorder.reset();
        GameUtils::ResumeGameTime();
        UiTest::TearDown();
        audio::AudioSystem::Close();
    }

    UI_NormalItemView& Cell(gui::List* list, int index) {
        return *dynamic_cast<UI_NormalItemView*>(list->GetChildAt(index));
    }
    // Where each cell of the weapon grid stands in the drag's preview, listed by cell.
    std::vector<int> WeaponLooks() {
        std::vector<int> looks;
        for (int i = 0; i < GameMainManager::GridSize; ++i)
            looks.push_back(Cell(view->m_lstItem0, i).m_cDrag->SelectedIndex());
        return looks;
    }
    static std::vector<int> Looks(std::initializer_list<std::pair<int, int>> lookByCell) {
        std::vector<int> looks(GameMainManager::GridSize, NoLook);
        for (auto [cell, look] : lookByCell)
            looks[static_cast<std::size_t>(cell)] = look;
        return looks;
    }
    static std::vector<std::string> ShownTips() {
        std::vector<std::string> shown;
        if (!TipsPanel::IsShown()) return shown;
        TipsPanel* layer = TipsPanel::Instance();
        for (int i = 0; i < layer->NumChildren(); ++i)
            if (auto* tip = dynamic_cast<UI_SingleTextTip*>(layer->GetChildAt(i)))
                shown.push_back(tip->m_title->Text());
        return shown;
    }
    // Voices started for a sound group (its one clip), after the sound manager's next ticks.
    int Plays(const AudioGroup& group) {
        Frames(4);
        return group.clips.empty() ? 0 : recorder->Shots(group.clips.front());
    }

    GameMainManager* mgr = nullptr;
    UI_GameMainPanel* view = nullptr;
    std::unique_ptr<audiotest::PlayRecorder> recorder;
};

// ---------------------------------------------------------------- prices within reach

struct AffordCase {
    const char* name;
    UI_BuyButton* UI_GameMainPanel::*button;
    std::function<int(const GameMainManager&)> have;
    const char* tip;
};

class UnaffordableStateTest : public ActionFeedbackTest, public ::testing::WithParamInterface<AffordCase> {};

// Three free purchases on each side move both buy levels on to a price of 12; the game then
// plays until the side's currency reaches it, and on every frame the button is veiled exactly
// while the price is out of reach. A press while veiled still answers with its tip.
TEST_P(UnaffordableStateTest, ThePurchaseButtonIsVeiledExactlyWhileItsPriceIsOutOfReach) {
    const AffordCase& c = GetParam();
    UI_BuyButton& button = *(view->*c.button);
    EXPECT_TRUE(GuiUtils::ShowsAffordable(button)) << "the first purchase is free";
    Play(
        "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\n"
        "click GameMainPanel/btnBuy1\nclick GameMainPanel/btnBuy1\nclick GameMainPanel/btnBuy1\nframes 1\n");
    const int price = &button == view->m_btnBuy0 ? mgr->weaponBuyInfo->cost : mgr->toolBuyInfo->cost;
    ASSERT_GT(price, c.have(*mgr)) << "the price is out of reach after the free purchases";
    EXPECT_FALSE(GuiUtils::ShowsAffordable(button));
    EXPECT_TRUE(button.Enabled()) << "a press still says what is missing";
    Play(std::string("click GameMainPanel/") + button.name + "\nframes 2\n");
    const std::vector<std::string> tips = ShownTips();
    EXPECT_NE(std::find(tips.begin(), tips.end(), c.tip), tips.end());

    bool flipped = false;
    for (int frame = 0; frame < 60 * 300 && !flipped; ++frame) {
        Frames(1);
        const bool reachable = c.have(*mgr) >= price;
        ASSERT_EQ(GuiUtils::ShowsAffordable(button), reachable) << "frame " << frame << ", " << c.have(*mgr);
        flipped = reachable;
    }
    EXPECT_TRUE(flipped) << "the currency reached the price within five minutes of play";
}

INSTANTIATE_TEST_SUITE_P(
    BothSides, UnaffordableStateTest,
    ::testing::Values(AffordCase{"WeaponsForStone", &UI_GameMainPanel::m_btnBuy0,
                                 [](const GameMainManager& m) { return m.Stone(); }, "石料不足！"},
                      AffordCase{"DiggersForMoney", &UI_GameMainPanel::m_btnBuy1,
                                 [](const GameMainManager& m) { return m.Money(); }, "金钱不足！"}),
    [](const auto& param) { return std::string(param.param.name); });

// Two weapons of level 1 (three free ones of level 0, a merge, a free level-up): raising the
// lowest now costs stone.
TEST_F(ActionFeedbackTest, TheLevelUpButtonIsVeiledWhileItsPriceIsOutOfReach) {
    Play(
        "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nframes 1\n"
        "drag GameMainPanel/lstItem0/0 GameMainPanel/lstItem0/1\nframes 1\n");
    GameUtils::PauseGameTime(this);
    Play("click GameMainPanel/btnLevelUp0\nframes 1\n");
    GameMainPanel& panel = *GameMainPanel::Instance();
    ASSERT_NE(panel.weaponToLevelUp.Get(), nullptr);
    const int price = panel.weaponPrize;
    ASSERT_GT(price, 0);
    for (int stone : {price - 1, price, 0, price * 3}) {
        mgr->Stone(stone);
        EXPECT_EQ(GuiUtils::ShowsAffordable(*view->m_btnLevelUp0), stone >= price) << stone;
        EXPECT_TRUE(view->m_btnLevelUp0->Enabled()) << stone;
    }
}

TEST_F(ActionFeedbackTest, TheFirstScreenPointsAtTheFreeWeaponUntilItIsBought) {
    Frames(2);
    ASSERT_TRUE(view->m_firstBuyHint->Visible());
    EXPECT_TRUE(view->m_tFirstBuy->IsPlaying()) << "it pulses";
    Frames(120);
    EXPECT_TRUE(view->m_tFirstBuy->IsPlaying()) << "and keeps pulsing";
    Play("click GameMainPanel/btnBuy1\nframes 1\n");
    EXPECT_TRUE(view->m_firstBuyHint->Visible()) << "a digger is not the weapon it points at";
    Play("click GameMainPanel/btnBuy0\nframes 1\n");
    EXPECT_FALSE(view->m_firstBuyHint->Visible());
    EXPECT_FALSE(view->m_tFirstBuy->IsPlaying());
}

// ---------------------------------------------------------------- dragging and merging

// Weapons after the scripts: level 1 in cells 0 and 1 (a merge and a purchase at buy level 1),
// level 0 in cell 2.
TEST_F(ActionFeedbackTest, ADragDimsItsSourceAndShowsMergeOrSwapOnTheCellUnderThePointer) {
    Play(
        "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nframes 1\n"
        "drag GameMainPanel/lstItem0/0 GameMainPanel/lstItem0/1\nframes 1\n");
    GameUtils::PauseGameTime(this);
    mgr->Stone(mgr->weaponBuyInfo->cost);
    Play("click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy1\nframes 1\n");
    ASSERT_NE(mgr->weapons[0].Get(), nullptr);
    ASSERT_EQ(mgr->weapons[0]->info->level, 1);
    ASSERT_EQ(mgr->weapons[1]->info->level, 1);
    ASSERT_EQ(mgr->weapons[2]->info->level, 0);
    EXPECT_EQ(WeaponLooks(), Looks({})) << "no drag, no preview";

    gui::Stage& stage = gui::Stage::Instance();
    stage.PointerDown(gui::ScriptRunner::CentreOf(Cell(view->m_lstItem0, 0)));
    ASSERT_TRUE(gui::DragDropManager::Instance().IsDragging());
    struct Over {
        const char* what;
        gui::List* list;
        int cell;
        std::vector<int> looks;
    };
    const std::vector<Over> path = {
        {"its own cell", view->m_lstItem0, 0, Looks({{0, SourceLook}})},
        {"a unit of its level", view->m_lstItem0, 1, Looks({{1, MergeLook}, {0, SourceLook}})},
        {"a unit of another level", view->m_lstItem0, 2, Looks({{2, SwapLook}, {0, SourceLook}})},
        {"an empty cell", view->m_lstItem0, 9, Looks({{9, SwapLook}, {0, SourceLook}})},
        {"the digger grid", view->m_lstItem1, 0, Looks({{0, SourceLook}})},
        {"back on a unit of its level", view->m_lstItem0, 1, Looks({{1, MergeLook}, {0, SourceLook}})},
    };
    for (const Over& over : path) {
        stage.PointerMove(gui::ScriptRunner::CentreOf(Cell(over.list, over.cell)));
        Frames(1);
        EXPECT_EQ(WeaponLooks(), over.looks) << "over " << over.what;
        EXPECT_EQ(Cell(view->m_lstItem1, 0).m_cDrag->SelectedIndex(), NoLook) << "over " << over.what;
    }
    // The drop merges, the preview goes and the new unit pops.
    stage.PointerUp(gui::ScriptRunner::CentreOf(Cell(view->m_lstItem0, 1)));
    Frames(1);
    ASSERT_NE(mgr->weapons[1].Get(), nullptr);
    EXPECT_EQ(mgr->weapons[1]->info->level, 2);
    EXPECT_EQ(WeaponLooks(), Looks({}));
    EXPECT_TRUE(Cell(view->m_lstItem0, 1).m_tPop->IsPlaying());
    EXPECT_FALSE(Cell(view->m_lstItem0, 2).m_tPop->IsPlaying());

    // A drag from an empty cell moves nothing and previews nothing.
    stage.PointerDown(gui::ScriptRunner::CentreOf(Cell(view->m_lstItem0, 5)));
    stage.PointerMove(gui::ScriptRunner::CentreOf(Cell(view->m_lstItem0, 1)));
    Frames(1);
    EXPECT_EQ(WeaponLooks(), Looks({}));
    stage.PointerUp(gui::ScriptRunner::CentreOf(Cell(view->m_lstItem0, 1)));
}

TEST_F(ActionFeedbackTest, EveryUnitShowsItsLevelNumberedAsTheBuyBarNumbersIt) {
    Play(
        "click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nframes 1\n"
        "drag GameMainPanel/lstItem0/0 GameMainPanel/lstItem0/1\nclick GameMainPanel/btnBuy1\nframes 1\n");
    EXPECT_EQ(Cell(view->m_lstItem0, 0).m_lblLevel->Text(), "");
    EXPECT_EQ(Cell(view->m_lstItem0, 1).m_lblLevel->Text(), "Lv.1");
    EXPECT_EQ(Cell(view->m_lstItem0, 2).m_lblLevel->Text(), "Lv.0");
    EXPECT_EQ(Cell(view->m_lstItem1, 0).m_lblLevel->Text(), "Lv.0");
    // The buy bar moved on to buy level 1 with the third purchase: the same "Lv.1".
    EXPECT_EQ(mgr->weaponBuyInfo->level, 1);
    EXPECT_NE(view->m_barExp0->m_lblLevel->DisplayedText().find("Lv.1"), std::string::npos)
        << view->m_barExp0->m_lblLevel->DisplayedText();
}

TEST_F(ActionFeedbackTest, ALevelUpPopsItsUnitAndAShotKicksItsWeapon) {
    Play("click GameMainPanel/btnBuy0\nclick GameMainPanel/btnBuy0\nframes 1\n");
    GameUtils::PauseGameTime(this);
    mgr->Stone(1000);
    Play("click GameMainPanel/btnLevelUp0\nframes 1\n");
    EXPECT_EQ(mgr->weapons[0]->info->level, 1);
    EXPECT_TRUE(Cell(view->m_lstItem0, 0).m_tPop->IsPlaying());
    EXPECT_FALSE(Cell(view->m_lstItem0, 1).m_tPop->IsPlaying());
    Frames(30);
    GameMainPanel::Instance()->OnWeaponFired(*mgr->weapons[1]);
    EXPECT_TRUE(Cell(view->m_lstItem0, 1).m_tKick->IsPlaying());
    EXPECT_FALSE(Cell(view->m_lstItem0, 0).m_tKick->IsPlaying());
}

// ---------------------------------------------------------------- hits and sounds

TEST_F(ActionFeedbackTest, AHitFlashesTheMobRedAndTheFlashFades) {
    MobEntity* mob = nullptr;
    for (int i = 0; i < 600 && !mob; ++i) {
        Frames(1);
        for (auto& slot : mgr->mobs)
            if (slot.Get() && !mob) mob = slot.Get();
    }
    ASSERT_NE(mob, nullptr);
    const auto* renderer = mob->Owner().GetComponent<ModelCom>()->sr.Get();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->color, render::Color::White());
    mob->TakeDamage(0.5f);  // never lethal: a mob has at least one hit point
    EXPECT_FLOAT_EQ(renderer->color.r, 1);
    EXPECT_LT(renderer->color.g, 0.5f);
    EXPECT_EQ(renderer->color.g, renderer->color.b);
    Frames(static_cast<int>(MobEntity::HitFlashTime * 60) + 2);
    EXPECT_EQ(renderer->color, render::Color::White());
}

TEST_F(ActionFeedbackTest, APurchaseAndEveryButtonPressSound) {
    const SoundCatalogs& sounds = mgr->so->soundCatalogs;
    ASSERT_FALSE(sounds.agBuy.clips.empty());
    ASSERT_FALSE(sounds.agButton.clips.empty());
    // Presses far enough apart for the sound manager to play each one.
    Play("click GameMainPanel/btnBuy0\nframes 6\n");
    EXPECT_EQ(Plays(sounds.agBuy), 1);
    EXPECT_EQ(Plays(sounds.agButton), 1);
    Play("click GameMainPanel/btnBuy0\nframes 6\nclick GameMainPanel/btnBuy0\nframes 6\n");
    EXPECT_EQ(Plays(sounds.agBuy), 3) << "the first three weapons are free";
    // A refused purchase is a press, not a purchase.
    GameUtils::PauseGameTime(this);
    mgr->Stone(0);
    Play(
        "click GameMainPanel/btnBuy0\nframes 6\nclick GameMainPanel/btnHelp\nframes 6\n"
        "click HowToPlayPanel/mask\nframes 6\n");
    EXPECT_EQ(Plays(sounds.agBuy), 3);
    EXPECT_EQ(Plays(sounds.agButton), 5) << "four buys and the help button; the help's mask is no button";
}

}  // namespace
