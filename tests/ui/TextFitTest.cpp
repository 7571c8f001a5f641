#include <algorithm>
#include <string>
#include <vector>

#include "ScreenRect.h"
#include "UiTest.h"
#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/EnhanceSO.h"
#include "gameplay/GameDataSO.h"
#include "gameplay/GameMainManager.h"
#include "platform/gui/Stage.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "ui/EnhancePanel.h"
#include "ui/GameTargetPanel.h"
#include "ui/UI_Bindings.h"

// Every text that shows a growing figure stays inside its box at the largest figure the game
// can show, measured as the real font lays it out.

namespace {

using uitest::InkOf;
using uitest::Rect;
using uitest::RectOf;

// The largest figures the game can show. Money and stone are capped; a price is at most the
// largest of every price table, and a table past the cap would show too. A cave level past the
// last table entry keeps counting: three digits are what its box holds. The depth is of one
// dig; four digits before the point leave room for far deeper digs than the data allows.
constexpr int LargestCaveLevel = 999;
constexpr const char* DeepestDepth = "9999.99";

int LargestPrice(const GameMainManager& m) {
    int largest = GameMainManager::CurrencyCap;
    for (const auto& buy : m.so->weaponBuyDataSO->weaponBuyInfos)
        largest = std::max(largest, buy.cost);
    for (const auto& buy : m.so->toolBuyDataSO->toolBuyInfoes)
        largest = std::max(largest, buy.cost);
    for (const EnhanceSO* enhancement : m.so->enhanceDataSO->soes)
        for (const auto& level : enhancement->levelInfo)
            largest = std::max(largest, level.price);
    for (const auto& target : m.so->gTargetSO->items)
        largest = std::max(largest, target.cost);
    return largest;
}

class TextFitTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        BootToMainGame();
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_TRUE(mgr && mgr->so);
        gui::Window* window = gui::Stage::Instance().FindWindow("GameMainPanel");
        ASSERT_NE(window, nullptr);
        main = dynamic_cast<UI_GameMainPanel*>(window->ContentPane());
        ASSERT_NE(main, nullptr);
        price = GameMathUtils::ToFormatNumber(LargestPrice(*mgr));
        cap = GameMathUtils::ToFormatNumber(GameMainManager::CurrencyCap);
    }

    struct Fit {
        const char* what;
        const gui::TextField* text;
        Rect box;
    };
    static void ExpectFits(const std::vector<Fit>& fits) {
        for (const Fit& fit : fits) {
            SCOPED_TRACE(fit.what);
            ASSERT_NE(fit.text, nullptr);
            const Rect ink = InkOf(*fit.text);
            EXPECT_TRUE(fit.box.Holds(ink))
                << "\"" << fit.text->DisplayedText() << "\" " << ink << " leaves " << fit.box;
        }
    }

    GameMainManager* mgr = nullptr;
    UI_GameMainPanel* main = nullptr;
    std::string price, cap;
};

TEST_F(TextFitTest, TheMainScreensFiguresFitTheirBoxesAtTheirLargest) {
    UI_GameMainPanel& v = *main;
    v.m_lblRes0->SetVar("value", cap).FlushVars();
    v.m_lblRes1->SetVar("value", cap).FlushVars();
    for (UI_ResFloatText* label : {v.m_lblBuy0, v.m_lblLevelUp0, v.m_lblBuy1, v.m_lblLevelUp1})
        label->m_text->SetText(price);
    v.m_lblCaveLevel->SetText(std::to_string(LargestCaveLevel));
    v.m_lblDepth->SetVar("value", DeepestDepth).FlushVars();
    v.m_lblPlayTime->SetVar("h", "999").SetVar("m", "59").SetVar("s", "59").FlushVars();
    v.m_caveInfoCom->m_lblNum->SetVar("value", "20").SetVar("max", "20").FlushVars();

    const Rect screen{0, 0, gui::Stage::DesignWidth, gui::Stage::DesignHeight};
    // Money and stone end before the first heads-up button.
    const Rect hudLeft{0, 0, RectOf(*v.m_btnHelp).left, RectOf(*v.GetChild("hudBg")).bottom};
    const Rect cavePill = RectOf(*v.GetChild("caveBg"));
    const Rect caveLevel = InkOf(*v.m_lblCaveLevel);
    ExpectFits({
        {"money", v.m_lblRes0, hudLeft},
        {"stone", v.m_lblRes1, hudLeft},
        {"weapon price", v.m_lblBuy0->m_text, RectOf(*v.m_btnBuy0)},
        {"weapon level-up price", v.m_lblLevelUp0->m_text, RectOf(*v.m_btnLevelUp0)},
        {"digger price", v.m_lblBuy1->m_text, RectOf(*v.m_btnBuy1)},
        {"digger level-up price", v.m_lblLevelUp1->m_text, RectOf(*v.m_btnLevelUp1)},
        {"cave level", v.m_lblCaveLevel, cavePill},
        {"cave caption",
         v.GetChild<gui::TextField>("lblCaveCaption"),
         {cavePill.left, cavePill.top, caveLevel.left, cavePill.bottom}},
        {"cave unit", v.m_lblCaveInfo, {caveLevel.right, cavePill.top, cavePill.right, cavePill.bottom}},
        {"play time", v.m_lblPlayTime, RectOf(*v.GetChild("caveBg"))},
        {"kills", v.m_caveInfoCom->m_lblNum, RectOf(*v.m_caveInfoCom)},
        {"depth", v.m_lblDepth, screen},
    });
    // The boss's health at the widest figure of each form and at the deepest boss's.
    int deepestBoss = 0;
    for (const MobInfo& boss : mgr->so->battleCaveDataSO->bossInfoes)
        deepestBoss = std::max(deepestBoss, boss.health);
    for (int health : {99999, deepestBoss}) {
        SCOPED_TRACE(health);
        const std::string figure = GameMathUtils::ToShortNumber(health);  // as the panel shows it
        v.m_caveInfoCom->m_lblHealth->SetVar("value", figure).SetVar("max", figure).FlushVars();
        ExpectFits({{"boss health", v.m_caveInfoCom->m_lblHealth, RectOf(*v.m_caveInfoCom)}});
    }
    // The cave level keeps apart from its caption and unit (no crowding).
    EXPECT_FALSE(caveLevel.Overlaps(InkOf(*v.GetChild<gui::TextField>("lblCaveCaption"))));
    EXPECT_FALSE(caveLevel.Overlaps(InkOf(*v.m_lblCaveInfo)));
}

TEST_F(TextFitTest, TheShopAndTheTargetsFiguresFitTheirPanelsAtTheirLargest) {
    EnhancePanel* shop = EnhancePanel::Instance();
    auto* s = dynamic_cast<UI_EnhancePanel*>(shop->ContentPane());
    ASSERT_NE(s, nullptr);
    s->m_comStone->m_text->SetText(cap);
    s->m_comPrice->m_text->SetText(price);
    const Rect detail = RectOf(*s->GetChild<gui::Component>("bg")->GetChild("detail"));
    const Rect panel = RectOf(*s->GetChild<gui::Component>("bg")->GetChild("panel"));
    // The stone stays in the panel's header, the price and the effect in the detail box.
    ExpectFits({
        {"shop stone", s->m_comStone->m_text, {panel.left, panel.top, panel.right, detail.top}},
        {"shop price", s->m_comPrice->m_text, detail},
        {"shop effect", s->GetChild<gui::TextField>("lblDescCaption"), detail},
    });
    shop->Dispose();

    GameTargetPanel* targets = GameTargetPanel::Instance();
    auto* t = dynamic_cast<UI_GameTargetPanel*>(targets->ContentPane());
    ASSERT_NE(t, nullptr);
    t->m_lblNum->SetText(price);
    ExpectFits({{"amount due", t->m_lblNum, RectOf(*t->GetChild("panel"))}});
    targets->Dispose();
}

}  // namespace
