# Shared settings and helpers for the project's targets.

# Where the authored content lives in the source tree; the game looks for an installed copy or
# one next to itself first (engine::Assets::LocateFrom).
set(CAVE_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets")

# The installed layout: the program in games/ (where Debian puts games: /usr/games), its content
# in share/cave-merge/. The program finds the content by the path from its own folder to the
# content's, the same under any prefix.
include(GNUInstallDirs)
set(CAVE_INSTALL_PROGRAM_DIR games)
set(CAVE_INSTALL_ASSETS_DIR "${CMAKE_INSTALL_DATADIR}/cave-merge")
file(RELATIVE_PATH CAVE_INSTALLED_ASSETS_DIR "${CMAKE_INSTALL_PREFIX}/${CAVE_INSTALL_PROGRAM_DIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/cave-merge")
# A program of the build tree finds the source tree's content by the path from the build folder
# (or a folder in it) to the content: no absolute path of this machine goes into a program.
file(RELATIVE_PATH CAVE_SOURCE_ASSETS_FROM_BUILD "${PROJECT_BINARY_DIR}" "${CAVE_ASSETS_DIR}")

add_library(cave_options INTERFACE)
target_compile_options(cave_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wno-missing-field-initializers)
if(CAVE_WERROR)
  target_compile_options(cave_options INTERFACE -Werror)
endif()
target_compile_definitions(cave_options INTERFACE CAVE_SOURCE_ASSETS_FROM_BUILD="${CAVE_SOURCE_ASSETS_FROM_BUILD}"
  CAVE_INSTALLED_ASSETS_DIR="${CAVE_INSTALLED_ASSETS_DIR}" CAVE_VERSION="${PROJECT_VERSION}")
# Source file names as they stand in the tree ("src/..."), not this machine's folders, so that a
# build of the same sources anywhere gives the same program (reproducible builds).
target_compile_options(cave_options INTERFACE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")

# Debian's hardening flags, as dpkg-buildflags gives them to a package build with every
# hardening feature: fortified C library calls, stack protection, read-only relocations bound
# at start (bindnow), a position-independent program. Optimisation and debug information stay
# the build type's. Not with the sanitizers, nor unoptimised (fortification needs -O1 or more),
# nor in the browser build (no Debian binary).
option(CAVE_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(CAVE_DPKG_BUILDFLAGS dpkg-buildflags)
if(CAVE_HARDENING AND CAVE_DPKG_BUILDFLAGS AND NOT CAVE_SANITIZE AND NOT EMSCRIPTEN AND
   NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      "${CAVE_DPKG_BUILDFLAGS}" --get ${kind} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
    set(CAVE_HARDENING_${kind} ${flags})
  endforeach()
  target_compile_options(cave_options INTERFACE ${CAVE_HARDENING_CPPFLAGS} ${CAVE_HARDENING_CXXFLAGS})
  target_link_options(cave_options INTERFACE ${CAVE_HARDENING_LDFLAGS})
endif()
if(CAVE_SANITIZE)
  target_compile_options(cave_options INTERFACE -fsanitize=${CAVE_SANITIZE} -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  target_link_options(cave_options INTERFACE -fsanitize=${CAVE_SANITIZE})
endif()

# cave_module(NAME DIR DEPS...): one library from every source file of a folder.
function(cave_module name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC cave_options ${ARG_DEPS})
endfunction()

# cave_test(NAME DIRS dirs... DEPS libs...): one GoogleTest program from every source file of
# the test folders, linked with the libraries it tests and the engine-level test support.
function(cave_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} cave_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # The discovered tests' properties are one flat name-value list, so ENVIRONMENT here carries
  # one variable only; the test presets (CMakePresets.json) set the sound driver and the build
  # folder as well.
  gtest_discover_tests(${name} WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()
