#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Stored settings: floats and strings by key, kept in settings.json in the data folder (one
// JSON object). Changes stay in memory until Flush, which writes the file atomically.
class Settings {
public:
    // Reads the file. A file that is not valid JSON is renamed aside with a log line and the
    // settings start empty.
    static void Load(const std::filesystem::path& file);
    static bool HasKey(std::string_view key);
    static float GetFloat(std::string_view key, float fallback = 0);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string fallback = {});
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    // Writes the settings to their file; false with a log line when that fails.
    static bool Flush();
    // Forgets every key and the file (tests).
    static void Reset();
    static const std::filesystem::path& FilePath();
};

}  // namespace engine
