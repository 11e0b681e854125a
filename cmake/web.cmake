# The browser build's outputs: the page (index.html with indigo-run.js, .wasm and the packed assets in
# indigo-run.data), a node build of the same game for headless runs, and node settings for the tests.

# The page draws into its canvas and plays through Web Audio: the surfaceless EGL context and SDL2's
# audio device are replaced by the browser's platform code.
get_target_property(gl_srcs indigo_gl SOURCES)
list(FILTER gl_srcs EXCLUDE REGEX "/(egl_offscreen|sdl_audio)\\.cpp$")
file(GLOB web_platform_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/*.cpp)
list(FILTER web_platform_srcs EXCLUDE REGEX "/browser_web\\.cpp$")
set_target_properties(indigo_gl PROPERTIES SOURCES "${gl_srcs};${web_platform_srcs}")

# The browser's side of the platform replaces the native one (in the engine, which asks for it too).
get_target_property(engine_srcs indigo_engine SOURCES)
list(FILTER engine_srcs EXCLUDE REGEX "/engine/platform/browser_native\\.cpp$")
set_target_properties(indigo_engine PROPERTIES SOURCES "${engine_srcs};${CMAKE_CURRENT_SOURCE_DIR}/web/platform/browser_web.cpp")

# What runs once, or only for a developer, is built for size: the command line and its tools (every
# file of app/ but the frame loop, the window's loop and the autoplayer), the loaders, the
# registration of every component type and the framework's level set-up, saves and events. The frame's code (the engine's steps, the game's components,
# physics, the renderer, the benchmarks' frames) stays fast: built for size it runs at half the speed.
file(GLOB once_app_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
list(FILTER once_app_srcs EXCLUDE REGEX "/app/(frame_loop|screen|autoplay|main)\\.cpp$")
set(once_srcs
  engine/engine_types.cpp engine/core/load_check.cpp engine/core/reflection.cpp engine/render/gltf_reader.cpp
  engine/render/image_file.cpp engine/render/mesh_data.cpp engine/render/material.cpp engine/render/render_types.cpp
  engine/render/model.cpp engine/platform/services.cpp
  framework/framework_types.cpp framework/framework_ui_types.cpp runner/runner_types.cpp runner/track_layout.cpp
  pants/pants_types.cpp finale/finale_types.cpp presentation/presentation_types.cpp)
file(GLOB once_dirs_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/engine/io/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/game/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/framework/managers/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/framework/save/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/framework/config/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/framework/analytics/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/framework/actions/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/framework/utils/*.cpp)
list(TRANSFORM once_srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
set_source_files_properties(${once_app_srcs} ${once_srcs} ${once_dirs_srcs} PROPERTIES COMPILE_OPTIONS -Oz)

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

# The page: the game and its assets packed in indigo-run.data, progress in IndexedDB. The font in it is
# cut down to the glyphs the game's texts use (web/font-subset.cjs), in the shipped one's place.
set(web_font ${CMAKE_CURRENT_BINARY_DIR}/web-font/DejaVuSans-Bold.ttf)
file(GLOB_RECURSE indigo_text_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.json)
add_custom_command(OUTPUT ${web_font}
  COMMAND ${INDIGO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/font-subset.cjs ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts/DejaVuSans-Bold.ttf
          ${web_font} ${CMAKE_CURRENT_SOURCE_DIR}/assets ${CMAKE_CURRENT_SOURCE_DIR}/app ${CMAKE_CURRENT_SOURCE_DIR}/game
          ${CMAKE_CURRENT_SOURCE_DIR}/presentation ${CMAKE_CURRENT_SOURCE_DIR}/runner ${CMAKE_CURRENT_SOURCE_DIR}/pants
          ${CMAKE_CURRENT_SOURCE_DIR}/finale ${CMAKE_CURRENT_SOURCE_DIR}/framework
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts/DejaVuSans-Bold.ttf ${CMAKE_CURRENT_SOURCE_DIR}/web/font-subset.cjs ${indigo_text_files}
  COMMENT "Cutting the font down to the game's glyphs")
add_custom_target(indigo-run-font DEPENDS ${web_font})
add_dependencies(indigo-run indigo-run-font)
target_link_options(indigo-run PRIVATE
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file */assets/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${web_font}@/assets/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/web_audio.js"
  -lidbfs.js -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]")
file(GLOB_RECURSE indigo_asset_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*)
set_property(TARGET indigo-run APPEND PROPERTY LINK_DEPENDS ${indigo_asset_files} ${web_font}
  ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/web_audio.js)

# The page around it: index.html and the service worker with the build's version and file sizes written
# in, the manifest and icons, and a .gz and .br of every file a server may send compressed (web/pack.cjs).
set(page_sources ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_CURRENT_SOURCE_DIR}/web/pack.cjs)
file(GLOB page_icons CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/icons/*.png)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/page.stamp
  COMMAND ${INDIGO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/pack.cjs ${CMAKE_CURRENT_SOURCE_DIR}/web ${CMAKE_CURRENT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/page.stamp
  DEPENDS indigo-run ${page_sources} ${page_icons}
  COMMENT "Packing the page")
add_custom_target(indigo-run-page ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/page.stamp)
