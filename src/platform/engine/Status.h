#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// How the game deals with failures, in three kinds:
//
// - Load-time asset errors. Content that ships with the game (data assets, templates, scenes,
//   the UI package) is read at start-up; a fault there is a broken installation, so it throws
//   AssetError naming the file and the problem, and the start ends with that one line.
// - Failures in play. Game rules never throw: a rule that meets something it cannot do (a
//   missing sprite, an unknown key, a call in the wrong state) logs one line and returns, and
//   the game plays on with what it has.
// - I/O results. Every function that reads or writes outside the game's own content (the save
//   file and its backups, the settings, scripts, recordings, reports, screenshots, pictures,
//   parsed documents) returns a Status or a Result<T>. Both are [[nodiscard]], so the compiler
//   refuses a call that drops one. A failure keeps the file it is about apart from the reason,
//   so a caller can show either or the usual one-line message; the function itself logs
//   nothing, and the caller decides whether the player sees it, the log gets it, or the run
//   ends with an exit code.

// The outcome of an I/O step: success, or the file it failed on and why.
class [[nodiscard]] Status {
public:
    // Success.
    Status() = default;

    // A failure about `path` (empty when no file is involved, as for text given in memory).
    [[nodiscard]] static Status Failure(std::filesystem::path path, std::string reason) {
        Status s;
        s.failed = true;
        s.path = std::move(path);
        s.reason = std::move(reason);
        return s;
    }
    // The same failure placed at a line of the file.
    [[nodiscard]] Status AtLine(int number) && {
        line = number;
        return std::move(*this);
    }
    // The same failure, on the file that `path` leads to through symbolic links.
    [[nodiscard]] Status Through(std::filesystem::path target) && {
        linkTarget = std::move(target);
        return std::move(*this);
    }

    [[nodiscard]] bool Ok() const { return !failed; }
    [[nodiscard]] explicit operator bool() const { return !failed; }
    [[nodiscard]] const std::filesystem::path& Path() const { return path; }
    [[nodiscard]] int Line() const { return line; }
    [[nodiscard]] const std::filesystem::path& LinkTarget() const { return linkTarget; }
    [[nodiscard]] const std::string& Reason() const { return reason; }

    // One line: "<path>[ line N][ (-> <target>)]: <reason>", or the reason alone without a path;
    // empty on success.
    [[nodiscard]] std::string Message() const {
        if (!failed) return {};
        if (path.empty()) return reason;
        std::string text = path.string();
        if (line > 0) text += " line " + std::to_string(line);
        if (!linkTarget.empty()) text += " (-> " + linkTarget.string() + ")";
        return text + ": " + reason;
    }

private:
    bool failed = false;
    std::filesystem::path path;
    int line = 0;
    std::filesystem::path linkTarget;
    std::string reason;
};

// A value read or made by an I/O step, or the Status of its failure.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T made) : stored(std::move(made)) {}
    // `failure` must not be a success: a result without a value is a failure.
    Result(Status failure) : status(std::move(failure)) {
        if (status.Ok()) status = Status::Failure({}, "no value");
    }

    [[nodiscard]] bool Ok() const { return stored.has_value(); }
    [[nodiscard]] explicit operator bool() const { return stored.has_value(); }
    [[nodiscard]] bool has_value() const { return stored.has_value(); }
    [[nodiscard]] T& operator*() & { return *stored; }
    [[nodiscard]] const T& operator*() const& { return *stored; }
    [[nodiscard]] T&& operator*() && { return std::move(*stored); }
    [[nodiscard]] T* operator->() { return &*stored; }
    [[nodiscard]] const T* operator->() const { return &*stored; }
    // The value; throws std::bad_optional_access on a failure (for tests and for callers that
    // checked Ok() first).
    [[nodiscard]] T& Value() & { return stored.value(); }
    [[nodiscard]] const T& Value() const& { return stored.value(); }
    [[nodiscard]] T&& Value() && { return std::move(stored.value()); }
    [[nodiscard]] T& value() & { return stored.value(); }
    [[nodiscard]] const T& value() const& { return stored.value(); }
    [[nodiscard]] T&& value() && { return std::move(stored.value()); }
    // The value as an optional, for code that keeps "maybe a value" without the reason.
    [[nodiscard]] std::optional<T> Optional() && { return std::move(stored); }

    // Success, or the failure.
    [[nodiscard]] const Status& Error() const { return status; }
    [[nodiscard]] std::string Message() const { return status.Message(); }
    [[nodiscard]] const std::filesystem::path& Path() const { return status.Path(); }
    [[nodiscard]] const std::string& Reason() const { return status.Reason(); }

private:
    std::optional<T> stored;
    Status status;
};

}  // namespace engine
