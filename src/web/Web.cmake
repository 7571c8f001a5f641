# The browser build: cave-merge.js and .wasm, the assets as one data package (cave-merge.data),
# and the page (index.html), all in ${PROJECT_BINARY_DIR}/site: a folder any static web server
# can serve.
set(CAVE_SITE_DIR "${PROJECT_BINARY_DIR}/site")
set(web_page "${CMAKE_CURRENT_SOURCE_DIR}/web/page")

cave_module(cave_web DIRS web DEPS cave_app)
get_target_property(web_sources cave_web SOURCES)
list(FILTER web_sources EXCLUDE REGEX ".*/WebMain\\.cpp$")
set_target_properties(cave_web PROPERTIES SOURCES "${web_sources}")

add_executable(cave-merge-web web/WebMain.cpp)
target_link_libraries(cave-merge-web PRIVATE cave_web)
set_target_properties(cave-merge-web PROPERTIES OUTPUT_NAME cave-merge SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CAVE_SITE_DIR}")
target_link_options(cave-merge-web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  # nlohmann-json reports a broken document by throwing; the game catches it.
  -fexceptions
  -lidbfs.js
  "--js-library=${web_page}/library.js"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString','stringToUTF8','dynCall']"
  "-sEXPORTED_FUNCTIONS=['_main','_cave_page_hidden','_cave_page_shown','_cave_first_touch','_cave_page_state','_cave_widget_point']"
  "--pre-js=${web_page}/pre.js"
  # The whole content, one package the page downloads with a progress bar.
  "--preload-file=${CAVE_ASSETS_DIR}@/assets"
  "--exclude-file=*.md")
set_property(TARGET cave-merge-web APPEND PROPERTY LINK_DEPENDS "${web_page}/pre.js" "${web_page}/library.js")
# The data package follows the assets: any change of one relinks.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS "${CAVE_ASSETS_DIR}/*")
set_property(TARGET cave-merge-web APPEND PROPERTY LINK_DEPENDS ${web_assets})

add_custom_command(OUTPUT "${CAVE_SITE_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${web_page}/index.html" "${CAVE_SITE_DIR}/index.html"
  DEPENDS "${web_page}/index.html")
add_custom_target(cave_site ALL DEPENDS "${CAVE_SITE_DIR}/index.html" cave-merge-web)
