/*
 * Keeps one in-memory JSON object of settings, filled from a file by Load and written back whole
 * by Flush. The getters and setters work on memory alone, so a change outlives the run only after
 * a successful Flush. All calls share one static state without a lock. Load comes first: until it
 * has named a file, Flush returns false.
 */
#include "platform/storage/Settings.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace engine {
namespace {
struct SettingsState {
    std::filesystem::path file;
    nlohmann::json values = nlohmann::json::object();
    // The file exists but could not be read: it is left untouched rather than overwritten with
    // the defaults, so a passing fault (permissions, a full disk) loses nothing.
    bool unreadable = false;
};
SettingsState& State() {
    static SettingsState state;
    return state;
}

void SetAside(const std::filesystem::path& file, const std::string& problem) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::filesystem::path aside = file.string() + ".broken-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    Log::Error(file.string() + ": " + problem + "; set aside as " + aside.filename().string() +
               ", using the defaults");
}
}  // namespace

// The state is emptied before the file is looked at, so each early return leaves the defaults and
// no key of an earlier file. A missing file is no error: its path is kept, and a later Flush
// creates it.
void Settings::Load(const std::filesystem::path& file) {
    State().file = file;
    State().values = nlohmann::json::object();
    State().unreadable = false;
    if (!Files::Exists(file)) return;
    std::string error;
    auto text = Files::ReadAllText(file, &error);
    if (!text) {
        Log::Error(error + "; the defaults are used and the file is left as it is");
        State().unreadable = true;
        return;
    }
    try {
        auto parsed = nlohmann::json::parse(*text);
        if (!parsed.is_object()) {
            SetAside(file, "not a JSON object");
            return;
        }
        // Keep only what the store holds: numbers and texts.
        for (auto& [key, value] : parsed.items()) {
            if (value.is_number() || value.is_string()) State().values[key] = value;
        }
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double
        // The parse throws before the loop copies anything, so the values are still empty here.
        SetAside(file, std::string("invalid JSON (") + e.what() + ")");
    }
}

bool Settings::HasKey(std::string_view key) {
    return State().values.contains(key);
}

// The kind is checked first because get would throw on a string. A stored integer counts as a
// number: 1 is read as 1.0.
float Settings::GetFloat(std::string_view key, float fallback) {
    auto it = State().values.find(key);
    return (it != State().values.end() && it->is_number()) ? it->get<float>() : fallback;
}

void Settings::SetFloat(std::string_view key, float value) {
    State().values[std::string(key)] = value;
}

// A number is not turned into text: a stored 5 gives the fallback, not "5".
std::string Settings::GetString(std::string_view key, std::string fallback) {
    auto it = State().values.find(key);
    return (it != State().values.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    State().values[std::string(key)] = std::string(value);
}

void Settings::DeleteKey(std::string_view key) {
    State().values.erase(std::string(key));
}

// Without a file, or with one that Load could not read, nothing is written or logged. After a
// failed write the values stay in memory, so a later call can try again.
bool Settings::Flush() {
    if (State().file.empty() || State().unreadable) return false;
    std::string error;
    if (!Files::WriteAllTextAtomic(State().file, State().values.dump(2) + "\n", &error)) {
        Log::Error("settings not saved: " + error);
        return false;
    }
    return true;
}

// The file on disk is untouched; with the path cleared, Flush refuses until the next Load.
void Settings::Reset() {
    State().file.clear();
    State().unreadable = false;
    State().values = nlohmann::json::object();
}

const std::filesystem::path& Settings::FilePath() {
    return State().file;
}

}  // namespace engine
