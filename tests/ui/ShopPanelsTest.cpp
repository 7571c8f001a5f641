#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "UiTest.h"
#include "framework/EventManager.h"
#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "framework/GameUtils.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameMainManager.h"
#include "gameplay_framework/AchievementLogic.h"
#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/AchievementSO.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/PlayRecorder.h"
#include "ui/DialogPanel.h"
#include "ui/EnhancePanel.h"
#include "ui/GameTargetPanel.h"
#include "ui/TipsPanel.h"

namespace {

// The real game booted to its main screen with the shipped data, every voice recorded, and
// the tips that the panels show collected as they appear.
class ShopPanelsTest : public uitest::UiTest {
protected:
    // The recorder needs the opened audio system and has to exist before the boot, so that voices
    // are counted from the start.
    void SetUp() override {
        UiTest::SetUp();
        audio::AudioSystem::Open(true);
        recorder = std::make_unique<audiotest::PlayRecorder>();
        BootToMainGame();
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_NE(mgr, nullptr);
        ASSERT_NE(mgr->so, nullptr);
        RegisterEnhancements();
    }
    void TearDown() override {
        // The recorder goes first, while the audio system it was made on is still open.
        recorder.reset();
        GameUtils::ResumeGameTime();
        UiTest::TearDown();
        audio::AudioSystem::Close();
    }

    // A new game registers one item per shipped enhancement; a manager that has not done so
    // gets them here, the same way.
    void RegisterEnhancements() {
        // A map with entries is left alone, so a manager that has registered its own items keeps
        // their levels.
        if (!mgr->enhanceItems.empty()) return;
        // Keyed by saveKey, the same key Enhancement() looks up. The map owns the items; the asset
        // is borrowed from the shipped data, and levels start at 0.
        for (const EnhanceSO* asset : mgr->so->enhanceDataSO->soes)
            mgr->enhanceItems[asset->saveKey] = std::make_unique<EnhanceItem>(EnhanceItem{asset, 0});
    }
    // Goes from list position to asset, then by saveKey to the manager's item. Both at() calls
    // throw on a bad index or an unregistered key, so a wrong setup ends the test instead of
    // inventing an item.
    EnhanceItem& Enhancement(int index) {
        return *mgr->enhanceItems.at(
            mgr->so->enhanceDataSO->soes.at(static_cast<std::size_t>(index))->saveKey);
    }
    const std::vector<GTargetItem>& Targets() const { return mgr->so->gTargetSO->items; }

    // Instance() opens the shop when it is closed, so a bare Shop(); in a test means opening it.
    // Call it again after a close and do not keep the old reference.
    UI_EnhancePanel& Shop() {
        return *dynamic_cast<UI_EnhancePanel*>(EnhancePanel::Instance()->ContentPane());
    }
    // The index is the row in the list, which follows the order of the shipped enhancements.
    UI_EnhanceItemView& ListItem(int index) {
        return *dynamic_cast<UI_EnhanceItemView*>(Shop().m_lstItems->GetChildAt(index));
    }
    UI_GameTargetPanel& TargetView() {
        return *dynamic_cast<UI_GameTargetPanel*>(GameTargetPanel::Instance()->ContentPane());
    }
    UI_DialogPanel& Dialog() {
        return *dynamic_cast<UI_DialogPanel*>(DialogPanel::Instance()->ContentPane());
    }

    // Plays a script (as Play does) and runs `settle` frames more; returns the tips that
    // appeared meanwhile, in order.
    std::vector<std::string> PlayWatchingTips(const std::string& text, int settle = 45) {
        gui::Script script;
        const engine::Status parsed = gui::Script::Parse(text, "test.script", script);
        EXPECT_TRUE(parsed) << parsed.Message();
        gui::ScriptRunner runner(script);
        std::vector<std::string> appeared;
        std::size_t seen = ShownTips().size();
        auto frame = [&] {
            Frames(1);
            const std::vector<std::string> shown = ShownTips();
            if (shown.size() > seen) appeared.push_back(shown.back());
            seen = shown.size();
        };
        for (int i = 0; i < 5000 && !runner.Done(); ++i) {
            runner.BeforeFrame(1.0f / 60.0f);
            frame();
        }
        EXPECT_FALSE(runner.Failed()) << runner.Error();
        for (int i = 0; i < settle; ++i)
            frame();
        return appeared;
    }
    static std::vector<std::string> ShownTips() {
        std::vector<std::string> shown;
        if (!TipsPanel::IsShown()) return shown;
        TipsPanel* layer = TipsPanel::Instance();
        for (int i = 0; i < layer->NumChildren(); ++i) {
            if (auto* tip = dynamic_cast<UI_SingleTextTip*>(layer->GetChildAt(i)))
                shown.push_back(tip->m_title->Text());
        }
        return shown;
    }
    // A press that arrives whatever the button's state (the handler the panel installed).
    static void Press(gui::Button& button) {
        gui::EventContext context;
        context.sender = &button;
        button.onClick.Call(context);
    }

    // Voices started for a sound group (its one clip), after the sound manager's next ticks.
    int Plays(const AudioGroup& group) {
        // The count is cumulative since the recorder started, so tests compare running totals. A
        // group without clips counts as 0. Calling this advances the game by four frames.
        Frames(4);
        return group.clips.empty() ? 0 : recorder->Shots(group.clips.front());
    }
    const SoundCatalogs& Sounds() const { return mgr->so->soundCatalogs; }

    // Borrowed from the booted game; usable from SetUp until the base fixture's TearDown.
    GameMainManager* mgr = nullptr;
    std::unique_ptr<audiotest::PlayRecorder> recorder;
};

// ---------------------------------------------------------------- enhancement shop

TEST_F(ShopPanelsTest, TheShopListsEveryEnhancementAndSelectsTheFirst) {
    const auto& soes = mgr->so->enhanceDataSO->soes;
    ASSERT_GE(soes.size(), 3u);
    Enhancement(1).level = 4;
    mgr->Stone(1234567);
    UI_EnhancePanel& shop = Shop();
    ASSERT_EQ(shop.m_lstItems->NumItems(), static_cast<int>(soes.size()));
    for (std::size_t i = 0; i < soes.size(); ++i) {
        SCOPED_TRACE(soes[i]->saveKey);
        UI_EnhanceItemView& view = ListItem(static_cast<int>(i));
        EXPECT_EQ(view.item, &Enhancement(static_cast<int>(i)));
        EXPECT_EQ(view.m_lblName->Text(), soes[i]->displayName);
        EXPECT_EQ(view.m_lblNum->DisplayedText(),
                  std::to_string(i == 1 ? 4 : 0) + "/" + std::to_string(soes[i]->maxLevel));
    }
    const EnhanceSO& first = *soes[0];
    EXPECT_EQ(EnhancePanel::Instance()->item, &Enhancement(0));
    EXPECT_EQ(shop.m_lblName->Text(), first.displayName);
    EXPECT_EQ(shop.m_lblLevel->DisplayedText(), "当前等级 0");
    EXPECT_EQ(shop.m_lblContent->Title(), first.desc);
    EXPECT_NE(shop.m_imgIcon->GetTexture(), nullptr) << "the icon is shown";
    EXPECT_TRUE(shop.m_comPrice->IsDisplayed());
    EXPECT_EQ(shop.m_comPrice->m_text->Text(), GameMathUtils::ToFormatNumber(first.levelInfo[0].price));
    EXPECT_TRUE(shop.m_btnSubmit->Enabled());
    EXPECT_EQ(shop.m_comStone->m_text->Text(), "1,234,567") << "grouped as the heads-up bar shows it";
    const auto effect = [&shop] { return shop.GetChild<gui::TextField>("lblDescCaption")->Text(); };
    const auto figure = [](float value) { return fmt::format("{:g}", value); };
    EXPECT_EQ(effect(), "效果 +0，下一级 +" + figure(first.levelInfo[0].value)) << "nothing bought yet";
    // Only the selected card is framed.
    const auto framed = [this](int i) { return ListItem(i).GetChild("selFrame")->IsDisplayed(); };
    EXPECT_TRUE(framed(0));
    EXPECT_FALSE(framed(1));
    // A click on a list item selects it.
    Play("click EnhancePanel/lstItems/1\nframes 1");
    EXPECT_EQ(EnhancePanel::Instance()->item, &Enhancement(1));
    EXPECT_EQ(shop.m_lblName->Text(), soes[1]->displayName);
    EXPECT_EQ(shop.m_lblLevel->DisplayedText(), "当前等级 4");
    EXPECT_EQ(shop.m_comPrice->m_text->Text(), GameMathUtils::ToFormatNumber(soes[1]->levelInfo[4].price));
    // Level 4 is entry 3 of the table; the next level is entry 4.
    EXPECT_EQ(effect(), "效果 +" + figure(soes[1]->levelInfo[3].value) + "，下一级 +" +
                            figure(soes[1]->levelInfo[4].value));
    EXPECT_FALSE(framed(0));
    EXPECT_TRUE(framed(1));
    // At the top level there is no next one.
    Enhancement(1).level = soes[1]->maxLevel;
    EnhancePanel::Instance()->SetData(&Enhancement(1));
    EXPECT_EQ(effect(), "效果 +" + figure(soes[1]->levelInfo.back().value) + "（已满级）");
}

TEST_F(ShopPanelsTest, StoneOfExactlyThePriceBuysTheLevelAndLeavesNone) {
    // Read before the purchase because Price() follows the level and gives another number
    // afterwards.
    const int price = Enhancement(0).Price();
    mgr->Stone(price);
    Shop();
    EXPECT_EQ(PlayWatchingTips("click EnhancePanel/btnSubmit"), std::vector<std::string>{"升级成功！"});
    // Having exactly the price must be enough; together with the test that is one stone short,
    // this fixes the boundary.
    EXPECT_EQ(mgr->Stone(), 0);
    EXPECT_EQ(Enhancement(0).level, 1);
    EXPECT_EQ(Shop().m_comStone->m_text->Text(), "0") << "the stone box follows the purchase";
    EXPECT_EQ(Shop().m_lblLevel->DisplayedText(), "当前等级 1");
    EXPECT_EQ(Shop().m_comPrice->m_text->Text(), std::to_string(Enhancement(0).Price()));
    EXPECT_NE(Enhancement(0).Price(), price) << "the next level has its own price";
    EXPECT_EQ(ListItem(0).m_lblNum->DisplayedText(), "1/" + std::to_string(Enhancement(0).so->maxLevel));

    // Nothing left: the next press refuses and changes nothing.
    EXPECT_EQ(PlayWatchingTips("click EnhancePanel/btnSubmit"), std::vector<std::string>{"泥块不足！"});
    EXPECT_EQ(mgr->Stone(), 0);
    EXPECT_EQ(Enhancement(0).level, 1);
}

TEST_F(ShopPanelsTest, OneStoneShortOfThePriceBuysNothing) {
    const int price = Enhancement(0).Price();
    // The other side of the boundary: one less than the price must refuse and take nothing.
    mgr->Stone(price - 1);
    Shop();
    EXPECT_EQ(PlayWatchingTips("click EnhancePanel/btnSubmit"), std::vector<std::string>{"泥块不足！"});
    EXPECT_EQ(mgr->Stone(), price - 1);
    EXPECT_EQ(Enhancement(0).level, 0);
    EXPECT_EQ(Shop().m_comPrice->m_text->Text(), std::to_string(price));
}

TEST_F(ShopPanelsTest, BuyingTheLastLevelHidesThePriceAndDisablesTheButtonAtOnce) {
    EnhanceItem& third = Enhancement(2);
    const int maxLevel = third.so->maxLevel;
    // One level below the top, so a single purchase reaches the maximum.
    third.level = maxLevel - 1;
    const int price = third.Price();
    // The surplus of 10 shows that exactly the price is taken, and it must still be there after
    // the refused presses below.
    mgr->Stone(price + 10);
    Shop();
    EXPECT_EQ(PlayWatchingTips("click EnhancePanel/lstItems/2\nframes 1\nclick EnhancePanel/btnSubmit"),
              std::vector<std::string>{"升级成功！"});
    EXPECT_EQ(third.level, maxLevel);
    EXPECT_EQ(mgr->Stone(), 10);
    // Read straight after the purchase without selecting the row again, so the panel has to
    // refresh its own detail part.
    EXPECT_FALSE(Shop().m_comPrice->IsDisplayed());
    EXPECT_FALSE(Shop().m_btnSubmit->Enabled());
    EXPECT_EQ(Shop().GetChild<gui::TextField>("lblPriceCaption")->Text(), "已满级");
    EXPECT_EQ(ListItem(2).m_lblNum->DisplayedText(),
              std::to_string(maxLevel) + "/" + std::to_string(maxLevel));

    // A player's tap on the disabled button does nothing; a press that still arrives says so.
    EXPECT_TRUE(PlayWatchingTips("click EnhancePanel/btnSubmit").empty());
    // The disabled button stops a tap, but the handler refuses as well, so the level cannot pass
    // the maximum by another route.
    Press(*Shop().m_btnSubmit);
    // The script does nothing but wait: the press has already queued its tip, which appears in the
    // frames watched here.
    EXPECT_EQ(PlayWatchingTips("frames 1"), std::vector<std::string>{"满级！"});
    EXPECT_EQ(third.level, maxLevel);
    EXPECT_EQ(mgr->Stone(), 10);

    // Another enhancement below its top shows its price again.
    Play("click EnhancePanel/lstItems/0\nframes 1");
    EXPECT_TRUE(Shop().m_comPrice->IsDisplayed());
    EXPECT_TRUE(Shop().m_btnSubmit->Enabled());
    EXPECT_EQ(Shop().GetChild<gui::TextField>("lblPriceCaption")->Text(), "升级价格");
}

TEST_F(ShopPanelsTest, APurchaseRedrawsEveryListItemAndLeavesTheOtherPricesAlone) {
    mgr->Stone(100000);
    std::vector<int> pricesBefore;
    for (int i = 0; i < 4; ++i)
        pricesBefore.push_back(Enhancement(i).Price());
    // Opened before the level is changed below, so the row still holds the old number until
    // something redraws it.
    Shop();
    // Changed behind the shop's back: only a redraw of the whole list shows it.
    Enhancement(3).level = 2;
    Play("click EnhancePanel/btnSubmit\nframes 1");
    // Compares the level and the slash alone, because the maximum comes from the shipped data. Two
    // characters are enough for a level of one digit.
    EXPECT_EQ(ListItem(0).m_lblNum->DisplayedText().substr(0, 2), "1/");
    EXPECT_EQ(ListItem(3).m_lblNum->DisplayedText().substr(0, 2), "2/");
    EXPECT_EQ(Enhancement(1).Price(), pricesBefore[1]);
    EXPECT_EQ(Enhancement(2).Price(), pricesBefore[2]);
    // A redraw that added rows instead of refilling them would give more than four.
    EXPECT_EQ(Shop().m_lstItems->NumItems(), 4) << "the same items, drawn again";
}

TEST_F(ShopPanelsTest, TheShopReopensOnTheFirstEnhancementAfterBuyingTheThird) {
    mgr->Stone(100000);
    Shop();
    Play("click EnhancePanel/lstItems/2\nframes 1\nclick EnhancePanel/btnSubmit\nframes 1");
    EXPECT_EQ(Enhancement(2).level, 1);
    Play("click EnhancePanel/btnCancel\nframes 1");
    EXPECT_FALSE(EnhancePanel::IsShown());
    EXPECT_EQ(Enhancement(2).level, 1) << "levels belong to the manager, not the panel";
    // Instance() opens a new panel here, and its selection must not remember the third row chosen
    // before the close.
    EXPECT_EQ(EnhancePanel::Instance()->item, &Enhancement(0));
    EXPECT_EQ(Shop().m_lblName->Text(), Enhancement(0).so->displayName);
    EXPECT_EQ(ListItem(2).m_lblNum->DisplayedText().substr(0, 2), "1/");
}

TEST_F(ShopPanelsTest, StoneChangedElsewhereUpdatesTheOpenShopUntilItCloses) {
    EventManager& events = *GameLocator::Instance()->EventManager;
    const std::size_t listenersBefore =
        events.GetEventHandler(GameEventType::CurrencyChanged).actions2.size();
    mgr->Stone(5);
    Shop();
    EXPECT_EQ(events.GetEventHandler(GameEventType::CurrencyChanged).actions2.size(), listenersBefore + 1);
    mgr->Stone(98765);  // as a broken block pays it
    EXPECT_EQ(Shop().m_comStone->m_text->Text(), "98,765");
    mgr->Stone(mgr->Stone() + 9999999);
    EXPECT_EQ(Shop().m_comStone->m_text->Text(), "9,999,999") << "the capped value";
    Play("click EnhancePanel/btnCancel\nframes 1");
    EXPECT_EQ(events.GetEventHandler(GameEventType::CurrencyChanged).actions2.size(), listenersBefore)
        << "closing unsubscribes";
    mgr->Stone(7);  // reaches no closed shop
    Frames(2);
}

TEST_F(ShopPanelsTest, AnEnhancementMissingFromTheLoadedStateIsLoggedAndShownEmpty) {
    const std::string key = mgr->so->enhanceDataSO->soes[0]->saveKey;
    // Removed before the shop opens and after SetUp has filled the map, so the asset is listed but
    // has no item behind it.
    mgr->enhanceItems.erase(key);
    mgr->Stone(100000);
    // In place before Shop(), because the message is written while the panel opens.
    testsupport::LogCapture log;
    Shop();
    EXPECT_TRUE(log.Contains(key));
    EXPECT_EQ(ListItem(0).item, nullptr);
    EXPECT_EQ(EnhancePanel::Instance()->item, nullptr) << "nothing selected";
    // With nothing selected the handler must return without reading an item or taking stone,
    // though there is plenty to spend.
    Press(*Shop().m_btnSubmit);
    EXPECT_EQ(mgr->Stone(), 100000) << "nothing to buy";
    // The others work as usual.
    Play("click EnhancePanel/lstItems/1\nframes 1\nclick EnhancePanel/btnSubmit\nframes 1");
    EXPECT_EQ(Enhancement(1).level, 1);
}

// ---------------------------------------------------------------- target chain

TEST_F(ShopPanelsTest, ThreePaymentsOfAThirdCompleteATargetAndTheNextOpeningShowsTheNext) {
    ASSERT_GE(Targets().size(), 2u);
    const GTargetItem& first = Targets()[0];
    // With the shipped cost of 300 this is 100, so the amount due goes 300, 200, 100 and then
    // nothing.
    const int third = first.cost / 3;
    ASSERT_EQ(third * 3, first.cost) << "the shipped first target splits in thirds";
    Play("frames 1");
    UI_GameTargetPanel& view = TargetView();
    EXPECT_EQ(view.m_cStatus->SelectedIndex(), 0);
    EXPECT_EQ(view.m_lblTitle->Text(), first.name);
    EXPECT_EQ(view.m_lblContent->Text(), first.desc);
    EXPECT_EQ(view.m_lblNum->Text(), GameMathUtils::ToFormatNumber(first.cost));

    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        // Each press is given exactly one third, so money must be back at 0 after it.
        mgr->Money(third);
        Play("click GameTargetPanel/btnSubmit\nframes 1");
        EXPECT_EQ(mgr->Money(), 0);
        EXPECT_EQ(mgr->tarHasSend, third * press);
        EXPECT_EQ(view.m_lblNum->Text(), GameMathUtils::ToFormatNumber(first.cost - third * press));
        EXPECT_TRUE(GameTargetPanel::IsShown()) << "the panel stays open while something is due";
        // The running total grows by one with each part payment.
        EXPECT_EQ(Plays(Sounds().agTargetPay), press);
    }
    mgr->Money(third);
    Play("click GameTargetPanel/btnSubmit\nframes 1");
    EXPECT_EQ(mgr->Money(), 0);
    EXPECT_EQ(mgr->tarIndex, 1);
    // The paid amount starts again from 0 for the next target; a leftover would be counted towards
    // its cost.
    EXPECT_EQ(mgr->tarHasSend, 0);
    EXPECT_FALSE(GameTargetPanel::IsShown());
    ASSERT_TRUE(DialogPanel::IsShown());
    EXPECT_EQ(Dialog().m_title->Text(), first.name);
    EXPECT_EQ(Dialog().m_lblContent->Text(), first.completedContent);
    EXPECT_FALSE(Dialog().m_btnCancel->IsDisplayed()) << "one button";
    EXPECT_TRUE(GameUtils::IsGameTimePausing());
    // Still 2: the payment that completes a target plays a completion sound instead of the pay
    // sound. These calls run frames while the dialog holds the pause, so sounds must start without
    // game time.
    EXPECT_EQ(Plays(Sounds().agTargetPay), 2);
    // agTargetAllCompleted is the group expected while more targets follow, and agTargetCompleted
    // the one for the last target. The test of the last target checks the reverse pair.
    EXPECT_EQ(Plays(Sounds().agTargetAllCompleted), 1) << "another target follows";
    EXPECT_EQ(Plays(Sounds().agTargetCompleted), 0);

    Play("click DialogPanel/btnSubmit\nframes 1");
    EXPECT_FALSE(GameUtils::IsGameTimePausing());
    // The panel closed on completion, so TargetView() opens a new one, which reads the advanced
    // tarIndex.
    EXPECT_EQ(TargetView().m_lblTitle->Text(), Targets()[1].name);
    EXPECT_EQ(TargetView().m_lblNum->Text(), GameMathUtils::ToFormatNumber(Targets()[1].cost));
}

struct PaymentCase {
    const char* name;
    int paidBefore;  // tarHasSend when the press comes
    int money;
    int moneyAfter;
    // Decides the rest of the expectations: whether the target index moves, the panel closes and
    // the dialog opens.
    bool completes;
};
// Found by the test framework through the argument's namespace, so a failure prints the case name
// and not the raw bytes of the struct.
void PrintTo(const PaymentCase& c, std::ostream* out) {
    *out << c.name;
}

class TargetPaymentTest : public ShopPanelsTest, public ::testing::WithParamInterface<PaymentCase> {};

// On the shipped first target (cost 300).
TEST_P(TargetPaymentTest, APressPaysWhatIsDueAndNoMoreThanTheMoney) {
    const PaymentCase& c = GetParam();
    const GTargetItem& first = Targets()[0];
    // The numbers of the cases are worked out for a cost of 300, so different shipped data should
    // fail here with a clear cause.
    ASSERT_EQ(first.cost, 300);
    // Set before TargetView() opens the panel, so the first display already takes the earlier
    // payment into account.
    mgr->tarHasSend = c.paidBefore;
    mgr->Money(c.money);
    TargetView();
    Play("click GameTargetPanel/btnSubmit\nframes 1");
    EXPECT_EQ(mgr->Money(), c.moneyAfter);
    EXPECT_EQ(mgr->tarIndex, c.completes ? 1 : 0);
    // What left the purse must have gone to the target: with 0 paid before and 299 taken,
    // tarHasSend is 299. On completion it is reset instead.
    EXPECT_EQ(mgr->tarHasSend, c.completes ? 0 : c.paidBefore + c.money - c.moneyAfter);
    EXPECT_EQ(GameTargetPanel::IsShown(), !c.completes);
    EXPECT_EQ(DialogPanel::IsShown(), c.completes);
    // A part payment plays the pay sound even when it is zero, as in NoMoneyPaysNothing.
    EXPECT_EQ(Plays(Sounds().agTargetPay), c.completes ? 0 : 1);
    if (!c.completes) {
        EXPECT_EQ(TargetView().m_lblNum->Text(), GameMathUtils::ToFormatNumber(first.cost - mgr->tarHasSend));
    }
}

// With 100 already paid, 200 are due, so 5000 drops to 4800. With 450 paid the difference is -150,
// which must count as nothing due and not hand money back. The last argument makes the case name
// the test name, so names must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Payments, TargetPaymentTest,
    ::testing::Values(PaymentCase{"MoreMoneyThanDueTakesExactlyTheRest", 100, 5000, 4800, true},
                      PaymentCase{"ExactlyTheRest", 100, 200, 0, true},
                      PaymentCase{"NoMoneyPaysNothing", 120, 0, 0, false},
                      PaymentCase{"LessThanDuePaysAll", 0, 299, 0, false},
                      PaymentCase{"NothingDueCompletesWithoutTakingMoney", 300, 50, 50, true},
                      PaymentCase{"OverpaidCompletesWithoutTakingMoney", 450, 50, 50, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ShopPanelsTest, AnOverpaidTargetShowsNothingDue) {
    // The difference is -50 here; the label must stop at 0 and not show a negative amount.
    mgr->tarHasSend = Targets()[0].cost + 50;
    EXPECT_EQ(TargetView().m_lblNum->Text(), "0");
}

TEST_F(ShopPanelsTest, TheLastTargetPlaysTheCompletedSoundAndThenTheClosingTextShowsWithoutAPayButton) {
    const int last = static_cast<int>(Targets().size()) - 1;
    // Jumps to the end of the chain without playing the earlier targets, and the exact cost below
    // completes it in one press.
    mgr->tarIndex = last;
    mgr->Money(Targets()[static_cast<std::size_t>(last)].cost);
    Play("frames 1");
    TargetView();
    Play("click GameTargetPanel/btnSubmit\nframes 1");
    // One past the end is a valid state: it means that no target is left.
    EXPECT_EQ(mgr->tarIndex, last + 1);
    EXPECT_EQ(Dialog().m_lblContent->Text(), Targets()[static_cast<std::size_t>(last)].completedContent);
    EXPECT_EQ(Plays(Sounds().agTargetCompleted), 1) << "the chain is exhausted";
    EXPECT_EQ(Plays(Sounds().agTargetAllCompleted), 0);
    Play("click DialogPanel/btnSubmit\nframes 1");

    UI_GameTargetPanel& view = TargetView();
    // The panel opens without a target here, so its code has to allow for a null gtarget.
    EXPECT_EQ(GameTargetPanel::Instance()->gtarget, nullptr);
    EXPECT_EQ(view.m_cStatus->SelectedIndex(), 1);
    EXPECT_EQ(view.m_lblAllContent->Text(), mgr->so->gTargetSO->allCompletedContent);
    EXPECT_TRUE(view.m_lblAllContent->IsShownOnStage());
    // Asks whether the widgets really appear, not whether each one is flagged visible, since a
    // controller page or a parent can hide them.
    for (gui::Widget* targetOnly : std::vector<gui::Widget*>{
             view.m_btnSubmit, view.m_btnCancel, view.m_lblNum, view.m_lblTitle, view.m_lblContent})
        EXPECT_FALSE(targetOnly->IsShownOnStage()) << targetOnly->name;

    // A pay press that still arrives has nothing to pay for.
    mgr->Money(1000);
    // The hidden button's handler is called directly. With no target it must take no money and
    // must not move the index further past the end.
    Press(*view.m_btnSubmit);
    Frames(1);
    EXPECT_EQ(mgr->Money(), 1000);
    EXPECT_EQ(mgr->tarIndex, last + 1);
    EXPECT_EQ(mgr->tarHasSend, 0);
    EXPECT_FALSE(DialogPanel::IsShown());
    EXPECT_TRUE(GameTargetPanel::IsShown());
    EXPECT_EQ(Plays(Sounds().agTargetPay), 0);

    Play("click GameTargetPanel/btnQuit\nframes 1");
    EXPECT_FALSE(GameTargetPanel::IsShown());
}

TEST_F(ShopPanelsTest, CancelAndQuitCloseTheTargetPanelWithoutPaying) {
    struct Case {
        int tarIndex;
        const char* button;
    };
    // One past the last index, the state in which the closing text and its own quit button are
    // shown.
    const int past = static_cast<int>(Targets().size());
    // Each state has its own way out, so both pairs of state and button are tried.
    for (const Case& c : {Case{0, "btnCancel"}, Case{past, "btnQuit"}}) {
        SCOPED_TRACE(c.button);
        mgr->tarIndex = c.tarIndex;
        // A part payment of 40 and plenty of money, so that both a reset and an unwanted payment
        // would show.
        mgr->tarHasSend = 40;
        mgr->Money(1000);
        TargetView();
        Play(std::string("click GameTargetPanel/") + c.button + "\nframes 1");
        EXPECT_FALSE(GameTargetPanel::IsShown());
        EXPECT_EQ(mgr->Money(), 1000);
        EXPECT_EQ(mgr->tarHasSend, 40);
        EXPECT_EQ(mgr->tarIndex, c.tarIndex);
        EXPECT_FALSE(DialogPanel::IsShown());
    }
    // Checked after the loop because the count is cumulative, so this covers both ways of closing.
    EXPECT_EQ(Plays(Sounds().agTargetPay), 0);
}

TEST_F(ShopPanelsTest, APartPaymentStaysWithTheManagerAcrossOpenings) {
    mgr->Money(120);
    Play("frames 1");
    TargetView();
    // The press pays the whole 120, which is less than the cost, so the panel stays open and has
    // to be closed by cancel.
    Play("click GameTargetPanel/btnSubmit\nframes 1\nclick GameTargetPanel/btnCancel\nframes 1");
    EXPECT_EQ(mgr->tarHasSend, 120);
    // A newly opened panel must subtract what the manager remembers: with a cost of 300 it shows
    // 180.
    EXPECT_EQ(TargetView().m_lblNum->Text(), GameMathUtils::ToFormatNumber(Targets()[0].cost - 120));
}

}  // namespace

namespace {

// The target panel tells how far the chain is and what the shown target gives; its third page
// lists every achievement, done or with its progress, and a cave reached in play announces the
// achievement it completes.
TEST_F(ShopPanelsTest, TargetsShowTheChainsProgressAndTheAchievementsTheirState) {
    const GTargetSO& targets = *mgr->so->gTargetSO;
    const std::string count = std::to_string(targets.items.size());
    mgr->tarIndex = 2;
    UI_GameTargetPanel& view = TargetView();
    EXPECT_EQ(view.GetChild<gui::TextField>("lblProgress")->Text(), "进度 2/" + count);
    EXPECT_EQ(view.GetChild<gui::TextField>("lblReward")->Text(),
              "完成后：" + targets.items[2].completedContent);
    EXPECT_TRUE(view.GetChild("lblReward")->IsDisplayed());

    // Cave 4 meets the achievements of caves 1 and 3 of the shipped data, not the later ones.
    AchievementManager& achievements = *GameLocator::Instance()->AchievementManager.Get();
    std::vector<bool> before;
    for (const auto& item : achievements.Items())
        before.push_back(item->logic->achieved);
    mgr->curCaveLevel = 4;
    Frames(1);  // in play, after the frame in which the game started
    GameLocator::Instance()->EventManager->RaiseEvent(GameEventType::OnCaveChanged, {}, {});
    const std::vector<std::string> appeared = PlayWatchingTips("click GameTargetPanel/btnAchievements");
    EXPECT_EQ(view.m_cStatus->SelectedIndex(), 2);
    const std::string list = view.GetChild<gui::TextField>("lblAchievements")->Text();
    int completedNow = 0;
    for (std::size_t i = 0; i < achievements.Items().size(); ++i) {
        const auto& item = achievements.Items()[i];
        SCOPED_TRACE(item->so->displayName);
        const bool reached = mgr->curCaveLevel >= dynamic_cast<ReachCave&>(*item->logic).targetCave;
        const std::string line = item->so->displayName + "  " + item->so->desc + "  " +
                                 (reached ? std::string("已完成") : item->logic->GetProgressText());
        EXPECT_NE(list.find(line), std::string::npos) << list;
        // Only what the cave change completed is announced, once each.
        const bool announced =
            std::count(appeared.begin(), appeared.end(), "达成成就：" + item->so->displayName) == 1;
        EXPECT_EQ(announced, reached && !before[i]) << "announced: " << announced;
        completedNow += reached && !before[i];
    }
    EXPECT_GE(completedNow, 1) << "the change completed something";
    EXPECT_FALSE(view.m_btnSubmit->IsDisplayed()) << "the list's page pays nothing";
    Play("click GameTargetPanel/btnBack\nframes 1");
    EXPECT_EQ(view.m_cStatus->SelectedIndex(), 0);
    EXPECT_GE(view.GetChild("btnAchievements")->Width(), 80);
    EXPECT_GE(view.GetChild("btnAchievements")->Height(), 80);
}

}  // namespace
