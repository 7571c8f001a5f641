#include "platform/engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool stderrEnabled = true;
    LogLevel stderrLeast = LogLevel::Info;
    std::map<int, Log::Listener> listeners;
    int nextListener = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

std::shared_ptr<spdlog::logger> MakeLogger(const char* name, spdlog::sink_ptr sink) {
    auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
    // Info is the lowest level these loggers accept, so flushing from info up puts each line out
    // at once. The loggers are built directly and not registered with spdlog, so opening a file
    // again can make another one named "file" without a name clash.
    logger->flush_on(spdlog::level::info);
    return logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Exception:
            return spdlog::level::critical;
    }
    return spdlog::level::info;
}

// One call is one line: line breaks inside a message are written as " | ", and a NUL as "\x00"
// (a reader of the log that stops at a NUL would lose the rest of the message).
std::string OneLine(std::string_view message) {
    std::string line;
    line.reserve(message.size());
    for (char c : message) {
        // A Windows line end thus gives a single separator: "a\r\nb" becomes "a | b".
        if (c == '\r') continue;
        if (c == '\n') {
            line += " | ";
        } else if (c == '\0') {
            line += "\\x00";
        } else {
            line += c;
        }
    }
    return line;
}

void WriteLine(LogLevel level, std::string_view raw) {
    const std::string message = OneLine(raw);
    LogState& s = State();
    std::map<int, Log::Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (!s.console) {
            s.console = MakeLogger("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        }
        if (s.stderrEnabled && level >= s.stderrLeast) s.console->log(ToSpd(level), message);
        if (s.file) s.file->log(ToSpd(level), message);
        listeners = s.listeners;
    }
    for (auto& [id, listener] : listeners)
        listener(level, message);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    WriteLine(level, message);
}
void Log::Info(std::string_view message) {
    WriteLine(LogLevel::Info, message);
}
void Log::Error(std::string_view message) {
    WriteLine(LogLevel::Error, message);
}
void Log::Exception(std::string_view message) {
    WriteLine(LogLevel::Exception, message);
}
void Log::Exception(const std::exception& error) {
    WriteLine(LogLevel::Exception, error.what());
}

bool Log::OpenFile(const std::filesystem::path& file) {
    LogState& s = State();
    // The previous run's log is kept beside this one, as "<file>.1" (replacing the one before
    // it). When it cannot be moved, this run appends to it rather than erase it.
    bool truncate = true;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::filesystem::path previous = file;
        previous += ".1";
        std::filesystem::rename(file, previous, ec);
        truncate = !ec;
    }
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), truncate);
        std::lock_guard lock(s.mutex);
        s.file = MakeLogger("file", sink);
        return true;
    } catch (const std::exception& e) {
        // The lock taken in the try block is already released here, so Error can take the mutex
        // again. A log file opened earlier stays in use.
        Error("cannot open log file " + file.string() + ": " + e.what());
        return false;
    }
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    State().file.reset();
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

void Log::SetStderrLevel(LogLevel least) {
    std::lock_guard lock(State().mutex);
    State().stderrLeast = least;
}

int Log::AddListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    // Ids count up from 1 and are not reused after a removal, so a stale id cannot remove a later
    // listener.
    const int id = State().nextListener++;
    State().listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    std::lock_guard lock(State().mutex);
    State().listeners.erase(id);
}

}  // namespace engine
