#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace testsupport {

// A fresh folder under the system's temporary directory, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// An assets folder of the test's own, made of the files it writes; the engine reads its assets
// from there while the object lives (the real assets root comes back afterwards).
class AssetsFolder {
public:
    AssetsFolder();
    ~AssetsFolder();
    AssetsFolder(const AssetsFolder&) = delete;
    AssetsFolder& operator=(const AssetsFolder&) = delete;
    // Writes `text` to `relative` ("scenes/A.json") under the folder.
    void Write(const std::string& relative, const std::string& text) const;
    const std::filesystem::path& Path() const { return folder.Path(); }

private:
    TempDir folder;
    std::filesystem::path previousRoot;
};

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines; }
    // Lines at `level` (all levels when omitted) that contain `needle`.
    int Count(const std::string& needle) const;
    int Count(engine::LogLevel level) const;
    bool Contains(const std::string& needle) const { return Count(needle) > 0; }
    void Clear() { lines.clear(); }

private:
    int id;
    std::vector<Line> lines;
};

// Empties the engine (objects, scenes, templates, time, quit flag) before and after each test
// and seeds the random generator. Only the engine: the fixtures of the other libraries add
// their own state (StorageTest the data folder and settings, GameTest the game's), and a test
// program registers the component types it uses.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs `count` frames of 1/60 s.
    void Frames(int count);
};

// Where the build folder is (test programs run from it).
std::filesystem::path BuildDir();

// The temporary file through which this process's atomic writes replace `file`.
inline std::filesystem::path TemporaryOf(const std::filesystem::path& file) {
    return file.string() + "." + std::to_string(::getpid()) + ".tmp";
}

// The whole text of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// A PCM WAV file of 8-bit mono samples at `rate` samples a second (silence).
std::string Wav(std::uint32_t rate, std::size_t samples);

}  // namespace testsupport
