/*
 * Turns the command line into options, then either answers it here or runs the game, whose result
 * becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParsedOptions parsed = app::ParseOptions(args);
    // A parse error is handled before help and version and exits with 2.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "cave-merge: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("cave-merge %s\n", CAVE_VERSION);
        return 0;
    }
    return app::RunGame(parsed.options);
}
