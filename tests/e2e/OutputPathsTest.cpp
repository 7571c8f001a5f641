// Paths a player or a shared script gives the game: devices, FIFOs, links, huge files and full
// disks. Each case runs the real program in a scratch folder (the device nodes are made there,
// never the system's) and checks the exit code, the one line that explains it, and that what
// stood at the path is still there as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A character device like the system's null (1, 3) or zero (1, 5) device, or, where this user
// may not make device nodes, a FIFO: neither is a regular file, and both must survive.
void SpecialFile(const fs::path& path, unsigned minor) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) ::mkfifo(path.c_str(), 0666);
}
void Fifo(const fs::path& path) {
    ::mkfifo(path.c_str(), 0666);
}
bool IsSpecial(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct PathCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // prepares the scratch folder
    std::string args;                           // after --headless --data-dir; "@" is the scratch folder
    int exitCode;
    const char* says;
    std::function<void(const fs::path&)> after;
    const char* shellPrefix = "";  // runs in the scratch folder before the game
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Expand(std::string args, const fs::path& folder) {
    for (auto at = args.find('@'); at != std::string::npos; at = args.find('@'))
        args.replace(at, 1, folder.string());
    return args;
}

const auto StillSpecial = [](const char* name) {
    return [name](const fs::path& f) { EXPECT_TRUE(IsSpecial(f / name)) << name << " was replaced"; };
};
const auto Missing = [](const char* name) {
    return [name](const fs::path& f) { EXPECT_FALSE(fs::exists(f / name)) << name << " was written"; };
};
const auto Unchanged = [](const char* name, const char* text) {
    return [name, text](const fs::path& f) { EXPECT_EQ(testsupport::ReadFile(f / name), text) << name; };
};
// A file beside the test's scratch folder, outside it.
fs::path Sibling(const fs::path& f) {
    return f.parent_path() / (f.filename().string() + "-victim.png");
}
std::string Script(const std::string& shot) {
    return "frames 2\nscreenshot " + shot + "\nquit\n";
}

class OutputPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(OutputPaths, AreRefusedOrReportedWithTheRightExitCode) {
    const PathCase& c = GetParam();
    testsupport::TempDir folder;
    const fs::path& f = folder.Path();
    c.make(f);
    const std::string prefix = "cd " + Quoted(f) + " && " + c.shellPrefix + " timeout -s KILL 120 env";
    const auto run = testsupport::RunGameProcess(
        "--headless --data-dir " + Quoted(f / "data") + " " + Expand(c.args, f), prefix);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.says << " in " << run.output;
    if (c.after) c.after(f);
    std::printf("[ outcome  ] %s: exit %d\n", c.name, run.exitCode);
}

// Device nodes and FIFOs named by an option: refused before the run with one line and exit
// code 2, nothing played, the node left as it was (once --report replaced /dev/null, and a FIFO
// made the game wait before it started, silently).
const PathCase Options[] = {
    {"ReportOnADevice", [](const fs::path& f) { SpecialFile(f / "null", 3); }, "--frames 5 --report @/null",
     2, "null: --report refused: is not a regular file",
     [](const fs::path& f) {
         StillSpecial("null")(f);
         Missing("null.png")(f);
         Missing("data/profile.txt")(f);
     }},
    {"ReportOnAFifo", [](const fs::path& f) { Fifo(f / "fifo"); }, "--frames 5 --report @/fifo", 2,
     "--report refused", StillSpecial("fifo")},
    {"ReportWhosePlotIsADevice", [](const fs::path& f) { SpecialFile(f / "r.png", 3); },
     "--frames 5 --report @/r.json", 2, "r.png: --report (its plot) refused", StillSpecial("r.png")},
    {"ReportThroughALinkToADevice",
     [](const fs::path& f) {
         SpecialFile(f / "null", 3);
         fs::create_symlink(f / "null", f / "r.json");
     },
     "--frames 5 --report @/r.json", 2, "--report refused", StillSpecial("null")},
    {"RecordOnADevice", [](const fs::path& f) { SpecialFile(f / "null", 3); }, "--frames 5 --record @/null",
     2, "--record refused", StillSpecial("null")},
    {"RecordOnAFifo", [](const fs::path& f) { Fifo(f / "fifo"); }, "--frames 5 --record @/fifo", 2,
     "--record refused", StillSpecial("fifo")},
    {"ScreenshotOnADevice", [](const fs::path& f) { SpecialFile(f / "full", 7); },
     "--frames 5 --screenshot @/full", 2, "--screenshot refused", StillSpecial("full")},
    // --script reads only a regular file of at most 4 MiB (/dev/zero once took all memory).
    {"ScriptFromAFifo", [](const fs::path& f) { Fifo(f / "fifo"); }, "--script @/fifo", 2,
     "cannot read the script: it is not a regular file", StillSpecial("fifo")},
    {"ScriptFromADevice", [](const fs::path& f) { SpecialFile(f / "zero", 5); }, "--script @/zero", 2,
     "cannot read the script: it is not a regular file", nullptr},
    {"ScriptOverTheSizeLimit",
     [](const fs::path& f) { Write(f / "big.txt", std::string((4u << 20) + 1, '\n')); }, "--script @/big.txt",
     2, "it has 4194305 bytes; a script has at most 4194304", nullptr},
    {"ScriptAtTheSizeLimit",
     [](const fs::path& f) { Write(f / "big.txt", std::string((4u << 20) - 5, '\n') + "quit\n"); },
     "--script @/big.txt", 0, "", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Options, OutputPaths, ::testing::ValuesIn(Options),
                         [](const auto& p) { return std::string(p.param.name); });

// A shared script writes its screenshots only inside its own folder or the current one, as .png
// files, and never through a symbolic link: anything else is a bad line (exit code 2) and
// nothing is written. (Once `screenshot ../../.bashrc` replaced the file.)
const PathCase ScriptShots[] = {
    {"UpAndOut", [](const fs::path& f) { Write(f / "s.txt", Script("../escape.png")); }, "--script s.txt", 2,
     "line 2: 'screenshot ../escape.png': a script's screenshot FILE must lie inside the script's folder",
     [](const fs::path& f) { EXPECT_FALSE(fs::exists(f.parent_path() / "escape.png")); }},
    {"DownThenUp", [](const fs::path& f) { Write(f / "s.txt", Script("shots/../../escape.png")); },
     "--script s.txt", 2, "must lie inside the script's folder",
     [](const fs::path& f) { EXPECT_FALSE(fs::exists(f.parent_path() / "escape.png")); }},
    {"OutsideBothFolders",
     [](const fs::path& f) {
         Write(Sibling(f), "mine");
         Write(f / "s.txt", Script(Sibling(f).string()));
     },
     "--script s.txt", 2, "must lie inside the script's folder or the current folder",
     [](const fs::path& f) {
         EXPECT_EQ(testsupport::ReadFile(Sibling(f)), "mine");
         fs::remove(Sibling(f));
     }},
    {"InsideTheScriptsFolder",
     [](const fs::path& f) {
         fs::create_directories(f / "shared");
         Write(f / "shared/s.txt", Script((f / "shared/a.png").string()));
     },
     "--script shared/s.txt", 0, "",
     [](const fs::path& f) { EXPECT_TRUE(fs::is_regular_file(f / "shared/a.png")); }},
    {"ADeviceInsideTheFolder",
     [](const fs::path& f) {
         SpecialFile(f / "dev.png", 3);
         Write(f / "s.txt", Script("dev.png"));
     },
     "--script s.txt", 1, "dev.png: no screenshot written (it is not a regular file)",
     StillSpecial("dev.png")},
    {"NotAPicture",
     [](const fs::path& f) {
         Write(f / ".bashrc", "mine");
         Write(f / "s.txt", Script(".bashrc"));
     },
     "--script s.txt", 2, "must end in .png", Unchanged(".bashrc", "mine")},
    {"ThroughALinkedFile",
     [](const fs::path& f) {
         Write(f / "victim", "mine");
         fs::create_symlink(f / "victim", f / "v.png");
         Write(f / "s.txt", Script("v.png"));
     },
     "--script s.txt", 2, "v.png is a symbolic link", Unchanged("victim", "mine")},
    {"ThroughALinkedFolder",
     [](const fs::path& f) {
         fs::create_directories(f / "elsewhere");
         fs::create_symlink(f / "elsewhere", f / "shots");
         Write(f / "s.txt", Script("shots/a.png"));
     },
     "--script s.txt", 2, "shots is a symbolic link", Missing("elsewhere/a.png")},
    {"BelowTheCurrentFolder", [](const fs::path& f) { Write(f / "s.txt", Script("shots/a.png")); },
     "--script s.txt", 0, "", [](const fs::path& f) { EXPECT_TRUE(fs::is_regular_file(f / "shots/a.png")); }},
};
INSTANTIATE_TEST_SUITE_P(ScriptShots, OutputPaths, ::testing::ValuesIn(ScriptShots),
                         [](const auto& p) { return std::string(p.param.name); });

// A run whose last save, report or recording could not be written ends with exit code 1, and a
// write that fails again and again is logged when it first fails and once more with its count
// (once a recording on a full disk logged every line, and every such run ended with 0). A file
// size limit stands for a full disk.
const char* FullDisk = "ulimit -f 4; trap '' XFSZ;";
const PathCase Failures[] = {
    {"FinalSaveFails",
     // The profile is a link into a folder that is not there: the save's temporary file (its name
     // is the process's own) cannot be made beside the file the link names.
     [](const fs::path& f) {
         fs::create_directories(f / "data");
         fs::create_symlink("missing/profile.txt", f / "data/profile.txt");
     },
     "--frames 5", 1, "保存存档失败", nullptr},
    {"RecordingOnAFullDisk", [](const fs::path&) {}, "--autoplay --frames 20000 --record rec.txt", 1,
     "rec.txt: the recording could not be written (", nullptr, FullDisk},
    {"ReportOnAFullDisk", [](const fs::path&) {}, "--autoplay --frames 40000 --report r.json", 1,
     "r.json: the report could not be written", nullptr, FullDisk},
};
INSTANTIATE_TEST_SUITE_P(Failures, OutputPaths, ::testing::ValuesIn(Failures),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(OutputPaths, ARepeatingWriteFailureIsLoggedOnceAndOnceMoreWithItsCount) {
    testsupport::TempDir folder;
    const auto run = testsupport::RunGameProcess(
        "--headless --autoplay --frames 20000 --data-dir data --record rec.txt",
        "cd " + Quoted(folder.Path()) + " && " + FullDisk + " timeout -s KILL 120 env");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(Count(run.output, "the recording could not be written"), 2) << run.output;
    EXPECT_NE(run.output.find("times in all)"), std::string::npos) << run.output;
}

}  // namespace
