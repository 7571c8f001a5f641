#include <stdexcept>
#include <string>
#include <vector>

#include "UiTest.h"
#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "framework/GameUtils.h"
#include "platform/audio/BackgroundMute.h"
#include "platform/engine/Time.h"
#include "platform/render/Fullscreen.h"
#include "platform/storage/Settings.h"
#include "ui/DialogPanel.h"
#include "ui/GameMainPanel.h"
#include "ui/HowToPlayPanel.h"
#include "ui/SettingPanel.h"
#include "ui/TipsPanel.h"

namespace {

class PanelTest : public uitest::UiTest {
protected:
    // A test that stops half way can leave a pause held, which would freeze time for the next one.
    // openLink is static and may hold a lambda that refers to a local of the finished test, so it
    // is cleared too.
    void TearDown() override {
        SettingPanel::openLink = nullptr;
        GameUtils::ResumeGameTime();
        UiTest::TearDown();
    }
    // Asks for both signs: no pause is held, and the engine's time scale is above zero. Either one
    // alone could be right while the other was not restored.
    static bool GameTimeRuns() { return !GameUtils::IsGameTimePausing() && engine::Time::TimeScale() > 0; }
};

TEST_F(PanelTest, ADialogStopsGameTimeAndEitherButtonReleasesIt) {
    // The second pass opens the dialog again after it was closed, so the pause must be taken anew
    // and not just once per program.
    for (const char* button : {"btnSubmit", "btnCancel"}) {
        SCOPED_TRACE(button);
        std::vector<std::string> ran;
        DialogPanel::Instance()->SetData(
            DialogPanel::DialogType::SubmitAndCancel, "提示", "游戏已保存！\n需要退出游戏吗？",
            [&] {
                ran.push_back("submit");
                EXPECT_TRUE(GameUtils::IsGameTimePausing())
                    << "the action runs while the dialog holds the pause";
            },
            [&] { ran.push_back("cancel"); });
        EXPECT_FALSE(GameTimeRuns());
        // Compared for exact equality below, since a stopped clock adds nothing; at 60 frames a
        // second ten running frames would add about 0.17 seconds.
        const float before = engine::Time::TimeSinceStart();
        Frames(10);
        EXPECT_EQ(engine::Time::TimeSinceStart(), before) << "no game time passes";
        Play(std::string("click DialogPanel/") + button + "\nframes 1");
        // Comparing the whole list also catches an action that runs twice, or both actions running
        // for one click.
        EXPECT_EQ(ran, std::vector<std::string>{std::string(button) == "btnSubmit" ? "submit" : "cancel"});
        EXPECT_FALSE(DialogPanel::IsShown());
        EXPECT_TRUE(GameTimeRuns());
    }
}

TEST_F(PanelTest, TheCancelButtonShowsOnlyForTwoButtonDialogs) {
    DialogPanel* dialog = DialogPanel::Instance();
    auto* view = dynamic_cast<UI_DialogPanel*>(dialog->ContentPane());
    ASSERT_NE(view, nullptr);
    dialog->SetData(DialogPanel::DialogType::Submit, "标题", "内容", nullptr, nullptr);
    EXPECT_FALSE(view->m_btnCancel->IsDisplayed());
    EXPECT_EQ(view->m_title->Text(), "标题");
    EXPECT_EQ(view->m_lblContent->Text(), "内容");
    // A copy of the position while the button stands alone, needed because the same widget is
    // moved by the next SetData.
    const gui::Vec2 alone = view->m_btnSubmit->Position();
    dialog->SetData(DialogPanel::DialogType::SubmitAndCancel, "标题2", "内容2", nullptr, nullptr);
    EXPECT_TRUE(view->m_btnCancel->IsDisplayed());
    EXPECT_NE(view->m_btnSubmit->Position(), alone) << "the two buttons stand side by side";
    // 7 is no value the test knows for this enum. The page must stay at 1, the one set by the
    // SubmitAndCancel call before.
    dialog->SetData(static_cast<DialogPanel::DialogType>(7), "标题3", "内容3", nullptr, nullptr);
    EXPECT_EQ(view->m_cType->SelectedIndex(), 1) << "an unknown type leaves the page";
    EXPECT_EQ(DialogPanel::Instance(), dialog) << "one dialog";
    // Three calls of SetData must reuse the open window and not stack new ones.
    EXPECT_EQ(gui::Stage::Instance().Windows().size(), 1u);
}

TEST_F(PanelTest, ASecondSetDataReplacesTheActionsOfTheOpenDialog) {
    std::vector<std::string> ran;
    DialogPanel::Instance()->SetData(
        DialogPanel::DialogType::SubmitAndCancel, "一", "一", [&] { ran.push_back("old submit"); },
        [&] { ran.push_back("old cancel"); });
    // The null cancel action matters as much as the new submit: it has to clear the earlier one,
    // not leave it in place.
    DialogPanel::Instance()->SetData(
        DialogPanel::DialogType::SubmitAndCancel, "二", "二", [&] { ran.push_back("new submit"); }, nullptr);
    Play("click DialogPanel/btnSubmit\nframes 1");
    EXPECT_EQ(ran, std::vector<std::string>{"new submit"});
    // SetData ran twice on the open dialog but there was one click, so a pause counted per call
    // would still be held here.
    EXPECT_FALSE(GameUtils::IsGameTimePausing()) << "one pause, released once";
    // Opened with no actions and closed through cancel: a kept "old cancel" or similar would make
    // the list grow to two.
    DialogPanel::Instance()->SetData(DialogPanel::DialogType::SubmitAndCancel, "三", "三", nullptr, nullptr);
    Play("click DialogPanel/btnCancel\nframes 1");
    EXPECT_EQ(ran.size(), 1u) << "a new dialog does not keep the old one's actions";
    EXPECT_FALSE(DialogPanel::IsShown());
}

TEST_F(PanelTest, AFailingActionIsLoggedAndTheDialogStillClosesAndReleasesThePause) {
    // Pauses are held by key. Using the fixture as a second key shows that the dialog gives back
    // its own pause and leaves others alone.
    GameUtils::PauseGameTime(this);  // another holder keeps time stopped after the dialog
    DialogPanel::Instance()->SetData(
        DialogPanel::DialogType::Submit, "t", "c", [] { throw std::runtime_error("broken action"); },
        nullptr);
    testsupport::LogCapture log;
    Play("click DialogPanel/btnSubmit\nframes 1");
    EXPECT_TRUE(log.Contains("broken action"));
    // The exception is caught on the way and logged once; if it escaped the handler, the checks
    // below would not be reached.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_FALSE(DialogPanel::IsShown());
    EXPECT_TRUE(GameUtils::IsGameTimePausing()) << "the other holder's key remains";
    GameUtils::ResumeGameTime(this);
    EXPECT_TRUE(GameTimeRuns());
}

// The tips layer's tip widgets (its children after the content), by title.
std::vector<std::string> ShownTips() {
    // Relies on the tips layer being the last window of the stage. If another window is last, the
    // casts find no tip and the result is empty, just as with no window.
    std::vector<std::string> shown;
    gui::Window* layer =
        gui::Stage::Instance().Windows().empty() ? nullptr : gui::Stage::Instance().Windows().back();
    if (!layer) return shown;
    for (int i = 0; i < layer->NumChildren(); ++i) {
        if (auto* tip = dynamic_cast<UI_SingleTextTip*>(layer->GetChildAt(i)))
            shown.push_back(tip->m_title->Text());
    }
    return shown;
}

TEST_F(PanelTest, ThreeTipsAddedInOneFrameAppearTwoThirdsOfASecondApart) {
    TipsPanel* tips = TipsPanel::Instance();
    EXPECT_EQ(tips->SortingOrder(), 99999);
    tips->AddTip("石料不足！");
    tips->AddTip("金钱不足！");
    tips->AddTip("空间已满！");
    std::vector<float> appeared;
    std::vector<std::string> order;
    std::size_t seen = 0;
    // The bound keeps a missing tip from looping for ever: 200 frames are about 3.3 seconds, while
    // the third tip is due about 1.34 seconds after the first.
    for (int frame = 0; frame < 200 && appeared.size() < 3; ++frame) {
        Frames(1);
        const auto shown = ShownTips();
        // A rising count marks an arrival, and the newest tip is the last child, so back() names
        // it.
        if (shown.size() > seen) {
            appeared.push_back(engine::Time::TimeSinceStart());
            order.push_back(shown.back());
        }
        // Updated also when the count falls, so that a tip which has left does not mask the next
        // arrival.
        seen = shown.size();
    }
    // An ASSERT, because the gaps below index three entries.
    ASSERT_EQ(appeared.size(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"石料不足！", "金钱不足！", "空间已满！"}));
    // Tips appear on whole frames. 0.67 seconds are 40.2 frames, so the real gap may be 41 frames
    // or 0.683 seconds; a tolerance of one frame allows for that.
    EXPECT_NEAR(appeared[1] - appeared[0], 0.67f, 1.0f / 60);
    EXPECT_NEAR(appeared[2] - appeared[1], 0.67f, 1.0f / 60);
    // Each tip goes when its transition ends.
    Frames(240);
    // 240 frames are four seconds of game time, counted from the third tip's arrival.
    EXPECT_TRUE(ShownTips().empty());
    EXPECT_TRUE(TipsPanel::IsShown()) << "the layer stays";
}

TEST_F(PanelTest, TipsWaitWhileADialogStopsGameTime) {
    TipsPanel* tips = TipsPanel::Instance();
    tips->AddTip("一");
    Frames(1);  // the first shows at once
    tips->AddTip("二");
    DialogPanel::Instance()->SetData(DialogPanel::DialogType::Submit, "t", "c", nullptr, nullptr);
    Frames(120);
    // The 120 frames before this would be two seconds of running time, about three times the gap
    // between tips, so the second tip was held back by the pause and not by its normal wait.
    const auto shownWhilePaused = ShownTips();
    EXPECT_EQ(std::count(shownWhilePaused.begin(), shownWhilePaused.end(), "二"), 0);
    Play("click DialogPanel/btnSubmit");
    Frames(45);
    // 45 frames are 0.75 seconds, just over the 0.67 second gap, so the wait may start afresh once
    // the dialog is gone.
    const auto shown = ShownTips();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "二"), 1);
}

TEST_F(PanelTest, TheTipsLayerLetsTouchesThrough) {
    TipsPanel::Instance()->AddTip("提示");
    Frames(1);
    HowToPlayPanel::CreateIfNull();
    TipsPanel::Instance();  // above it
    Play("click HowToPlayPanel/mask\nframes 1");
    EXPECT_FALSE(HowToPlayPanel::IsShown());
}

TEST_F(PanelTest, HelpOpensFromTheMainScreenAndATapOnItsMaskClosesIt) {
    GameMainPanel::CreateIfNull();
    Play("click GameMainPanel/btnHelp\nframes 1");
    // An ASSERT, since the clicks that follow need an open panel to aim at.
    ASSERT_TRUE(HowToPlayPanel::IsShown());
    // A tap on the help text itself goes to the mask too: the whole page closes it.
    Play("click HowToPlayPanel/3\nframes 1");
    EXPECT_FALSE(HowToPlayPanel::IsShown());
    Play("click GameMainPanel/btnHelp\nframes 1\nclick HowToPlayPanel/mask\nframes 1");
    EXPECT_FALSE(HowToPlayPanel::IsShown());
}

class SettingPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Must come before the lookup below, which takes the sound manager from the booted game.
        BootToMainGame();
        sound = GameLocator::Instance()->SoundManager;
        ASSERT_NE(sound, nullptr);
    }
    // Instance() opens the panel when it is closed, so this call can be the one that shows it.
    // Fetch the view again after a close.
    UI_SettingPanel* View() {
        return dynamic_cast<UI_SettingPanel*>(SettingPanel::Instance()->ContentPane());
    }
    SoundManager* sound = nullptr;
};

TEST_F(SettingPanelTest, MovingASliderStoresTheThreeVolumesAtOnce) {
    // Three different values, so that a slider bound to the wrong volume shows up.
    sound->globalVolume = 0.8f;
    sound->bgmVolume = 0.6f;
    sound->soundVolume = 0.4f;
    // Empties the stored settings, which makes the HasKey check below meaningful: opening the
    // panel must not write anything.
    engine::Settings::Reset();
    Play("click GameMainPanel/btnSet\nframes 1");
    ASSERT_TRUE(SettingPanel::IsShown());
    UI_SettingPanel* view = View();
    EXPECT_FLOAT_EQ(view->m_sGlobal->Value(), 0.8f);
    EXPECT_FLOAT_EQ(view->m_sMusic->Value(), 0.6f);
    EXPECT_FLOAT_EQ(view->m_sSE->Value(), 0.4f);
    EXPECT_FLOAT_EQ(view->m_sMusic->Max(), 1);
    EXPECT_FALSE(engine::Settings::HasKey("bgmVolume"));
    // The middle of the music slider's track.
    Play("click SettingPanel/sMusic/track\nframes 1");
    EXPECT_FLOAT_EQ(sound->bgmVolume, 0.5f);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("bgmVolume"), 0.5f);
    // Moving the music slider alone also stores the two volumes that were not touched.
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("globalVolume"), 0.8f);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("soundVolume"), 0.4f);
    // A quarter of the way along the effects slider, by dragging its grip there.
    gui::Widget* track = view->m_sSE->GetChild("track");
    gui::Stage& stage = gui::Stage::Instance();
    // Pointer events go straight to the stage here because a drag needs separate down, move and up
    // steps. The grip starts at 0.4, and a quarter of the track must give 0.25.
    stage.PointerDown(view->m_sSE->GetChild("grip")->LocalToGlobal({22, 22}));
    stage.PointerMove(track->LocalToGlobal({track->Width() * 0.25f, 8}));
    stage.PointerUp(track->LocalToGlobal({track->Width() * 0.25f, 8}));
    EXPECT_NEAR(sound->soundVolume, 0.25f, 1e-3);
    EXPECT_NEAR(engine::Settings::GetFloat("soundVolume"), 0.25f, 1e-3);
    // Closing and opening again shows what is applied.
    Play("click SettingPanel/mask\nframes 1");
    EXPECT_FALSE(SettingPanel::IsShown());
    // View() reopens the panel, so this reads a new slider filled from the applied volume.
    EXPECT_FLOAT_EQ(View()->m_sMusic->Value(), 0.5f);
}

// The two switches show the stored choice, change it at each tap and keep it in the settings;
// muting in the background starts off (an idle game plays on behind other windows).
TEST_F(SettingPanelTest, TheFullscreenAndBackgroundMuteSwitchesStoreTheirChoice) {
    engine::Settings::Reset();
    engine::Settings::SetFloat(render::Fullscreen::SettingKey, 1);
    Play("click GameMainPanel/btnSet\nframes 1");
    ASSERT_TRUE(SettingPanel::IsShown());
    auto page = [](gui::Button* button) { return button->GetController("cOn")->SelectedIndex(); };
    EXPECT_EQ(page(View()->m_btnFullscreen), 1) << "shows the stored choice";
    EXPECT_EQ(page(View()->m_btnMute), 0) << "off by default";
    EXPECT_FALSE(engine::Settings::HasKey(audio::BackgroundMute::SettingKey));

    Play("click SettingPanel/btnFullscreen\nframes 1\nclick SettingPanel/btnMute\nframes 1");
    EXPECT_FALSE(render::Fullscreen::IsChosen());
    EXPECT_EQ(page(View()->m_btnFullscreen), 0);
    EXPECT_TRUE(audio::BackgroundMute::IsOn());
    EXPECT_EQ(page(View()->m_btnMute), 1);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat(audio::BackgroundMute::SettingKey), 1);

    Play("click SettingPanel/btnMute\nframes 1");
    EXPECT_FALSE(audio::BackgroundMute::IsOn());
}

TEST_F(SettingPanelTest, OnlyWebLinksAreHandedToTheSystem) {
    std::vector<std::string> opened;
    // Stands in for the system's opener and records the target. It refers to a local, so it must
    // not outlive this test; TearDown clears it.
    SettingPanel::openLink = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    UI_SettingPanel* view = View();
    gui::RichTextField* desc = view->m_lblDesc;
    testsupport::LogCapture log;
    desc->SetText("[url=https://example.com/a]一[/url]");
    Play("click SettingPanel/lblDesc\nframes 1");
    // The link lies at the start of the text; tap there.
    const gui::Vec2 at = desc->LocalToGlobal({10, 15});
    // opened must end with one entry, so this tap opens the link while the scripted click on the
    // field before it opens nothing.
    gui::Stage::Instance().PointerDown(at);
    gui::Stage::Instance().PointerUp(at);
    desc->SetText("[url=file:///etc/passwd]一[/url]");
    gui::Stage::Instance().PointerDown(at);
    gui::Stage::Instance().PointerUp(at);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
    EXPECT_TRUE(log.Contains("https://example.com/a")) << "the target is logged";
    EXPECT_TRUE(log.Contains("file:///etc/passwd"));
    EXPECT_TRUE(SettingPanel::IsShown()) << "a tap on the text does not close the panel";

    // The accepted rows show that the scheme may be in capitals and that a one-letter host is
    // enough. The refused ones cover other schemes, a missing host, a space or line break in the
    // address, and the empty string.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://a.example/x y", false},
        {"https://a.example/\n", false},
        {"ftp://example.com", false},
        {"", false},
        {"http://a", true},
        {"http://", false},
    };
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(SettingPanel::IsOpenableLink(url), ok) << url;
}

}  // namespace
