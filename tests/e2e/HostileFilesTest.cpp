// Hostile files: what a broken disk, another program or a person with an editor may leave in the
// data folder or the assets. Each case starts the real game (in a child process, so that a crash,
// a hang or a runaway allocation is seen as such) on a scratch data folder and a scratch copy of
// the assets, and checks that it either starts (a new game, or the value clamped) or stops with
// one clear line, and that its memory stays bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <fcntl.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "platform/engine/Log.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a run of the game may add to the memory of the process it is forked from: it takes some
// 40 MB (sanitizers add their own); a decoder that believes a file's claims takes gigabytes.
constexpr long MemoryGrowthBoundKb = 400 * 1024;
// Time for a run of 120 frames in the slowest (sanitizer) build, many times over.
constexpr auto HangAfter = std::chrono::seconds(90);

// The two folders of one case. They share a parent folder, and RunGame writes the child's
// output.txt there, outside both.
struct Scratch {
    fs::path data;    // the data folder
    fs::path assets;  // a copy of the assets
};

// Starts means exit code 0 with the main game entered, Stops means exit code 1 without it. A case
// that starts may still log one problem line.
enum class Outcome { Starts, Stops };

// What RunGame learned about one child. The exit code is meaningful only when the child ended
// normally and is -1 otherwise.
struct GameRun {
    // Set when a signal ended the child, except for the SIGKILL that RunGame sends after a
    // timeout, so crashed and hung are never both true.
    bool crashed = false;
    bool hung = false;
    int exitCode = -1;
    long peakKb = 0;   // the child's peak resident memory
    long startKb = 0;  // what it started with: the test process's resident memory at the fork
    // Every line without the info mark counts, so a message that runs over two lines would appear
    // as two problems.
    std::vector<std::string> problems;  // the log's error and exception lines
    bool enteredMainGame = false;
    std::string log;
};

// One row of the case table: make damages the scratch folders, the game runs once, and outcome,
// says and after judge the result.
struct Hostile {
    const char* name;
    // Runs after the assets are copied and before the game is started, and may change both folders
    // freely.
    std::function<void(const Scratch&)> make;
    Outcome outcome;
    // What the one problem line says (two texts it must contain); none when the case is read
    // without complaint.
    std::vector<std::string> says;
    // Further checks of what the run left behind (the profile it saved, files kept aside).
    std::function<void(const Scratch&)> after;
};

// Shows a case by its name, since its std::function members have no readable form.
void PrintTo(const Hostile& c, std::ostream* out) {
    *out << c.name;
}

// ---- files ----

void WriteFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, which the PNG, WAV and invalid UTF-8 cases
    // depend on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& path) {
    return testsupport::ReadFile(path);
}

// Parses the file, changes it and writes it out again, so the result is always well-formed JSON.
// Damage that JSON cannot express, such as NaN or broken UTF-8, has to go through Replace.
void EditJson(const fs::path& path, const std::function<void(json&)>& edit) {
    json document = json::parse(ReadFile(path));
    edit(document);
    WriteFile(path, document.dump(1));
}

// Replaces the first `from` in a text file by `to`.
void Replace(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = ReadFile(path);
    const auto at = text.find(from);
    // If the asset no longer holds the text, the case fails here and cannot pass unnoticed on an
    // undamaged file.
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    WriteFile(path, text.replace(at, from.size(), to));
}

// Nested(3) gives [[[]]], valid JSON whose only oddity is its depth.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Depth 2 gives an x that holds an x that holds y. Every level adds an object and an array, so
// depth 100 is about 201 levels of JSON, below the limit of 512, yet over the 64 allowed for
// objects. Loops build the text, so a depth of 100000 costs the test no stack.
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"name":"x","children":[)";
    text += R"({"name":"y"})";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

// NumberArray(3, "1") gives [1,1,1]. The text is joined directly, without a json value for each of
// up to 50 million elements.
std::string NumberArray(std::size_t count, const char* number) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        text += number;
    }
    return text + "]";
}

// Writes one PNG chunk: length, type, data and checksum. The length counts the data alone, while
// the checksum covers type and data together, which is why the two are joined before crc32 is
// called.
void AppendChunk(std::string& png, const char* type, const std::string& data) {
    // PNG numbers have their highest byte first: the 13 data bytes of IHDR give the length 00 00
    // 00 0d.
    const auto be32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((v >> shift) & 0xff);
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A complete, valid black-and-white PNG of width x height pixels: one bit a pixel, and every row
// alike compresses to almost nothing (30000 x 30000 is about 110 KB).
std::string BigPng(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr += static_cast<char>((v >> shift) & 0xff);
    }
    // The length 5 is passed explicitly because the text contains zero bytes; without it the
    // string would end after its first byte.
    ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, greyscale, deflate, no interlace
    AppendChunk(png, "IHDR", ihdr);

    z_stream z{};
    deflateInit(&z, 9);
    // Adding 7 before the division rounds up to whole bytes. A width of 30000 gives 3750 bytes of
    // pixels and, with the filter byte, a row of 3751.
    const std::string row(1 + (width + 7) / 8, '\0');  // filter byte, then the pixels
    std::string idat;
    std::vector<unsigned char> out(1 << 16);
    // Calls deflate until it leaves room in the output buffer. A completely filled buffer may mean
    // that more output is waiting, so the loop then empties it and goes round again.
    const auto pump = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    // The same row is fed in again for every line, so the roughly 112 MB of raw data for 30000 x
    // 30000 never exist in memory at once.
    for (std::uint32_t y = 0; y < height; ++y) {
        // deflate only reads its input, but next_in is not a pointer to const, hence the cast.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    // All input is used up by now; this call writes out what deflate still holds back and ends the
    // stream.
    pump(Z_FINISH);
    deflateEnd(&z);
    AppendChunk(png, "IDAT", idat);
    AppendChunk(png, "IEND", "");
    return png;
}

fs::path Profile(const Scratch& s) {
    return s.data / "profile.txt";
}
fs::path Settings(const Scratch& s) {
    return s.data / "settings.json";
}
fs::path EnhanceCash(const Scratch& s) {
    return s.assets / "data/enhance/enhance_cash.json";
}
// The music: loaded (and decoded) as soon as the main game starts.
fs::path Music(const Scratch& s) {
    return s.assets / "sounds/Music/cave_loop.wav";
}
// A second of a 440 Hz tone, 22050 Hz mono, encoded with libvorbisenc at quality 0.1.
fs::path ToneOgg() {
    // Taken from the source tree beside the real assets folder, not from the scratch copy.
    return fs::path(CAVE_ASSETS_DIR).parent_path() / "tests/e2e/fixtures/tone.ogg";
}

// ---- what a run left behind ----

// Null unless a regular file: reading a FIFO the game left in place would block the test.
json SavedProfile(const Scratch& s) {
    if (!fs::is_regular_file(Profile(s))) return nullptr;
    return json::parse(ReadFile(Profile(s)), nullptr, false);
}

int FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    int count = 0;
    // The comparison yields true or false, which adds 1 or 0 to the count.
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
}

// The profile was kept aside (nothing lost) and a new game was played and saved.
void KeptAsideAndNewGame(const Scratch& s) {
    EXPECT_EQ(FilesStartingWith(s.data, "profile.txt.broken-"), 1) << "the broken file is kept";
    const json saved = SavedProfile(s);
    // Must hold before the lookups below, because looking up a key in a discarded value throws.
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["money"], 0);
    EXPECT_EQ(saved["caveIndex"], 0);
}

void SettingsKeptAsideAndDefaults(const Scratch& s) {
    EXPECT_EQ(FilesStartingWith(s.data, "settings.json.broken-"), 1) << "the broken file is kept";
    const json saved = json::parse(ReadFile(Settings(s)), nullptr, false);
    EXPECT_EQ(saved.value("globalVolume", -1.0), 0.5) << "the default";
}

// Good backups .1, .2, ... whose play time and money are the numbers given (newest first).
void PutBackups(const Scratch& s, const std::vector<int>& seconds) {
    for (std::size_t i = 0; i < seconds.size(); ++i)
        WriteFile(s.data / ("profile.txt." + std::to_string(i + 1)),
                  json{{"money", seconds[i]}, {"seconds", seconds[i]}}.dump());
}

// The backups hold those games still, in that order.
void ExpectBackups(const Scratch& s, const std::vector<int>& seconds) {
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        const json backup =
            json::parse(ReadFile(s.data / ("profile.txt." + std::to_string(i + 1))), nullptr, false);
        EXPECT_EQ(backup.is_object() ? backup.value("seconds", -1) : -1, seconds[i]) << "backup " << i + 1;
    }
}

// ---- the run ----

long ResidentKb() {
    // The second number in statm is the resident size in pages. With pages of 4096 bytes each
    // counts as 4 KB, so 1000 pages give 4000. The unit matches ru_maxrss on Linux, so the two can
    // be subtracted.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The game in a child process: 120 frames (two seconds of play), headless.
GameRun RunGame(const Scratch& s) {
    GameRun run;
    // Measured before the fork because the child begins with the memory of the test process; the
    // test subtracts it to get the growth caused by the game.
    run.startKb = ResidentKb();
    const fs::path output = s.data.parent_path() / "output.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both output streams go to the file, which keeps the child's messages out of the test's
        // own output.
        if (fd >= 0) dup2(fd, 1), dup2(fd, 2);
        app::Options options;
        options.headless = true;
        options.frames = 120;
        options.dataDir = s.data;
        options.assetsDir = s.assets;
        // The child is a copy of the test program and must not return into the test: _exit ends it
        // here with the game's code and skips the inherited exit handlers.
        _exit(app::RunGame(options));
    }
    int status = 0;
    rusage usage{};
    // The steady clock is used so that a change of the system time cannot shorten or lengthen the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + HangAfter;
    // With WNOHANG the call returns 0 while the child is still running, so this polls until it
    // ends. wait4 is needed rather than waitpid because it also reports the memory used.
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Waits without WNOHANG this time, which collects the killed child and fills in status
            // and usage for the lines below.
            wait4(child, &status, 0, &usage);
            run.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.peakKb = usage.ru_maxrss;
    // A hung child was also ended by a signal, the one sent above, so that case is excluded here.
    run.crashed = !run.hung && WIFSIGNALED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = ReadFile(s.data / "game.log");
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);) {
        // Lines are judged by the absence of the info mark, so any other level counts as a
        // problem.
        if (line.find("] [info] ") == std::string::npos) run.problems.push_back(line);
        if (line.find("进入主游戏状态") != std::string::npos) run.enteredMainGame = true;
    }
    return run;
}

class HostileFiles : public ::testing::TestWithParam<Hostile> {
protected:
    void SetUp() override {
        scratch.data = folder.Path() / "data";
        scratch.assets = folder.Path() / "assets";
        // make may write profile.txt or settings.json before the game has run, so the data folder
        // must already exist.
        fs::create_directories(scratch.data);
        fs::copy(CAVE_ASSETS_DIR, scratch.assets, fs::copy_options::recursive);
    }
    testsupport::TempDir folder;
    Scratch scratch;
};

// Damages the folders, runs the game, then judges. Hanging and crashing are asserted first,
// because the exit code and log of such a run would only add misleading failures.
TEST_P(HostileFiles, StartsOrStopsWithOneClearLineWithinBoundedMemory) {
    const Hostile& c = GetParam();
    c.make(scratch);
    const GameRun run = RunGame(scratch);
    ASSERT_FALSE(run.hung) << "no end after " << HangAfter.count() << " s";
    ASSERT_FALSE(run.crashed) << run.log;
    EXPECT_LT(run.peakKb - run.startKb, MemoryGrowthBoundKb) << "memory taken by the run";
    if (c.outcome == Outcome::Starts) {
        EXPECT_EQ(run.exitCode, 0) << run.log;
        EXPECT_TRUE(run.enteredMainGame) << run.log;
    } else {
        EXPECT_EQ(run.exitCode, 1) << run.log;
        EXPECT_FALSE(run.enteredMainGame) << run.log;
    }
    // Has to be an assertion: the loop below reads problems.front(), which needs at least one line
    // whenever the case expects any text.
    ASSERT_EQ(run.problems.size(), c.says.empty() ? 0u : 1u) << run.log;
    for (const std::string& text : c.says)
        EXPECT_NE(run.problems.front().find(text), std::string::npos)
            << text << " in " << run.problems.front();
    // Rows without an after function leave it empty, and calling an empty std::function throws.
    if (c.after) c.after(scratch);
    std::printf("[ outcome  ] %s: %s, exit %d, peak %ld MB%s%s\n", c.name,
                c.outcome == Outcome::Starts ? "starts" : "stops", run.exitCode, run.peakKb / 1024,
                run.problems.empty() ? "" : ": ", run.problems.empty() ? "" : run.problems.front().c_str());
}

const std::vector<Hostile>& Cases() {
    static const std::vector<Hostile> cases = {
        // ---- profile.txt ----
        {"ProfileHugeArray",
         [](const Scratch& s) {
             WriteFile(Profile(s), R"({"money": 7, "weapons": )" + NumberArray(400'000, "1") + "}");
         },
         Outcome::Starts,
         {},
         [](const Scratch& s) {
             const json saved = SavedProfile(s);
             EXPECT_EQ(saved["weapons"], std::vector<int>(18, 1)) << "18 cells read, the rest ignored";
         }},
        {"ProfileNested100000Deep",
         [](const Scratch& s) { WriteFile(Profile(s), R"({"weapons": )" + Nested(100'000) + "}"); },
         Outcome::Starts,
         {"profile.txt", "nested more than 512 deep"},
         KeptAsideAndNewGame},
        {"ProfileTextWhereANumberBelongs",
         [](const Scratch& s) { WriteFile(Profile(s), R"({"money": "lots"})"); },
         Outcome::Starts,
         {"profile.txt", "money"},
         KeptAsideAndNewGame},
        {"ProfileFractionWhereAWholeNumberBelongs",
         [](const Scratch& s) { WriteFile(Profile(s), R"({"caveIndex": 2.5})"); },
         Outcome::Starts,
         {"profile.txt", "caveIndex"},
         KeptAsideAndNewGame},
        {"ProfileObjectWhereAnArrayBelongs",
         [](const Scratch& s) { WriteFile(Profile(s), R"({"tools": {"0": 1}})"); },
         Outcome::Starts,
         {"profile.txt", "tools"},
         KeptAsideAndNewGame},
        {"ProfileNegativeNumbers",
         [](const Scratch& s) {
             WriteFile(Profile(s), json{{"money", -5},
                                        {"stone", -2147483647 - 1},
                                        {"seconds", -100},
                                        {"caveIndex", -3},
                                        {"targetIndex", -1},
                                        {"targetPay", -2147483647 - 1},
                                        {"weaponExp", -1},
                                        {"enhanceSavePairs", {{{"saveKey", "enhance_cash"}, {"level", -7}}}}}
                                       .dump());
         },
         Outcome::Starts,
         {"超出范围", "targetPay"},
         [](const Scratch& s) {
             const json saved = SavedProfile(s);
             for (const char* key : {"money", "stone", "caveIndex", "targetIndex", "targetPay", "weaponExp"})
                 EXPECT_EQ(saved[key], 0) << key << " clamped to 0";
             EXPECT_GE(saved["seconds"], 0);
             EXPECT_EQ(saved["enhanceSavePairs"][0]["level"], 0);
         }},
        {"ProfileLargest32BitNumbers",
         [](const Scratch& s) {
             const int top = 2147483647;
             WriteFile(Profile(s), json{{"money", top},
                                        {"stone", top},
                                        {"seconds", top},
                                        {"caveIndex", top},
                                        {"targetIndex", top},
                                        {"targetPay", top},
                                        {"weaponExp", top},
                                        {"toolExp", top},
                                        {"weapons", {0, 0, 0}},
                                        {"enhanceSavePairs", {{{"saveKey", "enhance_cash"}, {"level", top}}}}}
                                       .dump());
         },
         Outcome::Starts,
         {"超出范围", "seconds"},
         [](const Scratch& s) {
             // Two seconds of play and kills later nothing has wrapped round to a negative number.
             const json saved = SavedProfile(s);
             EXPECT_GE(saved["seconds"], 999'999'999);
             EXPECT_LE(saved["seconds"], 999'999'999 + 2);
             EXPECT_EQ(saved["caveIndex"], 999'999'999);
             EXPECT_GE(saved["money"], 0);
             EXPECT_LE(saved["money"], 999'999'999);
             EXPECT_EQ(saved["enhanceSavePairs"][0]["level"], 30) << "its last level";
         }},
        {"ProfileCellAndTierIndexesOutOfRange",
         [](const Scratch& s) {
             WriteFile(Profile(s), json{{"weapons", {-2147483647 - 1, 2147483647, -1}},
                                        {"weaponInfoLevel", -1},
                                        {"toolInfoLevel", 2147483647}}
                                       .dump());
         },
         Outcome::Starts,
         {"武器格子 1", "超出等级表"},
         [](const Scratch& s) {
             const json saved = SavedProfile(s);
             EXPECT_EQ(saved["weapons"][0], -1) << "a negative level is an empty cell";
             EXPECT_GT(saved["weapons"][1], 0) << "the top level";
             EXPECT_EQ(saved["weaponInfoLevel"], 0);
             EXPECT_GT(saved["toolInfoLevel"], 0) << "the last tier";
         }},
        {"ProfileInvalidUtf8",
         [](const Scratch& s) {
             WriteFile(Profile(s), "{\"enhanceSavePairs\": [{\"saveKey\": \"enh\xff\xfe\", \"level\": 1}]}");
         },
         Outcome::Starts,
         {"profile.txt", "UTF-8"},
         KeptAsideAndNewGame},
        {"Profile100MB",
         [](const Scratch& s) {
             WriteFile(Profile(s), R"({"money": 5, "tools": )" + NumberArray(33'000'000, "-1") + "}");
         },
         Outcome::Starts,
         {"profile.txt", "文件过大"},
         KeptAsideAndNewGame},

        // ---- profile.txt missing or replaced, with good backups beside it ----
        {"ProfileMissingWithGoodBackups",
         [](const Scratch& s) {
             PutBackups(s, {900, 800, 700});
         },
         Outcome::Starts,
         {},
         [](const Scratch& s) {
             const json saved = SavedProfile(s);
             EXPECT_EQ(saved["money"], 900) << "the newest backup is the game";
             EXPECT_GE(saved["seconds"], 900);
             ExpectBackups(s, {900, 800, 700});
         }},
        {"ProfileIsACopyOfTheSettings",
         [](const Scratch& s) {
             WriteFile(Profile(s), R"({"globalVolume": 0.5, "soundVolume": 1.0, "bgmVolume": 1.0})");
             PutBackups(s, {900, 800, 700});
         },
         Outcome::Starts,
         {"profile.txt", "不是存档"},
         [](const Scratch& s) {
             EXPECT_EQ(FilesStartingWith(s.data, "profile.txt.broken-"), 1) << "the file is kept aside";
             EXPECT_EQ(SavedProfile(s)["money"], 900) << "the newest backup is the game";
             ExpectBackups(s, {900, 800, 700});
         }},
        {"ProfileEmptyObject",
         [](const Scratch& s) {
             WriteFile(Profile(s), "{}");
             PutBackups(s, {900, 800, 700});
         },
         Outcome::Starts,
         {"profile.txt", "不是存档"},
         [](const Scratch& s) { EXPECT_EQ(SavedProfile(s)["money"], 900); }},
        // A shorter game in the profile's place (another game copied in, an old backup put back)
        // plays and saves, but keeps the longer game's backups.
        {"ProfileOfAShorterGameThanItsBackups",
         [](const Scratch& s) {
             WriteFile(Profile(s), json{{"money", 5}, {"seconds", 10}}.dump());
             PutBackups(s, {900, 800, 700});
         },
         Outcome::Starts,
         {},
         [](const Scratch& s) {
             EXPECT_EQ(SavedProfile(s)["money"].get<int>() >= 5, true);
             ExpectBackups(s, {900, 800, 700});
         }},
        // ---- devices and FIFOs where the game's files belong: never read, never replaced ----
        {"ProfileIsAFifo",
         [](const Scratch& s) { mkfifo(Profile(s).c_str(), 0644); },
         Outcome::Starts,
         {"profile.txt", "is not a regular file"},
         [](const Scratch& s) {
             int kept = 0;
             for (const auto& entry : fs::directory_iterator(s.data))
                 kept += entry.path().filename().string().rfind("profile.txt.broken-", 0) == 0 &&
                         fs::is_fifo(entry.path());
             EXPECT_EQ(kept, 1) << "the FIFO is kept aside as it was";
             EXPECT_TRUE(SavedProfile(s).is_object()) << "a new game is saved";
         }},
        {"NewestBackupIsADevice",
         [](const Scratch& s) {
             WriteFile(Profile(s), R"({"money": 5, "seconds": 100})");
             // A device like the system's null device, or a FIFO where this user may not make one.
             if (mknod((Profile(s).string() + ".1").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 mkfifo((Profile(s).string() + ".1").c_str(), 0644);
         },
         Outcome::Starts,
         {"保留旧存档失败", "profile.txt.1: is not a regular file"},
         [](const Scratch& s) {
             const fs::file_type type = fs::symlink_status(Profile(s).string() + ".1").type();
             EXPECT_TRUE(type == fs::file_type::character || type == fs::file_type::fifo) << "not replaced";
             EXPECT_FALSE(fs::exists(Profile(s).string() + ".2")) << "nothing moved down";
             EXPECT_GE(SavedProfile(s)["seconds"], 100) << "the game itself is saved";
         }},
        {"SettingsIsAFifo",
         [](const Scratch& s) { mkfifo(Settings(s).c_str(), 0644); },
         Outcome::Starts,
         {"settings.json", "is not a regular file"},
         [](const Scratch& s) { EXPECT_TRUE(fs::is_fifo(Settings(s))) << "not replaced"; }},

        // ---- settings.json ----
        {"SettingsVolumeNaN",
         [](const Scratch& s) { WriteFile(Settings(s), R"({"globalVolume": NaN})"); },
         Outcome::Starts,
         {"settings.json", "invalid JSON"},
         SettingsKeptAsideAndDefaults},
        {"SettingsVolumeInfinity",
         [](const Scratch& s) { WriteFile(Settings(s), R"({"globalVolume": Infinity})"); },
         Outcome::Starts,
         {"settings.json", "invalid JSON"},
         SettingsKeptAsideAndDefaults},
        {"SettingsTextWhereAVolumeBelongs",
         [](const Scratch& s) { WriteFile(Settings(s), R"({"globalVolume": "loud"})"); },
         Outcome::Starts,
         {"settings.json", "\"globalVolume\" holds a text, not a number; using 0.5"},
         [](const Scratch& s) {
             const json saved = json::parse(ReadFile(Settings(s)));
             EXPECT_EQ(saved["globalVolume"], 0.5) << "the default is used and written back";
         }},
        {"Settings100MB",
         [](const Scratch& s) {
             WriteFile(Settings(s), R"({"soundVolume": 0.5, "x": )" + NumberArray(50'000'000, "0") + "}");
         },
         Outcome::Starts,
         {"settings.json", "too large (", " bytes; settings are at most 1048576); set aside"},
         SettingsKeptAsideAndDefaults},
        {"SettingsInvalidUtf8",
         [](const Scratch& s) { WriteFile(Settings(s), "{\"privacy_cooldown\": \"\xc3\x28\"}"); },
         Outcome::Starts,
         {"settings.json", "UTF-8"},
         SettingsKeptAsideAndDefaults},
        {"SettingsNested100000Deep",
         [](const Scratch& s) {
             WriteFile(Settings(s), R"({"bgmVolume": 0.25, "deep": )" + Nested(100'000) + "}");
         },
         Outcome::Starts,
         {"settings.json", "nested more than 512 deep"},
         SettingsKeptAsideAndDefaults},
        {"SettingsHugeArray",
         [](const Scratch& s) {
             WriteFile(Settings(s), R"({"soundVolume": )" + NumberArray(300'000, "0") + "}");
         },
         Outcome::Starts,
         {"settings.json", "\"soundVolume\" holds an array, not a number; using 1"},
         [](const Scratch& s) {
             const json saved = json::parse(ReadFile(Settings(s)));
             EXPECT_EQ(saved["soundVolume"], 1.0) << "the default is used and written back";
         }},

        // ---- data assets, templates and scenes ----
        {"DataNested100000Deep",
         [](const Scratch& s) {
             Replace(EnhanceCash(s), R"("desc":)", R"("desc": )" + Nested(100'000) + R"(, "x":)");
         },
         Outcome::Stops,
         {"enhance_cash.json", "nested more than 512 deep"}},
        {"DataTextWhereANumberBelongs",
         [](const Scratch& s) { EditJson(EnhanceCash(s), [](json& d) { d["maxLevel"] = "twenty"; }); },
         Outcome::Stops,
         {"enhance_cash.json", "maxLevel"}},
        {"DataFloatBeyondRange",
         [](const Scratch& s) {
             EditJson(EnhanceCash(s), [](json& d) { d["levelInfo"][0]["value"] = 1e39; });
         },
         Outcome::Stops,
         {"levelInfo[0].value", "beyond the range of a float"}},
        {"DataFloatNaN",
         [](const Scratch& s) { Replace(EnhanceCash(s), R"("value": 1.0)", R"("value": NaN)"); },
         Outcome::Stops,
         {"enhance_cash.json", "not valid JSON"}},
        {"DataTextInvalidUtf8",
         [](const Scratch& s) { Replace(EnhanceCash(s), "财源滚滚", "\xe8\xb4\xa2\xff\xfe"); },
         Outcome::Stops,
         {"enhance_cash.json", "UTF-8"}},
        {"DataHugeArray",
         [](const Scratch& s) {
             EditJson(EnhanceCash(s), [](json& d) {
                 const json last = d["levelInfo"].back();
                 for (int i = 0; i < 100'000; ++i)
                     d["levelInfo"].push_back(last);
             });
         },
         Outcome::Starts,
         {}},
        {"SceneObjectsNested100000Deep",
         [](const Scratch& s) {
             Replace(s.assets / "scenes/GameMainScene.json", R"("objects": [)",
                     R"("objects": [)" + NestedObjects(100'000) + ",");
         },
         Outcome::Stops,
         {"GameMainScene.json", "nested more than 512 deep"}},
        // Within the JSON limit, the objects themselves are nested too deep to make.
        {"SceneObjectsNested100Deep",
         [](const Scratch& s) {
             Replace(s.assets / "scenes/GameMainScene.json", R"("objects": [)",
                     R"("objects": [)" + NestedObjects(100) + ",");
         },
         Outcome::Stops,
         {"GameMainScene.json", "nested more than 64 deep"}},
        {"TemplateObjectsNested100Deep",
         [](const Scratch& s) {
             EditJson(s.assets / "templates/Mob.json", [](json& d) { d["children"] = json::array({"@"}); });
             Replace(s.assets / "templates/Mob.json", R"("@")", NestedObjects(100));
         },
         Outcome::Stops,
         {"Mob.json", "nested more than 64 deep"}},

        // ---- sprites and sounds ----
        {"Sprite30000x30000",
         [](const Scratch& s) {
             WriteFile(s.assets / "sprites/Backdrops/cave_battle.png", BigPng(30000, 30000));
         },
         Outcome::Starts,
         {"cave_battle.png", "30000 x 30000 pixels; images are at most 4096 x 4096"}},
        {"UiPicture30000x30000",
         [](const Scratch& s) { WriteFile(s.assets / "sprites/ui/coin.png", BigPng(30000, 30000)); },
         Outcome::Starts,
         {"coin.png", "30000 x 30000 pixels"}},
        {"SpriteCutShort",
         [](const Scratch& s) {
             const fs::path file = s.assets / "sprites/Backdrops/cave_battle.png";
             const std::string png = ReadFile(file);
             WriteFile(file, png.substr(0, png.size() / 2));
         },
         Outcome::Starts,
         {"cave_battle.png", "sprite not loaded"}},
        {"WavCutShort",
         [](const Scratch& s) {
             const std::string wav = ReadFile(Music(s));
             WriteFile(Music(s), wav.substr(0, wav.size() / 2));
         },
         Outcome::Starts,
         {}},  // plays the half there is
        {"WavCutInItsHeader",
         [](const Scratch& s) { WriteFile(Music(s), ReadFile(Music(s)).substr(0, 40)); },
         Outcome::Starts,
         {"cave_loop.wav", "sound not loaded"}},
        {"OggCutShort",
         [](const Scratch& s) {
             fs::remove(Music(s));
             const std::string ogg = ReadFile(ToneOgg());
             ASSERT_GT(ogg.size(), 1000u);
             WriteFile(s.assets / "sounds/Music/cave_loop.ogg", ogg.substr(0, ogg.size() / 2));
         },
         Outcome::Starts,
         {"cave_loop.ogg", "sound not loaded"}},
        {"WavClaimingHours",
         [](const Scratch& s) { WriteFile(Music(s), testsupport::Wav(8, 20'000)); },  // 2500 s in 20 KB
         Outcome::Starts,
         {"cave_loop.wav", "plays 2500 s; sounds are at most 600 s"}},
    };
    return cases;
}

// Turns every row into a test of its own named after the row, so row names must be unique and
// contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// The fixture itself: the untouched game starts without a problem line within the bound, so a
// case's line and memory are its own.
TEST(HostileFilesBaseline, TheUntouchedGameStartsWithoutAProblem) {
    testsupport::TempDir folder;
    const Scratch s{folder.Path() / "data", folder.Path() / "assets"};
    fs::create_directories(s.data);
    fs::copy(CAVE_ASSETS_DIR, s.assets, fs::copy_options::recursive);
    // Plays the complete tone in place of the WAV. This shows that the fixture loads without
    // complaint, so the line in OggCutShort comes from the cut.
    fs::copy_file(ToneOgg(), s.assets / "sounds/Music/cave_loop.ogg");
    fs::remove(Music(s));
    const GameRun run = RunGame(s);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.enteredMainGame);
    EXPECT_TRUE(run.problems.empty()) << run.log;
    // The same bound as in the table, so a case that exceeds it does so through its damaged file.
    EXPECT_LT(run.peakKb - run.startKb, MemoryGrowthBoundKb);
}

}  // namespace
