#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Status.h"

namespace engine {

// The language of the texts a player sees. Every text is written in Chinese, the original; a
// table gives its English text, keyed by the Chinese original (assets/lang/en.tsv, one text a
// line). Log lines, saved documents and settings keys are not texts a player sees and never
// pass through here.
//
// Text fields translate the original they hold when they draw, so a language switch shows at
// once in every open window. Code that builds a text from pieces (a pattern and a number)
// translates the pattern with Tr and fills it in afterwards.
class Language {
public:
    static constexpr std::string_view Chinese = "zh";
    static constexpr std::string_view English = "en";
    // The translation table, relative to the assets folder.
    static constexpr std::string_view EnglishTable = "lang/en.tsv";

    // "zh" (the default) or "en".
    static const std::string& Code();
    static bool IsKnown(std::string_view code);
    // Switches the language; an unknown code is refused with a log line. Listeners run when the
    // language changes.
    static bool Set(std::string_view code);
    // Grows with every switch: a text drawn at an older revision is drawn again.
    static std::uint64_t Revision();

    // The language a locale name asks for ("zh_CN.UTF-8", "zh-Hant", "en_GB"): Chinese for
    // a name starting with "zh", English for any other.
    static std::string_view FromLocaleName(std::string_view name);
    // The locale name the environment gives for messages: the first set of LC_ALL,
    // LC_MESSAGES and LANG; empty when none is.
    static std::string LocaleFromEnvironment();

    // One problem of a table: its line and what is wrong there.
    struct TableProblem {
        int line = 0;
        std::string reason;
    };
    using Table = std::map<std::string, std::string, std::less<>>;
    // Reads a table: "original<TAB>translation" a line, "\n", "\t" and "\\" standing for a line
    // break, a tab and a backslash; blank lines and lines starting with '#' are skipped. An empty
    // translation shows nothing (a Chinese measure word that English does without). A line
    // without a tab or without an original, or a second line for one original, is reported and
    // left out.
    static Table ParseTable(std::string_view text, std::vector<TableProblem>& problems);
    // Reads the English table from a file. Each problem of a line is logged with the file and
    // the line; a file that cannot be read is a failure and leaves the texts in Chinese.
    [[nodiscard]] static Status LoadTable(const std::filesystem::path& file);
    static void SetTable(Table table);
    static const Table& EnglishTexts();

    // The text in the current language: the original itself in Chinese, and in English its
    // table entry. A text without Chinese characters (a number, a text already translated) is
    // its own translation. An original the table lacks is shown as it is, logged once and
    // remembered (Missing).
    static const std::string& Translate(const std::string& original);
    // Originals that were asked for in English and had no entry.
    static const std::set<std::string, std::less<>>& Missing();
    // Whether a text holds a Chinese character (CJK ideographs, CJK punctuation, full-width
    // forms), that is, whether it needs a translation.
    static bool HasChinese(std::string_view text);

    using Listener = std::function<void()>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Chinese, no table, no listeners, nothing missing (tests).
    static void Reset();
};

// A player-visible text of the code in the current language: write the Chinese original,
// `Tr("金钱不足！")`, and give it a line in assets/lang/en.tsv (a test checks every call's text).
std::string Tr(std::string_view original);
// Marks an original kept to be shown later (a table of texts); Tr translates it where it is
// shown. The same test checks its line.
constexpr const char* TrLater(const char* original) {
    return original;
}

}  // namespace engine
