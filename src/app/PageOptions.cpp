#include "app/PageOptions.h"

#include <array>
#include <cctype>
#include <optional>

#include "platform/engine/TextUtils.h"

namespace app {
namespace {

constexpr std::array<std::string_view, 3> PageKeys{"seed", "autoplay", "frames"};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

// A part of a query as written in a form: '+' is a space, "%xx" a byte; a broken escape stays
// as it is written.
std::string Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsPageKey(std::string_view key) {
    for (std::string_view known : PageKeys)
        if (key == known) return true;
    return false;
}

// The command line's words for one key and its value. A flag is on when it stands alone or
// is given as "1" or "true"; another value is passed on, for the parser to refuse.
std::vector<std::string> Arguments(const std::string& key, const std::optional<std::string>& value) {
    std::vector<std::string> args{"--" + key};
    const bool flag = key == "autoplay";
    if (flag && (!value || *value == "1" || *value == "true")) return args;
    args.push_back(value.value_or(""));
    return args;
}

}  // namespace

PageOptions ParsePageOptions(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    PageOptions result;
    std::vector<std::string> taken;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view part = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        if (part.empty()) continue;
        const std::size_t equals = part.find('=');
        const std::string key = Decode(part.substr(0, equals));
        std::optional<std::string> value;
        if (equals != std::string_view::npos) value = Decode(part.substr(equals + 1));
        if (!IsPageKey(key)) {
            result.problems.push_back("page option '" + engine::QuotedLine(key) +
                                      "' is not one the page takes (seed, autoplay, frames)");
            continue;
        }
        // Each part on its own first, so that one bad value costs only itself.
        const std::vector<std::string> args = Arguments(key, value);
        const ParsedOptions alone = ParseOptions(args);
        if (!alone.error.empty()) {
            result.problems.push_back("page option '" + engine::QuotedLine(std::string(part)) +
                                      "': " + alone.error);
            continue;
        }
        taken.insert(taken.end(), args.begin(), args.end());
    }
    result.options = ParseOptions(taken).options;
    return result;
}

}  // namespace app
