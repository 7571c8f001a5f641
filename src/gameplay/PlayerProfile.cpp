#include "gameplay/PlayerProfile.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonParse.h"

namespace {

using Json = nlohmann::json;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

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

bool ReadIntArray(const Json& object, const char* key, std::vector<int>& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_array()) {
        SetError(error, std::string("键 ") + key + " 不是数组");
        return false;
    }
    std::vector<int> values;
    for (const auto& value : *it) {
        if (!IsInt32(value)) {
            SetError(error, std::string("键 ") + key + " 的元素不是 32 位整数");
            return false;
        }
        values.push_back(value.get<int>());
    }
    out = std::move(values);
    return true;
}

bool ReadPairs(const Json& object, std::vector<EnhanceSavePair>& out, std::string* error) {
    auto it = object.find("enhanceSavePairs");
    if (it == object.end()) return true;
    if (!it->is_array()) {
        SetError(error, "键 enhanceSavePairs 不是数组");
        return false;
    }
    std::vector<EnhanceSavePair> pairs;
    for (const auto& entry : *it) {
        if (!entry.is_object()) {
            SetError(error, "键 enhanceSavePairs 的元素不是对象");
            return false;
        }
        EnhanceSavePair pair;
        if (auto key = entry.find("saveKey"); key != entry.end()) {
            if (!key->is_string()) {
                SetError(error, "键 enhanceSavePairs 中的 saveKey 不是字符串");
                return false;
            }
            pair.saveKey = key->get<std::string>();
        }
        if (!ReadInt(entry, "level", pair.level, error)) return false;
        pairs.push_back(std::move(pair));
    }
    out = std::move(pairs);
    return true;
}

}  // namespace

std::vector<std::string> PlayerProfile::ClampCounters() {
    std::vector<std::string> changed;
    const auto clamp = [&changed](int& value, std::string key) {
        if (value >= 0 && value <= MaxCounter) return;
        value = value < 0 ? 0 : MaxCounter;
        changed.push_back(std::move(key));
    };
    clamp(stone, "stone");
    clamp(money, "money");
    clamp(weaponExp, "weaponExp");
    clamp(toolExp, "toolExp");
    clamp(caveIndex, "caveIndex");
    clamp(seconds, "seconds");
    clamp(targetIndex, "targetIndex");
    clamp(targetPay, "targetPay");
    for (std::size_t i = 0; i < enhanceSavePairs.size(); ++i)
        clamp(enhanceSavePairs[i].level, "enhanceSavePairs[" + std::to_string(i) + "].level");
    return changed;
}

std::string PlayerProfile::Write(bool pretty) const {
    nlohmann::ordered_json document;
    document["stone"] = stone;
    document["money"] = money;
    document["weapons"] = weapons;
    document["tools"] = tools;
    document["weaponExp"] = weaponExp;
    document["toolExp"] = toolExp;
    document["weaponInfoLevel"] = weaponInfoLevel;
    document["toolInfoLevel"] = toolInfoLevel;
    document["caveIndex"] = caveIndex;
    document["seconds"] = seconds;
    document["targetIndex"] = targetIndex;
    document["targetPay"] = targetPay;
    auto pairs = nlohmann::ordered_json::array();
    for (const auto& pair : enhanceSavePairs) {
        nlohmann::ordered_json entry;
        entry["saveKey"] = pair.saveKey;
        entry["level"] = pair.level;
        pairs.push_back(std::move(entry));
    }
    document["enhanceSavePairs"] = std::move(pairs);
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
    PlayerProfile profile;
    std::string problem;
    std::string* const error = &problem;
    const bool ok = ReadInt(document, "stone", profile.stone, error) &&
                    ReadInt(document, "money", profile.money, error) &&
                    ReadIntArray(document, "weapons", profile.weapons, error) &&
                    ReadIntArray(document, "tools", profile.tools, error) &&
                    ReadInt(document, "weaponExp", profile.weaponExp, error) &&
                    ReadInt(document, "toolExp", profile.toolExp, error) &&
                    ReadInt(document, "weaponInfoLevel", profile.weaponInfoLevel, error) &&
                    ReadInt(document, "toolInfoLevel", profile.toolInfoLevel, error) &&
                    ReadInt(document, "caveIndex", profile.caveIndex, error) &&
                    ReadInt(document, "seconds", profile.seconds, error) &&
                    ReadInt(document, "targetIndex", profile.targetIndex, error) &&
                    ReadInt(document, "targetPay", profile.targetPay, error) &&
                    ReadPairs(document, profile.enhanceSavePairs, error);
    if (!ok) return engine::Status::Failure({}, problem);
    return profile;
}
