#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/gui/Component.h"
#include "platform/gui/Stage.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "support/TestSupport.h"

namespace {

using engine::Language;

// LC_ALL for the length of a test.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* locale) {
        if (const char* was = std::getenv("LC_ALL")) saved = was;
        setenv("LC_ALL", locale, 1);
    }
    ~ScopedLocale() { saved ? setenv("LC_ALL", saved->c_str(), 1) : unsetenv("LC_ALL"); }

private:
    std::optional<std::string> saved;
};

void CollectShown(const gui::Widget& w, std::set<std::string>& out) {
    if (!w.Visible()) return;
    if (const auto* t = dynamic_cast<const gui::TextField*>(&w)) {
        if (!t->DisplayedText().empty()) out.insert(t->DisplayedText());
    }
    if (const auto* c = dynamic_cast<const gui::Component*>(&w)) {
        for (int i = 0; i < c->NumChildren(); ++i)
            CollectShown(*c->GetChildAt(i), out);
    }
}

// Every text shown in the windows of the stage.
void CollectShownTexts(std::set<std::string>& out) {
    for (const char* name : {"GameMainPanel", "HowToPlayPanel", "SettingPanel", "EnhancePanel",
                             "GameTargetPanel", "DialogPanel", "TipsPanel", "LoadingPanel"}) {
        const gui::Window* w = gui::Stage::Instance().FindWindow(name);
        if (w && !w->IsDisposed()) CollectShown(*w, out);  // tips are children of their window
    }
}

struct GameRun {
    int exitCode = -1;
    std::set<std::string> shown;  // every text seen on screen during the run
    std::string log;
    nlohmann::json settings;
};

// The real game, headless, in `locale`, opening every panel and giving the shop's tip of an
// upgrade it cannot pay; `more` runs before the end.
GameRun PlayIn(const char* locale, const std::filesystem::path& data, const std::string& more = "") {
    ScopedLocale scoped(locale);
    testsupport::TempDir dir;
    const auto file = dir.Path() / "input.script";
    std::string script = "wait 0.5\n";
    for (const char* button : {"btnHelp", "btnSet", "btnBuff", "btnTarget"})
        script += std::string("click GameMainPanel/") + button + "\nframes 3\nescape\nframes 2\n";
    script += "click GameMainPanel/btnBuff\nframes 2\nclick EnhancePanel/btnSubmit\nframes 10\nescape\n";
    script += "escape\nframes 3\nescape\nframes 2\n" + more + "quit\n";
    std::ofstream(file) << script;
    app::Options options;
    options.headless = true;
    options.frames = 3000;
    options.dataDir = data;
    options.assetsDir = CAVE_ASSETS_DIR;
    options.script = file;
    GameRun run;
    testsupport::LogCapture log;
    engine::Log::SetStderrEnabled(false);
    run.exitCode = app::RunGame(options, [&] { CollectShownTexts(run.shown); });
    engine::Log::SetStderrEnabled(true);
    for (const auto& line : log.Lines())
        run.log += line.text + "\n";
    std::ifstream in(data / "settings.json");
    run.settings = nlohmann::json::parse(in, nullptr, false);
    return run;
}

struct LocaleCase {
    const char* locale;
    const char* language;
    std::vector<const char*> seen;  // texts of every panel, the tips and the quit question
};

// The first start follows the locale: Chinese for a Chinese one (the original texts), English
// for any other, with no Chinese left on screen but the Chinese button's own name; the choice
// is logged and kept in settings.json.
TEST(PlayerLanguage, TheFirstStartShowsEveryPanelInTheLanguageOfTheLocale) {
    const LocaleCase cases[] = {
        {"zh_CN.UTF-8",
         "zh",
         {"帮助", "玩法说明", "总音量", "强化", "目标", "升级价格", "泥块不足！",
          "游戏已保存！\n需要退出游戏吗？"}},
        {"en_US.UTF-8",
         "en",
         {"Help", "How to Play", "Volume", "Boost", "Goals", "Cost", "Not enough stone!",
          "Game saved!\nQuit the game?", "Fix the Camp", "Kills"}},
        {"C", "en", {"Help", "Language", "English"}},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.locale);
        testsupport::TempDir data;
        const GameRun run = PlayIn(c.locale, data.Path());
        ASSERT_EQ(run.exitCode, 0) << run.log;
        EXPECT_NE(run.log.find(std::string("language ") + c.language + "\n"), std::string::npos) << run.log;
        EXPECT_EQ(run.settings.value("language", ""), c.language);
        for (const char* text : c.seen)
            EXPECT_TRUE(run.shown.count(text)) << "not shown: " << text;
        if (std::string(c.language) == "en") {
            for (const std::string& shown : run.shown) {
                const bool ownName = shown == "中文";  // the Chinese button names its language in Chinese
                EXPECT_TRUE(ownName || !Language::HasChinese(shown)) << "shown in Chinese: " << shown;
            }
            EXPECT_TRUE(Language::Missing().empty());
        }
        // The log and the save stay as they are in any language.
        EXPECT_NE(run.log.find("保存存档"), std::string::npos);
    }
}

// The settings panel switches at once (the main screen's texts change in the next frames,
// with the panel still open), the choice outlives the locale at the next start, and
// switching back gives the original texts again.
TEST(PlayerLanguage, TheSettingsPanelSwitchesAtOnceAndTheChoiceIsKept) {
    testsupport::TempDir data;
    const GameRun first =
        PlayIn("zh_CN.UTF-8", data.Path(),
               "click GameMainPanel/btnSet\nframes 2\nclick SettingPanel/btnEnglish\nframes 2\n");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    EXPECT_TRUE(first.shown.count("帮助"));
    EXPECT_TRUE(first.shown.count("Help")) << "the main screen under the open panel switched";
    EXPECT_TRUE(first.shown.count("Language"));
    EXPECT_EQ(first.settings.value("language", ""), "en");

    const GameRun second =
        PlayIn("zh_CN.UTF-8", data.Path(),
               "click GameMainPanel/btnSet\nframes 2\nclick SettingPanel/btnChinese\nframes 2\n");
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_NE(second.log.find("language en\n"), std::string::npos) << "kept, though the locale is Chinese";
    EXPECT_TRUE(second.shown.count("How to Play"));
    EXPECT_TRUE(second.shown.count("语言")) << "back in Chinese";
    EXPECT_EQ(second.settings.value("language", ""), "zh");
}

// A kept value that is no language is reported and replaced by the locale's.
TEST(PlayerLanguage, AnUnknownKeptLanguageGivesWayToTheLocalesWithOneLine) {
    testsupport::TempDir data;
    std::ofstream(data.Path() / "settings.json") << R"({"language": "klingon", "bgmVolume": 0.5})";
    const GameRun run = PlayIn("en_GB.UTF-8", data.Path());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("language 'klingon' is neither zh nor en"), std::string::npos) << run.log;
    EXPECT_EQ(run.settings.value("language", ""), "en");
    EXPECT_EQ(run.settings.value("bgmVolume", 0.0), 0.5);
}

}  // namespace
