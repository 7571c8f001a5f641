#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TestSupport.h"

namespace testsupport {

struct GameProcess {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs a shell command line, its stdout and stderr read together (append "2>&1" for stderr).
inline GameProcess RunShellCommand(const std::string& command) {
    GameProcess run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the built game with `args` (shell-quoted by the caller) as a player's shell would,
// with the dummy video and audio drivers. `shellPrefix` runs first in the same shell (a limit,
// a trap).
inline GameProcess RunGameProcess(const std::string& args, const std::string& shellPrefix = "") {
    const std::string command = shellPrefix + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                                (BuildDir() / "cave-merge").string() + "' " + args + " 2>&1";
    return RunShellCommand(command);
}

}  // namespace testsupport
