#include "killtest/SaveKillHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "gameplay/PlayerProfile.h"

// POSIX leaves it to the program to declare this variable itself.
extern char** environ;

namespace killtest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* Profile = "profile.txt";
constexpr const char* LiveFiles[] = {"settings.json", "profile.txt"};
constexpr const char* BackupFiles[] = {"profile.txt.1", "profile.txt.2", "profile.txt.3"};
// Aim::Reached derives the number of "write" lines from this. If it were smaller than the game's
// real piece size, Aim could wait for a piece that never comes.
constexpr std::size_t TraceChunkBytes = 64;  // as the game's trace writes
constexpr int TraceFd = 3;
// One budget for the whole wait, from just after the spawn until the aimed step is seen, not a
// limit per line.
constexpr auto TrialTimeout = std::chrono::seconds(60);
// What a trial aims at; where the kill really landed is read from the trace afterwards.
constexpr Landing Aims[] = {Landing::Create, Landing::Write,       Landing::Flush,
                            Landing::Rename, Landing::FlushFolder, Landing::Between};

// 64-bit FNV-1a. The results are compared with the hashes in the trace, so both sides must use the
// same function. Going through unsigned char keeps bytes above 127 from being sign-extended, and
// overflow simply wraps.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Nothing means the file is missing, not a regular file or cannot be opened. An empty file gives
// an empty string instead, so a file cut to zero bytes is not mistaken for an absent one.
std::optional<std::string> ReadWhole(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Hex(std::optional<std::uint64_t> hash) {
    if (!hash) return "absent";
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(*hash));
    return text;
}

// One line of the game's trace: "<step> <size> <hash> <file>".
struct TraceLine {
    std::string step;
    std::size_t size = 0;
    std::uint64_t hash = 0;
    std::string file;  // the name only: every file lives in the data folder
};

// Taking the rest of the line as the path lets it contain spaces. For example, "write 200 00ff
// /d/profile.txt" gives step "write", size 200, hash 255 and file "profile.txt"; a line with a
// field missing gives nothing.
std::optional<TraceLine> ParseTrace(const std::string& text) {
    std::istringstream in(text);
    TraceLine line;
    std::string hash, path;
    if (!(in >> line.step >> line.size >> hash) || !std::getline(in >> std::ws, path)) return std::nullopt;
    line.hash = std::stoull(hash, nullptr, 16);
    line.file = fs::path(path).filename().string();
    return line;
}

// Whole lines from a pipe, waiting at most until a deadline.
class LineReader {
public:
    // The descriptor is only borrowed: RunTrial closes it on every path after the reader is made.
    explicit LineReader(int descriptor) : fd(descriptor) {}
    // A line, or nothing at the end of the stream or at the deadline (`ended` tells which).
    std::optional<std::string> Next(Clock::time_point deadline, bool& ended) {
        ended = false;
        while (true) {
            // Buffered lines are handed out before the clock is looked at, so what has already
            // arrived is still delivered after the deadline.
            if (const auto end = buffer.find('\n'); end != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                return line;
            }
            // The cast rounds towards zero, so less than one millisecond left already counts as
            // the deadline.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd poller{fd, POLLIN, 0};
            // A timeout and an interrupted wait both go round the loop again, where the remaining
            // time is worked out afresh.
            if (::poll(&poller, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            // Zero means that the last write end is closed. A piece of a line without its newline
            // stays in the buffer and is never returned, so a cut-off line is not parsed.
            if (n <= 0) {
                ended = true;
                return std::nullopt;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd;
    std::string buffer;
};

// The environment of the game: the caller's, with the harness's switches.
std::vector<std::string> GameEnvironment(const HarnessOptions& options, bool traced) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited copies are dropped because the same names may be added below, and with a name
        // present twice it is unclear which value counts. It also keeps the caller's own
        // CAVE_MERGE_ switches out of the untraced final start.
        if (entry.rfind("CAVE_MERGE_", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
            entry.rfind("SDL_AUDIODRIVER=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    if (traced) {
        env.push_back("CAVE_MERGE_AUTOSAVE_SECONDS=0");
        env.push_back("CAVE_MERGE_SAVE_TRACE_FD=" + std::to_string(TraceFd));
        env.push_back("CAVE_MERGE_SAVE_TRACE_PAUSE_US=" + std::to_string(options.pauseMicroseconds));
    }
    return env;
}

// Starts the game with its output thrown away; `traceFd` (when not -1) becomes its descriptor 3.
pid_t Spawn(const HarnessOptions& options, const std::vector<std::string>& args, int traceFd) {
    // These strings own the memory that argp and envp point into, so argv and env must stay
    // unchanged and alive until posix_spawn returns.
    std::vector<std::string> argv = {options.game.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> env = GameEnvironment(options, traceFd >= 0);
    std::vector<char*> argp, envp;
    for (const auto& a : argv)
        argp.push_back(const_cast<char*>(a.c_str()));
    argp.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they are added: descriptor 1 must already be /dev/null when it
    // is copied to 2.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The copy made by dup2 does not carry the close-on-exec flag, so descriptor 3 survives into
    // the game while the original, higher-numbered one is closed there.
    if (traceFd >= 0) posix_spawn_file_actions_adddup2(&actions, traceFd, TraceFd);
    pid_t pid = -1;
    // posix_spawn returns an error number and does not search PATH. The pid is reset because its
    // value is unspecified after a failure, and callers test for a negative one.
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// What the files of one data folder hold, as far as the harness knows.
struct Known {
    // An empty value means that the file is expected to be absent.
    std::map<std::string, std::optional<std::uint64_t>> live;  // settings.json, profile.txt
    // It grows over all trials of a lane, because a backup may hold a profile from an earlier run.
    std::set<std::uint64_t> profileVersions;                   // every whole profile.txt seen
};

// The write under way while the trace is read.
struct Tracker {
    // The "create" line is kept since its size gives the number of pieces to expect and its hash
    // identifies the complete new text.
    std::optional<TraceLine> current;  // its "create" line; nothing between writes
    std::string step;                  // its last step
    // Counts all atomic writes of the run, whatever their file; Aim compares it with its own write
    // number.
    int creates = 0;
    int chunks = 0;                    // "write" lines of the current write
    std::optional<std::uint64_t> old;  // what its file held before

    void See(const TraceLine& line, Known& known) {
        step = line.step;
        if (line.step == "create") {
            ++creates;
            chunks = 0;
            current = line;
            // Looked up with count first, so that a backup's name is not inserted into the live
            // files. For a backup, old therefore stays empty.
            old = known.live.count(line.file) ? known.live[line.file] : std::nullopt;
        } else if (line.step == "write") {
            ++chunks;
        } else if (line.step == "flush-folder") {
            // The rename has happened.
            if (known.live.count(line.file)) known.live[line.file] = line.hash;
            if (line.file == Profile) known.profileVersions.insert(line.hash);
        } else if (line.step == "done") {
            current.reset();
        }
    }
    // A line announces a step that may not have finished, so this is the step entered last. Before
    // the first "create" and after "done" no write is current, which counts as between writes.
    Landing Where() const {
        if (!current) return Landing::Between;
        if (step == "create") return Landing::Create;
        if (step == "write") return Landing::Write;
        if (step == "flush") return Landing::Flush;
        if (step == "rename") return Landing::Rename;
        return Landing::FlushFolder;
    }
};

// Decides, line by line, when the kill goes out: at the aimed step of the aimed write.
struct Aim {
    Landing landing;
    // RunTrial draws it from 3 to 8. With the order of writes given there, 3, 4 and 5 are
    // settings.json, profile.txt.1 and profile.txt of the first save, and 6 to 8 are those of the
    // second.
    int write;      // the how-manieth atomic write of the run
    int chunk = 1;  // for Write: after the how-manieth piece
    bool Reached(const Tracker& t, std::mt19937_64& rng) {
        // Once the aimed write has gone by without a match, this stays false for the rest of the
        // run, and the trial ends without an aimed kill.
        if (t.creates != write || !t.current) return false;
        switch (landing) {
            case Landing::Create:
            case Landing::Between:
                // Between starts from the same line as Create; only the much longer random delay
                // in RunTrial sets them apart.
                return t.step == "create";
            case Landing::Write:
                if (t.step != "write") return false;
                // The piece is drawn once per aimed write, at its first "write" line, when the
                // text size is known. If 1 is drawn, the return below is true at once.
                if (t.chunks == 1) {
                    // Rounds up: 200 bytes give (200 + 63) / 64 = 4 pieces, so the draw is from 1
                    // to 4. The max below keeps the range valid for a size of 0.
                    const int pieces =
                        static_cast<int>((t.current->size + TraceChunkBytes - 1) / TraceChunkBytes);
                    chunk = std::uniform_int_distribution<int>(1, std::max(pieces, 1))(rng);
                }
                return t.chunks == chunk;
            case Landing::Flush:
                return t.step == "flush";
            case Landing::Rename:
                return t.step == "rename";
            case Landing::FlushFolder:
                return t.step == "flush-folder";
        }
        return false;
    }
};

class Lane {
public:
    Lane(const HarnessOptions& harness, int index, bool withSecondCopies)
        : options(harness),
          twoCopies(withSecondCopies),
          folder(harness.workDir / ("lane" + std::to_string(index))),
          rng(harness.seed * 7919 + static_cast<std::uint64_t>(index)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : LiveFiles)
            known.live[name] = std::nullopt;
    }

    void RunTrial(int trial, Report& report) {
        Relayout(trial, report);
        const bool hadProfile = known.live[Profile].has_value();
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return Fail(report, trial, "no pipe");
        // Above the standard descriptors, so that placing it at 3 in the game is a real copy.
        const int writeEnd = ::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10);
        ::close(pipeFds[1]);
        const pid_t pid = Spawn(
            options,
            {"--headless", "--autoplay", "--seed", std::to_string(trial + 1), "--data-dir", folder.string()},
            writeEnd);
        ::close(writeEnd);
        if (pid < 0) {
            ::close(pipeFds[0]);
            return Fail(report, trial, "the game could not be started");
        }
        // Writes 1 and 2 are the settings of the start; each save then writes settings.json,
        // profile.txt.1 and profile.txt.
        Aim aim{Aims[trial % std::size(Aims)], std::uniform_int_distribution<int>(3, 8)(rng)};
        LineReader reader(pipeFds[0]);
        Tracker tracker;
        const auto deadline = Clock::now() + TrialTimeout;
        bool ended = false, killed = false, secondTried = false;
        while (auto text = reader.Next(deadline, ended)) {
            const auto line = ParseTrace(*text);
            if (!line) continue;
            tracker.See(*line, known);
            // The first copy holds the folder from before its first write on.
            if (twoCopies && !secondTried) {
                secondTried = true;
                SecondCopy(trial, report);
            }
            if (!aim.Reached(tracker, rng)) continue;
            const int most = aim.landing == Landing::Between ? 30000 : options.pauseMicroseconds * 6 / 5;
            ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, most)(rng)));
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (!killed) ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // What the game wrote before it died, up to the end of the pipe.
        while (auto text = reader.Next(Clock::now() + std::chrono::seconds(5), ended)) {
            if (const auto line = ParseTrace(*text)) tracker.See(*line, known);
        }
        ::close(pipeFds[0]);
        if (!killed)
            return Fail(report, trial,
                        ended ? "the game ended before the kill" : "no save within the time limit");
        ++report.trials;
        const Landing landing = tracker.Where();
        ++report.landed[landing][tracker.current ? tracker.current->file : "-"];
        CheckFiles(trial, tracker, landing, report);
        CheckStart(trial, hadProfile, report);
    }

    // One ordinary start after the last trial: it must load the profile and quit cleanly.
    void FinalStart(Report& report) {
        const pid_t pid = Spawn(options, {"--headless", "--frames", "30", "--data-dir", folder.string()}, -1);
        int status = 0;
        // Death by a signal and a nonzero exit code both count as failures.
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return Fail(report, -1, folder.string() + ": the final start failed");
        const std::string log = ReadWhole(folder / "game.log").value_or("");
        // The text searched for means "save loaded successfully" and must match what the game
        // logs. A folder without a known profile is not asked for it.
        if (known.live[Profile] && log.find("存档加载成功") == std::string::npos)
            return Fail(report, -1, folder.string() + ": the final start did not load the profile");
        ++report.finalStartsLoaded;
    }

private:
    // A second copy on the folder while the first plays: exit code 1 and no write announced.
    void SecondCopy(int trial, Report& report) {
        ++report.secondCopies;
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return Fail(report, trial, "no pipe");
        const int writeEnd = ::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10);
        ::close(pipeFds[1]);
        const pid_t pid =
            Spawn(options, {"--headless", "--frames", "30", "--data-dir", folder.string()}, writeEnd);
        ::close(writeEnd);
        int status = 0;
        if (pid >= 0) ::waitpid(pid, &status, 0);
        LineReader reader(pipeFds[0]);
        bool ended = false;
        std::string wrote;
        while (auto text = reader.Next(Clock::now() + std::chrono::seconds(5), ended)) {
            if (const auto line = ParseTrace(*text); line && line->step == "create")
                wrote += " " + line->file;
        }
        ::close(pipeFds[0]);
        if (pid < 0) return Fail(report, trial, "the second copy could not be started");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
            return Fail(report, trial, "the second copy on the folder did not end with exit code 1");
        if (!wrote.empty()) return Fail(report, trial, "the second copy wrote" + wrote);
        ++report.secondCopiesRefused;
    }

    // Only records the failure; whether the trial stops is up to the caller, so one trial can add
    // several. The report belongs to this lane's thread, hence no lock.
    void Fail(Report& report, int trial, const std::string& what) {
        report.failures.push_back("trial " + std::to_string(trial) + " (" + folder.filename().string() +
                                  "): " + what);
    }

    // The same values in another layout than the game writes (the game reads both): the first
    // save of the run then changes the text of both files, so that "old" and "new" differ.
    void Relayout(int trial, Report& report) {
        for (const char* name : LiveFiles) {
            const fs::path file = folder / name;
            const std::optional<std::string> text = ReadWhole(file);
            if (!text) continue;
            std::string other;
            try {
                // The ordered variant keeps the keys in their order, so only the whitespace
                // between values is meant to change.
                const auto document = nlohmann::ordered_json::parse(*text);
                other = name == std::string(Profile) ? document.dump(3) : document.dump();
            } catch (const nlohmann::json::exception&) {
                return Fail(report, trial, std::string(name) + " does not parse before the start");
            }
            const fs::path temp = file.string() + ".relayout";
            // The unnamed stream is closed at the end of this statement, so the text has been
            // handed to the system before the rename on the next line.
            std::ofstream(temp, std::ios::binary) << other;
            fs::rename(temp, file);
            // A kill that comes before the game rewrites this file must find exactly this text, so
            // it becomes the expected version.
            known.live[name] = Fnv1a(other);
            // A backup holding the relaid text must be accepted by CheckFiles too.
            if (name == std::string(Profile)) known.profileVersions.insert(Fnv1a(other));
        }
    }

    // Every file is its old or its new version, as the step the kill landed in allows.
    void CheckFiles(int trial, const Tracker& tracker, Landing landing, Report& report) {
        const std::string inProgress = tracker.current ? tracker.current->file : "";
        for (const char* name : LiveFiles) {
            const std::optional<std::string> text = ReadWhole(folder / name);
            const std::optional<std::uint64_t> now = text ? std::optional(Fnv1a(*text)) : std::nullopt;
            if (name == inProgress) {
                CheckInProgress(trial, name, tracker.old, tracker.current->hash, now, landing, report);
            } else if (now != known.live[name]) {
                Fail(report, trial,
                     std::string(name) + " is " + Hex(now) + ", last written " + Hex(known.live[name]));
            } else if (landing == Landing::Between && name == std::string(Profile)) {
                // Counted at the profile alone, so that a trial adds at most one.
                ++report.untouched;
            }
            if (text && !IsWhole(name, *text)) Fail(report, trial, std::string(name) + " does not parse");
            // What is on disk becomes the new baseline. This settles a kill during the rename,
            // where the new file may be in place although Tracker never saw "flush-folder", and
            // keeps one mismatch from being reported again in the next trial.
            known.live[name] = now;
            if (now && name == std::string(Profile)) known.profileVersions.insert(*now);
        }
        for (const char* name : BackupFiles) {
            const std::optional<std::string> text = ReadWhole(folder / name);
            // The old version is given as absent, so until its rename a backup being written must
            // not exist. This relies on the game having moved any earlier file of that name away
            // first.
            if (name == inProgress)
                CheckInProgress(trial, name, std::nullopt, tracker.current->hash,
                                text ? std::optional(Fnv1a(*text)) : std::nullopt, landing, report);
            // A missing backup is accepted here. One that exists must match a recorded profile
            // hash, which also rules out a cut-off copy.
            if (text && !known.profileVersions.count(Fnv1a(*text)))
                Fail(report, trial, std::string(name) + " is not a whole profile the game wrote");
        }
        // The harness does not remove such a file, so later trials in this folder report it again
        // as long as it is there.
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".broken-") != std::string::npos) Fail(report, trial, name + " was set aside");
        }
    }

    // The file being written: before the rename only the old version, after it only the new.
    void CheckInProgress(int trial, const std::string& name, std::optional<std::uint64_t> old,
                         std::uint64_t fresh, std::optional<std::uint64_t> now, Landing landing,
                         Report& report) {
        const bool isOld = now == old, isNew = now == fresh;
        // Only a kill during the rename leaves both outcomes open. Create, Write and Flush come
        // before it and allow the old version alone; Between does not get here, since no file is
        // in progress then.
        const bool allowed = landing == Landing::Rename        ? (isOld || isNew)
                             : landing == Landing::FlushFolder ? isNew
                                                               : isOld;
        if (!allowed) {
            Fail(report, trial,
                 name + " killed in " + LandingName(landing) + " is " + Hex(now) + " (old " + Hex(old) +
                     ", new " + Hex(fresh) + ")");
            return;
        }
        // When both texts are the same, the step tells which one is there.
        const bool foundNew = isNew && (!isOld || landing == Landing::FlushFolder);
        ++(foundNew ? report.newVersion : report.oldVersion);
        ++(foundNew ? report.versions[landing].second : report.versions[landing].first);
        // An absent old version counts as different from any new text.
        if (old != std::optional(fresh)) ++report.differed;
    }

    // The profile has to pass the game's own reader, while for settings.json any JSON object will
    // do. Truncated or empty JSON throws and so counts as not whole.
    static bool IsWhole(const std::string& name, const std::string& text) {
        if (name == Profile) return PlayerProfile::Read(text).has_value();
        try {
            return nlohmann::json::parse(text).is_object();
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    }

    // The killed run's own start loaded what the run before it had left.
    void CheckStart(int trial, bool hadProfile, Report& report) {
        const std::string log = ReadWhole(folder / "game.log").value_or("");
        if (log.find("set aside") != std::string::npos || log.find("无法使用") != std::string::npos)
            Fail(report, trial, "the start found a file it could not use");
        // The value was taken before the game started; a profile first saved during this run could
        // not have been loaded at its start.
        if (!hadProfile) return;
        ++report.startsWithProfile;
        if (log.find("存档加载成功") != std::string::npos)
            ++report.startsLoaded;
        else
            Fail(report, trial, "the start did not load the profile");
    }

    const HarnessOptions& options;
    const bool twoCopies;
    fs::path folder;
    std::mt19937_64 rng;
    Known known;
};

void Merge(Report& into, const Report& from) {
    into.trials += from.trials;
    for (const auto& [landing, files] : from.landed) {
        for (const auto& [file, n] : files)
            into.landed[landing][file] += n;
    }
    for (const auto& [landing, counts] : from.versions) {
        into.versions[landing].first += counts.first;
        into.versions[landing].second += counts.second;
    }
    into.oldVersion += from.oldVersion;
    into.newVersion += from.newVersion;
    into.untouched += from.untouched;
    into.differed += from.differed;
    into.startsWithProfile += from.startsWithProfile;
    into.startsLoaded += from.startsLoaded;
    into.finalStartsLoaded += from.finalStartsLoaded;
    into.secondCopies += from.secondCopies;
    into.secondCopiesRefused += from.secondCopiesRefused;
    into.leftoverTemporaryFiles += from.leftoverTemporaryFiles;
    into.failures.insert(into.failures.end(), from.failures.begin(), from.failures.end());
}

}  // namespace

const char* LandingName(Landing landing) {
    switch (landing) {
        case Landing::Create:
            return "create";
        case Landing::Write:
            return "write";
        case Landing::Flush:
            return "flush";
        case Landing::Rename:
            return "rename";
        case Landing::FlushFolder:
            return "flush-folder";
        case Landing::Between:
            return "between writes";
    }
    return "?";
}

Report RunHarness(const HarnessOptions& options) {
    const auto start = Clock::now();
    Report total;
    std::mutex mutex;
    std::vector<std::thread> threads;
    const int lanes = std::max(1, std::min(options.lanes, options.trials));
    for (int index = 0; index < lanes; ++index) {
        threads.emplace_back([&, index] {
            Lane lane(options, index, index >= lanes - options.twoCopiesLanes);
            Report report;
            for (int trial = index; trial < options.trials; trial += lanes)
                lane.RunTrial(trial, report);
            lane.FinalStart(report);
            for (const auto& entry :
                 fs::directory_iterator(options.workDir / ("lane" + std::to_string(index)))) {
                if (entry.path().extension() == ".tmp") ++report.leftoverTemporaryFiles;
            }
            std::lock_guard lock(mutex);
            Merge(total, report);
        });
    }
    for (auto& thread : threads)
        thread.join();
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return total;
}

std::string Report::Text(const HarnessOptions& options) const {
    std::ostringstream out;
    out << "save kill harness: " << trials << " trials (SIGKILL), " << options.lanes << " data folders ("
        << options.twoCopiesLanes << " with a second copy started in each trial), seed " << options.seed
        << ", " << static_cast<int>(seconds + 0.5) << " s\n";
    const std::vector<std::string> files = {"settings.json", "profile.txt.1", "profile.txt", "-"};
    char row[160];
    std::snprintf(row, sizeof row, "  %-16s %14s %14s %12s %8s %7s %6s %6s\n", "kill landed in",
                  "settings.json", "profile.txt.1", "profile.txt", "(none)", "total", "old", "new");
    out << row;
    for (int l = 0; l < LandingCount; ++l) {
        const auto landing = static_cast<Landing>(l);
        auto it = landed.find(landing);
        int n[4] = {0, 0, 0, 0}, sum = 0;
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (it != landed.end() && it->second.count(files[f])) n[f] = it->second.at(files[f]);
            sum += n[f];
        }
        const auto v = versions.count(landing) ? versions.at(landing) : std::pair<int, int>{};
        std::snprintf(row, sizeof row, "  %-16s %14d %14d %12d %8d %7d %6d %6d\n", LandingName(landing), n[0],
                      n[1], n[2], n[3], sum, v.first, v.second);
        out << row;
    }
    out << "  (old/new: the file being written was found as its complete old or new version)\n"
        << "outcomes:\n"
        << "  file being written found as its complete old version: " << oldVersion << "\n"
        << "  file being written found as its complete new version: " << newVersion << "\n"
        << "    (of these, trials where old and new differed: " << differed << ")\n"
        << "  killed between writes, every file as last written:   " << untouched << "\n"
        << "  starts that found a profile and loaded it:            " << startsLoaded << " of "
        << startsWithProfile << "\n"
        << "  final ordinary start of each folder loaded it:        " << finalStartsLoaded << " of "
        << options.lanes << "\n"
        << "  second copies started on a folder in play, refused (exit 1, nothing written): "
        << secondCopiesRefused << " of " << secondCopies << "\n"
        << "  temporary files left after the final starts (which remove those of killed writes): "
        << leftoverTemporaryFiles << "\n"
        << "  failures (a file lost, half-written or not loaded): " << failures.size() << "\n";
    for (const auto& failure : failures)
        out << "  FAIL " << failure << "\n";
    return out.str();
}

}  // namespace killtest
