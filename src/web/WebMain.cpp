// The browser build's program: the page's query string gives the options, the browser's
// animation frames drive the game's frames, the data folder lives in the browser's storage.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/PageOptions.h"
#include "platform/engine/Log.h"
#include "web/PageHooks.h"

// web/page/library.js: links the JavaScript helpers SDL calls.
extern "C" void cave_link_sdl_helpers();

namespace {

std::string QueryString() {
    char* text = emscripten_run_script_string("window.location.search");
    return text ? text : "";
}

}  // namespace

int main() {
    cave_link_sdl_helpers();
    app::PageOptions page = app::ParsePageOptions(QueryString());
    for (const std::string& problem : page.problems)
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "cave-merge: %s (left out)", problem.c_str());
    app::Options& options = page.options;
    // The assets are the page's data package; the data folder is kept in IndexedDB (the page
    // mounts it before the program starts).
    options.assetsDir = web::AssetsFolder;
    options.dataDir = web::DataFolder;
    options.soundAfterTouch = true;
    return web::RunInPage(options);
}
