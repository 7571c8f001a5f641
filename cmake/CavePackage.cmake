# Install rules and the Debian package.
#
# `cmake --install build --prefix PREFIX` (with DESTDIR honoured) lays out:
#   PREFIX/games/cave-merge                               the program (stripped)
#   PREFIX/share/cave-merge/                              its content (the assets folder)
#   PREFIX/share/applications/org.cavemerge.CaveMerge.desktop
#   PREFIX/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/cave-merge.png
#   PREFIX/share/icons/hicolor/scalable/apps/cave-merge.svg
#   PREFIX/share/metainfo/org.cavemerge.CaveMerge.metainfo.xml
#   PREFIX/share/man/man6/cave-merge.6.gz
#   PREFIX/share/doc/cave-merge/{copyright,changelog.gz,LICENSE,LICENSE-OFL.txt}
# `cpack` in the build folder makes the .deb of the same files under /usr.

set(CAVE_APP_ID "org.cavemerge.CaveMerge")
# Debian names the documentation folder after the package.
set(CAVE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/cave-merge")
# Where the game is published; the metainfo's screenshot is docs/screenshot.png found there.
set(CAVE_HOMEPAGE "https://cavemerge.example.org" CACHE STRING "The game's web page")
set(CAVE_MAINTAINER "The Cave Merge developers <cave-merge@example.org>" CACHE STRING
  "Maintainer of the Debian package")

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(generated "${PROJECT_BINARY_DIR}/packaging")
configure_file("${packaging}/${CAVE_APP_ID}.metainfo.xml.in" "${generated}/${CAVE_APP_ID}.metainfo.xml" @ONLY)
configure_file("${packaging}/cave-merge.6.in" "${generated}/cave-merge.6" @ONLY)

# The copyright file carries the font's licence text as Debian's format wants it: every line
# indented by one space, an empty line written as " .".
file(READ "${CAVE_ASSETS_DIR}/fonts/LICENSE-OFL.txt" CAVE_OFL_TEXT)
string(REGEX REPLACE "\n+$" "" CAVE_OFL_TEXT "${CAVE_OFL_TEXT}")
string(REPLACE "\n" "\n " CAVE_OFL_TEXT " ${CAVE_OFL_TEXT}")
string(REGEX REPLACE "\n +\n" "\n .\n" CAVE_OFL_TEXT "${CAVE_OFL_TEXT}")
string(REGEX REPLACE "\n +\n" "\n .\n" CAVE_OFL_TEXT "${CAVE_OFL_TEXT}")
configure_file("${packaging}/copyright.in" "${generated}/copyright" @ONLY)

# The changelog of a native Debian package, its entry dated by the release day.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C date -u -R -d "${CAVE_RELEASE_DATE} 12:00 UTC"
  OUTPUT_VARIABLE CAVE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file("${packaging}/changelog.in" "${generated}/changelog" @ONLY)

# Debian installs manual pages compressed; -n leaves the time out, so the bytes repeat.
find_program(CAVE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${generated}/cave-merge.6.gz"
  COMMAND "${CAVE_GZIP}" -9 -n -c "${generated}/cave-merge.6" > "${generated}/cave-merge.6.gz"
  DEPENDS "${generated}/cave-merge.6" VERBATIM)
add_custom_command(OUTPUT "${generated}/changelog.gz"
  COMMAND "${CAVE_GZIP}" -9 -n -c "${generated}/changelog" > "${generated}/changelog.gz"
  DEPENDS "${generated}/changelog" VERBATIM)
add_custom_target(cave_manpage ALL DEPENDS "${generated}/cave-merge.6.gz" "${generated}/changelog.gz")

install(TARGETS cave-merge RUNTIME DESTINATION "${CAVE_INSTALL_PROGRAM_DIR}")
# The authoring notes (README.md files) stay in the source tree.
install(DIRECTORY "${CAVE_ASSETS_DIR}/" DESTINATION "${CAVE_INSTALL_ASSETS_DIR}"
  PATTERN "*.md" EXCLUDE)
install(FILES "${packaging}/${CAVE_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${generated}/${CAVE_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size IN ITEMS 48 64 128 256)
  install(FILES "${CAVE_ASSETS_DIR}/icons/cave-merge-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME cave-merge.png)
endforeach()
install(FILES "${CAVE_ASSETS_DIR}/icons/cave-merge.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${generated}/cave-merge.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${generated}/copyright" "${generated}/changelog.gz" "${PROJECT_SOURCE_DIR}/LICENSE"
  "${CAVE_ASSETS_DIR}/fonts/LICENSE-OFL.txt" DESTINATION "${CAVE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cave-merge)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Cave Merge developers")
set(CPACK_PACKAGE_CONTACT "${CAVE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge weapons and diggers to fight through a cave")
set(CPACK_PACKAGE_DESCRIPTION "A merge-and-idle game for portrait screens: two grids of weapons
and diggers, merging equal levels into stronger ones, weapons shooting the mobs
and bosses of a cave, diggers breaking a column of blocks for stone,
enhancements and a chain of paid targets.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CAVE_HOMEPAGE}")
# The runtime libraries the program links, as dpkg-shlibdeps names them (SDL2 and its image,
# font and mixer libraries, Box2D, spdlog, fmt, the C++ runtime); nothing else.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
