#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Stored settings: floats and strings by key, kept in settings.json in the data folder (one
// JSON object). Changes stay in memory until Flush, which writes the file atomically.
//
// Every key of the file is kept, whatever it holds, and written back as it was read: a key this
// run does not know, or one of the wrong kind, is never dropped by a Flush. A read that finds a
// value of the wrong kind says so in one line (once per key and load) and gives the fallback.
class Settings {
public:
    // The largest file read as settings; a larger one is set aside unread.
    static constexpr std::uintmax_t MaxFileBytes = 1 << 20;
    // Reads the file. A file that is not valid JSON (or not one object) is renamed aside with a
    // log line and the settings start empty. A file that cannot be read or renamed aside is left
    // as it is and never overwritten by this run.
    static void Load(const std::filesystem::path& file);
    static bool HasKey(std::string_view key);
    static float GetFloat(std::string_view key, float fallback = 0);
    // GetFloat, brought into `min` to `max` (with a line saying so when the stored value lay
    // outside).
    static float GetFloatInRange(std::string_view key, float fallback, float min, float max);
    // An on/off switch stored as 1 or 0: on when the value is a finite number other than 0,
    // off when missing or not a number.
    static bool GetSwitch(std::string_view key);
    // Stores the value by its shortest decimal form, so that 0.3 is written as 0.3. A value that
    // is not finite is refused with a log line.
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string fallback = {});
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    // Writes the settings to their file (a file that already holds exactly that text is not
    // written again); false with a log line when that fails, false without one when the file
    // is being left as it is (see Load).
    static bool Flush();
    // Forgets every key and the file (tests).
    static void Reset();
    static const std::filesystem::path& FilePath();
};

}  // namespace engine
