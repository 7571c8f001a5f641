#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Plain file operations of the data folder. Failures are reported, never thrown.
class Files {
public:
    static bool Exists(const std::filesystem::path& path);
    // The whole file, or nothing when it cannot be read (`error` then says why).
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path,
                                                  std::string* error = nullptr);
    // Writes through a temporary file, flushed and renamed over the target, so a crash never
    // leaves half a file. False (and `error`) when any step fails; the old file then stays.
    static bool WriteAllTextAtomic(const std::filesystem::path& path, const std::string& text,
                                   std::string* error = nullptr);
    static bool CreateDirectory(const std::filesystem::path& path, std::string* error = nullptr);
};

// The persistent data folder: save file, settings and this run's log.
class DataFolder {
public:
    // `SDL_GetPrefPath` for the game, or `overridePath` when given (--data-dir). Creates the
    // folder. False with a log line when it cannot be created.
    static bool Init(const std::optional<std::filesystem::path>& overridePath);
    static const std::filesystem::path& Path();
    static std::filesystem::path File(const std::string& name) { return Path() / name; }
};

}  // namespace engine
