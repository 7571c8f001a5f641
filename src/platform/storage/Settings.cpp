#include "platform/storage/Settings.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/FloatChars.h"
#include "platform/engine/JsonNumbers.h"
#include "platform/engine/JsonParse.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace engine {
namespace {

// Ordered, so that a Flush writes the player's keys back in the order of the file.
using Json = nlohmann::ordered_json;

struct SettingsState {
    std::filesystem::path file;
    Json values = Json::object();
    // The file exists but could not be read, or is broken and could not be renamed aside: it is
    // left untouched rather than overwritten with the defaults, so nothing of it is lost.
    bool keepFile = false;
    // Keys whose faulty value has been reported since the load, so that each is told once.
    std::set<std::string, std::less<>> reported;
};
SettingsState& State() {
    static SettingsState state;
    return state;
}

// "settings.json.broken-<seconds>", with "-2", "-3", ... when that name is taken, so that an
// earlier broken file set aside is never replaced.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return Files::FreeName(file.string() + ".broken-" + std::to_string(stamp));
}

void SetAside(const std::filesystem::path& file, const std::string& problem) {
    const std::filesystem::path aside = AsideName(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        // A read-only folder, for one: say what happened, and keep the file from being overwritten.
        State().keepFile = true;
        Log::Error(file.string() + ": " + problem + "; it could not be set aside (" + ec.message() +
                   "), so it is left as it is and not overwritten; using the defaults");
        return;
    }
    Log::Error(file.string() + ": " + problem + "; set aside as " + aside.filename().string() +
               ", using the defaults");
}

// Reports a faulty value of `key` once per load.
void ReportOnce(std::string_view key, const std::string& problem) {
    if (!State().reported.emplace(key).second) return;
    Log::Error(State().file.string() + ": \"" + std::string(key) + "\" " + problem);
}

std::string KindOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "true or false";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::null:
            return "null";
        default:
            return "a number";
    }
}

std::string FloatText(float value) {
    return engine::ShortestFloatText(value);
}

// The double nearest to the float's shortest decimal form: written by the JSON library as that
// form (0.3f is held as 0.3, not as 0.30000001192092896) and read back as the same float.
double ShortestDouble(float value) {
    const std::string text = FloatText(value);
    double wide = value;
    engine::FloatFromChars(text.data(), text.data() + text.size(), wide);
    return static_cast<float>(wide) == value ? wide : static_cast<double>(value);
}

// True when `file` is a file whose whole content is `text` (its size is looked at first, so a
// file of another size is not read).
bool HoldsText(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) != text.size() || ec) return false;
    const Result<std::string> held = Files::ReadAllText(file);
    return held && *held == text;
}

}  // namespace

void Settings::Load(const std::filesystem::path& file) {
    SettingsState& state = State();
    state.file = file;
    state.values = Json::object();
    state.keepFile = false;
    state.reported.clear();
    std::error_code ec;
    if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) return;
    // The game writes a few hundred bytes; a file far larger is not read (reading and parsing
    // it would take its size in memory several times over).
    if (const std::uintmax_t bytes = std::filesystem::file_size(file, ec); !ec && bytes > MaxFileBytes)
        return SetAside(file, "too large (" + std::to_string(bytes) + " bytes; settings are at most " +
                                  std::to_string(MaxFileBytes) + ")");
    auto text = Files::ReadAllText(file);
    if (!text) {
        Log::Error(text.Message() + "; the defaults are used and the file is left as it is");
        state.keepFile = true;
        return;
    }
    Result<Json> parsed = ParseJson<Json>(*text);
    if (!parsed) return SetAside(file, "invalid JSON (" + parsed.Reason() + ")");
    if (!parsed->is_object()) return SetAside(file, "not a JSON object");
    state.values = std::move(*parsed);
}

bool Settings::HasKey(std::string_view key) {
    return State().values.contains(key);
}

float Settings::GetFloat(std::string_view key, float fallback) {
    auto it = State().values.find(key);
    if (it == State().values.end()) return fallback;
    if (!it->is_number()) {
        ReportOnce(key, "holds " + KindOf(*it) + ", not a number; using " + FloatText(fallback));
        return fallback;
    }
    if (const char* problem = FloatProblem(*it)) {
        ReportOnce(key, "is unusable (" + std::string(problem) + "); using " + FloatText(fallback));
        return fallback;
    }
    return it->get<float>();
}

bool Settings::GetSwitch(std::string_view key) {
    const float value = GetFloat(key, 0);
    return std::isfinite(value) && value != 0;
}

float Settings::GetFloatInRange(std::string_view key, float fallback, float min, float max) {
    const float value = GetFloat(key, fallback);
    if (value >= min && value <= max) return value;
    const float clamped = value < min ? min : max;
    ReportOnce(key, FloatText(value) + " lies outside " + FloatText(min) + " to " + FloatText(max) +
                        "; using " + FloatText(clamped));
    return clamped;
}

void Settings::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("setting \"" + std::string(key) + "\" not changed: " + FloatText(value) +
                   " is not a number to store");
        return;
    }
    State().values[std::string(key)] = ShortestDouble(value);
}

std::string Settings::GetString(std::string_view key, std::string fallback) {
    auto it = State().values.find(key);
    if (it == State().values.end()) return fallback;
    if (!it->is_string()) {
        ReportOnce(key, "holds " + KindOf(*it) + ", not a text; using \"" + fallback + "\"");
        return fallback;
    }
    return it->get<std::string>();
}

void Settings::SetString(std::string_view key, std::string_view value) {
    State().values[std::string(key)] = std::string(value);
}

void Settings::DeleteKey(std::string_view key) {
    State().values.erase(std::string(key));
}

bool Settings::Flush() {
    if (State().file.empty() || State().keepFile) return false;
    // A text that is not valid UTF-8 is written with replacement characters rather than failing.
    const std::string text = State().values.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // A save flushes the settings every time; when the file already holds this very text, it
    // is left as it is (an atomic replacement costs two flushes to the disk).
    if (HoldsText(State().file, text)) return true;
    if (const Status written = Files::WriteAllTextAtomic(State().file, text); !written) {
        Log::Error("settings not saved: " + written.Message());
        return false;
    }
    return true;
}

void Settings::Reset() {
    State().file.clear();
    State().keepFile = false;
    State().reported.clear();
    State().values = Json::object();
}

const std::filesystem::path& Settings::FilePath() {
    return State().file;
}

}  // namespace engine
