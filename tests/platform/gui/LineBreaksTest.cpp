#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/Font.h"
#include "platform/gui/LineBreaks.h"
#include "platform/gui/TextField.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void CollectStrings(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_string()) {
        out.push_back(node.get<std::string>());
    } else if (node.is_structured()) {
        for (const auto& child : node)
            CollectStrings(child, out);
    }
}

// A text as the player sees it: its template variables at their defaults ("{value=0}" shows
// "0"), its markup taken out ("[b]", "[url=...]").
std::string Shown(const std::string& text) {
    std::string shown;
    for (const gui::TextRun& run : gui::ParseMarkup(gui::ApplyTemplate(text, {}), {}, {}))
        shown += run.text;
    return shown;
}

// A language table's texts ("原文<tab>Text" a line, with \n for a line break), both sides.
void CollectTableTexts(const std::string& table, std::vector<std::string>& out) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\t') {
                out.push_back(text);
                text.clear();
            } else if (line[i] == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
            } else {
                text += line[i];
            }
        }
        out.push_back(text);
    }
}

// The texts of the assets that a player reads, as they are shown: the JSON files' strings (data,
// UI package) with a character beyond ASCII (the rest are names, paths and colours), and both
// sides of the language tables (assets/lang: the Chinese original and its English text).
std::vector<std::string> AssetTexts() {
    std::vector<std::string> strings, texts;
    for (const auto& entry : fs::recursive_directory_iterator(CAVE_ASSETS_DIR)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().extension() == ".json")
            CollectStrings(nlohmann::json::parse(ReadFile(entry.path()), nullptr, false), strings);
        if (entry.path().extension() == ".tsv") CollectTableTexts(ReadFile(entry.path()), texts);
    }
    for (const std::string& text : strings) {
        if (std::any_of(text.begin(), text.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
            texts.push_back(text);
    }
    for (std::string& text : texts)
        text = Shown(text);
    return texts;
}

// The text with a '|' wherever a line may end and a '!' where it must, for a readable failure.
std::string Marked(const std::vector<char32_t>& text, const std::vector<gui::LineBreak>& breaks) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        gui::AppendUtf8(out, text[i] == '\n' ? U'⏎' : text[i]);
        if (breaks[i] == gui::LineBreak::Allow) out += '|';
        if (breaks[i] == gui::LineBreak::Must && i + 1 < text.size()) out += '!';
    }
    return out;
}

void ExpectSameBreaks(const std::string& utf8) {
    const std::vector<char32_t> text = gui::DecodeUtf8(utf8);
    std::vector<gui::LineBreak> full, basic;
    gui::FindLineBreaks(text, full);
    gui::FindBasicLineBreaks(text, basic);
    if (basic != full)
        ADD_FAILURE() << "the basic rules: " << Marked(text, basic)
                      << "\n      libunibreak: " << Marked(text, full);
}

// The browser build breaks lines by the basic rules; on every text of the game they must give
// the breaks the desktop's libunibreak gives, or a dialog wraps differently in a browser.
TEST(LineBreaks, TheBasicRulesBreakTheGamesTextsAsLibunibreakDoes) {
    const std::vector<std::string> texts = AssetTexts();
    ASSERT_GT(texts.size(), 50u) << "the texts were not found under " << CAVE_ASSETS_DIR;
    for (const std::string& text : texts)
        ExpectSameBreaks(text);
}

// The code's own texts on screen (tips, dialogs, the balance report) and the kinds of Chinese
// and English text the game shows, with the punctuation, numbers, signs and spaces that could
// fall on either side of a break.
TEST(LineBreaks, TheBasicRulesBreakTheCodesTextsAndChineseAndEnglishAsLibunibreakDoes) {
    const char* texts[] = {
        "游戏已保存！\n需要退出游戏吗？",
        "泥块不足！",
        "升级成功！",
        "金钱 / 石料",
        "游戏时间（分钟） play time (minutes)",
        "Cave Merge 平衡报告",
        "石料 stone",
        "合成武器和挖掘工具，打败洞穴里的怪物（还有首领），挖掘石头。钱够了吗？够了！",
        "购买武器（石头）、挖掘工具（金钱）：先合成，再挖掘；",
        "「洞穴」里有『宝藏』《传说》〈一〉【首领】",
        "点击“购买”把武器放进‘空’格子……",
        "不是有效的 JSON（文件过大（70000 字节））",
        "深度 1.04",
        "购买等级 Lv.0 1/3",
        "价格100%，速度x2，等级12",
        "00:01:02",
        "购买 Cave 工具",
        "Merge weapons (two of a level) into stronger ones, then dig: blocks give stone, mobs money!",
        "Is it enough? Yes. [Really] {yes} value/target, left-hand, 1-2",
        "It's \"done\"",
        "一  二",
        " 开头的空格",
        "结尾的空格 ",
    };
    for (const char* text : texts)
        ExpectSameBreaks(text);
}

}  // namespace
