#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/engine/Status.h"

namespace engine {

// How a parse fault is described.
enum class JsonQuoting {
    Quote,      // the JSON library's own message, which quotes the text around the fault
    PlaceOnly,  // only the kind and place of the fault, for files that may hold secrets
};

// Parses one JSON document. The JSON library reports a fault by throwing one of several
// exceptions (a syntax error, but also a number beyond the range of a double, which it throws
// as another kind); every one of them is caught here, so that no reader can miss one. The
// failure then says what is wrong, on one line, and names no file (the caller knows it). A document nested
// deeper than MaxJsonDepth is refused before it is parsed: copying, writing or comparing a parsed document
// recurses once per level, and 100 000 levels overflow the stack.
constexpr int MaxJsonDepth = 512;
template <class Json = nlohmann::json>
[[nodiscard]] Result<Json> ParseJson(std::string_view text, JsonQuoting quoting = JsonQuoting::Quote);

extern template Result<nlohmann::json> ParseJson<nlohmann::json>(std::string_view, JsonQuoting);
extern template Result<nlohmann::ordered_json> ParseJson<nlohmann::ordered_json>(std::string_view,
                                                                                 JsonQuoting);

// Runs `read` over a parsed document of `file`. A JSON library exception that escapes it (a
// value taken as the wrong kind, an element that is not there) becomes an AssetError naming the
// file, so that a reader that forgot a check still fails with the usual message.
template <class Read>
decltype(auto) ReadJsonOf(const std::string& file, Read&& read) {
    try {
        return read();
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(file + ": " + e.what());
    }
}

}  // namespace engine
