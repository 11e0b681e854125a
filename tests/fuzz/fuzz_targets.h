#pragma once
// The fuzz targets of the game's readers. Each takes any bytes, must never crash, hang or leak, and
// checks what must hold whatever the input (no parser-library text in an error, a loaded store or
// timeline writes out what reads back the same). Built with libFuzzer (tests/fuzz/fuzz_main.cpp, clang
// only) and run over the kept inputs of tests/fuzz/corpus/ by the ordinary test suite.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// A scene, then optionally a template named "t" and an asset named "a", separated by lines "#---".
void sceneLoader(const uint8_t* data, size_t size);
// An input timeline.
void inputTimeline(const uint8_t* data, size_t size);
// A settings store file.
void settingsStore(const uint8_t* data, size_t size);

}  // namespace fuzz
