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

}  // namespace

template <class Json>
std::optional<Json> ParseJson(std::string_view text, std::string& problem, JsonQuoting quoting) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        problem = quoting == JsonQuoting::Quote ? std::string(e.what()) : PlaceOnly(e);
        return std::nullopt;
    }
}

template std::optional<nlohmann::json> ParseJson<nlohmann::json>(std::string_view, std::string&, JsonQuoting);
template std::optional<nlohmann::ordered_json> ParseJson<nlohmann::ordered_json>(std::string_view,
                                                                                 std::string&, JsonQuoting);

}  // namespace engine
