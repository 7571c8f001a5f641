# The browser build (preset "web"): Debian's Emscripten, with the libraries that scripts/web-deps
# built from Debian's sources in CAVE_WEB_DEPS (a CMake prefix).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT CAVE_WEB_DEPS)
  set(CAVE_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-web/deps/prefix")
endif()
get_filename_component(CAVE_WEB_DEPS "${CAVE_WEB_DEPS}" ABSOLUTE)
# Ahead of Emscripten's own folders, whose SDL2 package is the one that downloads.
list(PREPEND CMAKE_FIND_ROOT_PATH "${CAVE_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${CAVE_WEB_DEPS}")
set(SDL2_DIR "${CAVE_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "SDL2 built for the browser")

# The game catches the exceptions of its JSON reader: catching must be compiled in.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
