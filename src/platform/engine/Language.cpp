#include "platform/engine/Language.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/TextUtils.h"

namespace engine {

namespace {

struct State {
    std::string code{Language::Chinese};
    std::uint64_t revision = 1;
    Language::Table english;
    std::set<std::string, std::less<>> missing;
    std::map<int, Language::Listener> listeners;
    int nextListener = 1;
};

State& Current() {
    static State state;
    return state;
}

// "\n", "\t" and "\\" of a table line as the characters they stand for; false for another
// escape or a backslash at the end.
bool Unescape(std::string_view side, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < side.size(); ++i) {
        if (side[i] != '\\') {
            out += side[i];
            continue;
        }
        if (++i == side.size()) return false;
        switch (side[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

std::string Quoted(std::string_view text) {
    std::string shown(text.substr(0, QuoteLimit));
    if (text.size() > QuoteLimit) shown += "...";
    return "'" + shown + "'";
}

}  // namespace

const std::string& Language::Code() {
    return Current().code;
}

bool Language::IsKnown(std::string_view code) {
    return code == Chinese || code == English;
}

bool Language::Set(std::string_view code) {
    if (!IsKnown(code)) {
        Log::Error("unknown language " + Quoted(code) + " (expected zh or en)");
        return false;
    }
    State& s = Current();
    if (s.code == code) return true;
    s.code = std::string(code);
    ++s.revision;
    // A listener may add or remove listeners: run a copy.
    const auto listeners = s.listeners;
    for (const auto& [id, listener] : listeners)
        if (listener) listener();
    return true;
}

std::uint64_t Language::Revision() {
    return Current().revision;
}

std::string_view Language::FromLocaleName(std::string_view name) {
    return StartsWithNoCase(name, "zh") ? Chinese : English;
}

std::string Language::LocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

Language::Table Language::ParseTable(std::string_view text, std::vector<TableProblem>& problems) {
    Table table;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        std::string original, translation;
        if (tab == std::string_view::npos || tab == 0) {
            problems.push_back({number, "expected 'original<TAB>translation'"});
        } else if (!Unescape(line.substr(0, tab), original) || !Unescape(line.substr(tab + 1), translation)) {
            problems.push_back({number, "unknown escape (expected \\n, \\t or \\\\)"});
        } else if (!table.emplace(std::move(original), std::move(translation)).second) {
            problems.push_back({number, "a second line for " + Quoted(line.substr(0, tab))});
        }
    }
    return table;
}

Status Language::LoadTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::Failure(file, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<TableProblem> problems;
    Table table = ParseTable(text.str(), problems);
    for (const TableProblem& p : problems)
        Log::Error(file.string() + " line " + std::to_string(p.line) + ": " + p.reason);
    SetTable(std::move(table));
    return {};
}

void Language::SetTable(Table table) {
    State& s = Current();
    s.english = std::move(table);
    s.missing.clear();
    ++s.revision;
}

const Language::Table& Language::EnglishTexts() {
    return Current().english;
}

bool Language::HasChinese(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Lead bytes E3 to E9 start U+3000 to U+9FFF (CJK punctuation, kana, ideographs); EF BC
        // to EF BF start the full-width forms U+FF00 to U+FFFF.
        if (c >= 0xE3 && c <= 0xE9) return true;
        if (c == 0xEF && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0xBC && next <= 0xBF) return true;
        }
    }
    return false;
}

const std::string& Language::Translate(const std::string& original) {
    State& s = Current();
    if (s.code == Chinese || !HasChinese(original)) return original;
    if (auto it = s.english.find(original); it != s.english.end()) return it->second;
    if (s.missing.insert(original).second) Log::Error("no English text for " + Quoted(original));
    return original;
}

const std::set<std::string, std::less<>>& Language::Missing() {
    return Current().missing;
}

int Language::AddListener(Listener listener) {
    State& s = Current();
    const int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Language::RemoveListener(int id) {
    Current().listeners.erase(id);
}

void Language::Reset() {
    State& s = Current();
    const std::uint64_t revision = s.revision + 1;
    s = State{};
    s.revision = revision;  // texts drawn before the reset are drawn again
}

std::string Tr(std::string_view original) {
    return Language::Translate(std::string(original));
}

}  // namespace engine
