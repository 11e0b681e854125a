# The browser build's outputs: the page (index.html with indigo-run.js, .wasm and the packed assets in
# indigo-run.data), a node build of the same game for headless runs, and node settings for the tests.

# The page draws into its canvas and plays through Web Audio: the surfaceless EGL context and SDL2's
# audio device are replaced by the browser's platform code.
get_target_property(gl_srcs indigo_gl SOURCES)
list(FILTER gl_srcs EXCLUDE REGEX "/(egl_offscreen|sdl_audio)\\.cpp$")
file(GLOB web_platform_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/*.cpp)
set_target_properties(indigo_gl PROPERTIES SOURCES "${gl_srcs};${web_platform_srcs}")

# The browser's side of the platform replaces the native one.
get_target_property(engine_srcs indigo_engine SOURCES)
list(FILTER engine_srcs EXCLUDE REGEX "/engine/platform/browser_native\\.cpp$")
set_target_properties(indigo_engine PROPERTIES SOURCES "${engine_srcs}")

# Tests and the node build see the machine's files directly, as the native ones do.
foreach(t engine_tests framework_tests game_tests)
  if(TARGET ${t})
    target_link_options(${t} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  endif()
endforeach()

target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web/test/no_namespaces.cpp)

add_executable(indigo-run-node app/main.cpp ${column_bench_srcs})
target_compile_options(indigo-run-node PRIVATE ${INDIGO_WARNINGS})
target_link_libraries(indigo-run-node PRIVATE indigo_app)
target_link_options(indigo-run-node PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The same run twice gives the same report: a heap of boxes under Bullet, against the web build's own.
find_program(INDIGO_NODE node REQUIRED)
add_test(NAME web_replay COMMAND ${INDIGO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/test/replay.mjs ${CMAKE_CURRENT_BINARY_DIR})

# The page: the game, its assets and its font packed in indigo-run.data, progress in IndexedDB.
set(INDIGO_FONT_DIR /usr/share/fonts/truetype/dejavu)
target_link_options(indigo-run PRIVATE
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${INDIGO_FONT_DIR}/DejaVuSans-Bold.ttf@${INDIGO_FONT_DIR}/DejaVuSans-Bold.ttf"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/web_audio.js"
  -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]")
file(GLOB_RECURSE indigo_asset_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*)
set_property(TARGET indigo-run APPEND PROPERTY LINK_DEPENDS ${indigo_asset_files} ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/web_audio.js)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_BINARY_DIR}/index.html COPYONLY)
