#include "app/Options.h"

#include "app/SessionReport.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/TextUtils.h"
#include "platform/storage/Files.h"

namespace app {
namespace {

template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const auto value = engine::ParseNumber<T>(text);
    if (value) out = *value;
    return value.has_value();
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
           "  --help, -h          show this text\n"
           "  --version           show the version\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                result.error = "option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--frames") {
            long n = 0;
            if (!value(v)) return result;
            if (!ParseWhole(v, n) || n < 0) {
                result.error = "--frames needs a whole number of frames, not '" + engine::QuotedLine(v) + "'";
                return result;
            }
            o.frames = n;
        } else if (arg == "--data-dir") {
            if (!value(v)) return result;
            o.dataDir = v;
        } else if (arg == "--screenshot") {
            if (!value(v)) return result;
            o.screenshot = v;
        } else if (arg == "--script") {
            if (!value(v)) return result;
            o.script = v;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--report") {
            if (!value(v)) return result;
            o.report = v;
        } else if (arg == "--record") {
            if (!value(v)) return result;
            o.record = v;
        } else if (arg == "--seed") {
            std::uint64_t n = 0;
            if (!value(v)) return result;
            if (!ParseWhole(v, n)) {
                result.error = "--seed needs a whole number, not '" + engine::QuotedLine(v) + "'";
                return result;
            }
            o.seed = n;
        } else {
            result.error = "unknown option '" + engine::QuotedLine(arg) + "'";
            return result;
        }
    }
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
