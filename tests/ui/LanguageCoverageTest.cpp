#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "UiTest.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Language.h"
#include "platform/gui/Component.h"
#include "platform/gui/Package.h"
#include "platform/gui/TextField.h"

// Every text a player can see has its English text in assets/lang/en.tsv, and the English
// texts fit the boxes the UI package gives them.
namespace {

using engine::Language;

std::filesystem::path SourceRoot() {
    return std::filesystem::path(CAVE_ASSETS_DIR).parent_path();
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const Language::Table& EnglishTable() {
    static const Language::Table table = [] {
        std::vector<Language::TableProblem> problems;
        Language::Table t =
            Language::ParseTable(ReadAll(engine::Assets::Path(Language::EnglishTable)), problems);
        for (const auto& p : problems)
            ADD_FAILURE() << "assets/" << Language::EnglishTable << " line " << p.line << ": " << p.reason;
        return t;
    }();
    return table;
}

// Every text value of a JSON document that holds Chinese, with where it is.
void CollectChinese(const nlohmann::json& value, const std::string& where,
                    std::vector<std::pair<std::string, std::string>>& out) {
    if (value.is_string()) {
        if (Language::HasChinese(value.get<std::string>())) out.emplace_back(value.get<std::string>(), where);
    } else if (value.is_object()) {
        for (const auto& [key, child] : value.items())
            CollectChinese(child, where + "/" + key, out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CollectChinese(value[i], where + "/" + std::to_string(i), out);
    }
}

// The texts of the UI package and of every data asset.
std::vector<std::pair<std::string, std::string>> AssetTexts() {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::filesystem::path> files{engine::Assets::Path("ui/Game.json")};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(engine::Assets::Path("data")))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    for (const auto& file : files)
        CollectChinese(nlohmann::json::parse(ReadAll(file)), file.lexically_relative(SourceRoot()).string(),
                       texts);
    return texts;
}

// A C++ string literal's text: the escapes the game's texts use.
std::string Unescaped(const std::string& literal) {
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) {
            const char next = literal[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += literal[i];
        }
    }
    return out;
}

struct CodeText {
    std::string text, where;
    bool inTr;
};

// The Chinese string literals of the code, outside comments, and whether each is the argument
// of Tr or TrLater.
std::vector<CodeText> CodeTexts(const std::filesystem::path& folder) {
    static const std::regex literal(R"((Tr(?:Later)?\(\s*)?"((?:[^"\\]|\\.)*)\")");
    std::vector<CodeText> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::istringstream in(ReadAll(entry.path()));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string code = line.substr(0, line.find("//"));
            for (auto it = std::sregex_iterator(code.begin(), code.end(), literal);
                 it != std::sregex_iterator(); ++it) {
                const std::string text = Unescaped((*it)[2].str());
                if (!Language::HasChinese(text)) continue;
                texts.push_back({text,
                                 entry.path().lexically_relative(SourceRoot()).string() + ":" +
                                     std::to_string(number) +
                                     (code.find("Log::") != std::string::npos ? " log" : ""),
                                 (*it)[1].matched});
            }
        }
    }
    return texts;
}

TEST(LanguageCoverage, EveryTextOfTheUiPackageAndTheDataHasAnEnglishText) {
    const auto texts = AssetTexts();
    EXPECT_GT(texts.size(), 50u);
    for (const auto& [text, where] : texts)
        EXPECT_TRUE(EnglishTable().count(text)) << where << ": no English text for '" << text << "'";
}

TEST(LanguageCoverage, EveryTrTextOfTheCodeHasAnEnglishText) {
    const auto texts = CodeTexts(SourceRoot() / "src");
    int inTr = 0;
    for (const CodeText& t : texts) {
        if (!t.inTr) continue;
        ++inTr;
        EXPECT_TRUE(EnglishTable().count(t.text)) << t.where << ": no English text for '" << t.text << "'";
    }
    EXPECT_GT(inTr, 5);
}

// The panels show what they are given: a Chinese text they hand on without Tr would reach
// the screen untranslated when it is built from pieces, and escapes this check when whole.
TEST(LanguageCoverage, ThePanelsWriteEveryChineseTextOfTheirCodeThroughTr) {
    for (const CodeText& t : CodeTexts(SourceRoot() / "src" / "ui")) {
        if (t.where.ends_with(" log")) continue;
        EXPECT_TRUE(t.inTr) << t.where << ": '" << t.text << "' is shown without Tr";
    }
}

// Placeholders and markup are filled in and parsed after the translation: they must come
// through it unchanged. And an English text holds no Chinese, but for a language's own name.
TEST(LanguageCoverage, EnglishTextsKeepTheirPlaceholdersAndLinksAndHoldNoChinese) {
    static const std::regex marks(R"(\{[^}]*\}|\[url=[^\]]*\])");
    auto marksOf = [](const std::string& text) {
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), marks); it != std::sregex_iterator();
             ++it)
            found.insert(it->str());
        return found;
    };
    for (const auto& [original, english] : EnglishTable()) {
        EXPECT_EQ(marksOf(original), marksOf(english)) << original;
        if (english != original) {
            EXPECT_FALSE(Language::HasChinese(english)) << original << " -> " << english;
        }
    }
}

class EnglishLayoutTest : public uitest::UiTest {};

void CollectTexts(gui::Widget& w, std::vector<gui::TextField*>& out) {
    if (auto* t = dynamic_cast<gui::TextField*>(&w)) out.push_back(t);
    if (auto* c = dynamic_cast<gui::Component*>(&w)) {
        for (int i = 0; i < c->NumChildren(); ++i)
            CollectTexts(*c->GetChildAt(i), out);
    }
}

// Each authored text of every item, in English, at the design's scale: a single-line text no
// wider than its box, a wrapped one no taller.
TEST_F(EnglishLayoutTest, EveryAuthoredTextFitsItsBoxInEnglish) {
    Language::SetTable(EnglishTable());
    ASSERT_TRUE(Language::Set(Language::English));
    const auto doc = nlohmann::json::parse(ReadAll(engine::Assets::Path("ui/Game.json")));
    int checked = 0;
    for (const auto& item : doc["items"]) {
        const std::string name = item["name"];
        std::unique_ptr<gui::Widget> built = gui::Package::CreateObject("Game", name);
        ASSERT_NE(built, nullptr) << name;
        std::vector<gui::TextField*> texts;
        CollectTexts(*built, texts);
        for (const gui::TextField* t : texts) {
            if (!Language::HasChinese(t->Text())) continue;
            ++checked;
            const gui::TextLayout& layout = t->Layout(1.0f);
            const std::string shown = t->DisplayedText();
            if (t->singleLine)
                EXPECT_LE(layout.width, t->Width() + 0.5f) << name << "/" << t->name << ": '" << shown << "'";
            else
                EXPECT_LE(layout.height, t->Height() + 0.5f)
                    << name << "/" << t->name << ": '" << shown << "'";
        }
    }
    EXPECT_GT(checked, 30);
    EXPECT_TRUE(Language::Missing().empty());
}

}  // namespace
