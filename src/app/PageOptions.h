#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"

namespace app {

// The options of the browser build, from its page's query string ("?seed=7&autoplay"): each
// key is the long name of a command-line option, a value follows "=". Only the options that
// make sense in a page are taken (seed, autoplay, frames); the rest of the command line names
// files of a desktop.
struct PageOptions {
    Options options;
    // One line per part of the query that was left out, saying why; the game starts without it.
    std::vector<std::string> problems;
};

// `query` with or without its leading '?'; "%xx" escapes and '+' are decoded.
PageOptions ParsePageOptions(std::string_view query);

}  // namespace app
