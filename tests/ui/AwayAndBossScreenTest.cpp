#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiTest.h"
#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/AwayEarnings.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/PlayerProfile.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/Files.h"
#include "ui/DialogPanel.h"
#include "ui/GameMainPanel.h"
#include "ui/TipsPanel.h"

// The real game booted in-process: a saved game with its away record comes back after the
// clock has moved, and boss fights end, as a player sees them on the main screen.
namespace {

constexpr std::int64_t SavedAt = 1'750'000'000;
constexpr int PlaySeconds = 100;

class ScreenTest : public uitest::UiTest {
protected:
    void TearDown() override {
        engine::WallClock::SetSource({});
        UiTest::TearDown();
    }
    // A saved game with empty grids (nothing earns while the test looks) and its away record:
    // five minutes of play that earned 10 money and 20 stone a second.
    void WriteSave(int money, int stone) const {
        PlayerProfile profile;
        profile.money = money;
        profile.stone = stone;
        profile.seconds = PlaySeconds;
        profile.weapons.assign(18, -1);
        profile.tools.assign(18, -1);
        std::ofstream(dataDir->Path() / "profile.txt") << profile.Write();
        AwayRecord record;
        record.savedAt = SavedAt;
        record.playSeconds = PlaySeconds;
        record.windowSeconds = 300;
        record.money = 3000;
        record.stone = 6000;
        std::ofstream(dataDir->Path() / "away.json") << record.Write();
    }
    void StartAt(std::int64_t now) {
        engine::WallClock::SetSource([now] { return now; });
        BootToMainGame();
        mgr = GameLocator::Instance()->GameMainManager.Get();
        ASSERT_NE(mgr, nullptr);
    }
    static std::string DialogText() {
        if (!DialogPanel::IsShown()) return "";
        auto* view = dynamic_cast<UI_DialogPanel*>(DialogPanel::Instance()->ContentPane());
        return view ? view->m_title->DisplayedText() + "|" + view->m_lblContent->DisplayedText() : "";
    }
    // The texts of the tips shown within `frames` frames, in order, each once.
    std::vector<std::string> TipsWithin(int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (!TipsPanel::IsShown()) continue;
            TipsPanel* layer = TipsPanel::Instance();
            for (int c = 0; c < layer->NumChildren(); ++c) {
                auto* tip = dynamic_cast<UI_SingleTextTip*>(layer->GetChildAt(c));
                if (!tip) continue;
                const std::string text = tip->m_title->Text();
                if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
            }
        }
        return seen;
    }
    UI_CaveInfoCom& CaveInfo() const {
        return *dynamic_cast<UI_GameMainPanel*>(GameMainPanel::Instance()->ContentPane())->m_caveInfoCom;
    }
    // Runs frames until the boss of the wave is in its slot.
    void StartBossFight() {
        mgr->beatMobCount = mgr->so->battleCaveDataSO->numOfFightBoss;
        for (int i = 0; i < 5 && !mgr->hasSpawnBoss; ++i)
            Frames(1);
        ASSERT_TRUE(mgr->hasSpawnBoss);
        ASSERT_NE(mgr->mobBoss.Get(), nullptr);
    }

    GameMainManager* mgr = nullptr;
};

struct AwayCase {
    const char* what;
    int money, stone;           // saved
    std::int64_t secondsLater;  // the clock at the start
    int paidMoney, paidStone;   // what the start adds
    const char* shown;          // in the dialog; empty for no dialog
};

class AwayScreenTest : public ScreenTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(AwayScreenTest, TheStartPaysTheTimeAwayAndTheDialogTellsIt) {
    const AwayCase& c = GetParam();
    WriteSave(c.money, c.stone);
    StartAt(SavedAt + c.secondsLater);
    EXPECT_EQ(mgr->Money(), c.money + c.paidMoney);
    EXPECT_EQ(mgr->Stone(), c.stone + c.paidStone);
    const std::string text = DialogText();
    if (*c.shown) {
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_NE(text.find("欢迎回来"), std::string::npos) << text;
        // Closing the dialog only closes it.
        Play("click DialogPanel/btnSubmit\nframes 2\n");
        EXPECT_FALSE(DialogPanel::IsShown());
        EXPECT_EQ(mgr->Money(), c.money + c.paidMoney);
        EXPECT_EQ(mgr->Stone(), c.stone + c.paidStone);
    } else {
        EXPECT_EQ(text, "");
        // Nothing covers the main screen.
        Play("click GameMainPanel/btnHelp\nframes 2\n");
    }
    // The payment is not paid again by the next start: the quit's save records the new time.
    mgr->EndGame();
    const engine::Result<std::string> saved = engine::Files::ReadAllText(dataDir->Path() / "away.json");
    ASSERT_TRUE(saved);
    const engine::Result<AwayRecord> record = AwayRecord::Read(*saved);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->savedAt, SavedAt + c.secondsLater);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwayScreenTest,
    ::testing::Values(
        // A quarter of 10 money and 20 stone a second.
        AwayCase{"TwoHours", 203, 397, 2 * 3600, 18000, 36000,
                 "2小时0分钟。\n这段时间的收益：\n金钱 +18,000\n石料 +36,000"},
        AwayCase{"ClockWentBack", 203, 397, -2 * 3600, 0, 0, ""},
        AwayCase{"BeyondTheCap", 203, 397, 50 * 3600, 72000, 144000, "8小时0分钟（最多计算8小时）"},
        AwayCase{"NearTheCurrencyCap", 9'990'000, 5, 2 * 3600, 9'999, 36000, "金钱 +9,999\n石料 +36,000"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(ScreenTest, AnAwayRecordOfAnotherProfileEarnsNothing) {
    WriteSave(203, 397);
    PlayerProfile other;  // a profile put back by hand: its play time is not the record's
    other.money = 203;
    other.seconds = PlaySeconds + 60;
    std::ofstream(dataDir->Path() / "profile.txt") << other.Write();
    StartAt(SavedAt + 7200);
    EXPECT_EQ(mgr->Money(), 203);
    EXPECT_FALSE(DialogPanel::IsShown());
}

TEST_F(ScreenTest, ABossFightShowsItsHealthAndSecondsAndALostOneSaysWhatToDo) {
    StartAt(SavedAt);
    StartBossFight();
    MobEntity& boss = *mgr->mobBoss.Get();
    const int health = boss.attributeSet.MaxHP().IntValue();
    const std::string full =
        GameMathUtils::ToShortNumber(health) + "/" + GameMathUtils::ToShortNumber(health);
    EXPECT_EQ(CaveInfo().m_lblHealth->DisplayedText(), full);
    const int fightSeconds = static_cast<int>(mgr->so->battleCaveDataSO->fightBossTime);
    EXPECT_EQ(CaveInfo().m_lblTimer->DisplayedText(), "剩余 " + std::to_string(fightSeconds) + " 秒");
    boss.TakeDamage(1);
    EXPECT_EQ(CaveInfo().m_lblHealth->DisplayedText(),
              GameMathUtils::ToShortNumber(health - 1) + "/" + GameMathUtils::ToShortNumber(health));
    Frames(70);  // a little over a second of the countdown
    EXPECT_EQ(CaveInfo().m_lblTimer->DisplayedText(), "剩余 " + std::to_string(fightSeconds - 1) + " 秒");

    // The countdown runs out.
    mgr->bossTimer = 0.001f;
    const int cave = mgr->curCaveLevel;
    const std::vector<std::string> tips = TipsWithin(120);
    EXPECT_FALSE(mgr->hasSpawnBoss);
    EXPECT_EQ(mgr->curCaveLevel, cave);
    EXPECT_EQ(tips, (std::vector<std::string>{"首领逃走了！", "试试更强的武器或“强化”伤害"}));
}

TEST_F(ScreenTest, AWonFightAnnouncesTheNewCaveLevel) {
    StartAt(SavedAt);
    StartBossFight();
    const int cave = mgr->curCaveLevel;
    MobEntity& boss = *mgr->mobBoss.Get();
    boss.TakeDamage(static_cast<float>(boss.attributeSet.HP().IntValue()));
    const std::vector<std::string> tips = TipsWithin(30);
    EXPECT_EQ(mgr->curCaveLevel, cave + 1);
    EXPECT_EQ(tips, (std::vector<std::string>{"击败首领！进入第" + std::to_string(cave + 1) + "层"}));
}

}  // namespace
