# The browser build's outputs: the page (index.html with indigo-run.js, .wasm and the packed assets in
# indigo-run.data), a node build of the same game for headless runs, and node settings for the tests.

# The page draws into its canvas: the surfaceless EGL context is replaced by the browser's platform code.
get_target_property(gl_srcs indigo_gl SOURCES)
list(FILTER gl_srcs EXCLUDE REGEX "/egl_offscreen\\.cpp$")
file(GLOB web_platform_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/*.cpp)
set_target_properties(indigo_gl PROPERTIES SOURCES "${gl_srcs};${web_platform_srcs}")

# Tests and the node build see the machine's files directly, as the native ones do.
foreach(t engine_tests framework_tests game_tests)
  if(TARGET ${t})
    target_link_options(${t} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  endif()
endforeach()

add_executable(indigo-run-node app/main.cpp ${column_bench_srcs})
target_compile_options(indigo-run-node PRIVATE ${INDIGO_WARNINGS})
target_link_libraries(indigo-run-node PRIVATE indigo_app)
target_link_options(indigo-run-node PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The same run twice gives the same report: a heap of boxes under Bullet, against the web build's own.
find_program(INDIGO_NODE node REQUIRED)
add_test(NAME web_replay COMMAND ${INDIGO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/test/replay.mjs ${CMAKE_CURRENT_BINARY_DIR})
