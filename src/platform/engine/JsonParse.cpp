#include "platform/engine/JsonParse.h"

namespace engine {
namespace {

// The JSON library's id of "number overflow" (a number beyond the range of a double).
constexpr int NumberOverflow = 406;

std::string PlaceOnly(const nlohmann::json::exception& error) {
    if (const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&error))
        return "a syntax error at byte " + std::to_string(syntax->byte);
    if (dynamic_cast<const nlohmann::json::out_of_range*>(&error) && error.id == NumberOverflow)
        return "a number beyond the range of a double";
    return "a fault of kind " + std::to_string(error.id);
}

// The byte at which the arrays and objects of `text` first go deeper than MaxJsonDepth, if they
// do. Brackets inside strings do not count; the text need not be valid JSON (the parser says
// what else is wrong).
std::optional<std::size_t> TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

template <class Json>
Result<Json> ParseJson(std::string_view text, JsonQuoting quoting) {
    if (std::optional<std::size_t> at = TooDeepAt(text)) {
        return Status::Failure({}, "arrays and objects nested more than " + std::to_string(MaxJsonDepth) +
                                       " deep (at byte " + std::to_string(*at + 1) + ")");
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Status::Failure({}, quoting == JsonQuoting::Quote ? std::string(e.what()) : PlaceOnly(e));
    }
}

template Result<nlohmann::json> ParseJson<nlohmann::json>(std::string_view, JsonQuoting);
template Result<nlohmann::ordered_json> ParseJson<nlohmann::ordered_json>(std::string_view, JsonQuoting);

}  // namespace engine
