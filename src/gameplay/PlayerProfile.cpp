#include "gameplay/PlayerProfile.h"

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "gameplay/ProfileFields.h"
#include "platform/engine/JsonParse.h"

namespace {

using Json = nlohmann::json;

// `error` may be null: callers that only need the yes or no pass none.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so each form is
// compared in its own type. Converting to signed first could wrap a huge unsigned value into
// range. 3000000000 is refused here, and so is 1.0, which is held as a floating-point number. Only
// the 32-bit range is checked: negative values and values above MaxCounter pass.
bool IsInt32(const Json& value) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    const auto n = value.get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// Each reader leaves `out` alone when the key is absent and fails (with `error`) when the
// key holds a value of another kind.
bool ReadInt(const Json& object, const char* key, int& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!IsInt32(*it)) {
        SetError(error, std::string("键 ") + key + " 不是 32 位整数");
        return false;
    }
    out = it->get<int>();
    return true;
}

// Reads the array under `key`, one element at a time through `element` (which reads one into
// its T, or sets `error` and answers false); the key's absence leaves `out` alone.
template <class T, class Element>
bool ReadArray(const Json& object, const char* key, std::vector<T>& out, std::string* error,
               Element element) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_array()) {
        SetError(error, std::string("键 ") + key + " 不是数组");
        return false;
    }
    std::vector<T> values;
    for (const auto& value : *it) {
        T read{};
        if (!element(value, read)) return false;
        values.push_back(std::move(read));
    }
    out = std::move(values);
    return true;
}

bool ReadIntArray(const Json& object, const char* key, std::vector<int>& out, std::string* error) {
    return ReadArray(object, key, out, error, [&](const Json& value, int& read) {
        if (!IsInt32(value)) {
            SetError(error, std::string("键 ") + key + " 的元素不是 32 位整数");
            return false;
        }
        read = value.get<int>();
        return true;
    });
}

bool ReadPairs(const Json& object, const char* key, std::vector<EnhanceSavePair>& out, std::string* error) {
    return ReadArray(object, key, out, error, [&](const Json& entry, EnhanceSavePair& pair) {
        if (!entry.is_object()) {
            SetError(error, std::string("键 ") + key + " 的元素不是对象");
            return false;
        }
        if (auto saveKey = entry.find("saveKey"); saveKey != entry.end()) {
            if (!saveKey->is_string()) {
                SetError(error, std::string("键 ") + key + " 中的 saveKey 不是字符串");
                return false;
            }
            pair.saveKey = saveKey->get<std::string>();
        }
        return ReadInt(entry, "level", pair.level, error);
    });
}

bool ReadField(const Json& object, const ProfileField& field, PlayerProfile& profile, std::string* error) {
    switch (field.kind) {
        case ProfileField::Kind::Number:
            return ReadInt(object, field.key, profile.*field.number, error);
        case ProfileField::Kind::Cells:
            return ReadIntArray(object, field.key, profile.*field.cells, error);
        case ProfileField::Kind::Enhancements:
            return ReadPairs(object, field.key, profile.enhanceSavePairs, error);
    }
    return false;
}

}  // namespace

std::vector<std::string> PlayerProfile::ClampCounters() {
    std::vector<std::string> changed;
    for (const ProfileField& field : ProfileFields()) {
        const auto clampInto = [&](int& value, std::string key) {
            if (value >= field.low && value <= field.high) return;
            value = value < field.low ? field.low : field.high;
            changed.push_back(std::move(key));
        };
        if (field.kind == ProfileField::Kind::Number) clampInto(this->*field.number, field.key);
        if (field.kind != ProfileField::Kind::Enhancements) continue;
        for (std::size_t i = 0; i < enhanceSavePairs.size(); ++i)
            clampInto(enhanceSavePairs[i].level,
                      std::string(field.key) + "[" + std::to_string(i) + "].level");
    }
    return changed;
}

std::string PlayerProfile::Write(bool pretty) const {
    nlohmann::ordered_json document;
    for (const ProfileField& field : ProfileFields()) {
        switch (field.kind) {
            case ProfileField::Kind::Number:
                document[field.key] = this->*field.number;
                break;
            case ProfileField::Kind::Cells:
                document[field.key] = this->*field.cells;
                break;
            case ProfileField::Kind::Enhancements: {
                auto pairs = nlohmann::ordered_json::array();
                for (const auto& pair : enhanceSavePairs) {
                    nlohmann::ordered_json entry;
                    entry["saveKey"] = pair.saveKey;
                    entry["level"] = pair.level;
                    pairs.push_back(std::move(entry));
                }
                document[field.key] = std::move(pairs);
                break;
            }
        }
    }
    // A save key that is not valid UTF-8 is written with replacement characters rather than
    // failing the whole save.
    return document.dump(pretty ? 4 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::string> PlayerProfile::OversizeProblem(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes <= MaxFileBytes) return std::nullopt;
    return "文件过大（" + std::to_string(bytes) + " 字节，存档最多 " + std::to_string(MaxFileBytes) +
           " 字节）";
}

engine::Result<PlayerProfile> PlayerProfile::Read(const std::string& json) {
    const engine::Result<Json> parsed = engine::ParseJson(json);
    if (!parsed) return engine::Status::Failure({}, "不是有效的 JSON（" + parsed.Reason() + "）");
    const Json& document = *parsed;
    if (!document.is_object()) return engine::Status::Failure({}, "不是 JSON 对象");
    // Another file copied in its place (settings.json beside the backups, an empty object) would
    // load as a blank game whose next save pushes a good backup out.
    const auto& fields = ProfileFields();
    if (std::none_of(fields.begin(), fields.end(),
                     [&](const ProfileField& field) { return document.contains(field.key); }))
        return engine::Status::Failure({}, "不是存档（没有存档的任何一项）");
    PlayerProfile profile;
    std::string problem;
    // In the document's order, so the first faulty key is the one reported.
    for (const ProfileField& field : ProfileFields())
        if (!ReadField(document, field, profile, &problem)) return engine::Status::Failure({}, problem);
    return profile;
}
