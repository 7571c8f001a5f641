#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Language.h"
#include "support/TestSupport.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Language::Reset(); }
    void TearDown() override { engine::Language::Reset(); }
};

TEST_F(LanguageTest, TableLinesGiveTheirTextsAndBadLinesAreReportedAndLeftOut) {
    const std::string text =
        "# a comment\n"
        "\n"
        "金钱不足！\tNot enough money!\n"
        "游戏已保存！\\n需要退出游戏吗？\tGame saved!\\nQuit the game?\n"
        "层\t\n"                     // an empty translation shows nothing
        "反斜杠\\\\\ta \\t tab\r\n"  // escapes and a Windows line end
        "没有制表符\n"               // line 7: no tab
        "\tno original\n"            // line 8
        "金钱不足！\tagain\n"        // line 9: a second line for one original
        "坏转义\\q\tbad\n";          // line 10
    std::vector<engine::Language::TableProblem> problems;
    const engine::Language::Table table = engine::Language::ParseTable(text, problems);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"金钱不足！", "Not enough money!"},
        {"游戏已保存！\n需要退出游戏吗？", "Game saved!\nQuit the game?"},
        {"层", ""},
        {"反斜杠\\", "a \t tab"},
    };
    EXPECT_EQ(table.size(), expected.size());
    for (const auto& [original, english] : expected) {
        auto it = table.find(original);
        ASSERT_NE(it, table.end()) << original;
        EXPECT_EQ(it->second, english) << original;
    }
    std::vector<int> lines;
    for (const auto& p : problems)
        lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{7, 8, 9, 10}));
}

TEST_F(LanguageTest, TranslateGivesTheCurrentLanguagesTextAndRemembersWhatIsMissing) {
    engine::Language::SetTable(
        {{"金钱不足！", "Not enough money!"}, {"深度 {value=0.00}", "Depth {value=0.00}"}});
    testsupport::LogCapture log;
    struct Case {
        const char* language;
        std::string original;
        std::string shown;
    };
    const Case cases[] = {
        {"zh", "金钱不足！", "金钱不足！"},
        {"en", "金钱不足！", "Not enough money!"},
        {"en", "深度 {value=0.00}", "Depth {value=0.00}"},
        {"en", "2,088,034", "2,088,034"},    // nothing to translate
        {"en", "Loading…", "Loading…"},      // already English, with a non-ASCII mark
        {"en", "没有这一行", "没有这一行"},  // missing: shown as it is
        {"en", "没有这一行", "没有这一行"},  // ... and logged only once
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::Language::Set(c.language));
        EXPECT_EQ(engine::Language::Translate(c.original), c.shown) << c.language << " " << c.original;
    }
    EXPECT_EQ(engine::Language::Missing(), (std::set<std::string, std::less<>>{"没有这一行"}));
    EXPECT_EQ(log.Count("no English text"), 1);
    EXPECT_EQ(engine::Tr("金钱不足！"), "Not enough money!");
}

TEST_F(LanguageTest, ASwitchRunsTheListenersAndMovesTheRevisionOnlyWhenTheLanguageChanges) {
    int told = 0;
    const int id = engine::Language::AddListener([&] { ++told; });
    const auto before = engine::Language::Revision();
    EXPECT_TRUE(engine::Language::Set("zh"));  // already Chinese
    EXPECT_EQ(told, 0);
    EXPECT_EQ(engine::Language::Revision(), before);
    EXPECT_TRUE(engine::Language::Set("en"));
    EXPECT_EQ(told, 1);
    EXPECT_GT(engine::Language::Revision(), before);
    testsupport::LogCapture log;
    EXPECT_FALSE(engine::Language::Set("fr"));
    EXPECT_EQ(engine::Language::Code(), "en");
    EXPECT_EQ(log.Count("unknown language"), 1);
    engine::Language::RemoveListener(id);
    EXPECT_TRUE(engine::Language::Set("zh"));
    EXPECT_EQ(told, 1);
}

TEST(LanguageFromLocale, ChineseForEveryChineseLocaleAndEnglishForTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh"}, {"zh_TW", "zh"}, {"zh-Hant", "zh"}, {"ZH_cn", "zh"}, {"zh", "zh"},
        {"en_US.UTF-8", "en"}, {"de_DE", "en"}, {"C", "en"},       {"POSIX", "en"}, {"", "en"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(engine::Language::FromLocaleName(locale), language) << locale;
}

TEST(LanguageFromLocale, TheEnvironmentIsReadInTheOrderOfLcAllLcMessagesAndLang) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", "en_US", "en_US", "zh_CN.UTF-8"},
        {"", "en_GB", "zh_CN", "en_GB"},
        {nullptr, nullptr, "zh_TW", "zh_TW"},
        {nullptr, nullptr, nullptr, ""},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names)
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(engine::Language::LocaleFromEnvironment(), c.expected);
    }
    for (const char* name : names)
        unsetenv(name);
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
