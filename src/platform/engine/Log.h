#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error, Exception };

// The game's log: one line per call, to stderr and to the run's log file.
class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Exception(const std::exception& error);

    // Writes this run's log to `file` in addition to stderr; the log of the run before is kept
    // as `file` with ".1" added.
    static bool OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Silences stderr (the file and listeners still receive every line); tests use it.
    static void SetStderrEnabled(bool enabled);
    // The least level that reaches stderr (Info: every line; Error: errors and exceptions, the
    // file keeping the rest). A player's terminal gets the short form.
    static void SetStderrLevel(LogLevel least);

    // Listeners see every line as it is written; used by tests and the headless runner.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
