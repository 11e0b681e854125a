# The web build's libraries, from the cache that scripts/web.sh fills (INDIGO_WEB_DEPS): the same target
# names as the native finds give, so that the rest of the build does not know which target it is for.
if(NOT INDIGO_WEB_DEPS OR NOT EXISTS "${INDIGO_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "INDIGO_WEB_DEPS must name the web dependency cache that scripts/web.sh builds")
endif()

# Exceptions are compiled out by default under emscripten (a throw would abort); the loaders rely on them.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${INDIGO_WEB_DEPS}/include")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${INDIGO_WEB_DEPS}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${INDIGO_WEB_DEPS}/lib/libBulletDynamics.a" "${INDIGO_WEB_DEPS}/lib/libBulletCollision.a"
  "${INDIGO_WEB_DEPS}/lib/libLinearMath.a")

add_library(GTest::gtest STATIC IMPORTED)
set_target_properties(GTest::gtest PROPERTIES IMPORTED_LOCATION "${INDIGO_WEB_DEPS}/lib/libgtest.a")
target_include_directories(GTest::gtest SYSTEM INTERFACE "${INDIGO_WEB_DEPS}/include")
add_library(GTest::gtest_main STATIC IMPORTED)
set_target_properties(GTest::gtest_main PROPERTIES IMPORTED_LOCATION "${INDIGO_WEB_DEPS}/lib/libgtest_main.a")
target_link_libraries(GTest::gtest_main INTERFACE GTest::gtest)

# clang 14 with libc++ 13 warns on every coroutine (the only coroutine header there is the experimental
# one), and on the trigger index's deliberate branch-free '&' of two booleans.
list(APPEND INDIGO_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-bitwise-instead-of-logical)

# The window and the renderer: SDL2 built for wasm, stb's implementations, and WebGL 2 under the GL
# header the renderer includes (web/include). There is no EGL on a page, and no inspector.
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${INDIGO_WEB_DEPS}/include/stb")
target_link_libraries(PkgConfig::STB INTERFACE "${INDIGO_WEB_DEPS}/lib/libstb-png.a")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
# Not a system directory: it must come before the SDL 1 headers of emscripten's own sysroot.
target_include_directories(PkgConfig::SDL2 INTERFACE "${INDIGO_WEB_DEPS}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${INDIGO_WEB_DEPS}/lib/libSDL2-lean.a")
target_link_options(PkgConfig::SDL2 INTERFACE -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/web/include")
add_library(PkgConfig::EGL INTERFACE IMPORTED)
