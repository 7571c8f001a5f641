#include "app/Options.h"

#include <getopt.h>

#include <cstring>

#include "app/SessionReport.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/TextUtils.h"
#include "platform/storage/Files.h"

namespace app {
namespace {

// Writes to the output only when the text parses as a T, so on failure the caller's variable keeps
// its old value. Range rules, such as no negative frame count, are left to the caller.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const auto value = engine::ParseNumber<T>(text);
    if (value) out = *value;
    return value.has_value();
}

// The long options' ids, above every character so that they never meet a short option.
enum OptionId : int {
    Headless = 256,
    Frames,
    DataDir,
    Seed,
    Screenshot,
    Script,
    Autoplay,
    Report,
    Record,
    Verbose,
    Help,
    Version,
};

const option LongOptions[] = {
    {"headless", no_argument, nullptr, Headless},
    {"frames", required_argument, nullptr, Frames},
    {"data-dir", required_argument, nullptr, DataDir},
    {"seed", required_argument, nullptr, Seed},
    {"screenshot", required_argument, nullptr, Screenshot},
    {"script", required_argument, nullptr, Script},
    {"autoplay", no_argument, nullptr, Autoplay},
    {"report", required_argument, nullptr, Report},
    {"record", required_argument, nullptr, Record},
    {"verbose", no_argument, nullptr, Verbose},
    {"help", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},
    {nullptr, 0, nullptr, 0},
};

// Stores the value of option `id`; an error message when the value is unusable.
std::string Apply(int id, const std::string& value, Options& o) {
    switch (id) {
        case Headless:
            o.headless = true;
            break;
        case Frames: {
            long n = 0;
            if (!ParseWhole(value, n) || n < 0)
                return "--frames needs a whole number of frames, not '" + engine::QuotedLine(value) + "'";
            o.frames = n;
            break;
        }
        case DataDir:
            o.dataDir = value;
            break;
        case Seed: {
            std::uint64_t n = 0;
            if (!ParseWhole(value, n))
                return "--seed needs a whole number, not '" + engine::QuotedLine(value) + "'";
            o.seed = n;
            break;
        }
        case Screenshot:
            o.screenshot = value;
            break;
        case Script:
            o.script = value;
            break;
        case Autoplay:
            o.autoplay = true;
            break;
        case Report:
            o.report = value;
            break;
        case Record:
            o.record = value;
            break;
        case Verbose:
            o.verbose = true;
            break;
        case Help:
            o.help = true;
            break;
        case Version:
            o.version = true;
            break;
        default:
            break;
    }
    return "";
}

// The message for what getopt_long refused in `arg` (the word it was reading).
std::string Refusal(int result, int shortOption, const std::string& arg) {
    const std::string name = arg.substr(0, arg.find('='));
    if (result == ':') return "option " + engine::QuotedLine(name) + " needs a value";
    if (shortOption > 0 && shortOption < Headless && arg.rfind("--", 0) != 0)
        return "unknown option '-" + engine::QuotedLine(std::string(1, static_cast<char>(shortOption))) + "'";
    // A long option without a value given one (--headless=1): getopt names it in optopt.
    for (const option& o : LongOptions)
        if (o.name && o.val == shortOption) return "option --" + std::string(o.name) + " takes no value";
    return "unknown option '" + engine::QuotedLine(arg) + "'";
}

}  // namespace

// One line per option (the manual page cave-merge.6 says more about each).
std::string Usage() {
    return "usage: cave-merge [options]\n"
           "  --headless          no window and no audio device; every frame is 1/60 s\n"
           "  --frames N          quit (as the application would) after N frames\n"
           "  --data-dir DIR      the persistent data folder (save file, settings, log)\n"
           "  --seed N            seed of the random generator\n"
           "  --screenshot FILE   write the last frame as PNG when the run ends\n"
           "  --script FILE       scripted input, one command a line (wait, frames, click, drag, ...)\n"
           "  --autoplay          the built-in player plays (a demo; combine with --frames, --seed)\n"
           "  --report FILE       write a JSON record per minute of game time, and FILE.png plot\n"
           "  --record FILE       write the player's clicks and drags as a script for --script\n"
           "  --verbose           copy the whole log (game.log) to the terminal\n"
           "  --help, -h          show this text\n"
           "  --version           show the version\n";
}

// glibc's getopt_long reads the words: `--name VALUE` and `--name=VALUE`, unambiguous
// abbreviations of a name, `-h`, and `--` ending the options. Nothing but options is taken, so
// a word that is not one is refused as well.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.emplace_back("cave-merge");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // "+": stop at the first word that is not an option; ":": report a missing value as ':'.
    optind = 0;  // glibc: start afresh, as each call parses a new command line
    opterr = 0;
    for (;;) {
        const int before = optind == 0 ? 1 : optind;
        const int id = getopt_long(argc, argv.data(), "+:h", LongOptions, nullptr);
        if (id == -1) break;
        const std::string arg = words[static_cast<std::size_t>(std::min(before, argc - 1))];
        if (id == '?' || id == ':') {
            result.error = Refusal(id, optopt, arg);
            return result;
        }
        const int option = id == 'h' ? Help : id;
        // A value in a word of its own that looks like an option is a forgotten value:
        // `--data-dir --headless`. The joined form `--data-dir=--odd` is taken as written.
        if (optarg && optarg == argv[static_cast<std::size_t>(optind - 1)] &&
            std::strncmp(optarg, "--", 2) == 0) {
            result.error = "option " + arg + " needs a value";
            return result;
        }
        if (optarg && *optarg == '\0') {
            result.error = "option " + arg.substr(0, arg.find('=')) + " needs a value";
            return result;
        }
        result.error = Apply(option, optarg ? optarg : "", result.options);
        if (!result.error.empty()) return result;
    }
    if (optind < argc) {
        result.error =
            "unexpected argument '" + engine::QuotedLine(words[static_cast<std::size_t>(optind)]) + "'";
        return result;
    }
    const Options& o = result.options;
    if (o.autoplay && o.script)
        result.error = "--autoplay and --script cannot be combined: both give the input";
    return result;
}

engine::Status CheckOutputPaths(const Options& options) {
    std::vector<std::pair<const char*, std::filesystem::path>> outputs;
    if (options.report) {
        outputs.emplace_back("--report", *options.report);
        outputs.emplace_back("--report (its plot)", SessionReport::PlotPath(*options.report));
    }
    if (options.record) outputs.emplace_back("--record", *options.record);
    if (options.screenshot) outputs.emplace_back("--screenshot", *options.screenshot);
    for (const auto& [option, path] : outputs) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) continue;
        if (const engine::Status writable = engine::Files::RegularOrAbsent(path); !writable)
            return engine::Status::Failure(path, std::string(option) + " refused: " + writable.Reason());
    }
    return {};
}

}  // namespace app
